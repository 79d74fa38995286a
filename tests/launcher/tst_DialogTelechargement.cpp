/*
 * Exercises DialogTelechargement::telecharge against a local FakeHttpServer. telecharge returns
 * the body on success and an empty array on any error, and the label text records the outcome.
 * initTestCase registers shared routes that stay for every test, while later tests add routes of
 * their own. Hooks registered through TestSupport::surDialogue receive the widget, which they cast
 * to the named class, letting a test act on the download dialog or read the progress dialog while
 * the call runs.
 */
#include "DialogTelechargement.h"

#include "FakeHttpServer.h"
#include "TestSupport.h"

#include <QAbstractEventDispatcher>
#include <QLabel>
#include <QProgressDialog>
#include <QtTest>

class tst_DialogTelechargement : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void telecharge_data();
    void telecharge();
    void deuxAppelsIndependants();
    void urlInvalide();
    void attenteEndormieEtAnnulation();
    void urlAfficheeSansSecret();

private:
    // Reads the outcome message the dialog writes into its child label named labelTexte.
    static QString texte(const DialogTelechargement& d)
    {
        return d.findChild<QLabel*>(QStringLiteral("labelTexte"))->text();
    }

    // One server serves all tests; routes added by one test remain for later ones.
    FakeHttpServer m_serveur;
};

void tst_DialogTelechargement::initTestCase()
{
    QVERIFY(m_serveur.ecouter());
    m_serveur.route("/qt/version", FakeHttpServer::Reponse::texte("1.0.1.6"));
    m_serveur.route("/vide", FakeHttpServer::Reponse::texte(""));
    m_serveur.route("/absent", FakeHttpServer::Reponse::texte("1.0.1.6", 404));
    m_serveur.route("/panne", FakeHttpServer::Reponse::texte("22,23", 500));
    // The 200000-byte body is cut after 1000 bytes, so the download ends with a closed-host error
    // instead of a short body.
    FakeHttpServer::Reponse coupee = FakeHttpServer::Reponse::texte(QByteArray(200000, '2'));
    coupee.coupureApres = 1000;
    m_serveur.route("/coupee", coupee);
    // This route demands credentials that the test never supplies, so the download must fail with
    // an authentication error.
    FakeHttpServer::Reponse protegee = FakeHttpServer::Reponse::texte("22");
    protegee.utilisateur = QStringLiteral("qt_robot");
    protegee.motDePasse = QStringLiteral("secret");
    m_serveur.route("/protegee", protegee);
}

void tst_DialogTelechargement::telecharge_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<QByteArray>("corps");
    QTest::addColumn<QString>("message");

    const QString fin = QStringLiteral("Fin de téléchargement du fichier ");
    const QString erreur = QStringLiteral("Erreur survenue: ");
    // Each row gives the URL, the expected body and the expected label; success messages end with
    // the URL, and error messages name the network error.
    QTest::newRow("200") << m_serveur.url("/qt/version").toString() << QByteArray("1.0.1.6")
                         << fin + m_serveur.url("/qt/version").toString();
    // An empty 200 response is still a success; only the label tells it apart from an error.
    QTest::newRow("200 vide") << m_serveur.url("/vide").toString() << QByteArray()
                              << fin + m_serveur.url("/vide").toString();
    // An error page is no answer, whatever it holds.
    QTest::newRow("404 avec corps") << m_serveur.url("/absent").toString() << QByteArray()
                                    << erreur + QStringLiteral("Contenu introuvable");
    QTest::newRow("500 avec corps") << m_serveur.url("/panne").toString() << QByteArray()
                                    << erreur + QStringLiteral("Erreur de connection inconnue");
    QTest::newRow("connexion coupée") << m_serveur.url("/coupee").toString() << QByteArray()
                                      << erreur + QStringLiteral("Hôte fermé");
    QTest::newRow("authentification demandée") << m_serveur.url("/protegee").toString() << QByteArray()
                                               << erreur + QStringLiteral("Erreur authentification contenu ");
    // portFerme gives a port where nothing listens, so the connection is refused.
    QTest::newRow("connexion refusée")
        << QStringLiteral("http://127.0.0.1:%1/qt/version").arg(FakeHttpServer::portFerme()) << QByteArray()
        << erreur + QStringLiteral("Connection refusée");
}

void tst_DialogTelechargement::telecharge()
{
    QFETCH(QString, url);
    QFETCH(QByteArray, corps);
    QFETCH(QString, message);

    DialogTelechargement dialogue(QStringLiteral("titre"), QStringLiteral("texte"));
    QCOMPARE(dialogue.telecharge(url), corps);
    QCOMPARE(texte(dialogue), message);
    // The dialog is hidden again once telecharge returns, whatever the outcome.
    QVERIFY(!dialogue.isVisible());
}

