/*
 * Works out an invoice's figures from a list of orders, all in the constructor. Rates, commission
 * and every order are checked first, so bad input leaves the recaps empty and every sum at 0. Each
 * order then goes through _remplisRecapitulatif, which merges its tickets by park and its
 * formulas, and adds to the sum at each VAT rate. It also goes through _ajouteDetails, which adds
 * its row. Only after the last order are the VAT held in each sum and the discount derived.
 */
#include "JCalculFacture.h"

#include <QtMath>

namespace {

// Amounts are kept to the cent as printed.
double auCentime(double valeur)
{
    // Rounds by printing with two decimals and reading the text back, so 2.666 becomes 2.67.
    return QString::number(valeur, 'f', 2).toDouble();
}

// The VAT held in an amount that includes it.
double tvaIncluse(double montantTtc, double taux)
{
    // For example 120 at 20 % holds 120 * 20 / 120 = 20, and 105.5 at 5.5 % holds 5.5.
    return auCentime(montantTtc * taux / (100.0 + taux));
}

struct Compte
{
    JCalculFacture::personne qui;
    quint64 nombre;
    double prix;
};

// The three persons always come in this order, so a new park's lines list adults, then children,
// then the third kind.
QList<Compte> comptes(const JBillet& billet)
{
    return {{JCalculFacture::adulte, billet.nbrAdulte, billet.prixAdulte},
            {JCalculFacture::enfant, billet.nbrEnfant, billet.prixEnfant},
            {JCalculFacture::enfant3, billet.nbrEnfant3, billet.prixEnfant3}};
}

} // namespace

bool JCalculFacture::pourcentageValide(double pourcentage)
{
    // NaN and infinities fail qIsFinite, so they are refused with the negatives and anything above
    // 99.99.
    return qIsFinite(pourcentage) && pourcentage >= 0 && pourcentage <= PourcentageMax;
}

JCalculFacture::JCalculFacture(const QList<JCaddie>& caddies, double tvaReduite, double tvaNormale, double commission)
    : m_tvaReduite(tvaReduite)
    , m_tvaNormale(tvaNormale)
    , m_commission(commission)
{
    if (!pourcentageValide(tvaReduite) || !pourcentageValide(tvaNormale)) {
        m_erreur = QStringLiteral("taux de TVA invalide");
        return;
    }
    // 0 or less is no commission, as the settings always allowed.
    if (!qIsFinite(commission) || commission > PourcentageMax) {
        m_erreur = QStringLiteral("commission invalide");
        return;
    }
    // Every order is checked before any is summed, so a bad order never leaves partial figures;
    // only the first bad one in list order is named.
    for (const JCaddie& caddie : caddies) {
        if (!caddie.valide()) {
            m_commandeInvalide = caddie.idCommande;
            m_erreur = QStringLiteral("la commande %1 porte un montant ou un nombre invalide").arg(caddie.idCommande);
            return;
        }
    }

    for (const JCaddie& caddie : caddies) {
        _remplisRecapitulatif(caddie);
        _ajouteDetails(caddie);
        // The total adds each order's own price, while the VAT sums come from its tickets and
        // formulas.
        m_totalTTC += caddie.prix;
    }
    m_tvaMontantReduit = tvaIncluse(m_sommeReduite, m_tvaReduite);
    m_tvaMontantNormal = tvaIncluse(m_sommeNormale, m_tvaNormale);
    // For example a commission of 5 on a total of 250 gives 12.5.
    if (avecCommission())
        m_remise = auCentime(m_commission * m_totalTTC / 100);
}

JCalculFacture::recapBillet JCalculFacture::_creerRecapBillet(const QString& type, personne qui, quint64 nombre,
                                                             double prix)
{
    // recapBillet keeps the price before the count, so the braces follow the struct, not the
    // parameters.
    return {type, qui, prix, nombre};
}

