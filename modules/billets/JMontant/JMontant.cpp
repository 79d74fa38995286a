#include "JMontant.h"

#include <QDoubleSpinBox>
#include <QtMath>

namespace JMontant {

void affiche(QDoubleSpinBox* boite, double montant)
{
    if (qIsFinite(montant))
        boite->setRange(qMin(boite->minimum(), montant), qMax(boite->maximum(), montant));
    boite->setValue(montant);
}

} // namespace JMontant
