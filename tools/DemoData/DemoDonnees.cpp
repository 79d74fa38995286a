/*
 * Generates the demo's client and works-council bases and the users file, and writes every demo
 * file into one folder. Each base is built row by row from its own Alea started from a fixed seed.
 * Values are drawn in the order the cells are written, so moving a cell or a draw changes every
 * later value. ecrire() writes the four XML bases under bde/, then the e-mail and site files, then
 * utilisateurs.txt, and stops at the first step that returns false.
 */
#include "DemoDonnees.h"

#include "DemoEmails.h"
#include "DemoOutils.h"
#include "DemoSites.h"

#include <QDate>
#include <QDir>
#include <QStringList>

using namespace DemoOutils;

namespace {

struct Ville
{
    const char* nom;
    const char* codePostal;
};

// Built once; baseClients and baseCe pick a town by index, taking its name and postal code
// together.
const QList<Ville>& villes()
{
    static const QList<Ville> l = {
        {"Lyon", "69003"}, {"Villeurbanne", "69100"}, {"Saint-Étienne", "42000"},
        {"Grenoble", "38000"}, {"Orléans", "45000"}, {"Besançon", "25000"},
        {"Périgueux", "24000"}, {"Nîmes", "30000"}, {"Clermont-Ferrand", "63000"},
        {"Évreux", "27000"}, {"Béziers", "34500"}, {"Valence", "26000"}, {"Mâcon", "71000"},
        {"Chambéry", "73000"}, {"Angoulême", "16000"}, {"Bourg-en-Bresse", "01000"},
        {"L'Isle-d'Abeau", "38080"}, {"Vénissieux", "69200"}};
    return l;
}

QString rue(Alea& a)
{
    static const QStringList types = {"rue", "avenue", "boulevard", "chemin", "allée", "place", "impasse"};
    static const QStringList lieux = {
        "des Écoles", "de la Gare", "du Château", "des Lilas", "de l'Église", "du Moulin",
        "des Peupliers", "de la République", "des Frênes", "de la Fontaine", "du Marché",
        "des Tanneurs", "des Prés-Fleuris", "du Lavoir", "de la Forêt"};
    // House number from 1 up, sometimes "bis", then a street type and a name, e.g. "12 bis avenue
    // du Moulin".
    return QString::number(1 + a.entre(180)) + (a.une(12) ? " bis " : " ") + a.choix(types) + ' ' + a.choix(lieux);
}

QString telephone(Alea& a)
{
    // Starts with 06 when a.une(2) is true, else 01 to 05, then four zero-padded pairs for ten
    // digits, e.g. "06 07 42 00 19".
    QString t = QStringLiteral("0%1").arg(a.une(2) ? 6 : 1 + a.entre(5));
    for (int i = 0; i < 4; ++i)
        t += QStringLiteral(" %1").arg(a.entre(100), 2, 10, QLatin1Char('0'));
    return t;
}

} // namespace

QByteArray DemoDonnees::baseClients(int lignes)
{
    // Own fixed seed, separate from the other bases' generators.
    Alea a(0x4A6F6C766F01ULL);
    const QDate debut(2012, 1, 1);
    Base base(QStringLiteral("jolvoclients"));
    for (int i = 1; i <= lignes; ++i) {
        const bool femme = a.une(2);
        const QString prenom = a.choix(prenoms(femme));
        const QString nom = a.choix(noms());
        const Ville& v = villes().at(a.entre(villes().size()));
        base.debutLigne();
        base.cellule("id", QString::number(i));
        base.cellule("civilite", femme ? "Mme" : "M.");
        base.cellule("prenom", prenom);
        base.cellule("nomClient", nom);
        // When a.une(25) is true the e-mail stays empty, and email() makes no draws for that row.
        base.cellule("email", a.une(25) ? QString() : email(a, prenom, nom));
        base.cellule("telephone", telephone(a));
        base.cellule("adresse", rue(a));
        base.cellule("codePostal", QString::fromLatin1(v.codePostal));
        base.cellule("ville", QString::fromUtf8(v.nom));
        base.cellule("nbEnfants", QString::number(1 + a.entre(4)));
        // Sign-up day from debut plus up to 699 days, written as yyyy-MM-dd.
        base.cellule("dateInscription", debut.addDays(a.entre(700)).toString(Qt::ISODate));
        base.cellule("newsletter", a.une(3) ? "0" : "1");
        base.finLigne();
    }
    return base.fin();
}

