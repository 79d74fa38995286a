/*
 * Checks DemoServeur's routes over raw HTTP. The server runs on a generated data folder whose
 * users file gets two extra lines. get writes the request by hand on a QTcpSocket and waits in a
 * local event loop. It takes the status from the second space-separated token of the answer and
 * the body from what follows the first blank line. The rows cover the version, user access lookups
 * with percent-encoded names and passwords, base downloads behind Basic authentication, paths that
 * try to leave the bases folder, other methods, and failures at start-up.
 */
#include "DemoDonnees.h"
#include "DemoServeur.h"

#include <QTcpSocket>
#include <QTemporaryDir>
#include <QtTest>

// The demo server's routes, asked with raw requests so that the paths reach it as written.
class tst_DemoServeur : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void version();
    void acces_data();
    void acces();
    void bases_data();
    void bases();
    void echecsAuDemarrage();

private:
    struct Reponse
    {
        // It stays 0 when the answer has no status code to read.
        int statut = 0;
        QByteArray corps;
    };
    Reponse get(const QByteArray& chemin, const QByteArray& autorisation = QByteArray(),
                const QByteArray& methode = "GET");

    QTemporaryDir dossier;
    QScopedPointer<DemoServeur> serveur;
};

void tst_DemoServeur::initTestCase()
{
    QVERIFY(dossier.isValid());
    QVERIFY(DemoDonnees::ecrire(dossier.path(), 20));
    // One more user whose name and password need percent-encoding.
    QFile f(dossier.filePath(QStringLiteral("utilisateurs.txt")));
    QVERIFY(f.open(QIODevice::Append));
    // The fields are user;password;access ids, as the "encodé" row expects "24". "sansdroit" has
    // an empty list and is expected to get "NULL".
    f.write("Hélène Dupré;mot/de passe%;24\nsansdroit;x;\n");
    f.close();
    serveur.reset(new DemoServeur(dossier.path(), QStringLiteral("qt_robot"), QStringLiteral("secret")));
    QString erreur;
    // Port 0 lets the system pick a free port, which get and echecsAuDemarrage read back through
    // http().port().
    QVERIFY2(serveur->demarrer(0, &erreur), qPrintable(erreur));
}

tst_DemoServeur::Reponse tst_DemoServeur::get(const QByteArray& chemin, const QByteArray& autorisation,
                                               const QByteArray& methode)
{
    QByteArray requete = methode + ' ' + chemin + " HTTP/1.1\r\nHost: 127.0.0.1\r\n";
    if (!autorisation.isEmpty())
        requete += "Authorization: Basic " + autorisation.toBase64() + "\r\n";
    requete += "\r\n";

    // The server runs on this thread: wait in an event loop, never in a blocking call.
    // It closes the connection after each answer.
    QTcpSocket s;
    QByteArray tout;
    QEventLoop boucle;
    // The request is written only once the connection is up, since nothing can be sent before.
    connect(&s, &QTcpSocket::connected, [&]() { s.write(requete); });
    connect(&s, &QTcpSocket::readyRead, [&]() { tout += s.readAll(); });
    // The loop ends when the server closes the connection, on any socket error, or after 10 s,
    // whichever comes first.
    connect(&s, &QTcpSocket::disconnected, &boucle, &QEventLoop::quit);
    connect(&s, &QTcpSocket::errorOccurred, &boucle, &QEventLoop::quit);
    QTimer::singleShot(10000, &boucle, &QEventLoop::quit);
    s.connectToHost(QHostAddress::LocalHost, serveur->http().port());
    boucle.exec();
    // Bytes still buffered when the loop ended are read too, so no part of the body is lost.
    tout += s.readAll();
    Reponse r;
    // "HTTP/1.1 200 OK" splits into "HTTP/1.1", "200", "OK" and gives 200; an empty answer gives 0
    // through value's default.
    r.statut = tout.split(' ').value(1).toInt();
    r.corps = tout.mid(tout.indexOf("\r\n\r\n") + 4);
    return r;
}

void tst_DemoServeur::version()
{
    const Reponse r = get("/qt/version");
    QCOMPARE(r.statut, 200);
    QCOMPARE(r.corps, QByteArray("1.0.1.6"));
}

void tst_DemoServeur::acces_data()
{
    QTest::addColumn<QByteArray>("chemin");
    QTest::addColumn<QByteArray>("attendu");
    QTest::newRow("demo") << QByteArray("/qt/utilisateur/demo/demo")
                          << QByteArray("22,23,24,26,27,28,29,30,35,36,37,38,40");
    QTest::newRow("listes seules") << QByteArray("/qt/utilisateur/accueil/accueil") << QByteArray("22,23");
    // "%2F" keeps the slash inside the password "mot/de passe%", while the row below sends a plain
    // slash, which splits the path and finds no user.
    QTest::newRow("encodé") << QByteArray("/qt/utilisateur/H%C3%A9l%C3%A8ne%20Dupr%C3%A9/mot%2Fde%20passe%25")
                            << QByteArray("24");
    QTest::newRow("slash non encodé") << QByteArray("/qt/utilisateur/H%C3%A9l%C3%A8ne%20Dupr%C3%A9/mot/de%20passe%25")
                                      << QByteArray("NULL");
    // "Demo" differs from "demo" only in case and is refused, so the password comparison is
    // case-sensitive.
    QTest::newRow("mauvais mot de passe") << QByteArray("/qt/utilisateur/demo/Demo") << QByteArray("NULL");
    QTest::newRow("inconnu") << QByteArray("/qt/utilisateur/personne/demo") << QByteArray("NULL");
    QTest::newRow("sans mot de passe") << QByteArray("/qt/utilisateur/demo") << QByteArray("NULL");
    QTest::newRow("sans droits") << QByteArray("/qt/utilisateur/sansdroit/x") << QByteArray("NULL");
}

