/*
 * Exercises JFichierServeur, which keeps a local copy of one server file in a folder and fetches
 * it again when the copy is empty or older than a validity in days. init gives each test a fresh
 * TestSupport environment and a FakeHttpServer whose /bde/base.xml route asks for Basic
 * authentication with the robot account and the configured password; cleanup destroys both. Each
 * test calls initialise, then telechargeSynchrone or telecharge. It then checks the server's
 * request log, the local file, the error and end signals, and that no partial file is left. The
 * child H_ThreadTelechargeur emits its own end-of-reply signal, which is handled later from the
 * event queue; attendFinReponse waits for it and runs the queued events, so checks see the state
 * after that handler.
 */
#include "FakeHttpServer.h"
#include "H_ThreadTelechargeur.h"
#include "JConfiguration.h"
#include "JFichierServeur.h"
#include "TestSupport.h"

#include <QApplication>
#include <QPushButton>
#include <QtTest>

#include <memory>
#include <unistd.h>


// One base on the fake server, behind Basic authentication with the configured robot
// account, cached in bde/ of a private data folder.
class tst_JFichierServeur : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void telechargeAvecAuthentification();
    void validite_data();
    void validite();
    void echecSansCopie_data();
    void echecSansCopie();
    void redirectionSuivieEtGardee();
    void annulation();
    void ecritureRateeGardeLaCopie_data();
    void ecritureRateeGardeLaCopie();
    void synchroneEcritUneFois();
    void asynchrone();
    void asynchroneEcritureImpossible();

private:
    // Validity defaults to one day. The copy lives at bde/base.xml under the environment, and the
    // URL is the configured server plus /bde/.
    void initialise(JFichierServeur& f, int validite = 1);
    QString local() const { return env->chemin(QStringLiteral("bde/base.xml")); }
    QByteArray contenuLocal() const;
    // The files of the local folder: the copy, and nothing half-written beside it.
    QStringList fichiersLocaux() const
    {
        // Hidden files are listed too, so a dot-named temporary file beside the copy would fail
        // the comparisons that expect only the copy, or nothing.
        return QDir(env->chemin(QStringLiteral("bde"))).entryList(QDir::Files | QDir::Hidden);
    }
    // Waits for the downloader's end of reply, then lets the queued handler run.
    static void attendFinReponse(JFichierServeur& f, QSignalSpy& fin);

    // Rebuilt in init for every test function and data row, so each one starts with an empty
    // folder and an empty request log.
    QScopedPointer<TestSupport::Environnement> env;
    QScopedPointer<FakeHttpServer> serveur;
    // The served body; when contenuLocal equals it, the fetch wrote the copy.
    const QByteArray corps = "<racine><donnee><a>1</a></donnee></racine>";
};

void tst_JFichierServeur::init()
{
    env.reset(new TestSupport::Environnement);
    serveur.reset(new FakeHttpServer);
    QVERIFY(serveur->ecouter());
    // Points the configured server host at the fake server, so urlServeur() resolves to it.
    env->definirHote(serveur->hote());
    env->definir(JConfiguration::Cle::ServeurMotDePasse, QStringLiteral("mdp de test"));
    // The route asks for these credentials. telechargeAvecAuthentification expects two requests
    // for one fetch, the second one carrying the Authorization header.
    FakeHttpServer::Reponse r = FakeHttpServer::Reponse::texte(corps);
    r.utilisateur = QStringLiteral("qt_robot");
    r.motDePasse = QStringLiteral("mdp de test");
    serveur->route("/bde/base.xml", r);
}

void tst_JFichierServeur::cleanup()
{
    serveur.reset();
    env.reset();
}

void tst_JFichierServeur::initialise(JFichierServeur& f, int validite)
{
    f.initialise(QStringLiteral("base.xml"), JConfiguration::urlServeur() + QStringLiteral("/bde/"),
                 env->chemin(QStringLiteral("bde/")), validite);
}

QByteArray tst_JFichierServeur::contenuLocal() const
{
    QFile f(local());
    // "<absent>" is not a body any test writes or serves, so a missing file fails the comparison
    // and shows up as missing.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<absent>");
}

