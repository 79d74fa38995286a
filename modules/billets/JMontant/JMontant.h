#ifndef JMONTANT_H
#define JMONTANT_H

#include <QtGlobal>

class QDoubleSpinBox;

// The amount boxes of the order dialog and its cards.
namespace JMontant {

// Shows the amount in full: the box's range grows to hold it, so that a big total is never
// clipped to the form's maximum. An amount that no order can hold (JFormule's rule) reads
// "invalide", after the box's prefix.
void affiche(QDoubleSpinBox* boite, double montant);

// A count at a unit price: "count x " before the price, and the total. A count or a price
// no order can hold reads "invalide" and makes no total.
void afficheLigne(QDoubleSpinBox* unitaire, QDoubleSpinBox* total, quint64 nombre, double prix);

} // namespace JMontant

#endif // JMONTANT_H
