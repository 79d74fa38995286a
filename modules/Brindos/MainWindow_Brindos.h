/*
 * Declares the client list window. BRINDOS_EXPORT exports the class when BRINDOS_LIBRARY is
 * defined and imports it otherwise.
 */
#ifndef MAINWINDOW_BRINDOS_H
#define MAINWINDOW_BRINDOS_H

#include "JFenetreListe.h"

#ifdef BRINDOS_LIBRARY
#define BRINDOS_EXPORT Q_DECL_EXPORT
#else
#define BRINDOS_EXPORT Q_DECL_IMPORT
#endif

namespace Ui {
class MainWindow_Brindos;
}

// Module window of the client list.
class BRINDOS_EXPORT MainWindow_Brindos : public JFenetreListe
{
    Q_OBJECT
public:
    explicit MainWindow_Brindos(QWidget* parent = nullptr);
    ~MainWindow_Brindos() override;

private:
    Ui::MainWindow_Brindos* ui;
};

#endif // MAINWINDOW_BRINDOS_H
