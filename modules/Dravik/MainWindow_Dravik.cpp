/*
 * Builds the web-ticket window by setting the base to Web and handing installe the name and email
 * fields, search button, layout, tools menu, toolbar and date action.
 */
#include "MainWindow_Dravik.h"
#include "ui_MainWindow_Dravik.h"

MainWindow_Dravik::MainWindow_Dravik(QWidget* parent)
    : JFenetreBillets(JFenetreBillets::Web, parent)
    , ui(new Ui::MainWindow_Dravik)
{
    ui->setupUi(this);
    installe({ui->nomDuBilletLineEdit, ui->emailLineEdit, ui->pushButtonRechercher, ui->verticalLayout, ui->menuOutils,
              ui->mainToolBar, ui->actionS_lection_des_dates});
}

MainWindow_Dravik::~MainWindow_Dravik()
{
    delete ui;
}