void tst_JFichierServeur::attendFinReponse(JFichierServeur&, QSignalSpy& fin)
{
    // The signal may already have been caught during the call under test; waiting again would then
    // time out.
    if (fin.isEmpty())
        QVERIFY(fin.wait(10000));
    // Runs the events posted by that signal, so the queued end handler has run before the caller
    // checks anything.
    QCoreApplication::sendPostedEvents();
}

// No local copy: nothing deleted, no message; the server's challenge is answered with
// the configured account, without asking anyone.
void tst_JFichierServeur::telechargeAvecAuthentification()
{
    JFichierServeur f;
    initialise(f);
    QSignalSpy messages(&f, SIGNAL(onMessageErreur(QString)));
    // No copy exists yet, so the date is null.
    QVERIFY(f.dateFichier().isNull());

    QVERIFY(f.telechargeSynchrone());
    QCOMPARE(contenuLocal(), corps);
    QCOMPARE(messages.count(), 0);
    // One request without credentials, then one with them; nothing asks anyone for the password.
    QCOMPARE(serveur->nombreRequetes(), 2);
    QCOMPARE(serveur->requetes().last().entete("authorization"),
             "Basic " + QByteArray("qt_robot:mdp de test").toBase64());
    // The date reported is the copy's modification time.
    QCOMPARE(f.dateFichier(), QFileInfo(local()).lastModified());

    // The body went into the copy: the downloader holds none of it, nor Qt's reply.
    H_ThreadTelechargeur* telechargeur = f.findChild<H_ThreadTelechargeur*>();
    // QTRY_VERIFY polls because the reply objects may still exist when the fetch returns.
    QTRY_VERIFY(telechargeur->findChildren<QNetworkReply*>().isEmpty());
    const QString tampon = env->chemin(QStringLiteral("tampon"));
    // Saving what the downloader still holds gives an empty file, which shows the body was not
    // kept in memory.
    QVERIFY(telechargeur->enregistrer(tampon));
    QCOMPARE(QFileInfo(tampon).size(), qint64(0));
}

void tst_JFichierServeur::validite_data()
{
    QTest::addColumn<QByteArray>("copie");
    QTest::addColumn<QDateTime>("date");
    QTest::addColumn<int>("jours");
    QTest::addColumn<bool>("reutilisee");

    // Just after midnight today, and just before midnight yesterday.
    const QDateTime aujourdhui(QDate::currentDate(), QTime(0, 1));
    const QDateTime hier(QDate::currentDate().addDays(-1), QTime(23, 59));
    QTest::newRow("ecrite aujourd'hui") << QByteArray("ancienne") << aujourdhui << 1 << true;
    // Only minutes older than the first row, yet stale with a one-day validity: freshness goes by
    // calendar day, not by a 24-hour span.
    QTest::newRow("ecrite hier a 23:59") << QByteArray("ancienne") << hier << 1 << false;
    // An empty copy is fetched again, however recent it is.
    QTest::newRow("vide, ecrite aujourd'hui") << QByteArray() << aujourdhui << 1 << false;
    QTest::newRow("3 jours, valable 100") << QByteArray("ancienne") << aujourdhui.addDays(-3) << 100 << true;
    // At exactly the validity in days the copy is stale, while three days within a hundred is
    // reused.
    QTest::newRow("100 jours, valable 100") << QByteArray("ancienne") << aujourdhui.addDays(-100) << 100 << false;
}

// A fresh copy is reused without any request; a stale or empty one is fetched again.
void tst_JFichierServeur::validite()
{
    QFETCH(QByteArray, copie);
    QFETCH(QDateTime, date);
    QFETCH(int, jours);
    QFETCH(bool, reutilisee);

    // Writes the copy with the given modification time before initialise reads it.
    QVERIFY(env->ecrireFichier(QStringLiteral("bde/base.xml"), copie, date));
    JFichierServeur f;
    initialise(f, jours);
    QCOMPARE(f.dateFichier(), date);

    QVERIFY(f.telechargeSynchrone());
    // A reused copy means no request at all.
    QCOMPARE(serveur->nombreRequetes() > 0, !reutilisee);
    QCOMPARE(contenuLocal(), reutilisee ? copie : corps);
}

