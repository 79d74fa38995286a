/*
 * Builds the client list window by setting the base to Clients and handing installe the form's
 * search fields, button and layout.
 */
#include "MainWindow_Brindos.h"
#include "ui_MainWindow_Brindos.h"

MainWindow_Brindos::MainWindow_Brindos(QWidget* parent)
    : JFenetreListe(JFenetreListe::Clients, parent)
    , ui(new Ui::MainWindow_Brindos)
{
    ui->setupUi(this);
    installe({ui->nomDuClientLineEdit, ui->emailLineEdit, ui->pushButtonRechercher, ui->verticalLayout});
}

MainWindow_Brindos::~MainWindow_Brindos()
{
    delete ui;
}
