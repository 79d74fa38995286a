/*
 * Starts the demo server over a temporary folder and checks its e-mail routes: contact lists,
 * e-mail images, image upload, the parks' sites, and the addresses found in each park's generated
 * e-mail. initTestCase must run first. It writes the demo data, starts the server with the
 * qt_robot account, and points the shared TestSupport environment at the server's host and
 * password, which every later test needs. Most fetches go through get(), which turns a failed
 * download into an empty body. pageWeb() serves the HTML pages and the URLs a template produces.
 * Data-driven rows list the paths the server must refuse and the sites it must serve.
 */
#include "DemoDonnees.h"
#include "DemoEmails.h"
#include "DemoServeur.h"
#include "H_ThreadTelechargeur.h"
#include "JEmailJolvo.h"
#include "H_Uploadeur.h"
#include "JCsvItemModel.h"
#include "JItem.h"
#include "TestSupport.h"

#include <QImage>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QRegularExpression>
#include <QtTest>

// The demo server's e-mail routes, used through the e-mail module's own client classes.
class tst_DemoServeurEmails : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void listesDeContacts();
    void images();
    void refus_data();
    void refus();
    void envoiDImage();
    void sitesDesParcs_data();
    void sitesDesParcs();
    void courrielsDeLaDemo_data();
    void courrielsDeLaDemo();

private:
    // Body of a GET through the module's downloader, empty when it failed.
    QByteArray get(const QString& chemin, bool* reussi = nullptr);
    // Body of a plain GET, as a mail reader makes it: the downloader refuses HTML pages.
    QByteArray pageWeb(const QString& chemin, bool* reussi = nullptr);

    // Shared configuration for the module's classes; initTestCase sets the host and password here,
    // and courrielsDeLaDemo adds the style and park site keys on top.
    TestSupport::Environnement env;
    // Declared before serveur, so this folder is destroyed only after the server built on its
    // path.
    QTemporaryDir donnees;
    QScopedPointer<DemoServeur> serveur;
};

void tst_DemoServeurEmails::initTestCase()
{
    // Five rows per base keep the folder small; the e-mail lists, images and park sites are
    // written with the bases.
    QVERIFY(DemoDonnees::ecrire(donnees.path(), 5));
    serveur.reset(new DemoServeur(donnees.path(), QStringLiteral("qt_robot"), QStringLiteral("secret")));
    QVERIFY(serveur->demarrer(0));
    // The host is read back from the running server, so the configuration follows whatever address
    // it actually listens on.
    env.definirHote(serveur->http().hote());
    // Same password as the one given to the server just above.
    env.definir(JConfiguration::Cle::ServeurMotDePasse, QStringLiteral("secret"));
}

QByteArray tst_DemoServeurEmails::get(const QString& chemin, bool* reussi)
{
    H_ThreadTelechargeur telechargeur;
    const QByteArray corps = telechargeur.resultat(serveur->http().url(chemin));
    if (reussi)
        *reussi = telechargeur.telechargementReussi();
    // On failure the body is dropped, so a test comparing lists or images sees an empty body
    // rather than an error page.
    return telechargeur.telechargementReussi() ? corps : QByteArray();
}

QByteArray tst_DemoServeurEmails::pageWeb(const QString& chemin, bool* reussi)
{
    QNetworkAccessManager reseau;
    // The reply is declared after the manager, so it is deleted before the manager leaves scope.
    QScopedPointer<QNetworkReply> reponse(reseau.get(QNetworkRequest(serveur->http().url(chemin))));
    // Bounded: a page that never comes fails the check instead of hanging the test.
    const bool ok = QTest::qWaitFor([&]() { return reponse->isFinished(); }, 10000)
        && reponse->error() == QNetworkReply::NoError;
    if (reussi)
        *reussi = ok;
    return ok ? reponse->readAll() : QByteArray();
}