void tst_JFichierServeur::echecSansCopie_data()
{
    QTest::addColumn<QString>("cas");
    QTest::addColumn<QString>("texte");
    QTest::newRow("404") << "404" << "Contenu introuvable";
    QTest::newRow("500") << "500" << "Erreur de connection inconnue";
    QTest::newRow("connexion refusee") << "refus" << "Connection refusée";
    QTest::newRow("connexion coupee") << "coupure" << "Hôte fermé";
    QTest::newRow("mauvais mot de passe") << "auth" << "Erreur authentification contenu ";
    // %1: the other server's port.
    QTest::newRow("302 vers un autre serveur")
        << "ailleurs"
        << "Le serveur n'a pas envoyé le fichier base.xml : redirection (HTTP 302) vers un autre serveur refusée "
           "(http://127.0.0.1:%1).";
    // A 301 given as plain text, with no redirect target, is reported as not followed.
    QTest::newRow("301 sans destination, corps vide")
        << "301" << "Le serveur n'a pas envoyé le fichier base.xml : redirection (HTTP 301) non suivie.";
    // An HTML page is refused instead of being kept as base.xml.
    QTest::newRow("page html") << "html"
                               << "Le serveur n'a pas envoyé le fichier base.xml : il a répondu par une page HTML.";
}

// A failed reply never becomes the local copy, even after the queued end handler ran;
// a stale copy is gone as before, and the network text reaches the owner.
void tst_JFichierServeur::echecSansCopie()
{
    QFETCH(QString, cas);
    QFETCH(QString, texte);

    // A second server acts as the off-site redirect target. It is set up in every row, and the end
    // of the test checks that it never receives a request.
    FakeHttpServer autre;
    QVERIFY(autre.ecouter());
    autre.route("/bde/base.xml", FakeHttpServer::Reponse::texte(corps));
    // Only the "ailleurs" text contains %1; the other rows are unchanged.
    texte.replace("%1", QString::number(autre.port()));
    if (cas == "ailleurs") {
        serveur->route("/bde/base.xml",
                       FakeHttpServer::Reponse::redirection(302, autre.url(QStringLiteral("/bde/base.xml")).toEncoded()));
    } else if (cas == "301") {
        serveur->route("/bde/base.xml", FakeHttpServer::Reponse::texte("", 301));
    } else if (cas == "html") {
        serveur->route("/bde/base.xml",
                       FakeHttpServer::Reponse::html("<!DOCTYPE html>\n<html><body>Maintenance</body></html>"));
    } else if (cas == "404") {
        serveur->route("/bde/base.xml", FakeHttpServer::Reponse::texte("<html>introuvable</html>", 404));
    } else if (cas == "500") {
        serveur->route("/bde/base.xml", FakeHttpServer::Reponse::texte("<html>panne</html>", 500));
    } else if (cas == "refus") {
        // Points the host at a port where nothing listens, so the connection is refused.
        env->definirHote(QStringLiteral("127.0.0.1:%1").arg(FakeHttpServer::portFerme()));
    } else if (cas == "coupure") {
        FakeHttpServer::Reponse r = FakeHttpServer::Reponse::texte(corps);
        r.coupureApres = 10;
        serveur->route("/bde/base.xml", r);
    } else {
        // The route still expects the real password, so the server rejects these credentials.
        env->definir(JConfiguration::Cle::ServeurMotDePasse, QStringLiteral("faux"));
    }
    // A two-day-old copy is stale for a one-day validity, so every row fetches. The checks after
    // the failure show the stale copy was deleted and not replaced.
    QVERIFY(env->ecrireFichier(QStringLiteral("bde/base.xml"), "hier", QDateTime::currentDateTime().addDays(-2)));

    JFichierServeur f;
    initialise(f);
    QSignalSpy messages(&f, SIGNAL(onMessageErreur(QString)));
    QSignalSpy fin(&f, SIGNAL(onFinTelechargement(QString)));
    // Spies on the downloader's own end signal, which these tests expect even when the fetch
    // fails, unlike the owner's.
    QSignalSpy finReponse(f.findChild<H_ThreadTelechargeur*>(), SIGNAL(onFinTelechargement(QString)));

    QVERIFY(!f.telechargeSynchrone());
    QVERIFY(!QFile::exists(local()));
    attendFinReponse(f, finReponse);
    // Checked again after the queued handler, which must not write the failed reply either.
    QVERIFY(!QFile::exists(local()));
    QCOMPARE(messages.count(), 1);
    // Exactly one message for one failure.
    QCOMPARE(messages.first().first().toString(), texte);
    QCOMPARE(fin.count(), 0);

    // The same failure through the asynchronous road.
    finReponse.clear();
    f.telecharge();
    attendFinReponse(f, finReponse);
    QVERIFY(!QFile::exists(local()));
    QCOMPARE(messages.count(), 2);
    QCOMPARE(fin.count(), 0);
    // No temporary or partial file is left in the folder.
    QCOMPARE(fichiersLocaux(), QStringList());
    QCOMPARE(autre.nombreRequetes(), 0);
}

