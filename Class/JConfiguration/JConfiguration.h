#ifndef JCONFIGURATION_H
#define JCONFIGURATION_H

#include <QString>
#include <QVariant>

// The system's settings: one INI file read once, each key falling back to a
// compiled-in default. The file is $JOLVO_CONFIG when set, else jolvo.ini in the
// program's folder.
class JConfiguration
{
public:
    // Every key of the file. Its text, default and meaning are in the one table of
    // JConfiguration.cpp, in this order.
    enum class Cle {
        ServeurHote,
        ServeurUtilisateur,
        ServeurMotDePasse,
        DonneesDossier,
        SmtpHote,
        SmtpPort,
        SmtpDomaine,
        SmtpExpediteur,
        SmtpCa,
        EntrepriseContact,
        EntrepriseExemple,
        EntrepriseRaisonSociale,
        EntrepriseAdresse,
        EntrepriseCodePostal,
        EntrepriseVille,
        EntrepriseActivite,
        EntrepriseSite,
        EntrepriseImmatriculation,
        EntrepriseTelephone,
        EntrepriseFax,
        ParcsStyles,
        ParcJolvoSite,
        ParcJolvoContact,
        ParcPlumeSite,
        ParcPlumeContact,
        ParcTindalSite,
        ParcTindalContact,
        PlateformePing,
        PlateformeDossierProgramme, // the last one: see NombreDeCles
    };
    static constexpr int NombreDeCles = int(Cle::PlateformeDossierProgramme) + 1;

    // The key as written in the file, e.g. "smtp/hote" or "parcs/plume/site".
    static QString nom(Cle cle);

    // Value of a key: from the file, else its default.
    static QVariant valeur(Cle cle);
    static QString texte(Cle cle);
    static int entier(Cle cle);

    // Shortcuts for the values most classes need.
    static QString hote();          // administration server host, with optional port
    static QString urlServeur();    // "http://" + host (no trailing slash)
    static QString utilisateur();   // HTTP robot user
    static QString motDePasse();    // HTTP robot password, also the SMTP password
    static QString dossierDonnees(); // data folder (holds bde/, csv/, ...), no trailing slash

    // The file in use (may not exist: every key then has its default).
    static QString cheminFichier();

    // Reads the file again; for tests that point $JOLVO_CONFIG elsewhere.
    static void recharger();

private:
    JConfiguration() = delete;
};

#endif // JCONFIGURATION_H
