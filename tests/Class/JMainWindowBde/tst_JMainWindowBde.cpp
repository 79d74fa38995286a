/*
 * Drives a module window built on JMainWindowBde through each way its base can load: downloaded
 * from a local fake HTTP server, read from a copy already written into the test environment, or
 * failing on the way. Each test first sets a server route or writes the file, builds a FenetreDemo
 * to reach the window's status label, progress bar, table, model and proxy, then waits on
 * onInitialiseFinish before checking the status text and colour, the rows kept, the copy left on
 * disk and the column widths. init gives every test a fresh environment and server and points the
 * environment at that server; cleanup destroys the server before the environment. Dialogs are
 * acted on from callbacks or a polling timer, and closes are posted through the event loop as a
 * user's would be.
 */
#include "FakeHttpServer.h"
#include "H_ThreadTelechargeur.h"
#include "JConfiguration.h"
#include "JDateFilterProxyModel.h"
#include "JLargeurColonnes.h"
#include "JMainWindowBde.h"
#include "JXmlItemModel.h"
#include "TestSupport.h"

#include <QFile>
#include <QHeaderView>
#include <QHelpEvent>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QProgressDialog>
#include <QProxyStyle>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QWindow>
#include <QtTest>

// Registered so the data functions can hand whole fake responses, with their silence, credentials,
// chunk size and delay, to a test as one column.
Q_DECLARE_METATYPE(FakeHttpServer::Reponse)

namespace {

// A module window as the modules build theirs: status line and progress bar in the
// status bar, the table as the central widget.
class FenetreDemo : public JMainWindowBde
{
public:
    // Built with no parent, so the caller owns the window: tests keep it on the stack or hold it
    // in a QPointer to see it deleted.
    explicit FenetreDemo(const QString& base)
        : JMainWindowBde(base, nullptr)
    {
        // The tests then expect the window's messages and parse progress to show in exactly these
        // two widgets, read back through label() and barre().
        installeStatut(QStringLiteral("1.0"), {labelMessage, barreProgression});
        // Being the central widget, the table's column widths depend on the window size, which is
        // why several tests resize before showing.
        setCentralWidget(tableView);
    }

    // Read-only access to the inherited widgets and models, so the test class can inspect them
    // without touching the window's own code.
    QLabel* label() const { return labelMessage; }
    QProgressBar* barre() const { return barreProgression; }
    QTableView* table() const { return tableView; }
    JXmlItemModel* modeleBase() const { return modele; }
    JDateFilterProxyModel* proxyBase() const { return proxy; }

    // Source row of the selected table row, or -1.
    int ligneSelectionnee() const
    {
        // Selected rows come from the proxy, which may be sorted; mapping to the source makes the
        // expected row number independent of the table's order. Zero or several selected rows give
        // -1.
        const QModelIndexList l = tableView->selectionModel()->selectedRows();
        return l.size() == 1 ? proxy->mapToSource(l.first()).row() : -1;
    }
};

// Compared exactly against the status label's style sheet on every error, so the window's error
// style and this string must stay identical.
const QString Rouge = QStringLiteral("color:red;font-weight:bold;");
// The status expected whenever the server's body holds no record, shared by statutFinal and
// corpsSansEnregistrement.
const QString SansEnregistrement = QStringLiteral("Le serveur n'a envoyé aucun enregistrement dans le fichier base.xml.");

// Remembers the longest text a table handed to the style for one of its cells.
class StyleEspion : public QProxyStyle
{
public:
    // Length in QChars of the longest cell text seen; stays 0 until a view item option passes
    // through.
    int texteMax = 0;

    // Paint requests pass through here; the table's cells reach the style both when painted and
    // when sized, so both paths are watched.
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override
    {
        note(option);
        QProxyStyle::drawControl(element, option, painter, widget);
    }
    // Size requests are the path a table uses when columns are fitted to their contents.
    QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& taille,
                           const QWidget* widget) const override
    {
        note(option);
        return QProxyStyle::sizeFromContents(type, option, taille, widget);
    }

private:
    void note(const QStyleOption* option) const
    {
        // qstyleoption_cast yields null for options that are not view items, such as headers or
        // frames, so only cell texts are counted.
        if (const auto* cellule = qstyleoption_cast<const QStyleOptionViewItem*>(option))
            const_cast<StyleEspion*>(this)->texteMax = qMax(texteMax, int(cellule->text.size()));
    }
};

} // namespace

// Each slot is one scenario; init and cleanup wrap every slot and every data row separately.
class tst_JMainWindowBde : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void ouverture_data();
    void ouverture();
    void serveurInjoignableSansCopie();
    void copieTronquee();
    void statutFinal_data();
    void statutFinal();
    void raisonDeLEchec_data();
    void raisonDeLEchec();
    void corpsSansEnregistrement_data();
    void corpsSansEnregistrement();
    void lectureArreteeParSonDialogue();
    void recherche();
    void annulationTelechargement();
    void fermeture_data();
    void fermeture();
    void fermetureParLeSysteme_data();
    void fermetureParLeSysteme();
    void messageLong();
    void colonnes();
    void colonnesSurToutLaBase();
    void baseLarge();
    void suppressionPendantAjustement();
    void celluleGeante();
    void triSansFleche();

private:

    // Scoped pointers let init replace both objects per test and cleanup choose the order they go
    // in.
    QScopedPointer<TestSupport::Environnement> env;
    QScopedPointer<FakeHttpServer> serveur;
};

void tst_JMainWindowBde::init()
{
    env.reset(new TestSupport::Environnement);
    serveur.reset(new FakeHttpServer);
    // Fails the test before any window exists when no port can be bound.
    QVERIFY(serveur->ecouter());
    // Every window built afterwards talks to this server unless a test points the host elsewhere.
    env->definirHote(serveur->hote());
}