QByteArray DemoDonnees::baseCe(int lignes)
{
    static const QStringList prefixes = {"CE", "CSE", "Comité d'entreprise", "Amicale du personnel"};
    static const QStringList organismes = {
        "Clinique", "Mairie", "Laboratoires", "Transports", "Fonderie", "Mutuelle", "Imprimerie",
        "Coopérative", "Hôpital", "Lycée", "Papeterie", "Crèches", "Éditions", "Métallerie"};
    static const QStringList complements = {
        "des Hêtres", "du Levant", "Saint-Éloi", "de la Vallée", "Bérard & Fils", "du Rhône",
        "de l'Étang", "Sainte-Thérèse", "des Trois Rivières", "Mégret", "du Plateau", "Pélissier"};
    static const QStringList batiments = {"Bâtiment B", "Zone d'activités des Prés", "BP 214",
                                          "3e étage", "Service des œuvres sociales"};

    Alea a(0x4A6F6C766F02ULL);
    Base base(QStringLiteral("vuvadoz"));
    for (int i = 1; i <= lignes; ++i) {
        const QString organisme = a.choix(organismes);
        const Ville& v = villes().at(a.entre(villes().size()));
        const QString nom = a.choix(prefixes) + ' ' + organisme + ' ' + a.choix(complements);
        const bool femme = a.une(2);
        const QString prenom = a.choix(prenoms(femme));
        const QString nomContact = a.choix(noms());
        QString adresse = rue(a);
        // A second address line is joined with an HTML line break.
        if (a.une(2))
            adresse += "<br />" + a.choix(batiments);

        // Positions 0, 1, 3, 6, 7 and 8 are read by position elsewhere.
        base.debutLigne();
        base.cellule("id", QString::number(i));
        // The first three characters of partieAdresse(organisme) in capitals, then the row number
        // on at least three digits: row 7 ends in "007".
        base.cellule("code", partieAdresse(organisme).left(3).toUpper() + QStringLiteral("%1").arg(i, 3, 10, QLatin1Char('0')));
        base.cellule("nom", nom);
        // Some rows hold the literal text NULL instead of a contact name.
        base.cellule("destinataire", a.une(4) ? QStringLiteral("NULL")
                                              : (femme ? "Mme " : "M. ") + prenom + ' ' + nomContact);
        base.cellule("email", email(a, prenom, nomContact));
        base.cellule("telephone", telephone(a));
        base.cellule("adresse", adresse);
        base.cellule("codePostal", QString::fromLatin1(v.codePostal));
        base.cellule("ville", QString::fromUtf8(v.nom));
        base.finLigne();
    }
    return base.fin();
}

QByteArray DemoDonnees::utilisateurs()
{
    // After the comment line, one account per line: name, password and the comma-separated ids of
    // the accesses it is granted.
    return "# name;password;granted access ids\n"
           "demo;demo;22,23,24,26,27,28,29,30,35,36,37,38,40\n"
           "accueil;accueil;22,23\n";
}

bool DemoDonnees::ecrire(const QString& dossier, int lignes, QString* erreur)
{
    const QDir d(dossier);
    // baseBilletsCe gets lignes as its council count, so its id_ce values stay within the ids
    // 1..lignes of the works-council base written just before.
    return ecrireFichier(d.filePath(QStringLiteral("bde/jolvoclients.xml")), baseClients(lignes), erreur)
        && ecrireFichier(d.filePath(QStringLiteral("bde/vuvadoz.xml")), baseCe(lignes), erreur)
        && ecrireFichier(d.filePath(QStringLiteral("bde/paiement_jolvo.xml")), baseBilletsWeb(lignes), erreur)
        && ecrireFichier(d.filePath(QStringLiteral("bde/redazudedevur.xml")), baseBilletsCe(lignes, lignes), erreur)
        && DemoEmails::ecrire(dossier, erreur)
        && DemoSites::ecrire(dossier, erreur)
        && ecrireFichier(d.filePath(QStringLiteral("utilisateurs.txt")), utilisateurs(), erreur);
}