void tst_DemoServeur::acces()
{
    QFETCH(QByteArray, chemin);
    QFETCH(QByteArray, attendu);
    const Reponse r = get(chemin);
    QCOMPARE(r.statut, 200);
    QCOMPARE(r.corps, attendu);
}

void tst_DemoServeur::bases_data()
{
    QTest::addColumn<QByteArray>("methode");
    QTest::addColumn<QByteArray>("chemin");
    QTest::addColumn<QByteArray>("autorisation");
    QTest::addColumn<int>("statut");
    QTest::addColumn<QString>("fichier"); // expected body, relative to the data folder

    // The same robot account as the one given to the server in initTestCase.
    const QByteArray robot = "qt_robot:secret";
    QTest::newRow("clients") << QByteArray("GET") << QByteArray("/bde/jolvoclients.xml") << robot << 200
                             << "bde/jolvoclients.xml";
    QTest::newRow("ce") << QByteArray("GET") << QByteArray("/bde/vuvadoz.xml") << robot << 200 << "bde/vuvadoz.xml";
    QTest::newRow("billets web") << QByteArray("GET") << QByteArray("/bde/paiement_jolvo.xml") << robot << 200
                                 << "bde/paiement_jolvo.xml";
    QTest::newRow("billets ce") << QByteArray("GET") << QByteArray("/bde/redazudedevur.xml") << robot << 200
                                << "bde/redazudedevur.xml";
    QTest::newRow("sans compte") << QByteArray("GET") << QByteArray("/bde/vuvadoz.xml") << QByteArray() << 401
                                 << QString();
    QTest::newRow("mauvais compte") << QByteArray("GET") << QByteArray("/bde/vuvadoz.xml")
                                    << QByteArray("qt_robot:faux") << 401 << QString();
    QTest::newRow("base absente") << QByteArray("GET") << QByteArray("/bde/absente.xml") << robot << 404 << QString();
    // Without an account a missing base answers 401, not 404, so authentication is checked before
    // the file is looked up.
    QTest::newRow("base absente sans compte") << QByteArray("GET") << QByteArray("/bde/absente.xml") << QByteArray()
                                              << 401 << QString();
    // Both escapes from the bases folder, one with a plain "..", one fully percent-encoded, must
    // answer 404 and never return the file.
    QTest::newRow("sortie du dossier") << QByteArray("GET") << QByteArray("/bde/..%2Futilisateurs.txt") << robot
                                       << 404 << QString();
    QTest::newRow("sortie encodée") << QByteArray("GET") << QByteArray("/bde/%2E%2E%2Fbde%2Fvuvadoz.xml") << robot
                                    << 404 << QString();
    QTest::newRow("autre chemin") << QByteArray("GET") << QByteArray("/utilisateurs.txt") << robot << 404
                                  << QString();
    // An existing route asked with POST answers 404, as an unknown path does.
    QTest::newRow("autre méthode") << QByteArray("POST") << QByteArray("/qt/version") << robot << 404 << QString();
}

void tst_DemoServeur::bases()
{
    QFETCH(QByteArray, methode);
    QFETCH(QByteArray, chemin);
    QFETCH(QByteArray, autorisation);
    QFETCH(int, statut);
    QFETCH(QString, fichier);
    const Reponse r = get(chemin, autorisation, methode);
    QCOMPARE(r.statut, statut);
    if (!fichier.isEmpty()) {
        QFile f(dossier.filePath(fichier));
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(r.corps, f.readAll());
    }
}

void tst_DemoServeur::echecsAuDemarrage()
{
    QTemporaryDir vide;
    // An empty folder has no users file, so start-up fails and the error names that file.
    DemoServeur sansUtilisateurs(vide.path(), QStringLiteral("qt_robot"), QStringLiteral("secret"));
    QString erreur;
    QVERIFY(!sansUtilisateurs.demarrer(0, &erreur));
    QVERIFY2(erreur.contains(QStringLiteral("utilisateurs.txt")), qPrintable(erreur));

    DemoServeur portPris(dossier.path(), QStringLiteral("qt_robot"), QStringLiteral("secret"));
    // The port held by the running server cannot be bound twice, and the error must quote its
    // number.
    QVERIFY(!portPris.demarrer(serveur->http().port(), &erreur));
    QVERIFY2(erreur.contains(QString::number(serveur->http().port())), qPrintable(erreur));
}

QTEST_MAIN(tst_DemoServeur)
#include "tst_DemoServeur.moc"
