#include "JMontant.h"

#include <QDoubleSpinBox>
#include <QtMath>

namespace JMontant {

void affiche(QDoubleSpinBox* boite, double montant)
{
    if (!qIsFinite(montant)) {
        // The box would show a bound of its range, a plausible price: it says what it is.
        boite->setSpecialValueText(boite->prefix() + QStringLiteral("invalide"));
        boite->setValue(boite->minimum());
        return;
    }
    boite->setSpecialValueText(QString());
    boite->setRange(qMin(boite->minimum(), montant), qMax(boite->maximum(), montant));
    boite->setValue(montant);
}

} // namespace JMontant
