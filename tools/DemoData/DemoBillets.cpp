// The ticket bases of the demo: web-shop orders and works-council orders, each order held
// as PHP-serialized text the way the shop writes it.
#include "DemoDonnees.h"

#include "DemoOutils.h"
#include "EcriturePhp.h"

#include <QDateTime>

using namespace DemoOutils;
namespace php = EcriturePhp;

namespace {

// Prices are written as PHP writes floats: shortest form, "12" for a whole number.
QByteArray phpPrix(int centimes)
{
    // Cents are divided as a double: 450 gives 4.5 and 1500 gives the whole number 15.
    return php::reel(centimes / 100.0);
}

// One extra sold with tickets: identifiant keys it in an order, prix is in cents, and tva is
// written as text beside the price.
struct Formule
{
    const char* identifiant;
    const char* nom;
    int prix; // cents
    const char* tva;
};

const QList<Formule>& formules()
{
    // Built once on first use; typeBillet and vieuxBillet pick formulas by index into this list.
    static const QList<Formule> l = {
        {"gouter", "Goûter", 450, "reduit"},
        {"boisson", "Boisson", 250, "reduit"},
        {"photo", "Photo souvenir", 600, "normal"},
        {"menu", "Menu enfant", 790, "reduit"},
        {"crepe", "Crêpe", 300, "reduit"},
        {"chaussettes", "Chaussettes antidérapantes", 200, "normal"},
        {"gateau", "Gâteau d'anniversaire", 1500, "reduit"},
        {"bracelet", "Bracelet lumineux", 350, "normal"},
    };
    return l;
}

struct Tarif
{
    const char* parc;
    const char* type;
    int adulte, enfant, enfant3; // cents; 0: children under 3 go free
};

// A combined ticket's share of the product park, in percent.
constexpr int PartCombi = 60;

const QList<Tarif>& tarifs()
{
    // Each park's rows sit together: VOVEZUVOR at 0-4, VAROZEDAVIVARE at 5-8, COMBI at 9-10.
    // commande groups by park after sorting indexes, and vieuxBillet picks index 0 or 5, so
    // reordering rows changes both.
    static const QList<Tarif> l = {
        {"VOVEZUVOR", "journee", 1250, 990, 0},
        {"VOVEZUVOR", "nocturne", 800, 650, 0},
        {"VOVEZUVOR", "anniversaire", 1490, 1290, 500},
        {"VOVEZUVOR", "semaine", 1100, 890, 0},
        {"VOVEZUVOR", "vacances", 1390, 1150, 450},
        {"VAROZEDAVIVARE", "journee", 1500, 1150, 0},
        {"VAROZEDAVIVARE", "nocturne", 950, 750, 0},
        {"VAROZEDAVIVARE", "anniversaire", 1690, 1390, 550},
        {"VAROZEDAVIVARE", "vacances", 1550, 1250, 500},
        {"COMBI", "journee", 2500, 2000, 500},
        {"COMBI", "vacances", 2790, 2290, 600},
    };
    return l;
}

// One generated order: texte is the serialized basket, centimes the full price in cents, and
// personnes the number of people it admits.
struct Commande
{
    QByteArray texte;
    qint64 centimes = 0;
    int personnes = 0;
};

// Integer share in cents, truncated: 2290 gives 2290 * 60 / 100 = 1374, written as 13.74.
int partCombi(int centimes)
{
    return centimes * PartCombi / 100;
}

// One type entry of the current format: counts, formulas, then prices (the formulas' prices
// reach only formulas already read).
QByteArray typeBillet(Alea& a, const Tarif& t, Commande& c)
{
    // These counts drive both the order's total and its people count.
    const int adultes = 1 + a.entre(4);
    const int enfants = a.entre(6);
    const int enfants3 = a.une(3) ? 1 + a.entre(2) : 0;
    c.personnes += adultes + enfants + enfants3;
    // Traced: 2 adults and 1 child on the VOVEZUVOR journee add 2 * 1250 + 990 = 3490 cents, with
    // products taken in qint64 like the running total.
    c.centimes += qint64(adultes) * t.adulte + qint64(enfants) * t.enfant + qint64(enfants3) * t.enfant3;

    php::Tableau entree, choisies, prixFormules;
    entree.ajoute("nbrAdulte", php::entier(adultes))
        .ajoute("nbrEnfant", php::entier(enfants))
        .ajoute("nbrEnfant_3", php::entier(enfants3));
    // May be zero, in which case the entry gets no FORMULE key.
    const int nombreFormules = a.entre(4);
    QList<int> dejaPrises;
    for (int i = 0; i < nombreFormules; ++i) {
        // Both draws happen before the duplicate test, so a repeated formula still uses its draws
        // and is then skipped; the entry can hold fewer formulas than nombreFormules.
        const int f = a.entre(formules().size());
        const int combien = 1 + a.entre(5);
        if (dejaPrises.contains(f))
            continue;
        dejaPrises.append(f);
        const Formule& formule = formules().at(f);
        // Now and then the shop wrote "nombre" where it usually writes "valeur".
        choisies.ajoute(formule.identifiant, php::Tableau()
                                                 .ajoute("nom", php::texte(QString::fromUtf8(formule.nom)))
                                                 .ajoute(a.une(5) ? "nombre" : "valeur", php::entier(combien))
                                                 .texte());
        // A price is added under the same identifiant only when its formula was added, so PRIX
        // holds exactly the chosen formulas.
        prixFormules.ajoute(formule.identifiant, php::Tableau()
                                                     .ajoute("prix", phpPrix(formule.prix))
                                                     .ajoute("tva", php::texte(QString::fromUtf8(formule.tva)))
                                                     .texte());
        // Each formula adds its count times its unit price: two crêpes add 600 cents, making the
        // traced order 4090.
        c.centimes += qint64(combien) * formule.prix;
    }
    // An entry without formulas has no FORMULE key at all, rather than an empty array.
    if (!choisies.vide())
        entree.ajoute("FORMULE", choisies.texte());

    php::Tableau prix;
    prix.ajoute("adulte", phpPrix(t.adulte)).ajoute("enfant", phpPrix(t.enfant)).ajoute("enfant_3", phpPrix(t.enfant3));
    if (!prixFormules.vide())
        prix.ajoute("FORMULE", prixFormules.texte());
    // A combined ticket also records the product park's share of each price; the share is not
    // added to centimes, which already holds the full combined price.
    if (QByteArray(t.parc) == "COMBI") {
        prix.ajoute("VOVEZUVOR", php::Tableau()
                                     .ajoute("adulte", phpPrix(partCombi(t.adulte)))
                                     .ajoute("enfant", phpPrix(partCombi(t.enfant)))
                                     .ajoute("enfant_3", phpPrix(partCombi(t.enfant3)))
                                     .texte());
    }
    entree.ajoute("PRIX", prix.texte());
    return entree.texte();
}

// One to three ticket lines, grouped by park in the order of the catalogue.
Commande commande(Alea& a)
{
    QList<int> choisis;
    // Up to three draws, with a repeated tariff kept once, so an order holds one to three distinct
    // types.
    const int lignes = 1 + a.entre(3);
    for (int i = 0; i < lignes; ++i) {
        const int t = a.entre(tarifs().size());
        if (!choisis.contains(t))
            choisis.append(t);
    }
    // Sorting puts each park's types next to each other, because tarifs() lists a park's rows
    // together; the grouping loop below depends on that.
    std::sort(choisis.begin(), choisis.end());

    Commande c;
    php::Tableau racine;
    // i advances only in the inner loop, which takes every following index of the same park;
    // indexes {1, 6, 9} give one VOVEZUVOR, one VAROZEDAVIVARE and one COMBI entry, in that order.
    for (int i = 0; i < choisis.size();) {
        const char* parc = tarifs().at(choisis.at(i)).parc;
        php::Tableau entreeParc;
        // Park names are compared by content through QByteArray, not by pointer.
        for (; i < choisis.size() && QByteArray(tarifs().at(choisis.at(i)).parc) == parc; ++i) {
            const Tarif& t = tarifs().at(choisis.at(i));
            entreeParc.ajoute(t.type, typeBillet(a, t, c));
        }
        racine.ajoute(parc, entreeParc.texte());
    }
    c.texte = racine.texte();
    return c;
}

// An old-format basket of the first web shop: one ticket, the formulas with their prices.
Commande vieuxBillet(Alea& a)
{
    const Tarif& t = tarifs().at(a.entre(2) * 5); // a "journee" of one of the two parks
    // This format has no under-3 count, so only adults and children count as people.
    const int adultes = 1 + a.entre(3);
    const int enfants = a.entre(5);
    Commande c;
    c.personnes = adultes + enfants;
    c.centimes = qint64(adultes) * t.adulte + qint64(enfants) * t.enfant;
    php::Tableau choisies;
    if (a.une(2)) {
        const Formule& f = formules().at(a.entre(formules().size()));
        const int combien = 1 + a.entre(4);
        // At most one formula, keyed by the integer 1 and carrying its own price, unlike the
        // current format's separate PRIX array.
        choisies.ajoute(1, php::Tableau()
                               .ajoute("nom", php::texte(QString::fromUtf8(f.nom)))
                               .ajoute("valeur", php::entier(combien))
                               .ajoute("prix", phpPrix(f.prix))
                               .texte());
        c.centimes += qint64(combien) * f.prix;
    }
    c.texte = php::Tableau()
                  .ajoute("typeBillet", php::texte(QString::fromUtf8(t.parc)))
                  .ajoute("nbrEnfant", php::entier(enfants))
                  .ajoute("nbrAdulte", php::entier(adultes))
                  .ajoute("nomBillet", php::texte(QStringLiteral("Entrée journée")))
                  .ajoute("formules", choisies.texte())
                  .texte();
    return c;
}

// Sale times spread over two years; the same draw whatever the size of the base.
qint64 instantVente(Alea& a)
{
    // Computed once; each call makes two draws, a day up to 729 and a second under 14 hours, so
    // sales fall between 08:00 and 22:00 UTC.
    static const qint64 debut = QDateTime(QDate(2024, 1, 1), QTime(8, 0), Qt::UTC).toSecsSinceEpoch();
    return debut + qint64(a.entre(730)) * 86400 + a.entre(14 * 3600);
}

// Last use: empty while the tickets were never used.
QString utilisation(Alea& a, qint64 vente, bool utilisable)
{
    // When the tickets are not usable, a.une(3) is not drawn, so such rows use fewer draws than
    // usable ones.
    if (!utilisable || a.une(3))
        return QString();
    // Used 1 to 90 days after the sale plus up to 8 hours, as epoch seconds.
    return QString::number(vente + qint64(1 + a.entre(90)) * 86400 + a.entre(8 * 3600));
}

} // namespace

