#ifndef DEMODONNEES_H
#define DEMODONNEES_H

#include <QByteArray>
#include <QString>

// Demo data for the demo server and its tests. Every base comes from its own
// fixed seed, so the same row count always gives the same bytes, and a bigger base
// starts with the rows of a smaller one.
class DemoDonnees
{
public:
    static constexpr int LignesParDefaut = 300;

    // The client base "jolvoclients".
    static QByteArray baseClients(int lignes);
    // The works-council base "vuvadoz" (column positions fixed: the invoice module reads them).
    static QByteArray baseCe(int lignes);
    // The web-shop ticket base "paiement_jolvo" and the works-council ticket base "redazudedevur"
    // (column positions fixed: the ticket modules and the invoice module read them). Each order is
    // PHP-serialized text; its price in cents is the sum of its tickets and formulas. The councils'
    // orders go to a dozen councils of "vuvadoz" (keys 1 to 12, fewer when `conseils` is smaller).
    static QByteArray baseBilletsWeb(int lignes);
    static QByteArray baseBilletsCe(int lignes, int conseils);
    // The demo users file: one "name;password;ids" line per user.
    static QByteArray utilisateurs();

    // Writes the four bases in bde/, the e-mail module's lists and images (DemoEmails), the
    // parks' sites (DemoSites: needs a QGuiApplication), then utilisateurs.txt (last, so that its
    // presence means a complete set). False with a French message on failure.
    static bool ecrire(const QString& dossier, int lignes, QString* erreur = nullptr);

private:
    DemoDonnees() = delete;
};

#endif // DEMODONNEES_H
