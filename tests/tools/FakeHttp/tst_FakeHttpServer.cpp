/*
 * Checks FakeHttpServer itself: exact and prefix routes, the request log, Basic authentication,
 * and slow, cut or refused connections. init() runs before each test function and replaces the
 * server, so every test starts with no routes and an empty request log. get() waits for a reply on
 * a local event loop and hands the caller the reply, which each test wraps in a QScopedPointer.
 * The QNetworkAccessManager is a member kept across tests, which is why authentificationBasic
 * removes its handler at the end.
 */
#include "FakeHttpServer.h"

#include <QAuthenticator>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QtTest>

// The fake server itself: other tests rely on its routes, authentication and failures.
class tst_FakeHttpServer : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void routesEtEnregistrement();
    void authentificationBasic();
    void corpsLentEtCoupure();

private:
    QNetworkReply* get(const QString& chemin);
    QScopedPointer<FakeHttpServer> serveur;
    QNetworkAccessManager manager;
};

void tst_FakeHttpServer::init()
{
    serveur.reset(new FakeHttpServer);
    QVERIFY(serveur->ecouter());
}

QNetworkReply* tst_FakeHttpServer::get(const QString& chemin)
{
    QNetworkReply* r = manager.get(QNetworkRequest(serveur->url(chemin)));
    QEventLoop boucle;
    connect(r, &QNetworkReply::finished, &boucle, &QEventLoop::quit);
    // Bounded wait: after 10 s the loop quits and the reply comes back unfinished, so the checks
    // fail instead of hanging.
    QTimer::singleShot(10000, &boucle, &QEventLoop::quit);
    boucle.exec();
    return r;
}

void tst_FakeHttpServer::routesEtEnregistrement()
{
    serveur->route("/qt/version", FakeHttpServer::Reponse::texte("1.0.1.6"));
    // The handler echoes the decoded path, which shows how the server decodes %2F.
    serveur->routePrefixe("/qt/utilisateur/", [](const FakeHttpServer::Requete& r) {
        return FakeHttpServer::Reponse::texte(r.chemin.toUtf8());
    });
    QScopedPointer<QNetworkReply> a(get("/qt/version"));
    QCOMPARE(a->readAll(), QByteArray("1.0.1.6"));
    QScopedPointer<QNetworkReply> b(get("/qt/utilisateur/a%2Fb/c"));
    // In chemin the %2F is decoded: a%2Fb becomes a/b.
    QCOMPARE(b->readAll(), QByteArray("/qt/utilisateur/a/b/c"));
    QScopedPointer<QNetworkReply> c(get("/absent"));
    // An unrouted path answers 404.
    QCOMPARE(c->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 404);
    serveur->route("/ancien", FakeHttpServer::Reponse::redirection(302, "/nouveau"));
    QScopedPointer<QNetworkReply> d(get("/ancien"));
    QCOMPARE(d->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 302);
    QCOMPARE(d->rawHeader("Location"), QByteArray("/nouveau"));
    QVERIFY(d->header(QNetworkRequest::ContentTypeHeader).toString().startsWith("text/html"));
    QVERIFY(d->readAll().contains("<html>"));
    // Four GETs were made, so the redirect target /nouveau was never requested; entry 1 is the
    // user path, whose raw form keeps the %2F.
    QCOMPARE(serveur->nombreRequetes(), 4);
    QCOMPARE(serveur->requetes().at(1).cheminBrut, QByteArray("/qt/utilisateur/a%2Fb/c"));
}

void tst_FakeHttpServer::authentificationBasic()
{
    FakeHttpServer::Reponse r = FakeHttpServer::Reponse::texte("secret");
    r.utilisateur = QStringLiteral("qt_robot");
    r.motDePasse = QStringLiteral("mdp");
    // This route answers only with the given user and password.
    serveur->route("/bde/x.xml", r);
    connect(&manager, &QNetworkAccessManager::authenticationRequired, this,
            [](QNetworkReply*, QAuthenticator* a) {
                a->setUser(QStringLiteral("qt_robot"));
                a->setPassword(QStringLiteral("mdp"));
            });
    QScopedPointer<QNetworkReply> rep(get("/bde/x.xml"));
    QCOMPARE(rep->error(), QNetworkReply::NoError);
    QCOMPARE(rep->readAll(), QByteArray("secret"));
    // The first request goes out without credentials; the last carries "Basic " followed by the
    // Base64 of "qt_robot:mdp".
    QCOMPARE(serveur->requetes().first().entete("authorization"), QByteArray());
    QCOMPARE(serveur->requetes().last().entete("authorization"),
             "Basic " + QByteArray("qt_robot:mdp").toBase64());
    // Removes this test's handler from the shared manager, so later tests get no credentials
    // filled in.
    manager.disconnect(this);
}

void tst_FakeHttpServer::corpsLentEtCoupure()
{
    FakeHttpServer::Reponse lent = FakeHttpServer::Reponse::texte(QByteArray(4000, 'x'));
    // 4000 bytes sent as four 1000-byte pieces, 20 ms apart.
    lent.tailleMorceau = 1000;
    lent.delaiMs = 20;
    serveur->route("/lent", lent);
    FakeHttpServer::Reponse coupe = lent;
    // Same slow body, but the connection drops after 1500 bytes, in the middle of the second
    // piece.
    coupe.coupureApres = 1500;
    serveur->route("/coupe", coupe);

    QScopedPointer<QNetworkReply> a(get("/lent"));
    QCOMPARE(a->error(), QNetworkReply::NoError);
    QCOMPARE(a->readAll().size(), 4000);
    QScopedPointer<QNetworkReply> b(get("/coupe"));
    QVERIFY(b->error() != QNetworkReply::NoError);

    // 0 turns off the manager's transfer timeout, so only the refused connection can end this
    // request.
    manager.setTransferTimeout(0);
    QNetworkReply* c = manager.get(QNetworkRequest(QUrl(QStringLiteral("http://127.0.0.1:%1/").arg(FakeHttpServer::portFerme()))));
    QSignalSpy fin(c, &QNetworkReply::finished);
    QVERIFY(fin.wait(10000));
    QCOMPARE(c->error(), QNetworkReply::ConnectionRefusedError);
    // This reply is not scoped, so it is deleted by hand.
    delete c;
}

QTEST_MAIN(tst_FakeHttpServer)
#include "tst_FakeHttpServer.moc"
