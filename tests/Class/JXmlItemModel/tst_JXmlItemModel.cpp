/*
 * Tests how JXmlItemModel::initialise loads a base named "base". It uses a private data folder and
 * a FakeHttpServer whose address is set as the host. A copy in bde/base.xml is read without any
 * request when it is usable. Otherwise the file is downloaded with basic authorization and written
 * as the new copy. Failures and a user stop are reported through onMessageErreur, and progress
 * through onProgressionParse. A sorting proxy is also checked while rows arrive.
 */
#include "FakeHttpServer.h"
#include "JConfiguration.h"
#include "JXmlItemModel.h"
#include "TestSupport.h"

#include <QFile>
#include <QSignalSpy>
#include <QSortFilterProxyModel>
#include <QtTest>

// The model against a private data folder and the fake administration server.
class tst_JXmlItemModel : public QObject
{
    Q_OBJECT
private slots:
    // Every test gets a new folder and a new listening server, so no copy or request count carries
    // over between tests.
    void init();
    void cleanup();
    void lectureDeLaCopie_data();
    void lectureDeLaCopie();
    void telechargement_data();
    void telechargement();
    void serveurInjoignableSansCopie();
    void copieMalformeeNonGardee();
    void arretPendantLaLecture();
    void proxyPendantLaLecture();

private:
    // Where the tests expect the model to keep its copy of the base.
    QString copie() const { return env->chemin(QStringLiteral("bde/base.xml")); }
    static QStringList entetes(const QStandardItemModel& m);

    QScopedPointer<TestSupport::Environnement> env;
    QScopedPointer<FakeHttpServer> serveur;
};

void tst_JXmlItemModel::init()
{
    env.reset(new TestSupport::Environnement);
    serveur.reset(new FakeHttpServer);
    QVERIFY(serveur->ecouter());
    env->definirHote(serveur->hote());
}

void tst_JXmlItemModel::cleanup()
{
    // Torn down in the reverse order of init.
    serveur.reset();
    env.reset();
}

QStringList tst_JXmlItemModel::entetes(const QStandardItemModel& m)
{
    QStringList l;
    for (int c = 0; c < m.columnCount(); ++c)
        l << m.headerData(c, Qt::Horizontal).toString();
    return l;
}

void tst_JXmlItemModel::lectureDeLaCopie_data()
{
    QTest::addColumn<QByteArray>("xml");
    QTest::addColumn<QStringList>("colonnes");
    QTest::addColumn<QStringList>("premiereLigne");
    QTest::addColumn<int>("lignes");
    QTest::addColumn<QList<int>>("progression");
    QTest::addColumn<QStringList>("erreurs");

    // Progress is a percentage per record: 1, 2 and 3 of 3 give 33, 66 and 100.
    QTest::newRow("trois enregistrements")
        << TestSupport::baseXml(3) << QStringList({"id", "nom", "email"}) << QStringList({"id 1", "nom 1", "email 1"})
        << 3 << QList<int>({33, 66, 100}) << QStringList();
    // The first child of the root has another name and does not become a row. The three root
    // children still give three progress steps, while only the two donnee records are read as
    // rows.
    QTest::newRow("premier enfant d'un autre nom")
        << QByteArray("<base><titre><a>x</a><b>y</b></titre><donnee><a>1</a><b>2</b></donnee>"
                      "<donnee><a>3</a><b>4</b></donnee></base>")
        << QStringList({"a", "b"}) << QStringList({"1", "2"}) << 2 << QList<int>({33, 66, 100}) << QStringList();
    // A root with only whitespace gives no column, no row and no progress. It gives one message,
    // and the copy is removed.
    QTest::newRow("racine sans enfant") << QByteArray("<?xml version=\"1.0\"?><base> </base>") << QStringList()
                                        << QStringList() << 0 << QList<int>()
                                        << QStringList({"Le fichier base.xml est vide."});
}

