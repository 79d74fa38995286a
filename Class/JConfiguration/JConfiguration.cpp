#include "JConfiguration.h"

#include <QCoreApplication>
#include <QDir>
#include <QSettings>
#include <QVector>

#include <iterator>

namespace {

using Cle = JConfiguration::Cle;

struct Definition
{
    Cle cle;
    const char* nom;    // as written in the file
    const char* defaut; // UTF-8
};

// Every key the system knows, in the enumeration's order, with its compiled-in default.
constexpr Definition kDefinitions[] = {
    // Administration server: host[:port], and the programs' HTTP account. The password
    // is also the SMTP one; it is never traced.
    {Cle::ServeurHote, "serveur/hote", "admin.jolvo.example"},
    {Cle::ServeurUtilisateur, "serveur/utilisateur", "qt_robot"},
    {Cle::ServeurMotDePasse, "serveur/motDePasse", "zorb_quillet_vex"},
    // Holds the caches bde/, csv/, img/email/ and facture/; empty: the program's folder.
    {Cle::DonneesDossier, "donnees/dossier", ""},
    // SMTP relay. The domain goes into the greeting and the messages' Message-ID; the
    // sender is also the login; the CA file adds PEM certificates trusted for the relay.
    {Cle::SmtpHote, "smtp/hote", "smtp.jolvo.example"},
    {Cle::SmtpPort, "smtp/port", "587"},
    {Cle::SmtpDomaine, "smtp/domaine", "jolvo.example"},
    {Cle::SmtpExpediteur, "smtp/expediteur", "robot@jolvo.example"},
    {Cle::SmtpCa, "smtp/ca", ""},
    // The company's contact address, and the recipient of the e-mail preview.
    {Cle::EntrepriseContact, "entreprise/contact", "contact@jolvo.example"},
    {Cle::EntrepriseExemple, "entreprise/exemple", "client@jolvo.example"},
    // The issuer's identity printed on the invoices.
    {Cle::EntrepriseRaisonSociale, "entreprise/raisonSociale", "Jolvo Loisirs SAS"},
    {Cle::EntrepriseAdresse, "entreprise/adresse", "1 rue de l'Exemple"},
    {Cle::EntrepriseCodePostal, "entreprise/codePostal", "00000"},
    {Cle::EntrepriseVille, "entreprise/ville", "Exempleville"},
    {Cle::EntrepriseActivite, "entreprise/activite", "Parcs de loisirs couverts pour enfants"},
    {Cle::EntrepriseSite, "entreprise/site", "www.jolvo.example"},
    {Cle::EntrepriseImmatriculation, "entreprise/immatriculation",
     "SAS au capital de 10 000 € - RCS Exempleville 000 000 000"},
    {Cle::EntrepriseTelephone, "entreprise/telephone", "00 00 00 00 00"},
    {Cle::EntrepriseFax, "entreprise/fax", "00 00 00 00 01"},
    // The parks' e-mail templates: the shared style server and each park's site (base
    // URLs without a final "/") and contact address.
    {Cle::ParcsStyles, "parcs/styles", "http://static.jolvo.example"},
    {Cle::ParcJolvoSite, "parcs/jolvo/site", "http://www.jolvo-parc.example"},
    {Cle::ParcJolvoContact, "parcs/jolvo/contact", "contact@jolvo-parc.example"},
    {Cle::ParcPlumeSite, "parcs/plume/site", "http://www.plume-aventures.example"},
    {Cle::ParcPlumeContact, "parcs/plume/contact", "contact@plume-aventures.example"},
    {Cle::ParcTindalSite, "parcs/tindal/site", "http://www.latindal.example"},
    {Cle::ParcTindalContact, "parcs/tindal/contact", "contact@latindal.example"},
    // The program run once to check that the server answers, and the folder of the
    // update program (empty: the program's folder).
    {Cle::PlateformePing, "plateforme/ping", "ping"},
    {Cle::PlateformeDossierProgramme, "plateforme/dossierProgramme", ""},
};

constexpr bool dansLOrdre()
{
    for (int i = 0; i < int(std::size(kDefinitions)); ++i) {
        if (int(kDefinitions[i].cle) != i)
            return false;
    }
    return true;
}
static_assert(std::size(kDefinitions) == JConfiguration::NombreDeCles, "one definition per key");
static_assert(dansLOrdre(), "the definitions follow the enumeration's order");

const Definition& definition(Cle cle)
{
    return kDefinitions[int(cle)];
}

QString dossierProgramme()
{
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath();
    return QDir::currentPath();
}

struct Etat
{
    bool lu = false;
    QVector<QVariant> valeurs;
};

Etat& etat()
{
    static Etat e;
    return e;
}

void lire()
{
    Etat& e = etat();
    e.valeurs.clear();
    e.valeurs.reserve(JConfiguration::NombreDeCles);
    for (const Definition& d : kDefinitions)
        e.valeurs << QString::fromUtf8(d.defaut);
    const QString chemin = JConfiguration::cheminFichier();
    if (QFile::exists(chemin)) {
        QSettings fichier(chemin, QSettings::IniFormat);
        fichier.setIniCodec("UTF-8");
        for (const Definition& d : kDefinitions) {
            const QString nom = QString::fromLatin1(d.nom);
            if (fichier.contains(nom))
                e.valeurs[int(d.cle)] = fichier.value(nom);
        }
    }
    e.lu = true;
}

} // namespace

QString JConfiguration::nom(Cle cle)
{
    return QString::fromLatin1(definition(cle).nom);
}

QString JConfiguration::cheminFichier()
{
    const QString env = qEnvironmentVariable("JOLVO_CONFIG");
    if (!env.isEmpty())
        return env;
    return dossierProgramme() + QStringLiteral("/jolvo.ini");
}

void JConfiguration::recharger()
{
    lire();
}

QVariant JConfiguration::valeur(Cle cle)
{
    if (!etat().lu)
        lire();
    return etat().valeurs.value(int(cle));
}

QString JConfiguration::texte(Cle cle)
{
    // An INI value written with an unquoted comma comes back from QSettings as a list,
    // which would read as an empty text.
    const QVariant v = valeur(cle);
    if (v.type() == QVariant::StringList)
        return v.toStringList().join(QStringLiteral(", "));
    return v.toString();
}

int JConfiguration::entier(Cle cle)
{
    return valeur(cle).toInt();
}

QString JConfiguration::hote()
{
    return texte(Cle::ServeurHote);
}

QString JConfiguration::urlServeur()
{
    return QStringLiteral("http://") + hote();
}

QString JConfiguration::utilisateur()
{
    return texte(Cle::ServeurUtilisateur);
}

QString JConfiguration::motDePasse()
{
    return texte(Cle::ServeurMotDePasse);
}

QString JConfiguration::dossierDonnees()
{
    QString dossier = texte(Cle::DonneesDossier);
    if (dossier.isEmpty())
        dossier = dossierProgramme();
    while (dossier.size() > 1 && dossier.endsWith(QLatin1Char('/')))
        dossier.chop(1);
    return dossier;
}
