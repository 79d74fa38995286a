#include "JFormFormule.h"
#include "ui_JFormFormule.h"

#include "JFormule.h"
#include "JMontant.h"
#include "JNom.h"

JFormFormule::JFormFormule(JFormule* formule, QWidget* parent)
    : QWidget(parent)
    , ui(new Ui_JFormFormule)
    , formule(formule)
{
    ui->setupUi(this);
    JNom::affiche(ui->formuleLabel_nom, formule->nom + QStringLiteral(" : "));
    ui->formuleLabel_nom->setToolTip(formule->identifiant);
    ui->formuleDoubleSpinBox_valeur->setPrefix(QString::number(formule->nombre) + QStringLiteral(" x "));
    JMontant::affiche(ui->formuleDoubleSpinBox_valeur, formule->prix);
    JMontant::affiche(ui->doubleSpinBox_total, formule->total());
}

JFormFormule::~JFormFormule()
{
    delete ui;
}