void tst_JXmlItemModel::lectureDeLaCopie()
{
    QFETCH(QByteArray, xml);
    QFETCH(QStringList, colonnes);
    QFETCH(QStringList, premiereLigne);
    QFETCH(int, lignes);
    QFETCH(QList<int>, progression);
    QFETCH(QStringList, erreurs);

    QVERIFY(env->ecrireFichier(QStringLiteral("bde/base.xml"), xml));
    JXmlItemModel m(QStringLiteral("base"));
    QSignalSpy erreur(&m, &JXmlItemModel::onMessageErreur);
    QSignalSpy progres(&m, &JXmlItemModel::onProgressionParse);
    m.initialise();

    // The copy written just before is used as is, so the server is never asked.
    QCOMPARE(serveur->nombreRequetes(), 0);
    QCOMPARE(TestSupport::textes(erreur), erreurs);
    QCOMPARE(entetes(m), colonnes);
    QCOMPARE(m.rowCount(), lignes);
    QList<int> valeurs;
    for (const QList<QVariant>& p : progres)
        valeurs << p.at(0).toInt();
    QCOMPARE(valeurs, progression);
    for (int c = 0; c < premiereLigne.size(); ++c)
        QCOMPARE(m.item(0, c)->text(), premiereLigne.at(c));
    // A copy with records stays the day's cache; one without is no base.
    QCOMPARE(QFile::exists(copie()), lignes > 0);
}

void tst_JXmlItemModel::telechargement_data()
{
    QTest::addColumn<QByteArray>("ancienne");
    QTest::addColumn<QDateTime>("date");
    QTest::newRow("sans copie") << QByteArray() << QDateTime();
    QTest::newRow("copie d'hier") << TestSupport::baseXml(1)
                                  << QDateTime(QDate::currentDate().addDays(-1), QTime(23, 59));
    QTest::newRow("copie vide du jour") << QByteArray("") << QDateTime::currentDateTime();
}

void tst_JXmlItemModel::telechargement()
{
    QFETCH(QByteArray, ancienne);
    QFETCH(QDateTime, date);
    // The no-copy case writes nothing. The other two cases write a copy that must still be
    // replaced: one dated yesterday at 23:59, and an empty one dated now.
    if (date.isValid())
        QVERIFY(env->ecrireFichier(QStringLiteral("bde/base.xml"), ancienne, date));
    const QByteArray corps = TestSupport::baseXml(4);
    // The server answers with four records, so rows coming from the old one-record copy would show
    // up in the row count.
    serveur->route("/bde/base.xml", TestSupport::reponseRobot(corps));

    {
        JXmlItemModel m(QStringLiteral("base"));
        QSignalSpy erreur(&m, &JXmlItemModel::onMessageErreur);
        m.initialise();
        QCOMPARE(TestSupport::textes(erreur), QStringList());
        QCOMPARE(m.rowCount(), 4);
        QCOMPARE(m.item(3, 1)->text(), QStringLiteral("nom 4"));
    }
    QVERIFY(serveur->nombreRequetes("/bde/base.xml") >= 1);
    // The last request carries HTTP basic credentials: "Basic " followed by the base64 of
    // user:password.
    QCOMPARE(serveur->requetes().last().entete("authorization"),
             "Basic " + (JConfiguration::utilisateur() + ':' + JConfiguration::motDePasse()).toUtf8().toBase64());
    QFile f(copie());
    QVERIFY(f.open(QIODevice::ReadOnly));
    // The copy on disk is exactly the body the server sent.
    QCOMPARE(f.readAll(), corps);

    // The next opening of the day reuses the copy.
    serveur->effacerRequetes();
    // A fresh copy of the day is read by the next model without any request.
    JXmlItemModel encore(QStringLiteral("base"));
    encore.initialise();
    QCOMPARE(encore.rowCount(), 4);
    QCOMPARE(serveur->nombreRequetes(), 0);
}

void tst_JXmlItemModel::serveurInjoignableSansCopie()
{
    // Nothing listens on that port, and no copy exists, so the refused connection is the only
    // outcome.
    env->definirHote(QStringLiteral("127.0.0.1:%1").arg(FakeHttpServer::portFerme()));
    JXmlItemModel m(QStringLiteral("base"));
    QSignalSpy erreur(&m, &JXmlItemModel::onMessageErreur);
    m.initialise();
    QCOMPARE(TestSupport::textes(erreur), QStringList({"Connection refusée"}));
    QCOMPARE(m.rowCount(), 0);
    QVERIFY(!QFile::exists(copie()));
}