QByteArray DemoDonnees::baseBilletsWeb(int lignes)
{
    static const QStringList moyens = {"CB", "VISA", "MASTERCARD"};
    // This base's own fixed seed; values come from this generator in call order, so reordering
    // cells or adding a draw changes every later value.
    Alea a(0x4A6F6C766F03ULL);
    Base base(QStringLiteral("paiement_jolvo"));
    for (int i = 1; i <= lignes; ++i) {
        const bool femme = a.une(2);
        const QString prenom = a.choix(prenoms(femme));
        const QString nom = a.choix(noms());
        const qint64 vente = instantVente(a);
        const QDateTime quand = QDateTime::fromSecsSinceEpoch(vente, Qt::UTC);
        // Old-format baskets are mixed in with current-format orders; both fill the same caddie
        // and amount cells.
        const Commande c = a.une(12) ? vieuxBillet(a) : commande(a);
        const int tirage = a.entre(20);
        // Of the 20 values of tirage, 0-16 give "00", 17-18 give "05" and 19 gives "17"; only "00"
        // counts as paid.
        const QString reponse = tirage < 17 ? QStringLiteral("00") : tirage < 19 ? QStringLiteral("05") : QStringLiteral("17");
        const bool paye = reponse == QLatin1String("00");
        // a.une(15) is drawn only for paid rows, and an unpaid row is never active.
        const bool actif = paye && !a.une(15);

        // Positions 6, 10, 12, 14, 16, 22, 24 and 25 are read by position elsewhere.
        base.debutLigne();
        base.cellule("id", QString::number(i));
        base.cellule("transaction_id", QStringLiteral("%1").arg(100000 + a.entre(900000)));
        base.cellule("merchant_id", QStringLiteral("011223344550000"));
        base.cellule("payment_means", a.choix(moyens));
        base.cellule("transmission_date", quand.toString(QStringLiteral("yyyyMMddHHmmss")));
        base.cellule("payment_time", quand.toString(QStringLiteral("HHmmss")));
        base.cellule("response_code", reponse);
        base.cellule("payment_certificate", paye ? QString::number(1000000000LL + a.entre(900000000)) : QString());
        // Six digits, zero-padded: 4217 gives "004217".
        base.cellule("authorisation_id", paye ? QStringLiteral("%1").arg(a.entre(1000000), 6, 10, QLatin1Char('0')) : QString());
        base.cellule("currency_code", QStringLiteral("978"));
        base.cellule("caddie", QString::fromUtf8(c.texte));
        base.cellule("capture_mode", QStringLiteral("AUTHOR_CAPTURE"));
        // The order's total in cents as a whole number.
        base.cellule("amount", QString::number(c.centimes));
        base.cellule("customer_id", QString::number(1 + a.entre(300)));
        base.cellule("customer_email", email(a, prenom, nom));
        base.cellule("customer_ip_address", QStringLiteral("192.0.2.%1").arg(1 + a.entre(254)));
        base.cellule("order_id", QStringLiteral("W%1").arg(240000 + i));
        base.cellule("bank_response_code", reponse);
        base.cellule("cvv_response_code", paye ? QStringLiteral("4D") : QStringLiteral("4E"));
        base.cellule("return_context", QString());
        base.cellule("language", QStringLiteral("fr"));
        base.cellule("customer_name", prenom + ' ' + nom);
        base.cellule("actif", actif ? QStringLiteral("1") : QStringLiteral("0"));
        base.cellule("nb_billets", QString::number(c.personnes));
        base.cellule("date_utilisation", utilisation(a, vente, paye));
        base.cellule("date_creation", QString::number(vente));
        base.finLigne();
    }
    return base.fin();
}

