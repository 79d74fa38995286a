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
    ui->formuleDoubleSpinBox_valeur->setPrefix(QString::number(formule->nombre) + QStringLiteral(" x "));
    JMontant::affiche(ui->formuleDoubleSpinBox_valeur, formule->prix);
    JMontant::affiche(ui->doubleSpinBox_total, formule->total());
}

JFormFormule::~JFormFormule()
{
    delete ui;
}
