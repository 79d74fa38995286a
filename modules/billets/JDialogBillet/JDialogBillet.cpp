#include "JDialogBillet.h"
#include "ui_JDialogBillet.h"

#include "JCaddie.h"
#include "JFormBillet.h"
#include "JMontant.h"

#include <QScrollBar>

JDialogBillet::JDialogBillet(const JCaddie& caddie, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , ui(new Ui_JDialogBillet)
{
    ui->setupUi(this);
    ui->dateDeDerniReUtilisationDateTimeEdit->hide();
    ui->orderIdLineEdit->setText(caddie.idCommande);
    ui->dateDeCrAtionDateEdit->setDate(caddie.dateCreation);
    JMontant::affiche(ui->prixDuCaddieDoubleSpinBox, caddie.prix);
    _setBillets(caddie.billets);
}

JDialogBillet::~JDialogBillet()
{
    delete ui;
}

void JDialogBillet::setEmailClient(const QString& email)
{
    ui->emailDuClientLineEdit->setText(email);
    // setText() leaves the cursor at the end, which scrolls a long address off its first letters.
    ui->emailDuClientLineEdit->setCursorPosition(0);
}

void JDialogBillet::setDetails(const QString& details)
{
    ui->dTailsLineEdit->setText(details);
}

void JDialogBillet::setDateUtilisation(const QDateTime& date)
{
    ui->dateDeDerniReUtilisationDateTimeEdit->setDateTime(date);
    ui->dateDeDerniReUtilisationDateTimeEdit->show();
}

void JDialogBillet::_setBillets(const QList<QSharedPointer<JBillet>>& billets)
{
    QLayout* cartes = ui->scrollAreaWidgetContents->layout();
    // The cards keep their own height, one below the other from the top.
    cartes->setAlignment(Qt::AlignTop);
    for (const QSharedPointer<JBillet>& billet : billets)
        cartes->addWidget(new JFormBillet(billet.data()));
    // Room for the widest card beside the vertical scroll bar, which would otherwise hide its totals.
    ui->scrollArea->setMinimumWidth(ui->scrollAreaWidgetContents->minimumSizeHint().width()
                                    + ui->scrollArea->verticalScrollBar()->sizeHint().width());
}
