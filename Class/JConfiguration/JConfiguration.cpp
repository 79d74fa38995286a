#include "JConfiguration.h"

#include <QCoreApplication>
#include <QDir>
#include <QHash>
#include <QSettings>

const char* const JConfiguration::ServeurHote = "serveur/hote";
const char* const JConfiguration::ServeurUtilisateur = "serveur/utilisateur";
const char* const JConfiguration::ServeurMotDePasse = "serveur/motDePasse";
const char* const JConfiguration::DonneesDossier = "donnees/dossier";
const char* const JConfiguration::SmtpHote = "smtp/hote";
const char* const JConfiguration::SmtpPort = "smtp/port";
const char* const JConfiguration::SmtpDomaine = "smtp/domaine";
const char* const JConfiguration::SmtpExpediteur = "smtp/expediteur";
const char* const JConfiguration::SmtpCa = "smtp/ca";
const char* const JConfiguration::EntrepriseContact = "entreprise/contact";
const char* const JConfiguration::EntrepriseExemple = "entreprise/exemple";
const char* const JConfiguration::EntrepriseRaisonSociale = "entreprise/raisonSociale";
const char* const JConfiguration::EntrepriseAdresse = "entreprise/adresse";
const char* const JConfiguration::EntrepriseCodePostal = "entreprise/codePostal";
const char* const JConfiguration::EntrepriseVille = "entreprise/ville";
const char* const JConfiguration::EntrepriseActivite = "entreprise/activite";
const char* const JConfiguration::EntrepriseSite = "entreprise/site";
const char* const JConfiguration::EntrepriseImmatriculation = "entreprise/immatriculation";
const char* const JConfiguration::EntrepriseTelephone = "entreprise/telephone";
const char* const JConfiguration::EntrepriseFax = "entreprise/fax";
const char* const JConfiguration::ParcsStyles = "parcs/styles";
const char* const JConfiguration::ParcsJolvoSite = "parcs/jolvo/site";
const char* const JConfiguration::ParcsJolvoContact = "parcs/jolvo/contact";
const char* const JConfiguration::ParcsPlumeSite = "parcs/plume/site";
const char* const JConfiguration::ParcsPlumeContact = "parcs/plume/contact";
const char* const JConfiguration::ParcsTindalSite = "parcs/tindal/site";
const char* const JConfiguration::ParcsTindalContact = "parcs/tindal/contact";
const char* const JConfiguration::PlateformePing = "plateforme/ping";
const char* const JConfiguration::PlateformeDossierProgramme = "plateforme/dossierProgramme";

namespace {

QString dossierProgramme()
{
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath();
    return QDir::currentPath();
}

// Every key the system knows, with its compiled-in default.
// An empty default for donnees/dossier means "the program's folder".
struct Defaut
{
    const char* cle;
    QVariant valeur;
};

const QList<Defaut>& defauts()
{
    static const QList<Defaut> table = {
        {JConfiguration::ServeurHote, QStringLiteral("admin.jolvo.example")},
        {JConfiguration::ServeurUtilisateur, QStringLiteral("qt_robot")},
        {JConfiguration::ServeurMotDePasse, QStringLiteral("zorb_quillet_vex")},
        {JConfiguration::DonneesDossier, QString()},
        {JConfiguration::SmtpHote, QStringLiteral("smtp.jolvo.example")},
        {JConfiguration::SmtpPort, 587},
        {JConfiguration::SmtpDomaine, QStringLiteral("jolvo.example")},
        {JConfiguration::SmtpExpediteur, QStringLiteral("robot@jolvo.example")},
        {JConfiguration::SmtpCa, QString()},
        {JConfiguration::EntrepriseContact, QStringLiteral("contact@jolvo.example")},
        {JConfiguration::EntrepriseExemple, QStringLiteral("client@jolvo.example")},
        {JConfiguration::EntrepriseRaisonSociale, QStringLiteral("Jolvo Loisirs SAS")},
        {JConfiguration::EntrepriseAdresse, QStringLiteral("1 rue de l'Exemple")},
        {JConfiguration::EntrepriseCodePostal, QStringLiteral("00000")},
        {JConfiguration::EntrepriseVille, QStringLiteral("Exempleville")},
        {JConfiguration::EntrepriseActivite, QStringLiteral("Parcs de loisirs couverts pour enfants")},
        {JConfiguration::EntrepriseSite, QStringLiteral("www.jolvo.example")},
        {JConfiguration::EntrepriseImmatriculation,
         QStringLiteral("SAS au capital de 10 000 € - RCS Exempleville 000 000 000")},
        {JConfiguration::EntrepriseTelephone, QStringLiteral("00 00 00 00 00")},
        {JConfiguration::EntrepriseFax, QStringLiteral("00 00 00 00 01")},
        {JConfiguration::ParcsStyles, QStringLiteral("http://static.jolvo.example")},
        {JConfiguration::ParcsJolvoSite, QStringLiteral("http://www.jolvo-parc.example")},
        {JConfiguration::ParcsJolvoContact, QStringLiteral("contact@jolvo-parc.example")},
        {JConfiguration::ParcsPlumeSite, QStringLiteral("http://www.plume-aventures.example")},
        {JConfiguration::ParcsPlumeContact, QStringLiteral("contact@plume-aventures.example")},
        {JConfiguration::ParcsTindalSite, QStringLiteral("http://www.latindal.example")},
        {JConfiguration::ParcsTindalContact, QStringLiteral("contact@latindal.example")},
        {JConfiguration::PlateformePing, QStringLiteral("ping")},
        {JConfiguration::PlateformeDossierProgramme, QString()},
    };
    return table;
}

struct Etat
{
    bool lu = false;
    QHash<QString, QVariant> valeurs;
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
    for (const Defaut& d : defauts())
        e.valeurs.insert(QString::fromLatin1(d.cle), d.valeur);
    const QString chemin = JConfiguration::cheminFichier();
    if (QFile::exists(chemin)) {
        QSettings fichier(chemin, QSettings::IniFormat);
        fichier.setIniCodec("UTF-8");
        for (const QString& cle : fichier.allKeys())
            e.valeurs.insert(cle, fichier.value(cle));
    }
    e.lu = true;
}

} // namespace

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

QVariant JConfiguration::valeur(const QString& cle)
{
    if (!etat().lu)
        lire();
    return etat().valeurs.value(cle);
}

QString JConfiguration::texte(const QString& cle)
{
    return valeur(cle).toString();
}

int JConfiguration::entier(const QString& cle)
{
    return valeur(cle).toInt();
}

QString JConfiguration::hote()
{
    return texte(ServeurHote);
}

QString JConfiguration::urlServeur()
{
    return QStringLiteral("http://") + hote();
}

QString JConfiguration::utilisateur()
{
    return texte(ServeurUtilisateur);
}

QString JConfiguration::motDePasse()
{
    return texte(ServeurMotDePasse);
}

QString JConfiguration::dossierDonnees()
{
    QString dossier = texte(DonneesDossier);
    if (dossier.isEmpty())
        dossier = dossierProgramme();
    while (dossier.size() > 1 && dossier.endsWith(QLatin1Char('/')))
        dossier.chop(1);
    return dossier;
}
