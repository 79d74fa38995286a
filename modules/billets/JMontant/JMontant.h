#ifndef JMONTANT_H
#define JMONTANT_H

class QDoubleSpinBox;

// The amount boxes of the order dialog and its cards.
namespace JMontant {

// Shows the amount in full: the box's range grows to hold it, so that a big total is never
// clipped to the form's maximum. An infinite or undefined amount reads "invalide", after
// the box's prefix.
void affiche(QDoubleSpinBox* boite, double montant);

} // namespace JMontant

#endif // JMONTANT_H
