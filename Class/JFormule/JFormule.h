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

    QString identifiant;
    QString nom;
    quint64 nombre = 0;
    double prix = 0.0;
    QString tva;
};

#endif // JFORMULE_H