void tst_DemoServeurEmails::listesDeContacts()
{
    // The names come sorted and comma-separated; a failed or empty body splits into one empty name
    // and fails the comparison.
    const QStringList noms = QString::fromUtf8(get(QStringLiteral("/qt/liste-csv"))).split(',');
    QStringList attendus = DemoEmails::listes();
    attendus.sort();
    QCOMPARE(noms, attendus);

    // Fetched with the programs' account and read by the contact model.
    JCsvItemModel modele(noms);
    // Records every error the model reports while initialise() fetches the lists.
    QSignalSpy erreurs(&modele, &JAbstractItemModel::onMessageErreur);
    modele.initialise();
    QCOMPARE(TestSupport::textes(erreurs), QStringList());
    // One top-level row for each list name passed to the model.
    QCOMPARE(modele.rowCount(), noms.size());
    for (JItem* liste : modele.racine()->enfants) {
        QVERIFY(!liste->enfants.isEmpty());
        for (JItem* contact : liste->enfants) {
            // Column 1 holds the contact's address and column 0 must not be empty, checked for
            // every contact of every list.
            const QString adresse = contact->colonnes.value(1).toString();
            QVERIFY2(adresse.endsWith(QLatin1String(".example")) && !contact->colonnes.value(0).toString().isEmpty(),
                     qPrintable(adresse));
        }
    }
}

void tst_DemoServeurEmails::images()
{
    const QStringList noms = QString::fromUtf8(get(QStringLiteral("/qt/liste-image-email"))).split(',');
    QStringList attendus = DemoEmails::images();
    attendus.sort();
    QCOMPARE(noms, attendus);
    for (const QString& nom : noms) {
        // Public, like the images of a sent e-mail.
        const QImage image = QImage::fromData(get(QStringLiteral("/img/email/") + nom));
        QVERIFY2(!image.isNull(), qPrintable(nom));
    }
}

void tst_DemoServeurEmails::refus_data()
{
    // Each row is a path the server must refuse: %2F is an encoded slash that would climb out of
    // the served folder, dot files stay hidden, and a site path must have no empty part, must end
    // a folder with a slash and must name an existing park.
    QTest::addColumn<QString>("chemin");
    QTest::newRow("liste absente") << "/csv/absente.csv";
    QTest::newRow("liste hors du dossier") << "/csv/..%2Futilisateurs.txt";
    QTest::newRow("image hors du dossier") << "/img/email/..%2F..%2Futilisateurs.txt";
    QTest::newRow("fichier caché") << "/img/email/.cache";
    QTest::newRow("autre liste de noms") << "/qt/liste-csv-bis";
    QTest::newRow("site hors du dossier") << "/sites/..%2Futilisateurs.txt";
    QTest::newRow("site, fichier caché") << "/sites/jolvo/.htaccess";
    QTest::newRow("site, partie vide") << "/sites/jolvo//index.html";
    QTest::newRow("site, dossier sans barre") << "/sites/jolvo";
    QTest::newRow("parc absent") << "/sites/absent/css/site.css";
}

void tst_DemoServeurEmails::refus()
{
    QFETCH(QString, chemin);
    // Starts true, so the check passes only when get() reports the failure.
    bool reussi = true;
    get(chemin, &reussi);
    QVERIFY(!reussi);
}

void tst_DemoServeurEmails::envoiDImage()
{
    QTemporaryDir local;
    // A space and an accented letter check that the name survives the upload, the listing and the
    // URL unchanged.
    const QString chemin = local.filePath(QStringLiteral("photo été.png"));
    // An 8 by 4 image filled red; pixel (0, 0) is compared after the round trip.
    QImage image(8, 4, QImage::Format_RGB32);
    image.fill(Qt::red);
    QVERIFY(image.save(chemin, "PNG"));

    // The program sends its full local path as the file name: the image is kept under its name.
    H_Uploadeur uploadeur;
    QSignalSpy reponses(&uploadeur, &H_Uploadeur::onMessage);
    uploadeur.uploaderSynchrone(serveur->http().url(QStringLiteral("/qt/post-image-email")), chemin);
    // The answer names only the file, not the local folder sent with it.
    QCOMPARE(TestSupport::textes(reponses), QStringList{"Image enregistrée : photo été.png"});
    QVERIFY(QString::fromUtf8(get(QStringLiteral("/qt/liste-image-email"))).split(',').contains("photo été.png"));
    QCOMPARE(QImage::fromData(get(QStringLiteral("/img/email/photo été.png"))).pixelColor(0, 0), QColor(Qt::red));

    // A file name that would leave the folder is refused.
    QVERIFY(QFile::copy(chemin, local.filePath(QStringLiteral("..png"))));
    // Cleared so the next comparison sees only the second upload's message.
    reponses.clear();
    uploadeur.uploaderSynchrone(serveur->http().url(QStringLiteral("/qt/post-image-email")), local.filePath(QStringLiteral("..png")));
    QCOMPARE(TestSupport::textes(reponses), QStringList{"Envoi d'image invalide"});
}