void tst_JMainWindowBde::cleanup()
{
    // The server goes first, while the environment it was registered in still exists.
    serveur.reset();
    env.reset();
}

void tst_JMainWindowBde::ouverture_data()
{
    QTest::addColumn<int>("lignes");
    QTest::addColumn<bool>("enCache");
    QTest::addColumn<bool>("barreVue");
    // 1000 downloaded rows are expected to show the bar while parsing; 50 rows from the cached
    // copy are expected never to show it.
    QTest::newRow("1000 telechargees") << 1000 << false << true;
    QTest::newRow("50 en cache") << 50 << true << false;
}

void tst_JMainWindowBde::ouverture()
{
    QFETCH(int, lignes);
    QFETCH(bool, enCache);
    QFETCH(bool, barreVue);
    // Either a copy already on disk, so no request should be made, or a route the window must
    // download from.
    if (enCache)
        QVERIFY(env->ecrireFichier(QStringLiteral("bde/base.xml"), TestSupport::baseXml(lignes)));
    else
        serveur->route("/bde/base.xml", TestSupport::reponseRobot(TestSupport::baseXml(lignes)));

    FenetreDemo f(QStringLiteral("base"));
    QCOMPARE(f.label()->text(), QStringLiteral("initialisation en cours ..."));
    QSignalSpy messages(&f, &JMainWindowBde::onMessage);
    QSignalSpy fin(&f, &JMainWindowBde::onInitialiseFinish);
    // Runs after the window's own handler: what the bar looked like at each value.
    QList<QPair<int, bool>> barre;
    // Connected after the window's own handler, so each entry records the bar as the window left
    // it for that value.
    connect(&f, &JMainWindowBde::onProgressionParse, this,
            [&](int v) { barre << qMakePair(v, !f.barre()->isHidden()); });
    f.show();
    // Generous timeout: the wait covers the download and the whole parse.
    QVERIFY(fin.wait(20000));

    // A request is expected only when there was no copy on disk.
    QCOMPARE(serveur->nombreRequetes() > 0, !enCache);
    QCOMPARE(TestSupport::textes(messages), QStringList({"Téléchargement et lecture de la base en cours ...",
                                            "Lecture de la base terminée " + QString::number(lignes)}));
    QCOMPARE(f.label()->text(), "Lecture de la base terminée " + QString::number(lignes));
    // An empty style sheet is how a success differs from the red error style.
    QCOMPARE(f.label()->styleSheet(), QString());
    QCOMPARE(f.table()->model(), f.proxyBase());
    QCOMPARE(f.proxyBase()->rowCount(), lignes);
    // The rows generated by baseXml with default columns are expected to give a three-column
    // header.
    QCOMPARE(f.table()->horizontalHeader()->count(), 3);

    // One progress signal per row, so 1000 rows give 1000 entries.
    QCOMPARE(barre.size(), lignes);
    QVERIFY(f.barre()->isHidden());
    bool vue = false;
    for (const auto& b : barre)
        vue = vue || b.second;
    QCOMPARE(vue, barreVue);
    if (barreVue) {
        QCOMPARE(barre.first(), qMakePair(0, true));
        // With 1000 rows, entry 499 is the 500th row parsed: 500 × 100 / 1000 = 50, and the bar is
        // still visible there.
        QCOMPARE(barre.at(lignes / 2 - 1), qMakePair(50, true));
        // The final 100 arrives with the bar already hidden.
        QCOMPARE(barre.last(), qMakePair(100, false));
    }
}

void tst_JMainWindowBde::serveurInjoignableSansCopie()
{
    // A port the fake server reports as closed; the expected outcome is a refused connection.
    env->definirHote(QStringLiteral("127.0.0.1:%1").arg(FakeHttpServer::portFerme()));
    {
        FenetreDemo f(QStringLiteral("base"));
        QSignalSpy erreurs(&f, &JMainWindowBde::onMessageErreur);
        QSignalSpy fin(&f, &JMainWindowBde::onInitialiseFinish);
        f.show();
        QVERIFY(fin.wait(20000));
        QCOMPARE(TestSupport::textes(erreurs), QStringList({"Connection refusée"}));
        QCOMPARE(f.label()->text(), QStringLiteral("Connection refusée"));
        QCOMPARE(f.label()->styleSheet(), Rouge);
        QCOMPARE(f.table()->model(), f.proxyBase());
        QCOMPARE(f.proxyBase()->rowCount(), 0);
        // A failed download leaves no copy behind, which is what lets the next opening download
        // again.
        QVERIFY(!QFile::exists(env->chemin(QStringLiteral("bde/base.xml"))));
    }

    // The next opening downloads.
    env->definirHote(serveur->hote());
    // The route is set only after the failing window is gone, so this second window must request
    // the file itself.
    serveur->route("/bde/base.xml", TestSupport::reponseRobot(TestSupport::baseXml(7)));
    FenetreDemo f(QStringLiteral("base"));
    QSignalSpy fin(&f, &JMainWindowBde::onInitialiseFinish);
    // This window is never shown; its load is still expected to finish.
    QVERIFY(fin.wait(20000));
    QVERIFY(serveur->nombreRequetes("/bde/base.xml") > 0);
    QCOMPARE(f.label()->text(), QStringLiteral("Lecture de la base terminée 7"));
}

void tst_JMainWindowBde::copieTronquee()
{
    QByteArray xml = TestSupport::baseXml(10);
    // Cut just before the sixth record's id, so five records are whole and the rest is broken XML.
    xml.truncate(xml.indexOf("<id>id 6"));
    QVERIFY(env->ecrireFichier(QStringLiteral("bde/base.xml"), xml));
    FenetreDemo f(QStringLiteral("base"));
    QSignalSpy fin(&f, &JMainWindowBde::onInitialiseFinish);
    QVERIFY(fin.wait(20000));
    // At least the five whole records are kept; a partial sixth is tolerated.
    QVERIFY(f.proxyBase()->rowCount() >= 5);
    // A base read only in part is not announced as read.
    QVERIFY2(f.label()->text().contains(QStringLiteral("base.xml")), qPrintable(f.label()->text()));
    QCOMPARE(f.label()->styleSheet(), Rouge);
}

