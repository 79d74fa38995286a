#include "FakeHttpServer.h"

#include <QFile>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

namespace {

QByteArray raison(int statut)
{
    switch (statut) {
    case 200: return "OK";
    case 201: return "Created";
    case 204: return "No Content";
    case 301: return "Moved Permanently";
    case 300: return "Multiple Choices";
    case 302: return "Found";
    case 303: return "See Other";
    case 307: return "Temporary Redirect";
    case 308: return "Permanent Redirect";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 500: return "Internal Server Error";
    case 503: return "Service Unavailable";
    default: return "Status";
    }
}

bool authentifie(const FakeHttpServer::Requete& requete, const FakeHttpServer::Reponse& reponse)
{
    // An answer without credentials is open to any request.
    if (reponse.utilisateur.isEmpty() && reponse.motDePasse.isEmpty())
        return true;
    // Compared byte for byte with the header: user "u" and password "p" expect exactly "Basic
    // dTpw".
    const QByteArray attendu = "Basic "
        + (reponse.utilisateur.toUtf8() + ':' + reponse.motDePasse.toUtf8()).toBase64();
    return requete.entete("authorization") == attendu;
}

} // namespace

FakeHttpServer::Reponse FakeHttpServer::Reponse::texte(const QByteArray& corps, int statut)
{
    Reponse r;
    r.statut = statut;
    r.corps = corps;
    r.entetes.append(qMakePair(QByteArray("Content-Type"), QByteArray("text/plain; charset=utf-8")));
    return r;
}

FakeHttpServer::Reponse FakeHttpServer::Reponse::html(const QByteArray& corps, int statut)
{
    Reponse r = texte(corps, statut);
    // texte() puts Content-Type as the first header, so first() replaces only its type.
    r.entetes.first().second = "text/html; charset=utf-8";
    return r;
}

FakeHttpServer::Reponse FakeHttpServer::Reponse::redirection(int statut, const QByteArray& location)
{
    Reponse r = html("<!DOCTYPE html>\n<html><head><title>" + QByteArray::number(statut) + ' ' + raison(statut)
                         + "</title></head><body><a href=\"" + location + "\">" + location
                         + "</a></body></html>\n",
                     statut);
    // An empty location still gets the page, but no Location header.
    if (!location.isEmpty())
        r.entetes.append(qMakePair(QByteArray("Location"), location));
    return r;
}

FakeHttpServer::Reponse FakeHttpServer::Reponse::fichier(const QString& chemin, const QByteArray& type)
{
    QFile f(chemin);
    // A missing or unreadable file gives a plain 404 instead of an empty 200.
    if (!f.open(QIODevice::ReadOnly))
        return texte("Not Found", 404);
    Reponse r;
    r.corps = f.readAll();
    r.entetes.append(qMakePair(QByteArray("Content-Type"), type));
    return r;
}

FakeHttpServer::FakeHttpServer(QObject* parent)
    : QObject(parent)
    , m_serveur(new QTcpServer(this))
{
    // Queued connections copy their arguments through the meta-type system, so requeteRecue needs
    // this registration to cross threads.
    qRegisterMetaType<FakeHttpServer::Requete>();
    connect(m_serveur, &QTcpServer::newConnection, this, [this]() {
        // One newConnection signal can stand for several pending sockets, so all of them are
        // drained.
        while (QTcpSocket* socket = m_serveur->nextPendingConnection()) {
            // The empty buffer marks the socket as live; _lire ignores any socket that is not in
            // the map.
            m_entrees.insert(socket, QByteArray());
            connect(socket, &QTcpSocket::readyRead, this, [this, socket]() { _lire(socket); });
            connect(socket, &QTcpSocket::disconnected, this, [this, socket]() {
                // Removing the socket here is what ends _lire's loop once an answer has closed the
                // connection.
                m_entrees.remove(socket);
                socket->deleteLater();
            });
        }
    });
}

FakeHttpServer::~FakeHttpServer() = default;

bool FakeHttpServer::ecouter(quint16 port)
{
    return m_serveur->listen(QHostAddress::LocalHost, port);
}

quint16 FakeHttpServer::port() const
{
    return m_serveur->serverPort();
}

