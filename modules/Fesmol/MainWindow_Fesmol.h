/*
 * Declares the works-council ticket window. FESMOL_EXPORT exports the class when FESMOL_LIBRARY is
 * defined and imports it otherwise.
 */
#ifndef MAINWINDOW_FESMOL_H
#define MAINWINDOW_FESMOL_H

#include "JFenetreBillets.h"

#ifdef FESMOL_LIBRARY
#define FESMOL_EXPORT Q_DECL_EXPORT
#else
#define FESMOL_EXPORT Q_DECL_IMPORT
#endif

namespace Ui {
class MainWindow_Fesmol;
}

// The works-council ticket module's window.
class FESMOL_EXPORT MainWindow_Fesmol : public JFenetreBillets
{
    Q_OBJECT
public:
    explicit MainWindow_Fesmol(QWidget* parent = nullptr);
    ~MainWindow_Fesmol() override;

private:
    Ui::MainWindow_Fesmol* ui;
};

#endif // MAINWINDOW_FESMOL_H