void tst_JMainWindowBde::statutFinal_data()
{
    QTest::addColumn<QByteArray>("xml");
    QTest::addColumn<QString>("statut");
    QTest::addColumn<bool>("erreur");
    // A root with only a title element and no record.
    QTest::newRow("aucun enregistrement") << QByteArray("<base><titre><id>x</id></titre></base>")
                                          << SansEnregistrement << true;
    // An empty root gets its own message, distinct from a root without records.
    QTest::newRow("racine vide") << QByteArray("<base/>") << "Le fichier base.xml est vide." << true;
    // Invalid bytes right after the root tag; the status quotes the reader's own error with its
    // position and the file name.
    QTest::newRow("UTF-8 invalide au début")
        << QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<base>\xff\xfe<donnee><id>1</id></donnee></base>")
        << "Fichier Xml invalide (ligne 1, colonne 38) : Encountered incorrectly encoded content. (fichier base.xml)"
        << true;
}

// However the load ends, the status says how, never "en cours".
void tst_JMainWindowBde::statutFinal()
{
    QFETCH(QByteArray, xml);
    QFETCH(QString, statut);
    QFETCH(bool, erreur);
    QVERIFY(env->ecrireFichier(QStringLiteral("bde/base.xml"), xml));
    FenetreDemo f(QStringLiteral("base"));
    QSignalSpy fin(&f, &JMainWindowBde::onInitialiseFinish);
    QVERIFY(fin.wait(20000));
    QCOMPARE(f.label()->text(), statut);
    QCOMPARE(f.label()->styleSheet(), erreur ? Rouge : QString());
    // Whatever the failure, no row is left in the table.
    QCOMPARE(f.proxyBase()->rowCount(), 0);
}

void tst_JMainWindowBde::raisonDeLEchec_data()
{
    QTest::addColumn<FakeHttpServer::Reponse>("reponse");
    QTest::addColumn<QString>("hote"); // in place of the server's, when given
    QTest::addColumn<QString>("raison");

    const QString nonEnvoye = QStringLiteral("Le serveur n'a pas envoyé le fichier base.xml : ");
    const QByteArray base = TestSupport::baseXml(3);
    // A response the server never sends; with the shortened inactivity delay set below, the
    // download gives up on silence.
    FakeHttpServer::Reponse muet = FakeHttpServer::Reponse::texte(base);
    muet.silence = true;
    // Credentials the window does not send, which makes the server answer with 401.
    FakeHttpServer::Reponse autreCompte = FakeHttpServer::Reponse::texte(base);
    autreCompte.utilisateur = QStringLiteral("autre");
    autreCompte.motDePasse = QStringLiteral("autre");
    // Same body with a chosen HTTP status, to check the message for each code.
    const auto statut = [&base](int code) { return FakeHttpServer::Reponse::texte(base, code); };

    QTest::newRow("silence") << muet << QString() << "Le serveur ne répond plus (aucune donnée depuis 1 s).";
    QTest::newRow("redirection vers un autre serveur")
        << FakeHttpServer::Reponse::redirection(302, "http://autre.example/bde/base.xml") << QString()
        << nonEnvoye + "redirection (HTTP 302) vers un autre serveur refusée (http://autre.example).";
    // A redirect back to the same path loops until the downloader's redirect limit.
    QTest::newRow("trop de redirections") << FakeHttpServer::Reponse::redirection(302, "/bde/base.xml") << QString()
                                          << nonEnvoye + "trop de redirections.";
    QTest::newRow("page HTML") << FakeHttpServer::Reponse::html("<html><body>Erreur</body></html>") << QString()
                               << nonEnvoye + "il a répondu par une page HTML.";
    QTest::newRow("401") << autreCompte << QString() << "Erreur authentification contenu ";
    QTest::newRow("403") << statut(403) << QString() << "Acces contenu refusé";
    QTest::newRow("404") << statut(404) << QString() << "Contenu introuvable";
    QTest::newRow("500") << statut(500) << QString() << "Erreur de connection inconnue";
    QTest::newRow("503") << statut(503) << QString() << "Erreur de connection inconnue";
    // Both bad hosts are rejected as an invalid URL, before any request reaches the server.
    QTest::newRow("hôte avec un blanc") << statut(200) << "ad min" << "Url invalide : http://ad min/bde/base.xml";
    QTest::newRow("port 99999") << statut(200) << "127.0.0.1:99999"
                                << "Url invalide : http://127.0.0.1:99999/bde/base.xml";
}

// The status ends on why the download failed, not on what follows from it.
void tst_JMainWindowBde::raisonDeLEchec()
{
    QFETCH(FakeHttpServer::Reponse, reponse);
    QFETCH(QString, hote);
    QFETCH(QString, raison);
    serveur->route("/bde/base.xml", reponse);
    if (!hote.isEmpty())
        env->definirHote(hote);

    FenetreDemo f(QStringLiteral("base"));
    // Shortened so the silent row fails fast instead of waiting out the default delay.
    f.findChild<H_ThreadTelechargeur*>()->definirDelaiInactivite(300);
    QSignalSpy erreurs(&f, &JMainWindowBde::onMessageErreur);
    QSignalSpy fin(&f, &JMainWindowBde::onInitialiseFinish);
    f.show();
    QVERIFY(fin.wait(20000));
    // Exactly one error: the root cause, with no follow-on message about the missing file.
    QCOMPARE(TestSupport::textes(erreurs), QStringList{raison});
    QCOMPARE(f.label()->text(), raison);
    QCOMPARE(f.label()->styleSheet(), Rouge);
    // No failed download writes a copy.
    QVERIFY(!QFile::exists(env->chemin(QStringLiteral("bde/base.xml"))));
}