QString FakeHttpServer::hote() const
{
    return QStringLiteral("127.0.0.1:%1").arg(port());
}

QUrl FakeHttpServer::url(const QString& chemin) const
{
    return QUrl(QStringLiteral("http://") + hote() + chemin);
}

void FakeHttpServer::route(const QByteArray& chemin, const Reponse& reponse, const QByteArray& methode)
{
    // An exact route with the same path and method is replaced rather than duplicated; the new
    // route goes to the front, so repondre's first pass finds the latest one.
    for (int i = 0; i < m_routes.size(); ++i) {
        if (!m_routes[i].prefixe && m_routes[i].chemin == chemin && m_routes[i].methode == methode) {
            m_routes.removeAt(i);
            break;
        }
    }
    Route r;
    r.methode = methode;
    r.chemin = chemin;
    r.reponse = reponse;
    m_routes.prepend(r);
}

void FakeHttpServer::routePrefixe(const QByteArray& prefixe, const Gestionnaire& gestionnaire,
                                  const QByteArray& methode)
{
    Route r;
    r.methode = methode;
    r.chemin = prefixe;
    r.prefixe = true;
    r.gestionnaire = gestionnaire;
    // Prefix routes are appended and never replaced, so with overlapping prefixes the first given
    // wins: "/sites/" given before "/sites/a" also catches "/sites/a/b".
    m_routes.append(r);
}

int FakeHttpServer::nombreRequetes(const QByteArray& cheminBrut) const
{
    // An empty argument counts all recorded requests; otherwise only requests whose raw path,
    // query included, is equal are counted.
    if (cheminBrut.isEmpty())
        return m_requetes.size();
    int n = 0;
    for (const Requete& r : m_requetes)
        n += (r.cheminBrut == cheminBrut) ? 1 : 0;
    return n;
}

quint16 FakeHttpServer::portFerme()
{
    // Listening on port 0 gets a free port from the system; closing the server leaves that port
    // with no listener.
    QTcpServer s;
    s.listen(QHostAddress::LocalHost, 0);
    const quint16 p = s.serverPort();
    s.close();
    return p;
}

FakeHttpServer::Reponse FakeHttpServer::repondre(const Requete& requete) const
{
    // HEAD uses the GET routes; _envoyer drops the body but keeps its Content-Length.
    const QByteArray methode = requete.methode == "HEAD" ? QByteArray("GET") : requete.methode;
    // Routes match the raw path without its query, with percent-encoding kept: "/a%20b?x=1"
    // matches the route "/a%20b", not "/a b".
    const QByteArray chemin = requete.cheminBrut.split('?').value(0);
    // Exact routes first (the latest given wins), then prefixes in the order given.
    for (const Route& r : m_routes) {
        if (!r.prefixe && r.methode == methode && r.chemin == chemin)
            return r.reponse;
    }
    for (const Route& r : m_routes) {
        if (r.prefixe && r.methode == methode && chemin.startsWith(r.chemin))
            return r.gestionnaire(requete);
    }
    return Reponse::texte("Not Found", 404);
}

