#ifndef JFORMULE_H
#define JFORMULE_H

#include "PhpTableau.h"

#include <QString>

// One extra formula of a ticket line (a snack, a party...): how many, at which unit price.
class JFormule
{
public:
    JFormule(const QString& identifiant, const PhpTableau& entree);

    // Reads the formula's entry in the "FORMULE" block of a price array.
    void setInfosPrix(const PhpTableau& infos);

    double total() const;
    // Count and unit price both usable.
    bool valide() const;

    // What an order may hold: a finite amount from 0 to a bound no real order reaches, a
    // count up to a like bound. Anything else (PHP's INF and NAN, a negative integer read
    // unsigned, a mistyped price) is no value to show or add up.
    static constexpr double MontantMax = 1000000.0;
    static constexpr quint64 NombreMax = 1000000;
    static bool montantValide(double montant);
    static bool nombreValide(quint64 nombre);

    QString identifiant;
    QString nom;
    quint64 nombre = 0;
    double prix = 0.0;
    QString tva;
};

#endif // JFORMULE_H
