#include "JFormFormule.h"
#include "ui_JFormFormule.h"

#include "JFormule.h"
#include "JMontant.h"
#include "JNom.h"

#include <QTextDocument>

JFormFormule::JFormFormule(JFormule* formule, QWidget* parent)
    : QWidget(parent)
    , ui(new Ui_JFormFormule)
    , formule(formule)
{
    ui->setupUi(this);
    JNom::affiche(ui->formuleLabel_nom, formule->nom + QStringLiteral(" : "));
    // The key comes from the order as it was written: a tooltip would take markup in it for rich text.
    if (!formule->identifiant.isEmpty())
        ui->formuleLabel_nom->setToolTip(Qt::convertFromPlainText(formule->identifiant));
    JMontant::afficheLigne(ui->formuleDoubleSpinBox_valeur, ui->doubleSpinBox_total, formule->nombre, formule->prix);
}

JFormFormule::~JFormFormule()
{
    delete ui;
}