void FakeHttpServer::_lire(QTcpSocket* socket)
{
    if (!m_entrees.contains(socket))
        return;
    // A request can arrive over several readyRead signals, so new bytes are added to whatever
    // earlier reads left.
    m_entrees[socket] += socket->readAll();
    // Answering may drop the connection, which forgets the socket: look it up each time.
    while (m_entrees.contains(socket)) {
        QByteArray& entree = m_entrees[socket];
        // The blank line ends the headers; until it arrives, the method waits for more bytes.
        const int fin = entree.indexOf("\r\n\r\n");
        if (fin < 0)
            return;
        const QList<QByteArray> lignes = entree.left(fin).split('\n');
        Requete requete;
        // value() yields empty arrays when parts of the request line are missing, so a malformed
        // line gives an empty method and path.
        const QList<QByteArray> premiere = lignes.value(0).trimmed().split(' ');
        requete.methode = premiere.value(0);
        requete.cheminBrut = premiere.value(1);
        requete.chemin = QUrl::fromPercentEncoding(requete.cheminBrut.split('?').value(0));
        for (int i = 1; i < lignes.size(); ++i) {
            const int deux = lignes[i].indexOf(':');
            if (deux > 0)
                requete.entetes.insert(lignes[i].left(deux).trimmed().toLower(), lignes[i].mid(deux + 1).trimmed());
        }
        // Without a Content-Length header the length is 0, so the body is empty.
        const int longueur = requete.entete("content-length").toInt();
        // With the blank line at 100 and a length of 20, the request needs 124 bytes; only those
        // are removed, and a following request stays in the buffer for the next pass.
        if (entree.size() < fin + 4 + longueur)
            return; // body not complete yet
        requete.corps = entree.mid(fin + 4, longueur);
        entree.remove(0, fin + 4 + longueur);

        m_requetes.append(requete);
        emit requeteRecue(requete);

        // The credentials live on the chosen answer, so routing comes before the check.
        Reponse reponse = repondre(requete);
        if (!authentifie(requete, reponse)) {
            Reponse refus = Reponse::texte("Authentification requise", 401);
            refus.entetes.append(qMakePair(QByteArray("WWW-Authenticate"), QByteArray("Basic realm=\"jolvo\"")));
            reponse = refus;
        }
        _envoyer(socket, reponse, requete.methode == "HEAD");
    }
}

void FakeHttpServer::_envoyer(QTcpSocket* socket, const Reponse& reponse, bool head)
{
    // Nothing is written, and the connection stays open until the client gives up.
    if (reponse.silence)
        return;
    QByteArray tete = "HTTP/1.1 " + QByteArray::number(reponse.statut) + ' ' + raison(reponse.statut) + "\r\n";
    for (const auto& e : reponse.entetes)
        tete += e.first + ": " + e.second + "\r\n";
    // Always the full body size, even for HEAD or a cut body, so a cut body ends short of what the
    // header announced.
    tete += "Content-Length: " + QByteArray::number(reponse.corps.size()) + "\r\n";
    tete += "Connection: close\r\n\r\n";
    socket->write(tete);
    const QByteArray corps = head ? QByteArray() : reponse.corps;

    // A 1000-byte body with coupureApres 300 sends 300 bytes and then aborts; with coupureApres
    // 1000 or more the whole body goes and the connection closes normally.
    const qint64 limite = reponse.coupureApres >= 0 ? qMin<qint64>(reponse.coupureApres, corps.size()) : corps.size();
    const bool couper = reponse.coupureApres >= 0 && reponse.coupureApres < corps.size();
    if (reponse.tailleMorceau <= 0) {
        socket->write(corps.left(int(limite)));
        if (couper) {
            socket->flush();
            // abort() drops the connection without a graceful close; flush() first pushes out the
            // bytes already written.
            socket->abort();
        } else {
            socket->disconnectFromHost();
        }
        return;
    }

    // Slow body: one piece per tick until the limit, then close or drop.
    QPointer<QTcpSocket> cible(socket);
    // The lambda captures by value and is not mutable, so the count of bytes sent lives behind a
    // shared pointer that each tick updates.
    auto envoye = QSharedPointer<qint64>::create(0);
    QTimer* minuterie = new QTimer(this);
    // A negative delay is clamped to 0, so the timer fires whenever the event loop is idle.
    minuterie->setInterval(qMax(0, reponse.delaiMs));
    connect(minuterie, &QTimer::timeout, this, [=]() {
        // If the client is gone, the timer deletes itself without writing.
        if (!cible || cible->state() != QAbstractSocket::ConnectedState) {
            minuterie->deleteLater();
            return;
        }
        // With tailleMorceau 100 and limite 250, the ticks send 100, 100 and 50 bytes, then close
        // or abort.
        const qint64 n = qMin<qint64>(reponse.tailleMorceau, limite - *envoye);
        if (n > 0) {
            cible->write(corps.mid(int(*envoye), int(n)));
            *envoye += n;
        }
        if (*envoye >= limite) {
            minuterie->stop();
            minuterie->deleteLater();
            if (couper) {
                cible->flush();
                cible->abort();
            } else {
                cible->disconnectFromHost();
            }
        }
    });
    minuterie->start();
}