void JCalculFacture::_creerRecapitulatif(const JBillet& billet, recapParcs& recap)
{
    // A count of 0 makes no line.
    for (const Compte& c : comptes(billet)) {
        if (c.nombre != 0)
            recap.billets.append(_creerRecapBillet(billet.type, c.qui, c.nombre, c.prix));
    }
}

void JCalculFacture::_ajouteRecapitulatif(const JBillet& billet, recapParcs& recap)
{
    // Lines of one park merge when type, person and unit price all agree.
    for (const Compte& c : comptes(billet)) {
        if (c.nombre == 0)
            continue;
        bool trouve = false;
        for (recapBillet& ligne : recap.billets) {
            // Prices are compared exactly, so 10.0 and 10.001 stay on two lines.
            if (ligne.type == billet.type && ligne.personne == c.qui && ligne.prix == c.prix) {
                ligne.nombre += c.nombre;
                trouve = true;
                break;
            }
        }
        if (!trouve)
            recap.billets.append(_creerRecapBillet(billet.type, c.qui, c.nombre, c.prix));
    }
}

void JCalculFacture::_remplisRecapitulatif(const JCaddie& caddie)
{
    // A park's recapitulation is found by its key alone, with a search through those made so far.
    for (const QSharedPointer<JBillet>& billet : caddie.billets) {
        recapParcs* recap = nullptr;
        for (recapParcs& r : m_recapitulatifParcs) {
            if (r.parc == billet->parc) {
                recap = &r;
                break;
            }
        }
        if (recap) {
            _ajouteRecapitulatif(*billet, *recap);
        } else {
            // The park's entry is added empty, then filled through last().
            m_recapitulatifParcs.append({billet->parc, {}});
            _creerRecapitulatif(*billet, m_recapitulatifParcs.last());
        }

        // Formulas merge across all parks and orders when identifier, name and price agree; their
        // counts add up.
        for (const QSharedPointer<JFormule>& formule : billet->formules) {
            bool trouvee = false;
            for (recapFormules& r : m_recapitulatifFormules) {
                if (r.identifiant == formule->identifiant && r.nom == formule->nom && r.prix == formule->prix) {
                    r.nombre += formule->nombre;
                    trouvee = true;
                    break;
                }
            }
            if (!trouvee)
                m_recapitulatifFormules.append({formule->identifiant, formule->nom, formule->prix, formule->nombre});
            // Any VAT code other than "reduit" counts at the normal rate.
            if (formule->tva == QLatin1String("reduit"))
                m_sommeReduite += formule->total();
            else
                m_sommeNormale += formule->total();
        }

        if (billet->parc == QLatin1String("VAROZEDAVIVARE")) {
            m_sommeNormale += billet->totalBillet();
        } else if (billet->parc == QLatin1String("COMBI")) {
            // The product park's share is at the reduced rate, the rest at the normal one.
            const double partVovezuvor = billet->totalBilletVovezuvor();
            m_sommeReduite += partVovezuvor;
            m_sommeNormale += billet->totalBillet() - partVovezuvor;
        } else {
            m_sommeReduite += billet->totalBillet();
        }
    }
}

void JCalculFacture::_ajouteDetails(const JCaddie& caddie)
{
    // The counts start at 0 and are added up from the tickets; the price is the order's own.
    detailCommande detail{caddie.dateCreation, QString(), caddie.idCommande, 0, 0, 0, 0, caddie.prix};
    bool premier = true;
    for (const QSharedPointer<JBillet>& billet : caddie.billets) {
        // A park already named in the text, even as part of another name, is not repeated.
        if (premier)
            detail.parcs = billet->parc;
        else if (!detail.parcs.contains(billet->parc))
            detail.parcs += QLatin1Char('/') + billet->parc;
        premier = false;
        detail.adultes += billet->nbrAdulte;
        detail.enfants += billet->nbrEnfant;
        detail.enfants3 += billet->nbrEnfant3;
        detail.formules += billet->formules.size();
    }
    // Each order gets a row, in list order; one with no tickets has an empty park text.
    m_details.append(detail);
}