void tst_JMainWindowBde::corpsSansEnregistrement_data()
{
    QTest::addColumn<QByteArray>("corps");
    QTest::addColumn<QString>("statut");
    // A maintenance page and a body tag both count as having no record, while a lone heading is
    // reported as an empty file.
    QTest::newRow("page de maintenance")
        << QByteArray("<div class=\"maintenance\"><h1>Maintenance en cours</h1><p>Revenez plus tard.</p></div>")
        << SansEnregistrement;
    QTest::newRow("body") << QByteArray("<body><h1>Maintenance en cours</h1></body>") << SansEnregistrement;
    QTest::newRow("titre seul") << QByteArray("<h1>Maintenance en cours</h1>")
                                << QStringLiteral("Le fichier base.xml est vide.");
}

// A body with no record is no base: it is not kept for the day, and the next opening asks
// the server again.
void tst_JMainWindowBde::corpsSansEnregistrement()
{
    QFETCH(QByteArray, corps);
    QFETCH(QString, statut);
    serveur->route("/bde/base.xml", TestSupport::reponseRobot(corps));
    // Two openings in a row: both must reach the server, which proves the first left nothing
    // cached.
    for (int ouverture = 1; ouverture <= 2; ++ouverture) {
        // Cleared so each opening's requests are counted alone.
        serveur->effacerRequetes();
        FenetreDemo f(QStringLiteral("base"));
        QSignalSpy fin(&f, &JMainWindowBde::onInitialiseFinish);
        f.show();
        QVERIFY(fin.wait(20000));
        QVERIFY(serveur->nombreRequetes("/bde/base.xml") > 0);
        QCOMPARE(f.label()->text(), statut);
        QCOMPARE(f.label()->styleSheet(), Rouge);
        QCOMPARE(f.proxyBase()->rowCount(), 0);
        QVERIFY(!QFile::exists(env->chemin(QStringLiteral("bde/base.xml"))));
    }
}

// Closing the reader's dialog stops the read: the records read are shown, and the status
// says the read was stopped.
void tst_JMainWindowBde::lectureArreteeParSonDialogue()
{
    // Large enough for the read to last until its dialog appears and is closed.
    const int total = 100000;
    QVERIFY(env->ecrireFichier(QStringLiteral("bde/base.xml"), TestSupport::baseXml(total)));
    FenetreDemo f(QStringLiteral("base"));
    QSignalSpy erreurs(&f, &JMainWindowBde::onMessageErreur);
    QSignalSpy fin(&f, &JMainWindowBde::onInitialiseFinish);
    QString titre;
    // The callback receives the dialog when one of that class shows; it notes the title and closes
    // it.
    TestSupport::surDialogue("QProgressDialog", [&titre](QWidget* dialogue) {
        titre = dialogue->windowTitle();
        dialogue->close();
    });
    f.show();
    QVERIFY(fin.wait(60000));

    QCOMPARE(titre, QStringLiteral("Lecture du fichier Xml."));
    QCOMPARE(TestSupport::textes(erreurs), QStringList({"Opération arrétée par l'utilisateur."}));
    QCOMPARE(f.label()->text(), QStringLiteral("Opération arrétée par l'utilisateur."));
    QCOMPARE(f.label()->styleSheet(), Rouge);
    const int lignes = f.proxyBase()->rowCount();
    // Some rows but not all: the read stopped partway and kept what it had.
    QVERIFY2(lignes > 0 && lignes < total, qPrintable(QString::number(lignes)));
    // The last row kept is "nom N" at index N-1, so the rows read form an unbroken prefix of the
    // file.
    QCOMPARE(f.proxyBase()->index(lignes - 1, 1).data().toString(), "nom " + QString::number(lignes));
    // The bar is hidden even though the parse never reached 100.
    QVERIFY(f.barre()->isHidden());
}

void tst_JMainWindowBde::recherche()
{
    // "Dupont" in the names of rows 1, 4 and 7 (from 0); ids sort in reverse of the rows.
    QVERIFY(env->ecrireFichier(QStringLiteral("bde/base.xml"),
                               TestSupport::baseXml(9, {"id", "nom"}, [](int r, int c) {
                                   // Ids are 20 - r, so they fall as the rows go down: row 0 has
                                   // 20, row 8 has 12.
                                   if (c == 0)
                                       return QString::number(20 - r);
                                   // r % 3 == 1 holds for rows 1, 4 and 7, the three expected
                                   // hits.
                                   return r % 3 == 1 ? QStringLiteral("M. Dupont %1").arg(r) : QStringLiteral("Durand");
                               })));
    FenetreDemo f(QStringLiteral("base"));
    f.show();
    QSignalSpy fin(&f, &JMainWindowBde::onInitialiseFinish);
    QVERIFY(fin.wait(20000));
    QSignalSpy messages(&f, &JMainWindowBde::onMessage);

    // An empty text or an empty column is expected to do nothing: no message, no status change, no
    // selection.
    f.rechercheModel(QString(), QStringLiteral("Dupont"));
    f.rechercheModel(QStringLiteral("nom"), QString());
    QCOMPARE(messages.count(), 0);
    QCOMPARE(f.label()->text(), QStringLiteral("Lecture de la base terminée 9"));
    QCOMPARE(f.ligneSelectionnee(), -1);

    // Each call moves to the next hit and wraps after the last: four calls select rows 1, 4, 7,
    // then 1 again.
    for (int ligne : {1, 4, 7, 1}) {
        f.rechercheModel(QStringLiteral("nom"), QStringLiteral("Dupont"));
        QCOMPARE(f.label()->text(), QStringLiteral("3 sélection(s) trouvée(s)"));
        QCOMPARE(f.ligneSelectionnee(), ligne);
    }

    // Sorted by id, the table's rows are upside down; the hits are still the rows selected.
    f.table()->sortByColumn(0, Qt::AscendingOrder);
    // Ascending by id puts source row 8 (id 12) first, so the table is upside down.
    QCOMPARE(f.proxyBase()->mapToSource(f.proxyBase()->index(0, 0)).row(), 8);
    // The last selection was row 1, and the next hits are still 4, 7, then 1: the search follows
    // source order, not the sorted view.
    for (int ligne : {4, 7, 1}) {
        f.rechercheModel(QStringLiteral("nom"), QStringLiteral("Dupont"));
        QCOMPARE(f.ligneSelectionnee(), ligne);
    }

    // The search is case-sensitive here: lowercase finds nothing.
    f.rechercheModel(QStringLiteral("nom"), QStringLiteral("dupont"));
    QCOMPARE(f.label()->text(), QStringLiteral("0 sélection(s) trouvée(s)"));
}