void tst_DialogTelechargement::deuxAppelsIndependants()
{
    // One dialog is reused three times, so an error in the middle must not spoil the following
    // call.
    DialogTelechargement dialogue;
    QCOMPARE(dialogue.telecharge(m_serveur.url("/qt/version").toString()), QByteArray("1.0.1.6"));
    QCOMPARE(dialogue.telecharge(m_serveur.url("/absent").toString()), QByteArray());
    QCOMPARE(dialogue.telecharge(m_serveur.url("/qt/version").toString()), QByteArray("1.0.1.6"));
}

// An address the downloader refuses at once starts no download: the call still returns,
// with the error shown, and the next one works.
void tst_DialogTelechargement::urlInvalide()
{
    DialogTelechargement dialogue;
    // The missing ']' makes the IPv6 host invalid.
    QCOMPARE(dialogue.telecharge(QStringLiteral("http://[::1/qt/version")), QByteArray());
    QVERIFY(texte(dialogue).startsWith(QStringLiteral("Erreur survenue: ")));
    QVERIFY(!dialogue.isVisible());
    QCOMPARE(dialogue.telecharge(m_serveur.url("/qt/version").toString()), QByteArray("1.0.1.6"));
}

// The wait sleeps in the event dispatcher instead of spinning, and the dialog's Cancel
// only hides it: the body still comes whole.
void tst_DialogTelechargement::attenteEndormieEtAnnulation()
{
    // 4000 bytes arrive in four 1000-byte pieces 100 ms apart, long enough for the dialog to show
    // and be cancelled.
    FakeHttpServer::Reponse lente = FakeHttpServer::Reponse::texte(QByteArray(4000, 'v'));
    lente.tailleMorceau = 1000;
    lente.delaiMs = 100;
    m_serveur.route("/lente", lente);

    int sommeils = 0;
    QAbstractEventDispatcher* repartiteur = QAbstractEventDispatcher::instance();
    // aboutToBlock fires only when the dispatcher is about to sleep, so a count above zero shows
    // that the wait blocked at least once.
    const QMetaObject::Connection c = connect(repartiteur, &QAbstractEventDispatcher::aboutToBlock,
                                              this, [&sommeils]() { ++sommeils; });
    bool annule = false;
    // The hook rejects the dialog as soon as it appears; annule proves it ran.
    TestSupport::surDialogue("DialogTelechargement", [&annule](QWidget* w) {
        static_cast<QDialog*>(w)->reject();
        annule = true;
    });

    DialogTelechargement dialogue;
    const QByteArray corps = dialogue.telecharge(m_serveur.url("/lente").toString());
    // Disconnecting before the checks stops later event processing from calling a lambda that
    // refers to this function's local sommeils.
    disconnect(c);
    QVERIFY(annule);
    // Rejecting only hid the dialog: the whole 4000-byte body still comes back.
    QCOMPARE(corps, QByteArray(4000, 'v'));
    QVERIFY(sommeils > 0);
}

void tst_DialogTelechargement::urlAfficheeSansSecret()
{
    // Slow enough for the downloader's own progress dialog to show.
    m_serveur.routePrefixe("/qt/utilisateur/", [](const FakeHttpServer::Requete&) {
        // The 4-byte body in 2-byte pieces 300 ms apart keeps the download running long enough for
        // the progress dialog to appear.
        FakeHttpServer::Reponse r = FakeHttpServer::Reponse::texte("NULL");
        r.tailleMorceau = 2;
        r.delaiMs = 300;
        return r;
    });
    QString progression;
    TestSupport::surDialogue("QProgressDialog", [&progression](QWidget* w) {
        progression = static_cast<QProgressDialog*>(w)->labelText();
    });
    DialogTelechargement dialogue;
    // The second argument is the text shown in place of the real URL; the label and the progress
    // dialog must show only that text.
    QCOMPARE(dialogue.telecharge(m_serveur.url("/qt/utilisateur/jean/motsecret").toString(),
                                 QStringLiteral("/qt/utilisateur/jean/********")),
             QByteArray("NULL"));
    QCOMPARE(texte(dialogue), QStringLiteral("Fin de téléchargement du fichier /qt/utilisateur/jean/********"));
    QVERIFY(progression.contains(QStringLiteral("/qt/utilisateur/jean/********")));
    // The real path part must not leak into the progress label.
    QVERIFY(!progression.contains(QStringLiteral("motsecret")));
}

QTEST_MAIN(tst_DialogTelechargement)
#include "tst_DialogTelechargement.moc"
