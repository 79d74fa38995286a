#include "JMontant.h"

#include "JFormule.h"

#include <QDoubleSpinBox>
#include <QtMath>

namespace JMontant {

void affiche(QDoubleSpinBox* boite, double montant)
{
    if (!JFormule::montantValide(montant)) {
        // The box would show a bound of its range, a plausible price: it says what it is.
        boite->setSpecialValueText(boite->prefix() + QStringLiteral("invalide"));
        boite->setValue(boite->minimum());
        return;
    }
    boite->setSpecialValueText(QString());
    boite->setRange(qMin(boite->minimum(), montant), qMax(boite->maximum(), montant));
    boite->setValue(montant);
}

void afficheLigne(QDoubleSpinBox* unitaire, QDoubleSpinBox* total, quint64 nombre, double prix)
{
    const bool compte = JFormule::nombreValide(nombre);
    unitaire->setPrefix((compte ? QString::number(nombre) : QStringLiteral("invalide")) + QStringLiteral(" x "));
    affiche(unitaire, prix);
    affiche(total, compte ? nombre * prix : qQNaN());
}

} // namespace JMontant
