/*
 * Tests H_Uploadeur's synchronous image upload against a local fake HTTP server. The tests cover
 * the multipart body it sends, the errors it reports before sending, failures during the exchange,
 * and being stopped by its owner. Each test gets a fresh Environnement and server from init, with
 * a POST route answering "Image reçue", and cleanup drops the server before the environment.
 * Results are checked through QSignalSpy on onMessage and onMessageErreur and through the requests
 * the server records.
 */
#include "FakeHttpServer.h"
#include "H_Uploadeur.h"
#include "TestSupport.h"

#include <QRegularExpression>
#include <QtTest>

class tst_H_Uploadeur : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void corps_data();
    void corps();
    void refusAvantEnvoi_data();
    void refusAvantEnvoi();
    void echec_data();
    void echec();
    void arret();

private:
    // Writes test files and gives their paths through chemin; it is rebuilt for every test.
    QScopedPointer<TestSupport::Environnement> m_env;
    QScopedPointer<FakeHttpServer> m_serveur;
};

void tst_H_Uploadeur::init()
{
    m_env.reset(new TestSupport::Environnement);
    m_serveur.reset(new FakeHttpServer);
    // If the server cannot listen, the test fails here before any upload is tried.
    QVERIFY(m_serveur->ecouter());
    m_serveur->route("/qt/post-image-email", FakeHttpServer::Reponse::texte("Image reçue"), "POST");
}

void tst_H_Uploadeur::cleanup()
{
    m_serveur.reset();
    m_env.reset();
}

void tst_H_Uploadeur::corps_data()
{
    QTest::addColumn<QString>("nom");
    QTest::addColumn<QByteArray>("contenu");
    // An empty file must still produce a full part framed by both boundary lines.
    QTest::newRow("fichier vide") << "vide.jpg" << QByteArray();
    QTest::newRow("PNG, chemin accentué")
        << "img/été à Jolvo.png" << QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16);
    // The contents hold CRLF and dash runs that look like multipart framing, which shows that the
    // bytes go out untouched.
    QTest::newRow("GIF") << "anim.gif" << QByteArray("GIF89a\r\n--x--\r\n");
}

void tst_H_Uploadeur::corps()
{
    QFETCH(QString, nom);
    QFETCH(QByteArray, contenu);
    QVERIFY(m_env->ecrireFichier(nom, contenu));
    const QString chemin = m_env->chemin(nom);

    H_Uploadeur uploadeur;
    QSignalSpy messages(&uploadeur, &H_Uploadeur::onMessage);
    QSignalSpy erreurs(&uploadeur, qOverload<QString>(&H_Uploadeur::onMessageErreur));
    // The call returns only once the exchange is over, so the spies can be read right after it.
    uploadeur.uploaderSynchrone(m_serveur->url("/qt/post-image-email").toString(), chemin);
    QCOMPARE(erreurs.size(), 0);
    QCOMPARE(messages.size(), 1);
    QCOMPARE(messages.first().first().toString(), QStringLiteral("Image reçue"));

    QCOMPARE(m_serveur->requetes().size(), 1);
    const FakeHttpServer::Requete requete = m_serveur->requetes().first();
    QCOMPARE(requete.methode, QByteArray("POST"));
    // The boundary must be an underscore, 27 letters or digits, and an underscore; it is captured
    // to rebuild the expected body.
    const QRegularExpressionMatch type = QRegularExpression(QStringLiteral(
        "^multipart/form-data; boundary=(_[A-Za-z0-9]{27}_)$")).match(QString::fromLatin1(requete.entete("content-type")));
    QVERIFY2(type.hasMatch(), requete.entete("content-type").constData());
    const QByteArray boundary = type.captured(1).toLatin1();
    // The filename is the full path in UTF-8, and the part type is image/jpeg for every row, the
    // .png and .gif files included.
    const QByteArray attendu = "--" + boundary
        + "\r\nContent-Disposition: form-data; name=\"upload\"; filename=\"" + chemin.toUtf8() + "\";\r\n"
        + "Content-Type: image/jpeg\r\n\r\n" + contenu + "\r\n--" + boundary + "--\r\n";
    QCOMPARE(requete.corps, attendu);
    // Content-Length must match the exact size of the rebuilt body.
    QCOMPARE(requete.entete("content-length"), QByteArray::number(attendu.size()));
}

void tst_H_Uploadeur::refusAvantEnvoi_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("fichier");
    QTest::addColumn<QString>("erreur");
    // A malformed host makes the URL invalid; for this row only the message prefix is compared,
    // since the message's tail is not checked.
    QTest::newRow("url invalide") << "http://[zz" << "image.jpg" << "Url invalide : ";
    QTest::newRow("fichier absent") << "" << "absent.jpg" << "Fichier introuvable : ";
    // The path exists but is a directory, so it cannot be read as a file.
    QTest::newRow("fichier illisible") << "" << "dossier" << "Impossible de lire le fichier : ";
}

