/*
 * Exports MainWindow_Wexmar from its library when WEXMAR_LIBRARY is defined and imports it
 * otherwise; the window owns its Designer form through ui.
 */
#ifndef MAINWINDOW_WEXMAR_H
#define MAINWINDOW_WEXMAR_H

#include "JFenetreListe.h"

#ifdef WEXMAR_LIBRARY
#define WEXMAR_EXPORT Q_DECL_EXPORT
#else
#define WEXMAR_EXPORT Q_DECL_IMPORT
#endif

namespace Ui {
class MainWindow_Wexmar;
}

// Module window of the works-council list.
class WEXMAR_EXPORT MainWindow_Wexmar : public JFenetreListe
{
    Q_OBJECT
public:
    explicit MainWindow_Wexmar(QWidget* parent = nullptr);
    ~MainWindow_Wexmar() override;

private:
    Ui::MainWindow_Wexmar* ui;
};

#endif // MAINWINDOW_WEXMAR_H