void tst_DemoServeurEmails::sitesDesParcs_data()
{
    QTest::addColumn<QString>("site");
    QTest::newRow("styles communs") << "styles";
    QTest::newRow("jolvo") << "jolvo";
    QTest::newRow("plume") << "plume";
    QTest::newRow("tindal") << "tindal";
}

// What the templates load from the style server and each park's site.
void tst_DemoServeurEmails::sitesDesParcs()
{
    QFETCH(QString, site);
    const QString racine = "/sites/" + site;
    // Both the common styles and every park serve all seven classes, and a site.css with an h1
    // rule.
    const QString classes = QString::fromUtf8(get(racine + "/css/classe.css"));
    for (const char* classe : {".tac", ".tar", ".fs10", ".fcgf", ".jolvo", ".plume", ".tindal"})
        QVERIFY2(classes.contains(QLatin1String(classe) + QLatin1String(" {")), classe);
    QVERIFY(get(racine + "/css/site.css").contains("h1 {"));
    // The styles site stops here: only the parks serve the layout images and an index page.
    if (site == QLatin1String("styles"))
        return;
    // Exact pixel sizes of the banner and footer the e-mail templates show.
    QCOMPARE(QImage::fromData(get(racine + "/img/layout/banniere_mail.png"), "PNG").size(), QSize(820, 287));
    QCOMPARE(QImage::fromData(get(racine + "/img/layout/pied_mail.png"), "PNG").size(), QSize(822, 64));
    // The index is fetched under the folder URL ending in a slash, since the refused
    // "/sites/jolvo" row shows the bare folder path fails.
    QVERIFY(pageWeb(racine + "/").contains("<img src=\"img/layout/banniere_mail.png\""));
}

void tst_DemoServeurEmails::courrielsDeLaDemo_data()
{
    QTest::addColumn<QString>("parc");
    QTest::addColumn<JConfiguration::Cle>("cleSite");
    QTest::newRow("jolvo") << "jolvo" << JConfiguration::Cle::ParcJolvoSite;
    QTest::newRow("plume") << "plume" << JConfiguration::Cle::ParcPlumeSite;
    QTest::newRow("tindal") << "tindal" << JConfiguration::Cle::ParcTindalSite;
}

// Configured as the demo does, a park's e-mail refers only to addresses the demo server answers.
void tst_DemoServeurEmails::courrielsDeLaDemo()
{
    QFETCH(QString, parc);
    QFETCH(JConfiguration::Cle, cleSite);
    // Points the common styles and this park's site at the demo server, as the demo configures
    // them.
    env.definir(JConfiguration::Cle::ParcsStyles, serveur->http().url(QStringLiteral("/sites/styles")).toString());
    env.definir(cleSite, serveur->http().url("/sites/" + parc).toString());
    // Only the URLs in the generated page are checked, not the text built from these four
    // arguments.
    const QString page = JEmailJolvo(":/html/" + parc).genereEmail("S", "T", "N", "n@a.example");
    // Captures absolute http URLs in src or href attributes preceded by a space; relative paths
    // and other schemes are not counted.
    static const QRegularExpression adresse(QStringLiteral(" (?:src|href)=\"(http[^\"]*)\""));
    QStringList adresses;
    for (auto m = adresse.globalMatch(page); m.hasNext();)
        adresses << m.next().captured(1);
    QCOMPARE(adresses.size(), 7); // 4 style sheets, the link, the banner and the footer
    const QString base = serveur->http().url(QStringLiteral("/")).toString();
    for (const QString& url : adresses) {
        QVERIFY2(url.startsWith(base), qPrintable(url));
        bool reussi = false;
        pageWeb(url.mid(base.size() - 1), &reussi);
        QVERIFY2(reussi, qPrintable(url));
    }
}

QTEST_MAIN(tst_DemoServeurEmails)
#include "tst_DemoServeurEmails.moc"