void tst_JXmlItemModel::copieMalformeeNonGardee()
{
    QByteArray tronquee = TestSupport::baseXml(3);
    // The cut falls inside the third record. Records 1 and 2 are complete and the document never
    // closes.
    tronquee.truncate(tronquee.indexOf("<nom>nom 3"));
    QVERIFY(env->ecrireFichier(QStringLiteral("bde/base.xml"), tronquee));
    serveur->route("/bde/base.xml", TestSupport::reponseRobot(TestSupport::baseXml(5)));

    {
        JXmlItemModel m(QStringLiteral("base"));
        QSignalSpy erreur(&m, &JXmlItemModel::onMessageErreur);
        m.initialise();
        // A copy is present, so it is read rather than downloaded, even though it is broken.
        QCOMPARE(serveur->nombreRequetes(), 0);
        // What could be read is shown, and why the rest is missing.
        QVERIFY(m.rowCount() >= 2);
        QCOMPARE(m.item(1, 1)->text(), QStringLiteral("nom 2"));
        QCOMPARE(erreur.count(), 1);
        const QString message = TestSupport::textes(erreur).first();
        QVERIFY2(message.contains(QStringLiteral("base.xml")), qPrintable(message));
        // The broken copy is removed once read. The next model therefore downloads the base
        // instead of reading it again.
        QVERIFY(!QFile::exists(copie()));
    }

    JXmlItemModel suivant(QStringLiteral("base"));
    suivant.initialise();
    QVERIFY(serveur->nombreRequetes("/bde/base.xml") >= 1);
    // The five served records replace the two or three read from the broken copy.
    QCOMPARE(suivant.rowCount(), 5);
}

void tst_JXmlItemModel::arretPendantLaLecture()
{
    QVERIFY(env->ecrireFichier(QStringLiteral("bde/base.xml"), TestSupport::baseXml(200)));
    JXmlItemModel m(QStringLiteral("base"));
    QSignalSpy erreur(&m, &JXmlItemModel::onMessageErreur);
    connect(&m, &JXmlItemModel::onProgressionParse, &m, [&m](int valeur) {
        // With 200 records, 10% is reached at the 20th record. The stop is asked from inside the
        // read, as a Stop button would be.
        if (valeur == 10)
            m.stoppeOperation();
    });
    m.initialise();
    QCOMPARE(TestSupport::textes(erreur), QStringList({"Opération arrétée par l'utilisateur."}));
    QCOMPARE(m.rowCount(), 20);

    // Once stopped, the model reads nothing more.
    m.initialise();
    // A second initialise after the stop adds no rows and no second message.
    QCOMPARE(m.rowCount(), 20);
    QCOMPARE(erreur.count(), 1);
}

// A sorting proxy over the model, asked for its rows while they come (as a view would be),
// agrees with the model at every step and ends with every row in its order.
void tst_JXmlItemModel::proxyPendantLaLecture()
{
    QVERIFY(env->ecrireFichier(QStringLiteral("bde/base.xml"),
                               TestSupport::baseXml(500, {"id", "nom"}, [](int r, int c) {
                                   return c == 0 ? QString::number(1999 - r) : QStringLiteral("n%1").arg(r);
                               })));
    JXmlItemModel m(QStringLiteral("base"));
    QSortFilterProxyModel proxy;
    proxy.setSourceModel(&m);
    proxy.sort(0);
    QList<int> ecarts;
    connect(&m, &JXmlItemModel::onProgressionParse, &proxy, [&]() {
        // A step is noted when the proxy's row count differs from the model's, or when its first
        // row has no column 1 (columns not yet known).
        if (proxy.rowCount() != m.rowCount() || (m.rowCount() > 0 && !proxy.index(0, 1).isValid()))
            ecarts << m.rowCount();
    });
    m.initialise();
    QCOMPARE(ecarts, QList<int>());
    QCOMPARE(proxy.rowCount(), 500);
    // Sorted by id, the last record read, n499, comes first.
    QCOMPARE(proxy.index(0, 1).data().toString(), QStringLiteral("n499"));
    QCOMPARE(proxy.index(499, 1).data().toString(), QStringLiteral("n0"));
}

QTEST_MAIN(tst_JXmlItemModel)
#include "tst_JXmlItemModel.moc"
