/*
 * Adds the e-mail module's routes to a FakeHttpServer: folder listings for lists and images,
 * downloads of CSV lists, images and park site files, and an image upload by multipart POST. Every
 * name taken from a URL or an upload goes through nomValide before it is joined to its folder, and
 * site paths are checked segment by segment. installer computes the folder paths once and the
 * route lambdas capture them by value.
 */
#include "DemoServeurEmails.h"

#include "FakeHttpServer.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>

namespace DemoServeurEmails {

namespace {

const QByteArray PrefixeListes = "/csv/";
const QByteArray PrefixeImages = "/img/email/";
const QByteArray PrefixeSites = "/sites/";

// A name that can only stand for a file inside its folder.
bool nomValide(const QString& nom)
{
    // Empty names, names starting with a dot (so "." and "..") and any name with a separator are
    // refused.
    if (nom.isEmpty() || nom.startsWith(QLatin1Char('.')) || nom.contains(QLatin1Char('/'))
        || nom.contains(QLatin1Char('\\')))
        return false;
    for (const QChar c : nom) {
        // Control characters and DEL are refused too.
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            return false;
    }
    return true;
}

// The names of a folder's files, comma-separated, in name order.
FakeHttpServer::Reponse noms(const QString& dossier, const QStringList& filtres)
{
    QStringList liste;
    for (const QString& nom : QDir(dossier).entryList(filtres, QDir::Files, QDir::Name)) {
        // Names with a comma are left out, since the answer joins names with commas.
        if (nomValide(nom) && !nom.contains(QLatin1Char(',')))
            liste << nom;
    }
    return FakeHttpServer::Reponse::texte(liste.join(QLatin1Char(',')).toUtf8());
}

QByteArray typeFichier(const QString& nom)
{
    const QString extension = QFileInfo(nom).suffix().toLower();
    if (extension == QLatin1String("css"))
        return "text/css; charset=utf-8";
    if (extension == QLatin1String("html"))
        return "text/html; charset=utf-8";
    if (extension == QLatin1String("png"))
        return "image/png";
    if (extension == QLatin1String("gif"))
        return "image/gif";
    if (extension == QLatin1String("jpg") || extension == QLatin1String("jpeg"))
        return "image/jpeg";
    return "application/octet-stream";
}

// A file of the parks' sites; a path ending in "/" is its folder's index.html.
FakeHttpServer::Reponse fichierDeSite(const FakeHttpServer::Requete& requete, const QString& sites)
{
    QString relatif = requete.chemin.mid(PrefixeSites.size());
    // "/sites/" and "/sites/plume/" become "index.html" and "plume/index.html".
    if (relatif.isEmpty() || relatif.endsWith(QLatin1Char('/')))
        relatif += QStringLiteral("index.html");
    // Every part a plain name: nothing outside the sites folder is ever served.
    for (const QString& partie : relatif.split(QLatin1Char('/'))) {
        // An empty segment, as from "a//b", also fails here and gives 404.
        if (!nomValide(partie))
            return FakeHttpServer::Reponse::texte("Not Found", 404);
    }
    return FakeHttpServer::Reponse::fichier(QDir(sites).filePath(relatif), typeFichier(relatif));
}

FakeHttpServer::Reponse recoitImage(const FakeHttpServer::Requete& requete, const QString& dossier)
{
    const FakeHttpServer::Reponse refus = FakeHttpServer::Reponse::texte("Envoi d'image invalide", 400);
    // Captures the boundary value, quoted or not, up to a quote or semicolon.
    static const QRegularExpression limite(QStringLiteral("boundary=\"?([^\";]+)\"?"));
    const QRegularExpressionMatch m = limite.match(QString::fromLatin1(requete.entete("content-type")));
    if (!m.hasMatch())
        return refus;
    // Inside the body each part delimiter is "--" followed by the boundary.
    const QByteArray boundary = "--" + m.captured(1).toLatin1();
    const QByteArray& corps = requete.corps;
    const int debutPartie = corps.indexOf(boundary);
    const int finEntetes = corps.indexOf("\r\n\r\n", debutPartie);
    const int finPartie = corps.lastIndexOf("\r\n" + boundary + "--");
    // The opening delimiter, the end of its headers and the closing delimiter must come in that
    // order; a missing closing delimiter gives -1, below finEntetes.
    if (debutPartie < 0 || finEntetes < 0 || finPartie < finEntetes)
        return refus;
    const QString entetes = QString::fromUtf8(corps.mid(debutPartie, finEntetes - debutPartie));
    // Only the first part's headers are read, and that part must be the "upload" field.
    static const QRegularExpression champ(QStringLiteral("name=\"upload\"; filename=\"([^\"]*)\""));
    const QRegularExpressionMatch f = champ.match(entetes);
    if (!f.hasMatch())
        return refus;
    // The file name is the sender's full path, "/" or "\" separated.
    const QString nom = f.captured(1).section(QRegularExpression(QStringLiteral("[/\\\\]")), -1).trimmed();
    if (!nomValide(nom))
        return refus;
    QSaveFile fichier(QDir(dossier).filePath(nom));
    // Content runs from after the blank line to before the CRLF of the closing delimiter: headers
    // ending at 120 and closing at 900 give bytes 124 to 899, length 776.
    const QByteArray contenu = corps.mid(finEntetes + 4, finPartie - finEntetes - 4);
    // QSaveFile replaces an image of the same name only when commit succeeds.
    if (!fichier.open(QIODevice::WriteOnly) || fichier.write(contenu) != contenu.size() || !fichier.commit())
        return FakeHttpServer::Reponse::texte("Image non enregistrée", 500);
    return FakeHttpServer::Reponse::texte(QStringLiteral("Image enregistrée : %1").arg(nom).toUtf8());
}

} // namespace

void installer(FakeHttpServer& http, const QString& dossier, const QString& robot, const QString& motDePasse)
{
    const QString listes = QDir(dossier).filePath(QStringLiteral("csv"));
    const QString images = QDir(dossier).filePath(QStringLiteral("img/email"));
    const QString sites = QDir(dossier).filePath(QStringLiteral("sites"));
    const QStringList filtresImages{QStringLiteral("*.png"), QStringLiteral("*.jpg"), QStringLiteral("*.jpeg"),
                                    QStringLiteral("*.gif")};

    // Prefix routes, so that the answers follow the folders; the exact path is checked here.
    http.routePrefixe("/qt/liste-csv", [listes](const FakeHttpServer::Requete& r) {
        return r.chemin == QLatin1String("/qt/liste-csv") ? noms(listes, {QStringLiteral("*.csv")})
                                                           : FakeHttpServer::Reponse::texte("Not Found", 404);
    });
    http.routePrefixe("/qt/liste-image-email", [images, filtresImages](const FakeHttpServer::Requete& r) {
        return r.chemin == QLatin1String("/qt/liste-image-email") ? noms(images, filtresImages)
                                                                   : FakeHttpServer::Reponse::texte("Not Found", 404);
    });
    http.routePrefixe(PrefixeListes, [listes, robot, motDePasse](const FakeHttpServer::Requete& r) {
        const QString nom = r.chemin.mid(PrefixeListes.size());
        FakeHttpServer::Reponse reponse = nomValide(nom)
            ? FakeHttpServer::Reponse::fichier(QDir(listes).filePath(nom), "text/csv; charset=utf-8")
            : FakeHttpServer::Reponse::texte("Not Found", 404);
        // The robot account is attached even to 404 answers, as on the bases route.
        reponse.utilisateur = robot;
        reponse.motDePasse = motDePasse;
        return reponse;
    });
    http.routePrefixe(PrefixeImages, [images](const FakeHttpServer::Requete& r) {
        const QString nom = r.chemin.mid(PrefixeImages.size());
        return nomValide(nom) ? FakeHttpServer::Reponse::fichier(QDir(images).filePath(nom), typeFichier(nom))
                              : FakeHttpServer::Reponse::texte("Not Found", 404);
    });
    // Path checks and content types for sites are done in fichierDeSite.
    http.routePrefixe(PrefixeSites, [sites](const FakeHttpServer::Requete& r) { return fichierDeSite(r, sites); });
    http.routePrefixe("/qt/post-image-email", [images](const FakeHttpServer::Requete& r) {
        return r.chemin == QLatin1String("/qt/post-image-email")
            ? recoitImage(r, images)
            : FakeHttpServer::Reponse::texte("Not Found", 404);
    }, "POST");
}

} // namespace DemoServeurEmails
