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
    // Known keys.
    static const char* const ServeurHote;        // "serveur/hote": host[:port]
    static const char* const ServeurUtilisateur; // "serveur/utilisateur"
    static const char* const ServeurMotDePasse;  // "serveur/motDePasse" (never traced)
    static const char* const DonneesDossier;     // "donnees/dossier"
    static const char* const SmtpHote;           // "smtp/hote"
    static const char* const SmtpPort;           // "smtp/port"
    static const char* const SmtpDomaine;        // "smtp/domaine"
    static const char* const SmtpExpediteur;     // "smtp/expediteur"
    static const char* const SmtpCa;             // "smtp/ca"
    static const char* const EntrepriseContact;  // "entreprise/contact"
    static const char* const EntrepriseExemple;  // "entreprise/exemple": recipient of the e-mail preview
    // The issuer's identity printed on the invoices.
    static const char* const EntrepriseRaisonSociale;   // "entreprise/raisonSociale"
    static const char* const EntrepriseAdresse;         // "entreprise/adresse"
    static const char* const EntrepriseCodePostal;      // "entreprise/codePostal"
    static const char* const EntrepriseVille;           // "entreprise/ville"
    static const char* const EntrepriseActivite;        // "entreprise/activite"
    static const char* const EntrepriseSite;            // "entreprise/site"
    static const char* const EntrepriseImmatriculation; // "entreprise/immatriculation"
    static const char* const EntrepriseTelephone;       // "entreprise/telephone"
    static const char* const EntrepriseFax;             // "entreprise/fax"
    // The parks' e-mail templates: base URLs without a trailing "/", and contact addresses.
    static const char* const ParcsStyles;        // "parcs/styles": the parks' shared style server
    static const char* const ParcsJolvoSite;     // "parcs/jolvo/site"
    static const char* const ParcsJolvoContact;  // "parcs/jolvo/contact"
    static const char* const ParcsPlumeSite;     // "parcs/plume/site"
    static const char* const ParcsPlumeContact;  // "parcs/plume/contact"
    static const char* const ParcsTindalSite;    // "parcs/tindal/site"
    static const char* const ParcsTindalContact; // "parcs/tindal/contact"
    static const char* const PlateformePing;     // "plateforme/ping": program run to check the server
    static const char* const PlateformeDossierProgramme; // "plateforme/dossierProgramme": holds the update program

    // Value of a key: from the file, else its default (an invalid QVariant for an unknown key).
    static QVariant valeur(const QString& cle);
    static QString texte(const QString& cle);
    static int entier(const QString& cle);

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
