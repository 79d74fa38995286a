#include "JDialogBillet.h"
#include "ui_JDialogBillet.h"

#include "JCaddie.h"
#include "JFormBillet.h"
#include "JMontant.h"

#include <QLineEdit>
#include <QScreen>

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
    QLineEdit* champ = ui->emailDuClientLineEdit;
    champ->setText(email);
    // setText() leaves the cursor at the end, which scrolls a long address off its first letters.
    champ->setCursorPosition(0);

    // The field widens, and the dialog with it, to show the whole address, as far as the screen
    // allows. Its own size hint is made for 17 "x": the address takes their place, and the cursor
    // one pixel more.
    const int indice = champ->sizeHint().width(); // polishes the field first, and so its font
    const QFontMetrics mesure = champ->fontMetrics();
    const int texte = indice - 17 * mesure.horizontalAdvance(QLatin1Char('x')) + mesure.horizontalAdvance(email) + 1;
    // Beside it: the dialog's margins and column of labels, and the frame the window system puts
    // around the window it stands over.
    int libelles = 0;
    for (int ligne = 0; ligne < ui->formLayout->rowCount(); ++ligne) {
        if (QLayoutItem* libelle = ui->formLayout->itemAt(ligne, QFormLayout::LabelRole))
            libelles = qMax(libelles, libelle->sizeHint().width());
    }
    const QMargins marges = layout()->contentsMargins();
    const QWidget* fenetre = parentWidget() ? parentWidget()->window() : this;
    const int autour = marges.left() + marges.right() + libelles + qMax(0, ui->formLayout->horizontalSpacing())
                       + fenetre->frameGeometry().width() - fenetre->width();
    const int place = screen()->availableGeometry().width() - autour;
    champ->setMinimumWidth(qMax(champ->minimumSizeHint().width(), qMin(texte, place)));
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
    // A card for each line, made as it comes into view: an order of any length opens and
    // closes at once.
    ui->scrollArea->setCartes(billets.size(), [billets](int i, QWidget* parent) {
        return new JFormBillet(billets.at(i).data(), parent);
    });
}