QByteArray DemoDonnees::baseBilletsCe(int lignes, int conseils)
{
    static const QStringList reglements = {"virement", "chèque", "prélèvement"};
    // A few councils buy most: their invoices hold several orders a month.
    const int acheteurs = qBound(1, conseils, 12);
    Alea a(0x4A6F6C766F04ULL);
    Base base(QStringLiteral("redazudedevur"));
    for (int i = 1; i <= lignes; ++i) {
        // Drawn even when acheteurs is 1, so the row's later draws do not depend on the council
        // count.
        const int conseil = a.entre(12);
        const bool femme = a.une(2);
        const QString prenom = a.choix(prenoms(femme));
        const QString nom = a.choix(noms());
        const qint64 vente = instantVente(a);
        // Works-council orders always use the current format, never vieuxBillet.
        const Commande c = commande(a);
        const bool actif = !a.une(12);

        // Positions 1, 2, 5, 6, 8, 9, 12 and 13 are read by position elsewhere.
        base.debutLigne();
        base.cellule("id", QString::number(i));
        base.cellule("id_ce", QString::number(1 + conseil % acheteurs));
        base.cellule("caddie", QString::fromUtf8(c.texte));
        base.cellule("nb_billets", QString::number(c.personnes));
        base.cellule("reglement", a.choix(reglements));
        base.cellule("prix", QString::number(c.centimes));
        base.cellule("order_id", QStringLiteral("CE%1").arg(510000 + i));
        base.cellule("beneficiaire", prenom + ' ' + nom);
        base.cellule("email", email(a, prenom, nom));
        base.cellule("actif", actif ? QStringLiteral("1") : QStringLiteral("0"));
        // Valid for 365 days after the sale, in epoch seconds.
        base.cellule("date_validite", QString::number(vente + 365LL * 86400));
        // The status follows actif, and only active rows can get a use time below.
        base.cellule("statut", actif ? QStringLiteral("valide") : QStringLiteral("annule"));
        base.cellule("date_utilisation", utilisation(a, vente, actif));
        base.cellule("date_creation", QString::number(vente));
        base.finLigne();
    }
    return base.fin();
}