// "Annuler" on the download's dialog stops it: nothing written, and the window says so.
void tst_JMainWindowBde::annulationTelechargement()
{
    // Minutes to send whole.
    FakeHttpServer::Reponse r = TestSupport::reponseRobot(TestSupport::baseXml(2000));
    // 100-byte pieces every 100 ms make the body last long enough for the dialog to be used.
    r.tailleMorceau = 100;
    r.delaiMs = 100;
    serveur->route("/bde/base.xml", r);
    FenetreDemo f(QStringLiteral("base"));
    QSignalSpy fin(&f, &JMainWindowBde::onInitialiseFinish);
    // Clicks the first push button found in the dialog, the cancel button.
    TestSupport::surDialogue("QProgressDialog", [](QWidget* w) { w->findChild<QPushButton*>()->click(); });
    f.show();
    QVERIFY(fin.wait(20000));
    QCOMPARE(f.label()->text(), QStringLiteral("Opération annulée"));
    QCOMPARE(f.label()->styleSheet(), Rouge);
    QCOMPARE(f.proxyBase()->rowCount(), 0);
    // A cancelled download writes no copy.
    QVERIFY(!QFile::exists(env->chemin(QStringLiteral("bde/base.xml"))));
}

void tst_JMainWindowBde::fermeture_data()
{
    QTest::addColumn<QString>("moment"); // "telechargement", "fichier" (the reader's) or "lignes"
    QTest::addColumn<bool>("proprietaire");
    QTest::addColumn<int>("morceau"); // the body comes in pieces of this size ...
    QTest::addColumn<int>("delaiMs"); // ... one every delaiMs
    // Closing mid-parse on a window nobody deletes, so it must survive and report the stop.
    QTest::newRow("pendant les lignes") << "lignes" << false << 0 << 0;
    // The launcher deletes the window later on prog_close(), here while the window's
    // initialisation still runs its nested event loops.
    QTest::newRow("pendant les lignes, puis supprimee") << "lignes" << true << 0 << 0;
    QTest::newRow("pendant la lecture du fichier, puis supprimee") << "fichier" << true << 0 << 0;
    QTest::newRow("pendant le telechargement, puis supprimee") << "telechargement" << true << 20000 << 5;
    // The close stops the download: the window goes without waiting for a body that
    // would take minutes.
    QTest::newRow("pendant un telechargement lent, puis supprimee") << "telechargement" << true << 1000 << 300;
}