// A redirect to the same server is followed with the same account, and its target is
// the day's copy.
void tst_JFichierServeur::redirectionSuivieEtGardee()
{
    // A relative redirect to another path on the same server, behind the same credentials.
    FakeHttpServer::Reponse r = FakeHttpServer::Reponse::redirection(302, "/bde/2024/base.xml");
    r.utilisateur = QStringLiteral("qt_robot");
    r.motDePasse = QStringLiteral("mdp de test");
    serveur->route("/bde/base.xml", r);
    serveur->route("/bde/2024/base.xml", TestSupport::reponseRobot(corps));

    JFichierServeur f;
    initialise(f);
    QSignalSpy messages(&f, SIGNAL(onMessageErreur(QString)));
    QVERIFY(f.telechargeSynchrone());
    QCOMPARE(contenuLocal(), corps);
    QCOMPARE(messages.count(), 0);
    const FakeHttpServer::Requete derniere = serveur->requetes().last();
    QCOMPARE(derniere.cheminBrut, QByteArray("/bde/2024/base.xml"));
    // The followed request carries the same Basic credentials.
    QCOMPARE(derniere.entete("authorization"), "Basic " + QByteArray("qt_robot:mdp de test").toBase64());

    const int requetes = serveur->nombreRequetes();
    // The copy written from the redirect target counts as today's, so the second call sends
    // nothing.
    QVERIFY(f.telechargeSynchrone());
    QCOMPARE(serveur->nombreRequetes(), requetes);
}

// "Annuler" during a slow body stops the download and writes nothing; the owner's stop
// does the same without a word.
void tst_JFichierServeur::annulation()
{
    // A large body sent in chunks with a pause between them, so the progress dialog is up while
    // data is still coming.
    FakeHttpServer::Reponse r = TestSupport::reponseRobot(TestSupport::baseXml(3000));
    r.tailleMorceau = 1000;
    r.delaiMs = 50;
    serveur->route("/bde/base.xml", r);
    // A stale copy forces the fetch. It is deleted, and the check below shows nothing replaces it.
    QVERIFY(env->ecrireFichier(QStringLiteral("bde/base.xml"), "hier", QDateTime::currentDateTime().addDays(-2)));

    JFichierServeur f;
    initialise(f);
    QSignalSpy messages(&f, SIGNAL(onMessageErreur(QString)));
    QSignalSpy fin(&f, SIGNAL(onFinTelechargement(QString)));
    H_ThreadTelechargeur* telechargeur = f.findChild<H_ThreadTelechargeur*>();
    QSignalSpy finReponse(telechargeur, SIGNAL(onFinTelechargement(QString)));
    // Presses the progress dialog's button when that dialog appears.
    TestSupport::surDialogue("QProgressDialog", [](QWidget* w) { w->findChild<QPushButton*>()->click(); });

    QVERIFY(!f.telechargeSynchrone());
    QVERIFY(f.telechargementAnnule());
    // Cancelling yields exactly this one message.
    QCOMPARE(TestSupport::textes(messages), QStringList({QStringLiteral("Opération annulée")}));
    QCOMPARE(fichiersLocaux(), QStringList());
    attendFinReponse(f, finReponse);
    // A cancelled fetch announces no end, even after the queued handler.
    QCOMPARE(fin.count(), 0);

    finReponse.clear();
    // The first progress report of the second fetch calls arreter from the event queue, stopping
    // the fetch as the owner would. The connection stays for the rest of the test.
    connect(telechargeur, &H_ThreadTelechargeur::onProgressionDownload, &f, &JFichierServeur::arreter,
            Qt::QueuedConnection);
    f.telecharge();
    attendFinReponse(f, finReponse);
    QVERIFY(f.telechargementAnnule());
    // Still one message: a stop by the owner adds none.
    QCOMPARE(messages.count(), 1);
    QCOMPARE(fin.count(), 0);
    QCOMPARE(fichiersLocaux(), QStringList());
}

