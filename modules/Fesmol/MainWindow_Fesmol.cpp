/*
 * Builds the ticket window with the base set to Ce. It passes nullptr where Dravik passes its
 * email field, and the same other widgets.
 */
#include "MainWindow_Fesmol.h"
#include "ui_MainWindow_Fesmol.h"

MainWindow_Fesmol::MainWindow_Fesmol(QWidget* parent)
    : JFenetreBillets(JFenetreBillets::Ce, parent)
    , ui(new Ui::MainWindow_Fesmol)
{
    ui->setupUi(this);
    installe({ui->nomDuBilletLineEdit, nullptr, ui->pushButtonRechercher, ui->verticalLayout, ui->menuOutils,
              ui->mainToolBar, ui->actionS_lection_des_dates});
}

MainWindow_Fesmol::~MainWindow_Fesmol()
{
    delete ui;
}
