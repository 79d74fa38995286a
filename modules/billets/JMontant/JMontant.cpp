#include "JMontant.h"

#include "JFormule.h"

#include <QDoubleSpinBox>

namespace {

void montre(QDoubleSpinBox* boite, double montant, bool valide)
{
    if (!valide) {
        // The box would show a bound of its range, a plausible price: it says what it is.
        boite->setSpecialValueText(boite->prefix() + QStringLiteral("invalide"));
        boite->setValue(boite->minimum());
        return;
    }
    boite->setSpecialValueText(QString());
    boite->setRange(qMin(boite->minimum(), montant), qMax(boite->maximum(), montant));
    boite->setValue(montant);
}

} // namespace

namespace JMontant {

void affiche(QDoubleSpinBox* boite, double montant)
{
    montre(boite, montant, JFormule::montantValide(montant));
}

void afficheLigne(QDoubleSpinBox* unitaire, QDoubleSpinBox* total, quint64 nombre, double prix)
{
    const bool compte = JFormule::nombreValide(nombre);
    unitaire->setPrefix((compte ? QString::number(nombre) : QStringLiteral("invalide")) + QStringLiteral(" x "));
    const bool valide = compte && JFormule::montantValide(prix);
    affiche(unitaire, prix);
    // The total of a usable count at a usable price is shown whole, however large.
    montre(total, nombre * prix, valide);
}

} // namespace JMontant