void tst_JMainWindowBde::fermeture()
{
    QFETCH(QString, moment);
    QFETCH(bool, proprietaire);
    QFETCH(int, morceau);
    QFETCH(int, delaiMs);
    // 100000 rows when the close must hit the reader's dialog, 2000 otherwise.
    const int total = moment == QLatin1String("fichier") ? 100000 : 2000;
    const QByteArray base = TestSupport::baseXml(total);
    const bool pendantTelechargement = moment == QLatin1String("telechargement");
    if (pendantTelechargement) {
        FakeHttpServer::Reponse r = FakeHttpServer::Reponse::texte(base);
        r.tailleMorceau = morceau;
        r.delaiMs = delaiMs;
        serveur->route("/bde/base.xml", r);
    } else {
        QVERIFY(env->ecrireFichier(QStringLiteral("bde/base.xml"), base));
    }

    // On the heap with a QPointer, so the test can see deleteLater remove it.
    QPointer<FenetreDemo> f = new FenetreDemo(QStringLiteral("base"));
    QSignalSpy fermeture(f.data(), &MainWindowModule::prog_close);
    QSignalSpy erreurs(f.data(), &JMainWindowBde::onMessageErreur);
    QSignalSpy fin(f.data(), &JMainWindowBde::onInitialiseFinish);
    // Mimics the launcher: deletion on prog_close while initialisation may still be running.
    if (proprietaire)
        connect(f.data(), &MainWindowModule::prog_close, f.data(), &QObject::deleteLater);
    int lignesALaFin = -1;
    bool visibleALaFin = false;
    // Captures the model's rows and visibility at the moment initialisation reports its end.
    connect(f.data(), &JMainWindowBde::onInitialiseFinish, this, [&]() {
        lignesALaFin = f->modeleBase()->rowCount();
        visibleALaFin = f->isVisible();
    });
    // The user's click goes through the event loop, as it would.
    bool ferme = false;
    // Posts the close once only; with f as the timer's context, the call is dropped if the window
    // is gone first.
    auto fermer = [&]() {
        if (!ferme) {
            ferme = true;
            QTimer::singleShot(0, f.data(), &QWidget::close);
        }
    };
    // On a slow route the close waits for the first bytes; on a fast one it comes as soon as the
    // request reaches the server.
    if (pendantTelechargement && delaiMs >= 100) // once the body has begun
        connect(f->findChild<H_ThreadTelechargeur*>(), &H_ThreadTelechargeur::onProgressionDownload, f.data(),
                [&](qint64 recu) {
                    if (recu > 0)
                        fermer();
                });
    else if (pendantTelechargement)
        connect(serveur.data(), &FakeHttpServer::requeteRecue, f.data(), fermer);
    else if (moment == QLatin1String("fichier"))
        TestSupport::surDialogue("QProgressDialog", [&](QWidget*) { fermer(); });
    else
        connect(f.data(), &JMainWindowBde::onProgressionParse, this, [&](int v) {
            if (v >= 10)
                fermer();
        });
    f->show();
    QVERIFY(fin.wait(60000));

    // Exactly one prog_close, however many paths see the close.
    QCOMPARE(fermeture.count(), 1);
    // Initialisation ends with the window still visible.
    QVERIFY(visibleALaFin);
    if (moment == QLatin1String("lignes"))
        QVERIFY(lignesALaFin > 0 && lignesALaFin < total);
    else
        QCOMPARE(lignesALaFin, 0); // a closed window wants no rows
    QVERIFY(!erreurs.isEmpty());
    QCOMPARE(TestSupport::textes(erreurs).last(), QStringLiteral("Opération arrétée par l'utilisateur."));
    // The stop is reported once, not once per stage it interrupted.
    QCOMPARE(TestSupport::textes(erreurs).count(QStringLiteral("Opération arrétée par l'utilisateur.")), 1);
    // A download stopped by the close writes no copy.
    if (pendantTelechargement)
        QVERIFY(!QFile::exists(env->chemin(QStringLiteral("bde/base.xml"))));
    if (proprietaire) {
        // deleteLater needs the event loop, hence the retrying check.
        QTRY_VERIFY(f.isNull());
    } else {
        QVERIFY(f->isVisible());
        QCOMPARE(f->label()->text(), QStringLiteral("Opération arrétée par l'utilisateur."));
        // Not deleted by any connection, so the test deletes it itself.
        delete f.data();
    }
}

void tst_JMainWindowBde::fermetureParLeSysteme_data()
{
    QTest::addColumn<QString>("titre"); // of the dialog up when the close comes
    QTest::newRow("pendant la lecture") << "Lecture du fichier Xml.";
    QTest::newRow("pendant le telechargement") << "Téléchargement en cours";
}

// The close button of the window's frame goes through the window system, which drops a close
// aimed at a window that a modal dialog blocks: the dialogs of the load block no window.
void tst_JMainWindowBde::fermetureParLeSysteme()
{
    QFETCH(QString, titre);
    // The read case writes a large file; the download case serves a slow body.
    const bool lecture = titre == QLatin1String("Lecture du fichier Xml.");
    const int total = 100000;
    if (lecture) {
        QVERIFY(env->ecrireFichier(QStringLiteral("bde/base.xml"), TestSupport::baseXml(total)));
    } else {
        // 1000-byte pieces every 300 ms keep the download dialog up long enough to be found.
        FakeHttpServer::Reponse lent = FakeHttpServer::Reponse::texte(TestSupport::baseXml(2000));
        lent.tailleMorceau = 1000;
        lent.delaiMs = 300;
        serveur->route("/bde/base.xml", lent);
    }

    QPointer<FenetreDemo> f = new FenetreDemo(QStringLiteral("base"));
    // Same ownership as the launcher: the window deletes itself on prog_close.
    connect(f.data(), &MainWindowModule::prog_close, f.data(), &QObject::deleteLater);
    QSignalSpy fermeture(f.data(), &MainWindowModule::prog_close);
    QSignalSpy erreurs(f.data(), &JMainWindowBde::onMessageErreur);
    int lignesALaFin = -1;
    connect(f.data(), &JMainWindowBde::onInitialiseFinish, this, [&]() { lignesALaFin = f->modeleBase()->rowCount(); });
    QString vu;
    bool bloquee = true;
    bool auDessus = false;
    // Polls every 20 ms for the first visible progress dialog, then records its state and closes
    // the window through the window system.
    QTimer guet;
    connect(&guet, &QTimer::timeout, this, [&]() {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            // vu empty means no dialog was handled yet, so only the first one triggers a close.
            if (vu.isEmpty() && w->isVisible() && qobject_cast<QProgressDialog*>(w)) {
                vu = w->windowTitle();
                // Recorded at the moment the dialog is up: the test expects no modal widget to be
                // active.
                bloquee = QApplication::activeModalWidget() != nullptr;
                auDessus = w->parentWidget() == f.data(); // kept above the window, and goes with it
                // QWindow::close goes through the window system path, unlike QWidget::close.
                f->windowHandle()->close();
            }
        }
    });
    guet.start(20);
    f->show();
    // Waits until the self-deleting window is gone.
    QTRY_VERIFY_WITH_TIMEOUT(!f, 60000);

    QCOMPARE(vu, titre);
    QVERIFY(!bloquee);
    QVERIFY(auDessus);
    QCOMPARE(fermeture.count(), 1);
    // Fewer rows than the total: the close stopped the load partway.
    QVERIFY2(lignesALaFin < (lecture ? total : 2000), qPrintable(QString::number(lignesALaFin)));
    QCOMPARE(TestSupport::textes(erreurs).last(), QStringLiteral("Opération arrétée par l'utilisateur."));
}

