/*
 * Sets up the Designer form, then passes its two search fields, search button and layout to
 * JFenetreListe::installe().
 */
#include "MainWindow_Wexmar.h"
#include "ui_MainWindow_Wexmar.h"

MainWindow_Wexmar::MainWindow_Wexmar(QWidget* parent)
    : JFenetreListe(JFenetreListe::ComitesEntreprise, parent)
    , ui(new Ui::MainWindow_Wexmar)
{
    ui->setupUi(this);
    installe({ui->nomDuCeLineEdit, ui->emailLineEdit, ui->pushButtonRechercher, ui->verticalLayout});
}

MainWindow_Wexmar::~MainWindow_Wexmar()
{
    delete ui;
}