void tst_H_Uploadeur::refusAvantEnvoi()
{
    QFETCH(QString, url);
    QFETCH(QString, fichier);
    QFETCH(QString, erreur);
    QVERIFY(m_env->ecrireFichier("image.jpg", "jpeg"));
    QVERIFY(QDir().mkpath(m_env->chemin("dossier")));
    if (url.isEmpty())
        url = m_serveur->url("/qt/post-image-email").toString();
    const QString chemin = m_env->chemin(fichier);

    H_Uploadeur uploadeur;
    QSignalSpy erreurs(&uploadeur, qOverload<QString>(&H_Uploadeur::onMessageErreur));
    uploadeur.uploaderSynchrone(url, chemin);
    QCOMPARE(erreurs.size(), 1);
    const QString texte = erreurs.first().first().toString();
    QVERIFY2(texte.startsWith(erreur), qPrintable(texte));
    if (!erreur.startsWith(QStringLiteral("Url")))
        QCOMPARE(texte, erreur + chemin);
    // No row may reach the server: each refusal happens before sending.
    QCOMPARE(m_serveur->requetes().size(), 0);
}

void tst_H_Uploadeur::echec_data()
{
    QTest::addColumn<QString>("cas");
    QTest::addColumn<QString>("erreur");
    QTest::addColumn<QStringList>("reponses"); // the server's words, when it has some
    QTest::newRow("connexion refusée") << "refus" << "Connection refusée" << QStringList();
    QTest::newRow("serveur muet") << "muet" << "Opération annulée" << QStringList();
    QTest::newRow("adresse inconnue du serveur") << "404" << "Contenu introuvable" << QStringList();
    QTest::newRow("refus expliqué") << "400" << "Opération protocole invalide" << QStringList{"Image refusée"};
}

// The synchronous upload always comes back; a failure is told once, naming the file, and
// an empty error page gives no empty answer.
void tst_H_Uploadeur::echec()
{
    QFETCH(QString, cas);
    QFETCH(QString, erreur);
    QFETCH(QStringList, reponses);
    QVERIFY(m_env->ecrireFichier("image.jpg", "jpeg"));
    FakeHttpServer::Reponse silence;
    silence.silence = true;
    m_serveur->route("/muet", silence, "POST");
    m_serveur->route("/404", FakeHttpServer::Reponse::texte("", 404), "POST");
    m_serveur->route("/400", FakeHttpServer::Reponse::texte("Image refusée", 400), "POST");
    QUrl url = m_serveur->url("/" + cas);
    // The route for this row is replaced by a closed port, so the connection is refused.
    if (cas == QLatin1String("refus"))
        url = QUrl(QStringLiteral("http://127.0.0.1:%1/qt/post-image-email").arg(FakeHttpServer::portFerme()));

    H_Uploadeur uploadeur;
    // The transfer delay is lowered to 300 so the wait on the silent route ends quickly; that row
    // expects "Opération annulée".
    uploadeur.delaiTransfert = 300;
    QSignalSpy erreurs(&uploadeur, qOverload<QString>(&H_Uploadeur::onMessageErreur));
    QSignalSpy reponsesRecues(&uploadeur, &H_Uploadeur::onMessage);
    uploadeur.uploaderSynchrone(url, m_env->chemin("image.jpg"));
    // Exactly one error must be emitted, as "<reason> : <path>". The empty 404 page gives no
    // onMessage, while the 400 page's text is passed on.
    QCOMPARE(TestSupport::textes(erreurs), QStringList{erreur + " : " + m_env->chemin("image.jpg")});
    QCOMPARE(TestSupport::textes(reponsesRecues), reponses);
}

// Stopped by its owner: it comes back at once, without a word.
void tst_H_Uploadeur::arret()
{
    QVERIFY(m_env->ecrireFichier("image.jpg", "jpeg"));
    // The 120-byte answer goes out one byte at a time with a 500 delay, so it is still arriving
    // when arreter runs.
    FakeHttpServer::Reponse lente = FakeHttpServer::Reponse::texte(QByteArray(120, 'x'));
    lente.tailleMorceau = 1;
    lente.delaiMs = 500;
    m_serveur->route("/lent", lente, "POST");
    H_Uploadeur uploadeur;
    // The upload is stopped as soon as the server has received the request.
    connect(m_serveur.data(), &FakeHttpServer::requeteRecue, &uploadeur, &H_Uploadeur::arreter);
    QSignalSpy erreurs(&uploadeur, qOverload<QString>(&H_Uploadeur::onMessageErreur));
    QSignalSpy reponses(&uploadeur, &H_Uploadeur::onMessage);
    uploadeur.uploaderSynchrone(m_serveur->url("/lent"), m_env->chemin("image.jpg"));
    // The request did arrive, yet the stop emits neither an error nor a message.
    QCOMPARE(m_serveur->requetes().size(), 1);
    QCOMPARE(erreurs.size(), 0);
    QCOMPARE(reponses.size(), 0);
}

QTEST_MAIN(tst_H_Uploadeur)
#include "tst_H_Uploadeur.moc"
