/*
 * Holds one formula read from a PHP array (a count, a name, a unit price and a VAT code) and
 * checks that count and price lie within bounds.
 */
#include "JFormule.h"

#include <QtMath>

JFormule::JFormule(const QString& identifiant, const PhpTableau& entree)
    : identifiant(identifiant)
{
    for (const auto& paire : entree) {
        const QString cle = paire.first.toString();
        // Both keys set the count; when both occur, the later one in the array wins.
        if (cle == QLatin1String("valeur") || cle == QLatin1String("nombre"))
            nombre = paire.second.toULongLong();
        else if (cle == QLatin1String("nom"))
            nom = paire.second.toString();
        else if (cle == QLatin1String("prix"))
            prix = paire.second.toDouble();
    }
}

void JFormule::setInfosPrix(const PhpTableau& infos)
{
    for (const auto& paire : infos) {
        const QString cle = paire.first.toString();
        if (cle == QLatin1String("prix"))
            prix = paire.second.toDouble();
        else if (cle == QLatin1String("tva"))
            tva = paire.second.toString();
    }
}

double JFormule::total() const
{
    // The count is converted to double, so 3 at 2.5 gives 7.5.
    return nombre * prix;
}

bool JFormule::valide() const
{
    return nombreValide(nombre) && montantValide(prix);
}

bool JFormule::montantValide(double montant)
{
    // NaN fails every comparison and qIsFinite rules out infinities, so both are rejected.
    return qIsFinite(montant) && montant >= 0 && montant <= MontantMax;
}

bool JFormule::nombreValide(quint64 nombre)
{
    return nombre <= NombreMax;
}
