/*
 * Serves a demo data folder over HTTP: the constructor registers the version, access and base
 * routes, then the e-mail routes through DemoServeurEmails. demarrer must run before any request
 * is answered: it loads utilisateurs.txt into a hash keyed by user name, then listens. The access
 * route answers a user's ids or "NULL"; the base route serves bde/ files and attaches the robot
 * account to every answer.
 */
#include "DemoServeur.h"

#include "DemoServeurEmails.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#ifndef JOLVO_VERSION
#error "JOLVO_VERSION must be defined by the build"
#endif

namespace {

const QByteArray PrefixeAcces = "/qt/utilisateur/";
const QByteArray PrefixeBases = "/bde/";

} // namespace

DemoServeur::DemoServeur(const QString& dossierDonnees, const QString& robot, const QString& motDePasse,
                         QObject* parent)
    : QObject(parent)
    , m_dossier(dossierDonnees)
    , m_robot(robot)
    , m_motDePasse(motDePasse)
{
    m_http.route("/qt/version", FakeHttpServer::Reponse::texte(JOLVO_VERSION));
    // The lambdas capture this; m_http is a member, so its routes never outlive the server object.
    m_http.routePrefixe(PrefixeAcces, [this](const FakeHttpServer::Requete& r) { return _acces(r); });
    m_http.routePrefixe(PrefixeBases, [this](const FakeHttpServer::Requete& r) { return _base(r); });
    DemoServeurEmails::installer(m_http, m_dossier, m_robot, m_motDePasse);
}

bool DemoServeur::demarrer(quint16 port, QString* erreur)
{
    // Users are loaded before listening, so an unreadable users file stops the start without
    // opening a port.
    if (!_lireUtilisateurs(erreur))
        return false;
    if (m_http.ecouter(port))
        return true;
    if (erreur)
        *erreur = QStringLiteral("Impossible d'écouter sur 127.0.0.1:%1 (port déjà utilisé ?)").arg(port);
    return false;
}

bool DemoServeur::_lireUtilisateurs(QString* erreur)
{
    QFile f(QDir(m_dossier).filePath(QStringLiteral("utilisateurs.txt")));
    if (!f.open(QIODevice::ReadOnly)) {
        if (erreur)
            *erreur = QStringLiteral("Fichier des utilisateurs illisible : %1 (%2)").arg(f.fileName(), f.errorString());
        return false;
    }
    // Cleared first so that a second demarrer reloads rather than merges; a name repeated later in
    // the file replaces the earlier entry.
    m_utilisateurs.clear();
    while (!f.atEnd()) {
        const QString ligne = QString::fromUtf8(f.readLine()).trimmed();
        if (ligne.isEmpty() || ligne.startsWith(QLatin1Char('#')))
            continue;
        const QStringList champs = ligne.split(QLatin1Char(';'));
        // Lines without exactly three fields, or with an empty name, are skipped silently.
        if (champs.size() != 3 || champs[0].isEmpty())
            continue;
        m_utilisateurs.insert(champs[0], {champs[1], champs[2].trimmed().toUtf8()});
    }
    return true;
}

FakeHttpServer::Reponse DemoServeur::_acces(const FakeHttpServer::Requete& requete) const
{
    // Split before decoding, so that an encoded "/" stays inside its name or password.
    const QList<QByteArray> parties = requete.cheminBrut.split('?').value(0).mid(PrefixeAcces.size()).split('/');
    if (parties.size() == 2) {
        const QString nom = QUrl::fromPercentEncoding(parties[0]);
        const QString motDePasse = QUrl::fromPercentEncoding(parties[1]);
        const auto u = m_utilisateurs.constFind(nom);
        // An unknown user, a wrong password and an empty ids field all get the same "NULL" answer.
        if (u != m_utilisateurs.constEnd() && u->motDePasse == motDePasse && !u->acces.isEmpty())
            return FakeHttpServer::Reponse::texte(u->acces);
    }
    return FakeHttpServer::Reponse::texte("NULL");
}

FakeHttpServer::Reponse DemoServeur::_base(const FakeHttpServer::Requete& requete) const
{
    // Only plain file names: nothing outside the bde folder is ever served.
    static const QRegularExpression nomValide(QStringLiteral("^[A-Za-z0-9_-]+\\.xml$"));
    const QString nom = requete.chemin.mid(PrefixeBases.size());
    FakeHttpServer::Reponse r = nomValide.match(nom).hasMatch()
        ? FakeHttpServer::Reponse::fichier(QDir(m_dossier).filePath(QStringLiteral("bde/") + nom),
                                           "application/xml; charset=utf-8")
        : FakeHttpServer::Reponse::texte("Not Found", 404);
    // Missing bases ask for the account too: no anonymous probing.
    r.utilisateur = m_robot;
    r.motDePasse = m_motDePasse;
    return r;
}