// A long error (here naming the file) shows what fits, and the whole text in the status
// line's tool tip.
void tst_JMainWindowBde::messageLong()
{
    // The file is cut inside a closing tag, so the read fails with a long message naming the file.
    QVERIFY(env->ecrireFichier(QStringLiteral("bde/base.xml"), "<base><donnee><id>1</id></donnee><donnee><id>2</i"));
    FenetreDemo f(QStringLiteral("base"));
    // Narrow enough that the error text cannot fit in the status label.
    f.resize(400, 300);
    f.show();
    QSignalSpy fin(&f, &JMainWindowBde::onInitialiseFinish);
    QVERIFY(fin.wait(20000));
    // Lets the layout settle so the label has its final width.
    QTest::qWait(50);

    const QString texte = f.label()->text();
    QVERIFY2(texte.startsWith(QStringLiteral("Fichier Xml invalide")), qPrintable(texte));
    // Confirms the text really overflows; otherwise the tool tip check proves nothing.
    QVERIFY(f.label()->fontMetrics().horizontalAdvance(texte) > f.label()->width());
    // A tool tip event sent straight to the label, as hovering would.
    QHelpEvent survol(QEvent::ToolTip, QPoint(5, 5), f.label()->mapToGlobal(QPoint(5, 5)));
    QCoreApplication::sendEvent(f.label(), &survol);
    QCOMPARE(f.label()->toolTip(), texte);

    // A text that fits needs no tool tip.
    emit f.onMessage(QStringLiteral("Court"));
    QCoreApplication::sendEvent(f.label(), &survol);
    QCOMPARE(f.label()->toolTip(), QString());
}

// On opening, each column is as wide as its header and cells, up to a limit; the user
// can still resize it.
void tst_JMainWindowBde::colonnes()
{
    // 200 'm' characters, wider than any sensible column.
    const QString longue = QString(200, QLatin1Char('m'));
    QVERIFY(env->ecrireFichier(QStringLiteral("bde/base.xml"),
                               TestSupport::baseXml(500, {"id", "une_colonne_au_long_nom", "texte", "fin"},
                                                    [&longue](int r, int c) {
                                                        // Column 2 holds the long text; the others hold one
                                                        // digit.
                                                        return c == 2 ? longue : QString::number(r % 10);
                                                    })));
    FenetreDemo f(QStringLiteral("base"));
    f.resize(900, 400);
    f.show();
    QSignalSpy fin(&f, &JMainWindowBde::onInitialiseFinish);
    QVERIFY(fin.wait(20000));

    QHeaderView* entete = f.table()->horizontalHeader();
    const QFontMetrics fm(entete->font());
    // The long header name alone sets column 1's width.
    QVERIFY(f.table()->columnWidth(1) >= fm.horizontalAdvance(QStringLiteral("une_colonne_au_long_nom")));
    QVERIFY(f.table()->columnWidth(0) < f.table()->columnWidth(1));
    QVERIFY(f.table()->columnWidth(0) >= entete->sectionSizeHint(0));
    // The long texts would need more than the window: the column stops at the limit.
    QCOMPARE(f.table()->columnWidth(2), 300);
    f.table()->setColumnWidth(0, 150);
    QCOMPARE(f.table()->columnWidth(0), 150);
    // Interactive mode is what lets the user still drag the column.
    QCOMPARE(entete->sectionResizeMode(0), QHeaderView::Interactive);
}

// Widths come from rows spread over the whole base, not only its first ones: ids and e-mails
// that grow along the base show whole.
void tst_JMainWindowBde::colonnesSurToutLaBase()
{
    // Ids run from 100 to 3099 and e-mails lengthen with them, so the widest cells sit near the
    // end of the base.
    const int lignes = 3000;
    QVERIFY(env->ecrireFichier(QStringLiteral("bde/base.xml"),
                               TestSupport::baseXml(lignes, {"id", "email", "fin"}, [](int r, int c) {
                                   if (c == 0)
                                       return QString::number(100 + r);
                                   return c == 1 ? QStringLiteral("client%1@exemple.example").arg(100 + r) : QString();
                               })));
    FenetreDemo f(QStringLiteral("base"));
    f.resize(900, 400);
    f.show();
    QSignalSpy fin(&f, &JMainWindowBde::onInitialiseFinish);
    QVERIFY(fin.wait(20000));

    for (int c : {0, 1}) {
        // The last row's cell is among the widest, so the column must reach its size hint.
        const int voulue = f.table()->sizeHintForIndex(f.proxyBase()->index(lignes - 1, c)).width();
        // Retried because widths may still be adjusted after initialisation ends.
        QTRY_VERIFY2(f.table()->columnWidth(c) >= voulue,
                     qPrintable(QStringLiteral("%1 < %2").arg(f.table()->columnWidth(c)).arg(voulue)));
    }
}

// A base of thousands of cells per record: every column is sized, the last ones as well.
void tst_JMainWindowBde::baseLarge()
{
    const int colonnes = 3000;
    QStringList balises;
    // Columns 998, 1998 and 2998 get long names; the others stay short.
    for (int c = 0; c < colonnes; ++c)
        balises << (c % 1000 == 998 ? QStringLiteral("colonne_au_long_nom_%1").arg(c) : QStringLiteral("c%1").arg(c));
    QVERIFY(env->ecrireFichier(QStringLiteral("bde/base.xml"),
                               TestSupport::baseXml(5, balises, [](int r, int c) {
                                   // Only row 4 of column 1500 holds a wider text.
                                   return c == 1500 && r == 4 ? QString(10, QLatin1Char('m')) : QString::number(r);
                               })));
    FenetreDemo f(QStringLiteral("base"));
    f.resize(900, 400);
    f.show();
    QSignalSpy fin(&f, &JMainWindowBde::onInitialiseFinish);
    QVERIFY(fin.wait(60000));

    QHeaderView* entete = f.table()->horizontalHeader();
    // Checks column 2998's header really needs more than the default, so the next check is
    // meaningful.
    QVERIFY(entete->sectionSizeHint(colonnes - 2) > entete->defaultSectionSize());
    // Retried because the sizing of a wide table may go on after initialisation ends.
    QTRY_VERIFY(f.table()->columnWidth(colonnes - 2) >= entete->sectionSizeHint(colonnes - 2));
    for (int c : {0, 998, 1998}) {
        QVERIFY2(f.table()->columnWidth(c) >= entete->sectionSizeHint(c),
                 qPrintable(QStringLiteral("%1: %2 < %3").arg(c).arg(f.table()->columnWidth(c)).arg(entete->sectionSizeHint(c))));
    }
    // Long-named column 1998 is wider than its short neighbour.
    QVERIFY(f.table()->columnWidth(1998) > f.table()->columnWidth(1997));
    // Column 1500 is widened by one cell in its last row, so its content is sampled and not only
    // its header.
    QVERIFY(f.table()->columnWidth(1500) > f.table()->columnWidth(1501));
    QVERIFY(f.table()->columnWidth(1500) >= f.table()->sizeHintForIndex(f.proxyBase()->index(4, 1500)).width());
}

