/*
 * Fills one ticket line from decoded PHP arrays and checks it. setPrix walks a type's price array:
 * the person keys set the line's own prices, a "VOVEZUVOR" block sets the second set of prices,
 * and a "FORMULE" block is handed to setPrixFormules, which prices the formulas already in the
 * list by identifier. The formulas therefore have to be created first, by setFormules or
 * setFormulesVieuxBillet. The totals multiply the counts by the unit prices and leave the formulas
 * out.
 */
#include "JBillet.h"

namespace {

// "adulte", "enfant" and "enfant_3" of a price array into the three given prices.
bool lirePrixPersonne(const QString& cle, const QVariant& valeur, double& adulte, double& enfant,
                      double& enfant3)
{
    // Returning false for any other key lets the caller go on to test its own keys.
    if (cle == QLatin1String("adulte"))
        adulte = valeur.toDouble();
    else if (cle == QLatin1String("enfant"))
        enfant = valeur.toDouble();
    else if (cle == QLatin1String("enfant_3"))
        enfant3 = valeur.toDouble();
    else
        return false;
    return true;
}

} // namespace

JBillet::JBillet(const QString& parc)
    : parc(parc)
{
}

void JBillet::setPrix(const PhpTableau& prix)
{
    for (const auto& paire : prix) {
        const QString cle = paire.first.toString();
        // A person price is fully handled here, so the block keys below are not tested for it.
        if (lirePrixPersonne(cle, paire.second, prixAdulte, prixEnfant, prixEnfant3))
            continue;
        if (cle == QLatin1String("FORMULE")) {
            setPrixFormules(paire.second.value<PhpTableau>());
        } else if (cle == QLatin1String("VOVEZUVOR")) {
            // The return value is ignored: a key other than the three person keys inside this
            // block sets nothing.
            for (const auto& part : paire.second.value<PhpTableau>())
                lirePrixPersonne(part.first.toString(), part.second, prixAdulteVovezuvor,
                                 prixEnfantVovezuvor, prixEnfant3Vovezuvor);
        }
    }
}

void JBillet::setPrixFormules(const PhpTableau& prixFormules)
{
    // Only formulas already in formules get a price; an entry whose key matches no identifier is
    // dropped.
    for (const auto& paire : prixFormules) {
        const QString cle = paire.first.toString();
        // qAsConst keeps the shared QList from detaching, which a non-const range loop would
        // trigger.
        for (const auto& formule : qAsConst(formules)) {
            if (formule->identifiant == cle) {
                formule->setInfosPrix(paire.second.value<PhpTableau>());
                // Only the first formula with this identifier is priced.
                break;
            }
        }
    }
}

void JBillet::setFormules(const PhpTableau& formules)
{
    ajouteFormules(formules, QString());
}

void JBillet::setFormulesVieuxBillet(const PhpTableau& formules)
{
    // For example, an entry keyed 2 becomes the formula "formule_2".
    ajouteFormules(formules, QStringLiteral("formule_"));
}

void JBillet::ajouteFormules(const PhpTableau& entrees, const QString& prefixe)
{
    // Each call appends without checking for duplicates, so calling it twice doubles the formulas.
    for (const auto& paire : entrees)
        formules.append(QSharedPointer<JFormule>::create(prefixe + paire.first.toString(),
                                                         paire.second.value<PhpTableau>()));
}

double JBillet::totalBillet() const
{
    // The counts are converted to double. For example, 2 adults at 12.5 and 1 child at 8 give
    // 2*12.5 + 1*8 = 33.
    return nbrAdulte * prixAdulte + nbrEnfant * prixEnfant + nbrEnfant3 * prixEnfant3;
}

double JBillet::totalBilletVovezuvor() const
{
    return nbrAdulte * prixAdulteVovezuvor + nbrEnfant * prixEnfantVovezuvor
        + nbrEnfant3 * prixEnfant3Vovezuvor;
}

bool JBillet::valide() const
{
    for (quint64 nombre : {nbrAdulte, nbrEnfant, nbrEnfant3}) {
        if (!JFormule::nombreValide(nombre))
            return false;
    }
    for (double prix : {prixAdulte, prixEnfant, prixEnfant3, prixAdulteVovezuvor, prixEnfantVovezuvor,
                        prixEnfant3Vovezuvor}) {
        if (!JFormule::montantValide(prix))
            return false;
    }
    for (const auto& formule : formules) {
        if (!formule->valide())
            return false;
    }
    return true;
}
