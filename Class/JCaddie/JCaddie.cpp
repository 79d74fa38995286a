/*
 * Builds an order from PHP-serialized text. Each top-level key is a park, each of its entries is a
 * ticket type, and each type becomes one JBillet holding its counts, formulas and prices. A
 * top-level "nbrEnfant" key instead marks the whole array as a single old-format basket. valide()
 * checks the order's price and then every line.
 */
#include "JCaddie.h"

#include "HPhpFonctions.h"

JCaddie::JCaddie(const QString& serialise)
{
    // If the text does not decode to an array, value<PhpTableau>() returns an empty array, and the
    // order has no lines.
    const PhpTableau commande = HPhpFonctions().unserialize(serialise).value<PhpTableau>();
    for (const auto& paire : commande) {
        const QString cle = paire.first.toString();
        // An old-format order is one basket, recognised by its "nbrEnfant" key.
        if (cle == QLatin1String("nbrEnfant")) {
            // The whole array is passed, not just this pair, because the old basket's fields are
            // siblings of this key.
            _ajouteVieuxBillet(commande);
            break;
        }
        // Every other key is taken as a park name.
        _ajouteBillet(cle, paire.second.value<PhpTableau>());
    }
}

void JCaddie::_ajouteBillet(const QString& parc, const PhpTableau& entreeParc)
{
    for (const auto& paire : entreeParc) {
        auto billet = QSharedPointer<JBillet>::create(parc);
        billet->type = paire.first.toString();
        // The raw pointer stays valid because billet still holds the line.
        _ajouteTypeBillet(paire.second.value<PhpTableau>(), billet.data());
        billets.append(billet);
    }
}

void JCaddie::_ajouteTypeBillet(const PhpTableau& entreeType, JBillet* billet)
{
    for (const auto& paire : entreeType) {
        const QString cle = paire.first.toString();
        // Unknown keys are skipped. A count that is not a number reads as 0.
        if (cle == QLatin1String("nbrAdulte"))
            billet->nbrAdulte = paire.second.toULongLong();
        else if (cle == QLatin1String("nbrEnfant"))
            billet->nbrEnfant = paire.second.toULongLong();
        else if (cle == QLatin1String("nbrEnfant_3"))
            billet->nbrEnfant3 = paire.second.toULongLong();
        else if (cle == QLatin1String("FORMULE"))
            billet->setFormules(paire.second.value<PhpTableau>());
        else if (cle == QLatin1String("PRIX"))
            billet->setPrix(paire.second.value<PhpTableau>());
    }
}

void JCaddie::_ajouteVieuxBillet(const PhpTableau& panier)
{
    // This placeholder park stays unless a "typeBillet" key replaces it.
    auto billet = QSharedPointer<JBillet>::create(QStringLiteral("vieux billet"));
    for (const auto& paire : panier) {
        const QString cle = paire.first.toString();
        // An old basket has no under-3 count and no "PRIX" array, so its prices stay 0.
        if (cle == QLatin1String("nbrEnfant"))
            billet->nbrEnfant = paire.second.toULongLong();
        else if (cle == QLatin1String("nbrAdulte"))
            billet->nbrAdulte = paire.second.toULongLong();
        else if (cle == QLatin1String("typeBillet"))
            billet->parc = paire.second.toString();
        else if (cle == QLatin1String("nomBillet"))
            billet->type = paire.second.toString();
        else if (cle == QLatin1String("formules"))
            billet->setFormulesVieuxBillet(paire.second.value<PhpTableau>());
    }
    // An old basket always yields exactly one line.
    billets.append(billet);
}

bool JCaddie::valide() const
{
    if (!JFormule::montantValide(prix))
        return false;
    for (const auto& billet : billets) {
        if (!billet->valide())
            return false;
    }
    return true;
}

qint64 JCaddie::entier(const QVariant& cellule, bool* ok)
{
    // Trimming lets " 1500 " parse. For example, "4294967296" stays 4294967296 instead of
    // wrapping. On failure the result is 0 and *ok is false.
    return cellule.toString().trimmed().toLongLong(ok);
}
