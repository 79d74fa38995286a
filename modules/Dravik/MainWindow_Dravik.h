/*
 * Declares the web-ticket window. DRAVIK_EXPORT exports the class when DRAVIK_LIBRARY is defined
 * and imports it otherwise.
 */
#ifndef MAINWINDOW_DRAVIK_H
#define MAINWINDOW_DRAVIK_H

#include "JFenetreBillets.h"

#ifdef DRAVIK_LIBRARY
#define DRAVIK_EXPORT Q_DECL_EXPORT
#else
#define DRAVIK_EXPORT Q_DECL_IMPORT
#endif

namespace Ui {
class MainWindow_Dravik;
}

// The web-ticket module's window.
class DRAVIK_EXPORT MainWindow_Dravik : public JFenetreBillets
{
    Q_OBJECT
public:
    explicit MainWindow_Dravik(QWidget* parent = nullptr);
    ~MainWindow_Dravik() override;

private:
    Ui::MainWindow_Dravik* ui;
};

#endif // MAINWINDOW_DRAVIK_H
