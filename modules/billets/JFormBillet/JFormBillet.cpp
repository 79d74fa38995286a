#include "JFormBillet.h"
#include "ui_JFormBillet.h"

#include "JBillet.h"
#include "JFormFormule.h"
#include "JMontant.h"
#include "JNom.h"

#include <QVBoxLayout>

JFormBillet::JFormBillet(JBillet* billet, QWidget* parent)
    : QWidget(parent)
    , ui(new Ui_JFormBillet)
    , billet(billet)
{
    ui->setupUi(this);
    // A plain QWidget subclass draws no style-sheet border (the dialog's green frame) without it.
    setAttribute(Qt::WA_StyledBackground, true);

    JNom::affiche(ui->label_parc, billet->parc);
    JNom::affiche(ui->label_type, billet->type);
    _ligne(ui->nombreDAdultesLabel, ui->nombreDAdultesDoubleSpinBox, ui->doubleSpinBox_prixAdulte,
           billet->nbrAdulte, billet->prixAdulte);
    _ligne(ui->nombreDEnfantsLabel, ui->nombreDEnfantsDoubleSpinBox, ui->doubleSpinBox_prixEnfant,
           billet->nbrEnfant, billet->prixEnfant);
    _ligne(ui->nombreDEnfants3AnsLabel, ui->nombreDEnfants3AnsDoubleSpinBox, ui->doubleSpinBox_prixEnfant3,
           billet->nbrEnfant3, billet->prixEnfant3);

    // The formula cards keep to the top. A stretch below them, not the layout's alignment,
    // which would hold a card to its one-line height while its long name wraps.
    auto* disposition = new QVBoxLayout(ui->groupBox_formules);
    disposition->addStretch();
    setFormules(billet->formules);
}

JFormBillet::~JFormBillet()
{
    delete ui;
}

void JFormBillet::setFormules(const QList<QSharedPointer<JFormule>>& formules)
{
    if (formules.isEmpty()) {
        ui->groupBox_formules->hide();
        return;
    }
    auto* disposition = static_cast<QVBoxLayout*>(ui->groupBox_formules->layout());
    for (const QSharedPointer<JFormule>& formule : formules)
        disposition->insertWidget(disposition->count() - 1, new JFormFormule(formule.data(), this));
}

void JFormBillet::_ligne(QLabel* libelle, QDoubleSpinBox* unitaire, QDoubleSpinBox* total, quint64 nombre,
                         double prix)
{
    if (nombre == 0) {
        libelle->hide();
        unitaire->hide();
        total->hide();
        return;
    }
    JMontant::afficheLigne(unitaire, total, nombre, prix);
}