void tst_JFichierServeur::ecritureRateeGardeLaCopie_data()
{
    QTest::addColumn<QString>("cas");
    QTest::newRow("disque plein") << "plein";
    QTest::newRow("dossier en lecture seule") << "lecture seule";
}

// A copy that cannot be written whole is not written at all: the copy already there (here
// one another program wrote meanwhile, or one that could not be deleted) stays as it was.
void tst_JFichierServeur::ecritureRateeGardeLaCopie()
{
    QFETCH(QString, cas);
    const QByteArray base = TestSupport::baseXml(3000);
    FakeHttpServer::Reponse r = TestSupport::reponseRobot(base);
    r.tailleMorceau = 20000;
    r.delaiMs = 20;
    serveur->route("/bde/base.xml", r);

    JFichierServeur f;
    initialise(f);
    QSignalSpy messages(&f, SIGNAL(onMessageErreur(QString)));
    QByteArray copie;
    QStringList attendus;
    // Held in a pointer so the limit can be lifted before the checks below.
    std::unique_ptr<TestSupport::LimiteTailleFichiers> limite;
    if (cas == "plein") {
        // The other program's copy lands while ours comes in; ours then hits a full disk.
        copie = "la copie d'un autre programme";
        // Caps written files at half the body, so writing the downloaded body fails partway.
        limite.reset(new TestSupport::LimiteTailleFichiers(rlim_t(base.size() / 2)));
        connect(f.findChild<H_ThreadTelechargeur*>(), &H_ThreadTelechargeur::onProgressionDownload, this,
                [&](qint64 recu) {
                    // On the first progress report, while no copy exists, this writes the other
                    // program's copy; the row starts with none.
                    if (recu > 0 && !QFile::exists(local()))
                        QVERIFY(env->ecrireFichier(QStringLiteral("bde/base.xml"), copie));
                });
    } else {
        // The superuser can write in a read-only folder, so this row could not fail as expected.
        if (geteuid() == 0)
            QSKIP("the administrator writes in a read-only folder");
        copie = "hier";
        QVERIFY(env->ecrireFichier(QStringLiteral("bde/base.xml"), copie, QDateTime::currentDateTime().addDays(-2)));
        // The owner may read and enter the folder but not write in it, so the stale copy can be
        // neither deleted nor replaced.
        QVERIFY(QFile::setPermissions(env->chemin(QStringLiteral("bde")),
                                      QFileDevice::ReadOwner | QFileDevice::ExeOwner));
        // The delete failure is reported first; both rows then report the write failure.
        attendus << QStringLiteral("Impossible de supprimer le fichier base.xml");
    }
    attendus << QStringLiteral("Un problème est survenu, erreur d'écriture dans le fichier. : ") + local();

    const bool reussi = f.telechargeSynchrone();
    // The limit and the permissions are restored before any check. A failing QVERIFY or QCOMPARE
    // returns at once and would otherwise leave them in place for cleanup.
    limite.reset();
    QFile::setPermissions(env->chemin(QStringLiteral("bde")),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QVERIFY(!reussi);
    QCOMPARE(TestSupport::textes(messages), attendus);
    // The copy that was already there stays byte for byte, and no partial file sits beside it.
    QCOMPARE(contenuLocal(), copie);
    QCOMPARE(fichiersLocaux(), QStringList({"base.xml"}));
}

// The end handler queued by a synchronous fetch leaves the copy its caller is reading.
void tst_JFichierServeur::synchroneEcritUneFois()
{
    JFichierServeur f;
    initialise(f);
    QSignalSpy fin(&f, SIGNAL(onFinTelechargement(QString)));
    QSignalSpy finReponse(f.findChild<H_ThreadTelechargeur*>(), SIGNAL(onFinTelechargement(QString)));

    QVERIFY(f.telechargeSynchrone());
    // Opens the copy as its caller might, and stamps it with a time that a rewrite would replace.
    QFile lecture(local());
    QVERIFY(lecture.open(QIODevice::ReadWrite));
    const QDateTime marque(QDate::currentDate(), QTime(0, 0, 1));
    QVERIFY(lecture.setFileTime(marque, QFileDevice::FileModificationTime));

    attendFinReponse(f, finReponse);
    // An unchanged time shows the queued handler did not write the copy again.
    QCOMPARE(QFileInfo(local()).lastModified(), marque);
    // The open handle still reads the whole body.
    QCOMPARE(lecture.readAll(), corps);
    // A synchronous fetch announces no end, even from the queued handler.
    QCOMPARE(fin.count(), 0);
}

void tst_JFichierServeur::asynchrone()
{
    JFichierServeur f;
    initialise(f);
    QSignalSpy fin(&f, SIGNAL(onFinTelechargement(QString)));
    QSignalSpy progression(&f, SIGNAL(onProgressionTelechargement(qint64, qint64)));

    f.telecharge();
    // When a fetch is needed, the end is not announced inside telecharge.
    QCOMPARE(fin.count(), 0);
    QVERIFY(fin.wait(10000));
    // The signal carries the file name.
    QCOMPARE(fin.first().first().toString(), QStringLiteral("base.xml"));
    QCOMPARE(contenuLocal(), corps);
    QVERIFY(!progression.isEmpty());
    const int requetes = serveur->nombreRequetes();

    // A valid copy answers at once, inside the call.
    f.telecharge();
    // With a valid copy, the second end signal has already come when telecharge returns, and no
    // request was sent.
    QCOMPARE(fin.count(), 2);
    QCOMPARE(serveur->nombreRequetes(), requetes);
}

// A copy that cannot be written is reported by the downloader and by the server file,
// and no end is announced.
void tst_JFichierServeur::asynchroneEcritureImpossible()
{
    // A plain file named bouchon takes the place of the local folder, so the copy can be neither
    // created nor written.
    QVERIFY(env->ecrireFichier(QStringLiteral("bouchon"), "un fichier, pas un dossier"));
    JFichierServeur f;
    f.initialise(QStringLiteral("base.xml"), JConfiguration::urlServeur() + QStringLiteral("/bde/"),
                 env->chemin(QStringLiteral("bouchon/")), 1);
    QSignalSpy messages(&f, SIGNAL(onMessageErreur(QString)));
    QSignalSpy fin(&f, SIGNAL(onFinTelechargement(QString)));
    QSignalSpy finReponse(f.findChild<H_ThreadTelechargeur*>(), SIGNAL(onFinTelechargement(QString)));

    f.telecharge();
    attendFinReponse(f, finReponse);
    QCOMPARE(fin.count(), 0);
    // The downloader's write error comes first, then the server file's own message.
    QCOMPARE(messages.count(), 2);
    QCOMPARE(messages.at(0).first().toString(),
             QStringLiteral("Un problème est survenu, erreur d'écriture dans le fichier. : ")
                 + env->chemin(QStringLiteral("bouchon/base.xml")));
    QCOMPARE(messages.at(1).first().toString(), QStringLiteral("Impossible d'écrire le fichier base.xml"));

    QVERIFY(!f.telechargeSynchrone());
    // Nothing was asked of the server, and no progress dialog is left waiting for it.
    QCOMPARE(serveur->nombreRequetes(), 0);
    const auto dialogues = []() {
        int n = 0;
        for (QWidget* w : QApplication::topLevelWidgets())
            n += w->inherits("QProgressDialog") ? 1 : 0;
        return n;
    };
    // Polled because a closed progress dialog may only be deleted later, from the event loop.
    QTRY_COMPARE(dialogues(), 0);
}

QTEST_MAIN(tst_JFichierServeur)
#include "tst_JFichierServeur.moc"
