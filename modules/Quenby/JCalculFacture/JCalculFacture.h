#ifndef JCALCULFACTURE_H
#define JCALCULFACTURE_H

#include "JCaddie.h"

#include <QDate>
#include <QList>
#include <QString>

// The figures of one works council's invoice, worked out once from its orders, the two VAT
// rates and the commission: the recapitulations by park and by formula, the VAT split, the
// totals and one summary per order. An order holding a value that no real order holds
// (JCaddie::valide), or rates or a commission beyond what the settings allow, make no
// invoice: erreur() tells which, and the figures stay at 0.
class JCalculFacture
{
public:
    enum personne { adulte = 0, enfant = 1, enfant3 = 2 };

    struct recapBillet
    {
        QString type;
        JCalculFacture::personne personne;
        double prix;    // unit price including VAT
        quint64 nombre; // persons
    };

    struct recapParcs
    {
        QString parc;
        QList<recapBillet> billets;
    };

    struct recapFormules
    {
        QString identifiant;
        QString nom;
        double prix;
        quint64 nombre;
    };

    // One row of the order table.
    struct detailCommande
    {
        QDate date;
        QString parcs; // joined by "/"
        QString idCommande;
        quint64 adultes;
        quint64 enfants;
        quint64 enfants3;
        int formules; // formula entries, not their counts
        double prix;
    };

    // Rates and commission in percent; a commission of 0 or less: none.
    JCalculFacture(const QList<JCaddie>& caddies, double tvaReduite, double tvaNormale, double commission);

    bool valide() const { return m_erreur.isEmpty(); }
    // Empty when the invoice can be made; else why not, in French.
    QString erreur() const { return m_erreur; }
    // The order that stopped the invoice; empty when none did.
    QString commandeInvalide() const { return m_commandeInvalide; }

    // The highest rate or commission the settings' dialogs allow.
    static constexpr double PourcentageMax = 99.99;
    static bool pourcentageValide(double pourcentage);

    double tvaReduite() const { return m_tvaReduite; }
    double tvaNormale() const { return m_tvaNormale; }
    bool avecCommission() const { return m_commission > 0; }
    double commission() const { return m_commission; }

    // One entry per park key, and one per distinct formula, in order of first appearance.
    QList<recapParcs> recapitulatifParcs() const { return m_recapitulatifParcs; }
    QList<recapFormules> recapitulatifFormules() const { return m_recapitulatifFormules; }
    QList<detailCommande> details() const { return m_details; }

    double sommeReduite() const { return m_sommeReduite; }
    double sommeNormale() const { return m_sommeNormale; }
    double tvaMontantReduit() const { return m_tvaMontantReduit; }
    double tvaMontantNormal() const { return m_tvaMontantNormal; }
    // The orders' prices added up; what excludes VAT is taken before the discount.
    double totalTTC() const { return m_totalTTC; }
    double totalHorsTaxes() const { return m_totalTTC - (m_tvaMontantReduit + m_tvaMontantNormal); }
    double remise() const { return m_remise; }
    double montantTotal() const { return m_totalTTC - m_remise; }

private:
    static recapBillet _creerRecapBillet(const QString& type, personne qui, quint64 nombre, double prix);
    // The lines of a park's new recapitulation, or the ticket line added to the lines of its own.
    static void _creerRecapitulatif(const JBillet& billet, recapParcs& recap);
    static void _ajouteRecapitulatif(const JBillet& billet, recapParcs& recap);
    // The order in the recapitulations and in the sums at each VAT rate.
    void _remplisRecapitulatif(const JCaddie& caddie);
    // The order's row of the order table.
    void _ajouteDetails(const JCaddie& caddie);

    QString m_erreur;
    QString m_commandeInvalide;
    double m_tvaReduite;
    double m_tvaNormale;
    double m_commission;
    QList<recapParcs> m_recapitulatifParcs;
    QList<recapFormules> m_recapitulatifFormules;
    QList<detailCommande> m_details;
    double m_sommeReduite = 0;
    double m_sommeNormale = 0;
    double m_tvaMontantReduit = 0;
    double m_tvaMontantNormal = 0;
    double m_totalTTC = 0;
    double m_remise = 0;
};

#endif // JCALCULFACTURE_H