// The owner deletes the window while its wide table is still being sized: the sizing goes
// with it.
void tst_JMainWindowBde::suppressionPendantAjustement()
{
    // 3000 columns, enough for the sizing to still run when initialisation ends.
    QStringList balises;
    for (int c = 0; c < 3000; ++c)
        balises << QStringLiteral("c%1").arg(c);
    QVERIFY(env->ecrireFichier(QStringLiteral("bde/base.xml"), TestSupport::baseXml(20, balises)));
    QPointer<FenetreDemo> f = new FenetreDemo(QStringLiteral("base"));
    bool enCours = false;
    connect(f.data(), &JMainWindowBde::onInitialiseFinish, this, [&]() {
        // Asked at the end of initialisation, just before the deletion is queued.
        enCours = JLargeurColonnes::enCours(f->table());
        f->deleteLater();
    });
    f->show();
    QTRY_VERIFY_WITH_TIMEOUT(f.isNull(), 60000);
    // The sizing was still running, so the deletion did happen in the middle of it.
    QVERIFY(enCours);
    // Leaves time for any queued sizing step to run after the table is gone.
    QTest::qWait(100);
}

// A cell of megabytes: the style is never handed the whole text (laying it out at every
// paint froze the window), the column stops at its limit, and the search sees the whole text.
void tst_JMainWindowBde::celluleGeante()
{
    // Ten million characters, with the searched text only at the very end.
    const QString geante = QString(10 * 1000 * 1000, QLatin1Char('x')) + QStringLiteral("aiguille");
    QVERIFY(env->ecrireFichier(QStringLiteral("bde/base.xml"),
                               TestSupport::baseXml(3, {"id", "texte", "fin"}, [&geante](int r, int c) {
                                   return c == 1 && r == 1 ? geante : QString::number(r);
                               })));
    // Declared before the window so it is destroyed after it; setStyle does not take ownership.
    StyleEspion espion;
    FenetreDemo f(QStringLiteral("base"));
    f.table()->setStyle(&espion);
    f.resize(900, 400);
    f.show();
    QSignalSpy fin(&f, &JMainWindowBde::onInitialiseFinish);
    QVERIFY(fin.wait(60000));
    // grab forces a paint, so drawing goes through the spy too.
    f.grab();

    QCOMPARE(f.proxyBase()->index(1, 1).data().toString().size(), geante.size());
    QCOMPARE(f.table()->columnWidth(1), 300);
    // The style saw some cell text, but never more than 100000 characters of it.
    QVERIFY2(espion.texteMax > 0 && espion.texteMax < 100000, qPrintable(QString::number(espion.texteMax)));
    f.rechercheModel(QStringLiteral("texte"), QStringLiteral("aiguille"));
    QCOMPARE(f.label()->text(), QStringLiteral("1 sélection(s) trouvée(s)"));
    // The search still reads the whole text and finds the needle at the end.
    QCOMPARE(f.ligneSelectionnee(), 1);
}

// The rows come in the file's order: no sort arrow says otherwise until the user sorts.
void tst_JMainWindowBde::triSansFleche()
{
    // Ids run 3, 2, 1 in file order, so any sort by id would reverse them.
    QVERIFY(env->ecrireFichier(QStringLiteral("bde/base.xml"),
                               TestSupport::baseXml(3, {"id", "nom"}, [](int r, int c) {
                                   return c == 0 ? QString::number(3 - r) : QStringLiteral("nom %1").arg(r);
                               })));
    FenetreDemo f(QStringLiteral("base"));
    f.resize(600, 300);
    f.show();
    QSignalSpy fin(&f, &JMainWindowBde::onInitialiseFinish);
    QVERIFY(fin.wait(20000));

    QHeaderView* entete = f.table()->horizontalHeader();
    // -1 means no column carries a sort arrow.
    QCOMPARE(entete->sortIndicatorSection(), -1);
    QCOMPARE(f.proxyBase()->index(0, 0).data().toString(), QStringLiteral("3"));

    // A click on "id" sorts by it and shows the arrow there.
    QTest::mouseClick(entete->viewport(), Qt::LeftButton, {},
                      QPoint(entete->sectionViewportPosition(0) + entete->sectionSize(0) / 2, entete->height() / 2));
    // The click sorts by id and moves the indicator to that column.
    QCOMPARE(entete->sortIndicatorSection(), 0);
    QVERIFY(entete->isSortIndicatorShown());
    // Ascending by id, "1" now comes first.
    QCOMPARE(f.proxyBase()->index(0, 0).data().toString(), QStringLiteral("1"));
}

QTEST_MAIN(tst_JMainWindowBde)
#include "tst_JMainWindowBde.moc"
