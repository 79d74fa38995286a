/*
 * Builds the log-in form from its generated UI and returns the two line edits' texts as typed,
 * with no trimming or checks.
 */
#include "DialogUtilisateur.h"
#include "ui_DialogUtilisateur.h"

DialogUtilisateur::DialogUtilisateur(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , ui(new Ui::DialogUtilisateur)
{
    ui->setupUi(this);
}

DialogUtilisateur::~DialogUtilisateur()
{
    delete ui;
}

QString DialogUtilisateur::nom() const
{
    return ui->votreNomDAdministrateurLineEdit->text();
}

QString DialogUtilisateur::motDePasse() const
{
    return ui->motDePasseLineEdit->text();
}
