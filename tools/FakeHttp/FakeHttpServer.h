#ifndef FAKEHTTPSERVER_H
#define FAKEHTTPSERVER_H

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPair>
#include <QString>
#include <QUrl>

#include <functional>

class QTcpServer;
class QTcpSocket;

// A small HTTP/1.1 server on 127.0.0.1 that stands in for the administration server:
// the tests' fake and the stand-alone demo server share it.
// Routes map a method and a raw request path (as sent, percent-encoding kept) to an
// answer; prefix routes hand the request to a function. Every request is recorded.
class FakeHttpServer : public QObject
{
    Q_OBJECT
public:
    struct Requete
    {
        QByteArray methode;
        QByteArray cheminBrut;               // as sent, with its query
        QString chemin;                      // percent-decoded path, without the query
        QMap<QByteArray, QByteArray> entetes; // names in lower case
        QByteArray corps;

        QByteArray entete(const QByteArray& nom) const { return entetes.value(nom.toLower()); }
    };

    struct Reponse
    {
        int statut = 200;
        QList<QPair<QByteArray, QByteArray>> entetes; // Content-Length is added
        QByteArray corps;

        // Basic authentication required: 401 with WWW-Authenticate until these come.
        QString utilisateur;
        QString motDePasse;

        // A slow body: pieces of this many bytes, one every delaiMs.
        int tailleMorceau = 0;
        int delaiMs = 0;

        // Drop the connection once this many bytes of the body are sent (-1: never).
        qint64 coupureApres = -1;

        // Never answer (the client waits until it gives up).
        bool silence = false;

        static Reponse texte(const QByteArray& corps, int statut = 200);
        static Reponse html(const QByteArray& corps, int statut = 200);
        // A redirect to `location` (none when empty), with the small HTML page that web
        // frameworks send along.
        static Reponse redirection(int statut, const QByteArray& location);
        static Reponse fichier(const QString& chemin, const QByteArray& type = "application/xml");
    };

    using Gestionnaire = std::function<Reponse(const Requete&)>;

    explicit FakeHttpServer(QObject* parent = nullptr);
    ~FakeHttpServer() override;

    // Listens on 127.0.0.1; port 0 picks a free one.
    bool ecouter(quint16 port = 0);
    quint16 port() const;
    QString hote() const;                 // "127.0.0.1:<port>"
    QUrl url(const QString& chemin) const; // http://127.0.0.1:<port><chemin>

    void route(const QByteArray& chemin, const Reponse& reponse, const QByteArray& methode = "GET");
    void routePrefixe(const QByteArray& prefixe, const Gestionnaire& gestionnaire,
                      const QByteArray& methode = "GET");

    QList<Requete> requetes() const { return m_requetes; }
    int nombreRequetes(const QByteArray& cheminBrut = QByteArray()) const;
    void effacerRequetes() { m_requetes.clear(); }

    // A local port on which nothing listens (a refused connection).
    static quint16 portFerme();

    // Answers a request the way the routes do; for servers built on this one.
    Reponse repondre(const Requete& requete) const;

signals:
    void requeteRecue(const FakeHttpServer::Requete& requete);

private:
    struct Route
    {
        QByteArray methode;
        QByteArray chemin;
        bool prefixe = false;
        Reponse reponse;
        Gestionnaire gestionnaire;
    };

    void _lire(QTcpSocket* socket);
    void _envoyer(QTcpSocket* socket, const Reponse& reponse, bool head);

    QTcpServer* m_serveur;
    QList<Route> m_routes;
    QList<Requete> m_requetes;
    QMap<QTcpSocket*, QByteArray> m_entrees;
};

Q_DECLARE_METATYPE(FakeHttpServer::Requete)

#endif // FAKEHTTPSERVER_H
