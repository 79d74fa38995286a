/*
 * Runs the Quenby invoice window against a fake HTTP server that serves two XML bases, one of
 * councils and one of tickets, built here from small tables or from DemoDonnees. Each test opens a
 * fresh window through ouvrir, which waits until reading has ended, then picks a council row or a
 * period and starts one invoice or a series. Dialog watchers registered beforehand with
 * TestSupport::surDialogue answer the date, preview, commission and VAT dialogs, and Repondeur
 * queues answers for message boxes through JDialoguesStandard. Previews are recorded as Apercu
 * values, and the PDFs written under facture/ are read back with the OutilsFacture helpers. init
 * clears the settings and the invoice folder and cleanup deletes the window, so tests share only
 * the server and the environment set up in initTestCase.
 */
#include "DemoDonnees.h"
#include "FakeHttpServer.h"
#include "JDialoguesStandard.h"
#include "JQuenby.h"
#include "MainWindow_Quenby.h"
#include "OutilsFacture.h"
#include "TestSupport.h"

#include <QCalendarWidget>
#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QSettings>
#include <QStatusBar>
#include <QTableView>
#include <QTextEdit>
#include <QToolBar>
#include <QtTest>

#include <cerrno>
#include <clocale>

#include <sys/stat.h>

using namespace OutilsFacture;

namespace {

// Column names of the council base, in the order each row of Ce gives its cells. ouverture names
// the visible model columns by indexing this list, so it must follow the column order the window's
// model keeps.
const QStringList ColonnesCe{"cle", "code", "nom", "destinataire", "email", "telephone", "adresse", "codePostal",
                             "ville"};
// The four councils. The recipients "NULL" and "null" and the addresses holding a newline, "<br
// />" and padding drive the client block checked in facture_data. "tra/002" gives the file code
// TRA_002. ce-papeterie has no ticket in Billets, so it is listed only when the chosen period
// holds no ticket at all.
const QList<QStringList> Ce{
    {"ce-hetres", "het001", "CE Clinique des Hêtres", "Mme Zoé Dupré", "ce@hetres.example", "04",
     "1 rue\n des Écoles<br />Bâtiment B", "69003", "Lyon"},
    {"cse-transports", "tra/002", "CSE Transports", "NULL", "cse@transports.example", "04",
     "  2 place du Marché\nEntrée C ", "42000", "Saint-Étienne"},
    {"amicale-mairie", "mai003", "Amicale Mairie", "null", "amicale@mairie.example", "04", "3 allée des Lilas",
     "38000", "Grenoble"},
    {"ce-papeterie", "pap005", "CE Papeterie", "NULL", "ce@papeterie.example", "04", "5 rue de la Gare", "73000",
     "Chambéry"},
};

// Fourteen columns of the ticket base. baseBillets fills only id, ce, caddie, prix, order_id and
// date_vente with meaningful values; every other cell gets a filler.
const QStringList ColonnesBillets{"id", "ce", "caddie", "c3", "c4", "prix", "order_id", "c7", "customer_email",
                                  "actif", "c10", "c11", "derniere_utilisation", "date_vente"};

// One ticket row as the tests describe it; baseBillets turns a list of these into the ticket base.
struct Billet
{
    // Matched against the council key with its letter case, so "CE-HETRES" belongs to no council.
    QString ce;
    int adultes;      // at 10.00 each
    QString centimes; // as the base holds it
    // The order id that the preview's order table and the failure reports show.
    QString commande;
    QString vente;    // seconds since 1970, as the base holds it
    QString caddie = QString(); // the order's PHP text, when not made from `adultes`
};

// Local noon of the given day, as seconds since 1970 in text, the form the base holds.
QString vente(int annee, int mois, int jour)
{
    return QString::number(QDateTime(QDate(annee, mois, jour), QTime(12, 0)).toSecsSinceEpoch());
}

// Totals per council: ce-hetres has A-1 (2 adults, 20.00) and A-2 (1 adult, 10.00), and
// cse-transports has B-1 (3 adults, 30.00). March 2013 keeps A-1, B-1 and X-1, so three ticket
// rows but only two councils; 10 April keeps only A-2.
const QList<Billet> Billets{
    {"ce-hetres", 2, "2000", "A-1", vente(2013, 3, 5)},
    {"ce-hetres", 1, "1000", "A-2", vente(2013, 4, 10)},
    {"cse-transports", 3, "3000", "B-1", vente(2013, 3, 20)},
    // Another letter case: no council has this key.
    {"CE-HETRES", 1, "1000", "X-1", vente(2013, 3, 6)},
};

// Serializes the council rows through TestSupport::baseXml, whose callback gives cell c of row l.
// Callers add rows to a copy of Ce to test further councils.
QByteArray baseCe(const QList<QStringList>& ce = Ce)
{
    return TestSupport::baseXml(ce.size(), ColonnesCe, [&ce](int l, int c) { return ce.at(l).at(c); });
}

QByteArray baseBillets(const QList<Billet>& billets)
{
    // Row l gets the id l + 1, so ids follow the list order.
    return TestSupport::baseXml(billets.size(), ColonnesBillets, [&billets](int l, int c) -> QString {
        const Billet& b = billets.at(l);
        switch (c) {
        case 0: return QString::number(l + 1);
        case 1: return b.ce;
        // A given caddie text is used as it stands; otherwise commande serializes one Ligne
        // carrying b.adultes, which is how the adult count reaches the order text the window
        // parses.
        case 2: return b.caddie.isEmpty() ? commande({Ligne{"VOVEZUVOR", "journee", b.adultes, 0, 0, 10, 0, 0}}) : b.caddie;
        case 5: return b.centimes;
        case 6: return b.commande;
        case 13: return b.vente;
        // Columns the tests do not read get "x".
        default: return QStringLiteral("x");
        }
    });
}

// Council base of the demo data with its default row count, paired with DemoDonnees::baseBilletsCe
// in the demo tests.
QByteArray baseCeDemo()
{
    return DemoDonnees::baseCe(DemoDonnees::LignesParDefaut);
}

// Two-digit month, a hyphen and four-digit year of today. Every invoice number and file name ends
// with it, so the expectations follow the day the tests run.
QString mois()
{
    return QDate::currentDate().toString(QStringLiteral("MM-yyyy"));
}

// Answers the coming message boxes in turn ("" presses Escape) and notes what each asked.
class Repondeur
{
public:
    // Clears any answers and recorded requests left from before, then queues one answer per string
    // in order. The first message box the window shows takes the first answer, and an empty string
    // queues Escape instead of a button.
    explicit Repondeur(const QStringList& reponses)
    {
        JDialoguesStandard::reinitialiser();
        for (const QString& r : reponses)
            JDialoguesStandard::repondreMessage(r.isEmpty() ? JDialoguesStandard::Reponse::echap()
                                                            : JDialoguesStandard::Reponse(r));
    }
    // Clearing again keeps unused answers and recorded requests from reaching the next test.
    ~Repondeur() { JDialoguesStandard::reinitialiser(); }

    // Each box as "title|text|default button", followed by a line of its own when its
    // parent is not the one given.
    static QStringList questions(const QWidget* parent)
    {
        QStringList l;
        for (const JDialoguesStandard::Demande& d : JDialoguesStandard::demandes()) {
            const JDialoguesStandard::Message& m = d.message;
            // The default button's text only when its index falls inside the button list;
            // otherwise the field stays empty. This is why the report expected in valeursInvalides
            // ends with "|".
            const QString parDefaut = m.parDefaut >= 0 && m.parDefaut < m.boutons.size() ? m.boutons.at(m.parDefaut).texte
                                                                                        : QString();
            l << QStringList{m.titre, m.texte, parDefaut}.join(QLatin1Char('|'));
            // An extra entry for a box parented elsewhere, so a comparison with the expected list
            // fails instead of passing quietly.
            if (d.parent != parent)
                l << QStringLiteral("(another parent)");
        }
        return l;
    }
};

// What one invoice preview showed.
struct Apercu
{
    // The text after "Facture N°" up to the end of that line, for example "CE-HET001-" followed by
    // mois().
    QString titre;
    QStringList commandes; // order ids of the order table
    QList<QStringList> details; // its rows
    QStringList totaux;    // the rows of the recapitulation after the parks, as "label=value"
};

} // namespace

// The invoice window against the fake server: the two bases, the period and the councils
// it keeps, the context menu, the settings, and the invoices written to facture/.
class tst_MainWindow_Quenby : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void ouverture();
    void baseBilletsTronquee();
    void periode_data();
    void periode();
    void menuContextuel();
    void facture_data();
    void facture();
    void toutesLesFactures();
    void commission_data();
    void commission();
    void reglagesTva();
    void ecritureImpossible_data();
    void ecritureImpossible();
    void serieAvecEchecs();
    void fermetureDuranteApercu();
    void textesDuServeur();
    void remplacement_data();
    void remplacement();
    void remplacementEnSerie_data();
    void remplacementEnSerie();
    void numeroEnDouble();
    void statuts();
    void valeursInvalides_data();
    void valeursInvalides();
    void demoFactures_data();
    void demoFactures();
    void serieOnzeExistantes();

public slots:
    // Registered in initTestCase as the handler for file URLs, so opening the invoice folder is
    // recorded here instead of starting a viewer; tests read urls to know whether the folder was
    // shown.
    void ouvrirUrl(const QUrl& url) { urls << url; }

private:
    // Routes both bases, starts a window and waits for it to finish reading. The council base
    // defaults to Ce.
    MainWindow_Quenby* ouvrir(const QByteArray& billets, const QByteArray& ce = baseCe());
    QStringList cesListes() const;
    // The council table is the only QTableView without an object name; null when none is found.
    QTableView* tableCe() const
    {
        for (QTableView* t : fenetre->findChildren<QTableView*>()) {
            if (t->objectName().isEmpty())
                return t;
        }
        return nullptr;
    }
    // The first label of the status bar: its text tells the outcome and its style sheet turns red
    // on failure.
    QLabel* etat() const { return fenetre->statusBar()->findChild<QLabel*>(); }
    // Finds an action by its object name; null when the window has none of that name.
    QAction* action(const char* nom) const { return fenetre->findChild<QAction*>(QLatin1String(nom)); }
    void choisirPeriode(bool accepter, const QDate& debut = {}, const QDate& fin = {});
    // Answers the coming previews in turn, accepted or not, and notes what each showed.
    void repondreApercus(const QList<bool>& reponses);
    // Path of a council's invoice for this month, taking the code in the form the file name uses,
    // for example "TRA_002".
    QString fichierFacture(const QString& code) const
    {
        return env.chemin(QStringLiteral("facture/CE-%1-%2.pdf").arg(code, mois()));
    }

    // Holds the test's working folder and configuration, where the bases, settings and invoices
    // all live.
    TestSupport::Environnement env;
    FakeHttpServer serveur;
    // A QPointer becomes null once the window is deleted, which fermetureDuranteApercu relies on
    // and which lets cleanup delete it without harm.
    QPointer<MainWindow_Quenby> fenetre;
    QList<QUrl> urls;
    QList<Apercu> apercus;
};

// Starts the server, points the configuration at it and names a company town for the invoices'
// "Testville, le ..." line. Settings are redirected under the environment so the tests never touch
// the user's own. The umask of 022 leaves new files readable but not writable by group and others,
// which facture checks.
void tst_MainWindow_Quenby::initTestCase()
{
    // The server must listen before its host can be handed to the configuration.
    QVERIFY(serveur.ecouter());
    env.definirHote(serveur.hote());
    env.definir(JConfiguration::Cle::EntrepriseVille, QStringLiteral("Testville"));
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, env.chemin(QStringLiteral("reglages")));
    // Calls to QDesktopServices::openUrl with a file URL now land in ouvrirUrl.
    QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "ouvrirUrl");
    ::umask(022);
}

void tst_MainWindow_Quenby::init()
{
    // The VAT and commission settings start empty, as on first use, unless a test writes them.
    QSettings(QStringLiteral("tva"), QStringLiteral("Quenby")).clear();
    QSettings(QStringLiteral("commission"), QStringLiteral("Quenby")).clear();
    // removeRecursively does nothing on a plain file, so the QFile::remove that follows deletes
    // the file that ecritureImpossible and statuts put where the folder should be.
    QDir(env.chemin(QStringLiteral("facture"))).removeRecursively();
    QFile::remove(env.chemin(QStringLiteral("facture")));
    urls.clear();
    apercus.clear();
}

void tst_MainWindow_Quenby::cleanup()
{
    // Deleting a null QPointer does nothing, so a window that already deleted itself is fine.
    delete fenetre;
}

MainWindow_Quenby* tst_MainWindow_Quenby::ouvrir(const QByteArray& billets, const QByteArray& ce)
{
    // Each test routes its own bases, replacing any routes set by the test before.
    serveur.route("/bde/vuvadoz.xml", TestSupport::reponseRobot(ce));
    serveur.route("/bde/redazudedevur.xml", TestSupport::reponseRobot(billets));
    // Removes any file left at these paths by an earlier test before the window starts reading.
    QFile::remove(env.chemin(QStringLiteral("bde/vuvadoz.xml")));
    QFile::remove(env.chemin(QStringLiteral("bde/redazudedevur.xml")));
    fenetre = new MainWindow_Quenby;
    fenetre->show();
    QMenu* outils = fenetre->findChild<QMenu*>(QStringLiteral("menuOutils"));
    // The tools menu turns enabled once reading ends; waiting up to 20 seconds. A timeout only
    // warns with the status text, and the test then fails on its own checks.
    if (!QTest::qWaitFor([outils]() { return outils->isEnabled(); }, 20000))
        qWarning() << "tickets not read:" << etat()->text();
    return fenetre;
}

// The key column of every listed council, in view order.
QStringList tst_MainWindow_Quenby::cesListes() const
{
    QStringList cles;
    const QAbstractItemModel* m = tableCe()->model();
    for (int r = 0; r < m->rowCount(); ++r)
        cles << m->index(r, 0).data().toString();
    return cles;
}

// The date dialog is modal, so its watcher must be registered before the action opens it;
// rejecting leaves the period unchanged.
void tst_MainWindow_Quenby::choisirPeriode(bool accepter, const QDate& debut, const QDate& fin)
{
    TestSupport::surDialogue("JDialogDate", [=](QWidget* w) {
        auto* dialogue = static_cast<QDialog*>(w);
        if (!accepter) {
            dialogue->reject();
            return;
        }
        auto* calendrierDebut = w->findChild<QCalendarWidget*>(QStringLiteral("calendarWidget_Debut"));
        // Sets each date and also emits clicked, as a user's click on the calendar would.
        calendrierDebut->setSelectedDate(debut);
        emit calendrierDebut->clicked(debut);
        auto* calendrierFin = w->findChild<QCalendarWidget*>(QStringLiteral("calendarWidget_Fin"));
        calendrierFin->setSelectedDate(fin);
        emit calendrierFin->clicked(fin);
        dialogue->accept();
    });
    action("actionS_lection_des_dates")->trigger();
}

// Registers one watcher for the next preview only. Each watcher records what it saw and registers
// the watcher for the following preview before clicking, because accepting a preview in a series
// can open the next one at once. An empty list leaves no watcher behind.
void tst_MainWindow_Quenby::repondreApercus(const QList<bool>& reponses)
{
    if (reponses.isEmpty())
        return;
    TestSupport::surDialogue("JQuenby", [this, reponses](QWidget* w) {
        Apercu apercu;
        const QString html = w->findChild<QTextEdit*>(QStringLiteral("textEdit"))->toHtml();
        QTextDocument document;
        document.setHtml(html);
        // The invoice number is read from the plain text, after "Facture N°" up to the end of its
        // line.
        apercu.titre = document.toPlainText().section(QStringLiteral("Facture N°"), 1, 1).section('\n', 0, 0);
        // tables returns each HTML table as rows of cells: table 1 is the order table, whose
        // header row mid(1) drops, and cell 2 of each row is the order id.
        const QList<QList<QStringList>> t = tables(html);
        apercu.details = t.value(1).mid(1);
        for (const QStringList& ligne : apercu.details)
            apercu.commandes << ligne.value(2);
        // In table 0 only two-cell rows without a colon are totals, for example "Montant total
        // TTC=10.00 €"; rows whose label holds a colon are skipped.
        for (const QStringList& ligne : t.value(0)) {
            if (ligne.size() == 2 && !ligne.at(0).contains(QLatin1Char(':')))
                apercu.totaux << ligne.join(QLatin1Char('='));
        }
        apercus << apercu;
        repondreApercus(reponses.mid(1));
        // OK accepts the preview and Cancel refuses it.
        w->findChild<QDialogButtonBox*>()->button(reponses.first() ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel)
            ->click();
    });
}

// Four tickets read, the council columns shown, and before any period only the single invoices are
// offered.
void tst_MainWindow_Quenby::ouverture()
{
    ouvrir(baseBillets(Billets));
    // The number ending the status is the count of tickets read.
    QCOMPARE(etat()->text(), QStringLiteral("Lecture de la base terminée 4"));
    QCOMPARE(fenetre->windowTitle(), QStringLiteral("Gestion des factures Ce"));
    // The last item of the menu bar shows the module's version.
    QCOMPARE(fenetre->menuBar()->actions().last()->text(), QStringLiteral("1.0.0.2"));
    // The date dialog's icon, found and not only named.
    QVERIFY(!action("actionS_lection_des_dates")->icon().availableSizes().isEmpty());

    // Collects the names of the council columns left visible.
    QStringList visibles;
    for (int c = 0; c < tableCe()->model()->columnCount(); ++c) {
        if (!tableCe()->isColumnHidden(c))
            visibles << ColonnesCe.at(c);
    }
    QCOMPARE(visibles, (QStringList{"cle", "code", "destinataire"}));
    auto* billets = fenetre->findChild<QTableView*>(QStringLiteral("tableView_billets"));
    // All four tickets are listed, including X-1, whose key matches no council.
    QCOMPARE(billets->model()->rowCount(), 4);
    QVERIFY(billets->isColumnHidden(0));
    QVERIFY(!billets->isColumnHidden(1));

    // Before any period: every ticket counts, only councils with a ticket are listed, and
    // only the single invoices of the context menu can be made.
    QCOMPARE(cesListes(), (QStringList{"ce-hetres", "cse-transports"}));
    QVERIFY(fenetre->findChild<QToolBar*>(QStringLiteral("mainToolBar"))->isEnabled());
    QVERIFY(!action("actionCr_er_les_factures")->isEnabled());
    QVERIFY(action("actionS_lection_des_dates")->isEnabled());
}

// A ticket base cut inside its last record: the error shows in red and the complete records are
// kept.
void tst_MainWindow_Quenby::baseBilletsTronquee()
{
    QByteArray base = baseBillets(Billets);
    // Cuts from the last "<donnee>" to the end, dropping the fourth record and the closing tags,
    // so three rows remain.
    base.chop(base.size() - base.lastIndexOf("<donnee>"));
    ouvrir(base);
    QVERIFY(etat()->text().startsWith(QStringLiteral("Fichier Xml invalide")));
    QCOMPARE(etat()->styleSheet(), QStringLiteral("color:red;font-weight:bold;"));
    QCOMPARE(fenetre->findChild<QTableView*>(QStringLiteral("tableView_billets"))->model()->rowCount(), 3);
}

// Each row gives the dialog's answer, the period, the expected ticket count and the listed
// councils.
void tst_MainWindow_Quenby::periode_data()
{
    QTest::addColumn<bool>("accepter");
    QTest::addColumn<QDate>("debut");
    QTest::addColumn<QDate>("fin");
    QTest::addColumn<int>("billets");
    QTest::addColumn<QStringList>("ces");

    // A cancelled dialog keeps all four tickets and the status of the first reading.
    QTest::newRow("annulée") << false << QDate() << QDate() << 4 << QStringList{"ce-hetres", "cse-transports"};
    // March keeps A-1, B-1 and X-1; X-1 lists no council.
    QTest::newRow("mars") << true << QDate(2013, 3, 1) << QDate(2013, 3, 31) << 3
                          << QStringList{"ce-hetres", "cse-transports"};
    // 10 April keeps only A-2.
    QTest::newRow("un jour") << true << QDate(2013, 4, 10) << QDate(2013, 4, 10) << 1 << QStringList{"ce-hetres"};
    // No ticket: no key, so every council is listed, and nothing to invoice in bulk.
    QTest::newRow("sans billet") << true << QDate(2012, 1, 1) << QDate(2012, 12, 31) << 0
                                 << QStringList{"ce-hetres", "cse-transports", "amicale-mairie", "ce-papeterie"};
}

// Picks a period, then checks the ticket rows, the listed councils, the bulk action and the
// status.
void tst_MainWindow_Quenby::periode()
{
    QFETCH(bool, accepter);
    QFETCH(QDate, debut);
    QFETCH(QDate, fin);
    QFETCH(int, billets);
    QFETCH(QStringList, ces);

    ouvrir(baseBillets(Billets));
    choisirPeriode(accepter, debut, fin);
    auto* table = fenetre->findChild<QTableView*>(QStringLiteral("tableView_billets"));
    QCOMPARE(table->model()->rowCount(), billets);
    QCOMPARE(cesListes(), ces);
    // The bulk invoice action is enabled only when the period holds at least one ticket.
    QCOMPARE(action("actionCr_er_les_factures")->isEnabled(), billets > 0);
    const QString format = QStringLiteral("dd MMM yyyy");
    // The status shows both dates in the system locale as "dd MMM yyyy"; a cancelled dialog leaves
    // the reading status.
    QCOMPARE(etat()->text(), accepter ? QStringLiteral("Filtrage des CE par date de billets vendus: du %1 au %2")
                                            .arg(QLocale::system().toString(debut, format),
                                                 QLocale::system().toString(fin, format))
                                      : QStringLiteral("Lecture de la base terminée 4"));

    // Sorting the tickets changes no council.
    table->sortByColumn(6, Qt::DescendingOrder);
    // Recomputing the council list after the tickets are sorted must give the same list, so the
    // list does not depend on ticket order.
    fenetre->filtreCe();
    QCOMPARE(cesListes(), ces);
}

// The context menu of the council table opens only on a current row and offers the two
// single-invoice entries.
void tst_MainWindow_Quenby::menuContextuel()
{
    ouvrir(baseBillets(Billets));
    bool ouvert = false;
    QStringList entrees;
    // Records every entry of the menu, then closes it so the emit below returns.
    const auto relever = [&](QWidget* w) {
        ouvert = true;
        for (QAction* a : w->actions())
            entrees << a->text();
        w->close();
    };

    // No current row: no menu.
    {
        // The watch is tied to this object, so it ends with this scope and cannot catch the menu
        // opened afterwards.
        QObject verification; // the watch ends with it
        TestSupport::surDialogue("QMenu", relever, 300, &verification);
        emit tableCe()->customContextMenuRequested(QPoint(5, 5));
        // Leaves time for a menu to appear before concluding that none did.
        QTest::qWait(400);
        QVERIFY(!ouvert);
    }

    // Row 1 is cse-transports.
    tableCe()->setCurrentIndex(tableCe()->model()->index(1, 0));
    TestSupport::surDialogue("QMenu", relever);
    emit tableCe()->customContextMenuRequested(QPoint(5, 5));
    QVERIFY(ouvert);
    QCOMPARE(entrees, (QStringList{"Creer une facture", "Creer une facture avec commission"}));
    // Opening the menu shows no file.
    QVERIFY(urls.isEmpty());
}

// Each row gives the council row, the answer to the preview, the file code, the expected order ids
// and the client lines.
void tst_MainWindow_Quenby::facture_data()
{
    QTest::addColumn<int>("ligne");
    QTest::addColumn<bool>("accepter");
    QTest::addColumn<QString>("fichier");
    QTest::addColumn<QStringList>("commandes");
    QTest::addColumn<QStringList>("client");

    // No period chosen: every ticket of the council, in the tickets' order.
    QTest::newRow("destinataire et <br />")
        << 0 << true << "HET001" << QStringList{"A-1", "A-2"}
        << QStringList{"MME ZOÉ DUPRÉ", "1 rue des Écoles", "Bâtiment B", "69003 Lyon"};
    // A code holding "/" does not leave facture/, and the number printed is the file's.
    QTest::newRow("NULL, lignes de la base") << 1 << true << "TRA_002" << QStringList{"B-1"}
                                             << QStringList{"2 place du Marché", "Entrée C", "42000 Saint-Étienne"};
    // The lower-case "null" recipient is printed as "NULL", while the "NULL" of row 1 leaves no
    // line at all.
    QTest::newRow("null") << 2 << true << "MAI003" << QStringList{"C-1"}
                          << QStringList{"NULL", "3 allée des Lilas", "38000 Grenoble"};
    // A refused preview writes no file and opens no folder.
    QTest::newRow("refusée") << 0 << false << "HET001" << QStringList{"A-1", "A-2"} << QStringList();
}

// Makes one council's invoice from the context menu's slot, then checks the preview and the
// written PDF.
void tst_MainWindow_Quenby::facture()
{
    QFETCH(int, ligne);
    QFETCH(bool, accepter);
    QFETCH(QString, fichier);
    QFETCH(QStringList, commandes);
    QFETCH(QStringList, client);

    // A sale without a time and a price that is no number: kept, at 1970 and 0.00.
    QList<Billet> billets = Billets;
    // C-1 gets the price "abc" and an empty sale time, which keeps amicale-mairie listed with one
    // ticket.
    billets << Billet{"amicale-mairie", 1, "abc", "C-1", ""};
    ouvrir(baseBillets(billets));
    // amicale-mairie now appears, since it has a ticket.
    QCOMPARE(cesListes(), (QStringList{"ce-hetres", "cse-transports", "amicale-mairie"}));

    tableCe()->setCurrentIndex(tableCe()->model()->index(ligne, 0));
    repondreApercus({accepter});
    // The slot is private and is called by name; on the same thread invokeMethod calls it
    // directly, so the preview and the writing end before it returns.
    QMetaObject::invokeMethod(fenetre, "_fabriqueFactureSelectedCe");
    QCOMPARE(apercus.size(), 1);
    QCOMPARE(apercus.first().titre, QStringLiteral("CE-%1-%2").arg(fichier, mois()));
    QCOMPARE(apercus.first().commandes, commandes);
    // C-1's row shows the date of second 0 in the system locale and 0.00 €.
    if (ligne == 2) {
        const QStringList c1 = apercus.first().details.first();
        QCOMPARE(c1.first(), QLocale::system().toString(QDateTime::fromSecsSinceEpoch(0).date(), QStringLiteral("dd MMM yyyy")));
        QCOMPARE(c1.last(), QStringLiteral("0.00 €"));
    }

    const QString chemin = fichierFacture(fichier);
    QCOMPARE(QFile::exists(chemin), accepter);
    // Exactly one file, or none when refused, so nothing else is written under facture/.
    QCOMPARE(QDir(env.chemin(QStringLiteral("facture"))).entryList(QDir::Files).size(), accepter ? 1 : 0);
    if (!accepter) {
        QVERIFY(urls.isEmpty());
        return;
    }
    // The folder is shown once, as a URL ending with "/".
    QCOMPARE(urls, QList<QUrl>{QUrl::fromLocalFile(env.chemin(QStringLiteral("facture")) + QLatin1Char('/'))});
    // Readable by those who share the folder, as any new file under the umask; titled.
    const QFile::Permissions lecture = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther;
    // Masking with the group and other write bits as well: the umask of 022 gives rw-r--r--, which
    // must equal the read set exactly.
    QCOMPARE(QFile::permissions(fichierFacture(fichier)) & (lecture | QFile::WriteGroup | QFile::WriteOther), lecture);
    // pdfinfo must report the invoice number as the document title.
    QVERIFY(executer(QStringLiteral("pdfinfo"), {fichierFacture(fichier)})
                .contains(QRegularExpression(QStringLiteral("^Title:\\s+CE-%1-%2$").arg(fichier, mois()),
                                             QRegularExpression::MultilineOption)));

    // Finds the first client line on page 1, then expects the rest to follow on consecutive lines.
    const QStringList page = textePage(chemin, 1);
    const int debut = page.indexOf(client.first());
    QVERIFY2(debut >= 0, qPrintable(page.join('|')));
    QCOMPARE(page.mid(debut, client.size()), client);
    // The town and today's date in the system locale head the letter.
    QVERIFY(page.contains(QStringLiteral("Testville, le %1")
                              .arg(QLocale::system().toString(QDate::currentDate(), QStringLiteral("dd MMMM yyyy")))));
    // Without a period the subtitle keeps both dates empty.
    QVERIFY(page.contains(QStringLiteral("Billetterie vendue du au :")));
}

// A March series: the refused preview writes nothing and the series goes on to the next council.
void tst_MainWindow_Quenby::toutesLesFactures()
{
    ouvrir(baseBillets(Billets));
    choisirPeriode(true, QDate(2013, 3, 1), QDate(2013, 3, 31));
    QVERIFY(action("actionCr_er_les_factures")->isEnabled());

    // The first preview refused, the next council still comes.
    repondreApercus({false, true});
    // Previews come in council order, ce-hetres (A-1 only, since A-2 is in April) then
    // cse-transports.
    action("actionCr_er_les_factures")->trigger();
    QCOMPARE(apercus.size(), 2);
    QCOMPARE(apercus.at(0).titre, QStringLiteral("CE-HET001-%1").arg(mois()));
    QCOMPARE(apercus.at(0).commandes, QStringList{"A-1"});
    QCOMPARE(apercus.at(1).commandes, QStringList{"B-1"});
    QVERIFY(!QFile::exists(fichierFacture(QStringLiteral("HET001"))));
    QVERIFY(QFile::exists(fichierFacture(QStringLiteral("TRA_002"))));
    // The folder is shown once, for the single invoice written.
    QCOMPARE(urls.size(), 1);

    // The subtitle uses full month names, unlike the status bar.
    const QString format = QStringLiteral("dd MMMM yyyy");
    // The subtitle may wrap.
    QVERIFY(textePage(fichierFacture(QStringLiteral("TRA_002")), 1)
                .join(QLatin1Char(' '))
                .contains(QStringLiteral("Billetterie vendue du %1 au %2:")
                              .arg(QLocale::system().toString(QDate(2013, 3, 1), format),
                                   QLocale::system().toString(QDate(2013, 3, 31), format))));
}

// Each row gives the stored percentage, whether the dialog is accepted, the value typed into it
// and the discount row expected.
void tst_MainWindow_Quenby::commission_data()
{
    QTest::addColumn<QVariant>("stockee");
    QTest::addColumn<bool>("accepter");
    QTest::addColumn<double>("saisie");
    QTest::addColumn<QString>("remise"); // the discount row, empty: none

    // Nothing stored and the dialog cancelled: the preview still comes, without a discount row.
    QTest::newRow("premier usage, annulé") << QVariant() << false << 0.0 << QString();
    // Cancelled with 12.5 stored: the stored rate applies, and 12.5 % of 30.00 is 3.75.
    QTest::newRow("stockée, annulé") << QVariant(12.5) << false << 0.0
                                     << QStringLiteral("Remise de la commission à 12.50 %=-3.75 €");
    // Beyond what the dialog allows: its default.
    QTest::newRow("stockée hors bornes, annulé") << QVariant(150) << false << 0.0 << QString();
    // Typing 5 and accepting: 5 % of 30.00 gives -1.50 €.
    QTest::newRow("saisie acceptée") << QVariant(12.5) << true << 5.0
                                     << QStringLiteral("Remise de la commission à 5.00 %=-1.50 €");
}

// The commission dialog shows the stored rate, the preview applies it, and only an accepted dialog
// stores a new one.
void tst_MainWindow_Quenby::commission()
{
    QFETCH(QVariant, stockee);
    QFETCH(bool, accepter);
    QFETCH(double, saisie);
    QFETCH(QString, remise);

    if (stockee.isValid())
        QSettings(QStringLiteral("commission"), QStringLiteral("Quenby")).setValue(QStringLiteral("pourcentage"), stockee);
    ouvrir(baseBillets(Billets));
    tableCe()->setCurrentIndex(tableCe()->model()->index(1, 0)); // 30.00 of tickets

    double montre = -1;
    // Records the value shown, types the new one and registers the preview's watcher before
    // closing, since the preview follows the dialog.
    TestSupport::surDialogue("JDialogChoixCommission", [&](QWidget* w) {
        auto* champ = w->findChild<QDoubleSpinBox*>(QStringLiteral("commissionDoubleSpinBox"));
        montre = champ->value();
        champ->setValue(saisie);
        repondreApercus({false});
        static_cast<QDialog*>(w)->done(accepter ? QDialog::Accepted : QDialog::Rejected);
    });
    QMetaObject::invokeMethod(fenetre, "_fabriqueFactureCommissionSelectedCe");
    // A stored value shows only when valid and below 100; otherwise the field shows 0.
    QCOMPARE(montre, stockee.isValid() && stockee.toDouble() < 100 ? stockee.toDouble() : 0.0);
    QCOMPARE(apercus.size(), 1);
    const QStringList remises = apercus.first().totaux.filter(QStringLiteral("Remise"));
    QCOMPARE(remises, remise.isEmpty() ? QStringList() : QStringList{remise});
    // Accepting stores the typed value; cancelling leaves the setting as it was, or absent, read
    // here as -1.
    const QVariant apres = QSettings(QStringLiteral("commission"), QStringLiteral("Quenby")).value(QStringLiteral("pourcentage"));
    QCOMPARE(apres.isValid() ? apres.toDouble() : -1.0,
             accepter ? saisie : (stockee.isValid() ? stockee.toDouble() : -1.0));
}

// The VAT dialog's defaults, bounds and storing, and how the invoice reads the stored rates.
void tst_MainWindow_Quenby::reglagesTva()
{
    ouvrir(baseBillets(Billets));
    QSettings tva(QStringLiteral("tva"), QStringLiteral("Quenby"));

    // First use: the defaults show; cancel writes nothing.
    QStringList montres;
    // Records the two fields' texts as "normal/reduced" and returns the fields for further checks.
    const auto lire = [&](QWidget* w) {
        auto* normal = w->findChild<QDoubleSpinBox*>(QStringLiteral("tauxDeTVANormalDoubleSpinBox"));
        auto* reduit = w->findChild<QDoubleSpinBox*>(QStringLiteral("tauxDeTVARDuitDoubleSpinBox"));
        montres << normal->text() + QLatin1Char('/') + reduit->text();
        return qMakePair(normal, reduit);
    };
    TestSupport::surDialogue("JDialogChoixTva", [&](QWidget* w) {
        lire(w);
        static_cast<QDialog*>(w)->reject();
    });
    action("actionModifier_les_Taux_TVA")->trigger();
    tva.sync();
    // Cancelling on first use writes no key.
    QVERIFY(tva.allKeys().isEmpty());

    // Accepted untouched: both keys written. Out-of-range input is held to the bounds.
    TestSupport::surDialogue("JDialogChoixTva", [&](QWidget* w) {
        const auto champs = lire(w);
        // The normal rate field accepts 0 to 99.99 with two decimals.
        QCOMPARE(champs.first->maximum(), 99.99);
        QCOMPARE(champs.first->minimum(), 0.0);
        QCOMPARE(champs.first->decimals(), 2);
        static_cast<QDialog*>(w)->accept();
    });
    action("actionModifier_les_Taux_TVA")->trigger();
    tva.sync();
    // Accepting untouched stores both defaults, 19.6 and 7.
    QCOMPARE(tva.value(QStringLiteral("normal")).toDouble(), 19.6);
    QCOMPARE(tva.value(QStringLiteral("reduite")).toDouble(), 7.0);

    // A hand-edited value that the dialog would not allow, a number or not, reads as the
    // default, and the invoice uses it.
    tva.setValue(QStringLiteral("reduite"), QStringLiteral("sept"));
    // A negative normal rate and a reduced rate that is not a number, as a hand edit might leave
    // them.
    tva.setValue(QStringLiteral("normal"), -100);
    tva.sync();
    // The third opening shows the defaults again despite the invalid stored values.
    TestSupport::surDialogue("JDialogChoixTva", [&](QWidget* w) {
        lire(w);
        static_cast<QDialog*>(w)->reject();
    });
    action("actionModifier_les_Taux_TVA")->trigger();
    // The fields show locale-formatted numbers with two decimals and " %".
    const QString normal = QLocale().toString(19.6, 'f', 2) + QStringLiteral(" %");
    const QString reduit = QLocale().toString(7.0, 'f', 2) + QStringLiteral(" %");
    // All three openings showed the same defaults.
    QCOMPARE(montres, (QStringList{normal + '/' + reduit, normal + '/' + reduit, normal + '/' + reduit}));

    tableCe()->setCurrentIndex(tableCe()->model()->index(1, 0));
    repondreApercus({false});
    QMetaObject::invokeMethod(fenetre, "_fabriqueFactureSelectedCe");
    // The tax rows that follow the first total: on cse-transports' 30.00, the reduced rate gives
    // 30.00 × 7 / 107 ≈ 1.96, and the normal rate 0.00.
    QCOMPARE(apercus.value(0).totaux.mid(1, 2), (QStringList{"TVA à 19.60%=0.00 €", "TVA à 7.00%=1.96 €"}));
}

void tst_MainWindow_Quenby::ecritureImpossible_data()
{
    QTest::addColumn<bool>("disquePlein"); // else a file stands where the folder should be
    QTest::newRow("dossier impossible") << false;
    QTest::newRow("disque plein") << true;
}

// Writing fails in the chosen way; the cause appears in the system's words in a message box and in
// red in the status bar.
void tst_MainWindow_Quenby::ecritureImpossible()
{
    QFETCH(bool, disquePlein);

    // The cause in the system's words, and what became of the invoice already there.
    const QString numero = QStringLiteral("CE-TRA_002-") + mois();
    const QString fichier = fichierFacture(QStringLiteral("TRA_002"));
    if (disquePlein)
        QVERIFY(env.ecrireFichier(QStringLiteral("facture/%1.pdf").arg(numero), "ancienne facture"));
    else
        QVERIFY(env.ecrireFichier(QStringLiteral("facture"), "un fichier, pas un dossier"));
    ouvrir(baseBillets(Billets));
    tableCe()->setCurrentIndex(tableCe()->model()->index(1, 0));
    repondreApercus({true});
    // With an old invoice present, the first box asks whether to replace it and "Remplacer"
    // answers; "OK" closes the error box.
    Repondeur repondeur(disquePlein ? QStringList{"Remplacer", "OK"} : QStringList{"OK"});
    {
        // Limits the size of files written to 2048 bytes while the invoice is made, so the PDF
        // cannot be written and fails with EFBIG; the limit ends with this scope.
        const TestSupport::LimiteTailleFichiers limite(disquePlein ? 2048 : RLIM_INFINITY);
        QMetaObject::invokeMethod(fenetre, "_fabriqueFactureSelectedCe");
    }
    QCOMPARE(apercus.size(), 1);
    QVERIFY(urls.isEmpty());

    // EFBIG for the size limit, ENOTDIR for a file standing where the folder should be.
    const QString cause = qt_error_string(disquePlein ? EFBIG : ENOTDIR);
    const QList<JDialoguesStandard::Demande> demandes = JDialoguesStandard::demandes();
    QVERIFY(!demandes.isEmpty());
    const JDialoguesStandard::Message& message = demandes.last().message;
    QCOMPARE(message.titre, QStringLiteral("Facture non écrite"));
    // The box gives the invoice number and the cause; its informative text tells whether an
    // earlier file remains.
    QCOMPARE(message.texte, QStringLiteral("Impossible d'écrire la facture %1 : %2.").arg(numero, cause));
    QCOMPARE(message.texteInformatif,
             disquePlein ? QStringLiteral("La facture %1 déjà présente dans le dossier des factures a été conservée.")
                               .arg(numero)
                         : QStringLiteral("Aucun fichier n'a été écrit."));
    QCOMPARE(etat()->text(), QStringLiteral("Facture %1 non écrite : %2.").arg(numero, cause));
    QCOMPARE(etat()->styleSheet(), QStringLiteral("color:red;font-weight:bold;"));
    // The old file is kept and, with hidden files listed too, nothing else is left in the folder.
    if (disquePlein) {
        QCOMPARE(TestSupport::lignesFichier(fichier), QStringList{"ancienne facture"});
        QCOMPARE(QDir(env.chemin(QStringLiteral("facture"))).entryList(QDir::Files | QDir::Hidden),
                 QStringList{numero + ".pdf"});
    }
}

void tst_MainWindow_Quenby::serieAvecEchecs()
{
    // Two councils' orders hold values no order holds, a third council's invoice cannot
    // replace the file of its number, a fourth is written: the series goes to its end,
    // and then its report tells each invoice, the failures with their council, order and
    // cause.
    QList<Billet> billets{
        {"ce-hetres", 1, "1000", "A-1", vente(2013, 3, 5)},
        {"ce-hetres", -3, "3000", "A-9", vente(2013, 3, 8)},
        {"cse-transports", 3, "3000", "B-1", vente(2013, 3, 20)},
        {"amicale-mairie", 1, "1000", "C-1", vente(2013, 3, 9)},
        // An id that looks like a placeholder is told as it is.
        {"ce-papeterie", 0, "4090", "P-9%1", vente(2013, 3, 10),
         QStringLiteral("a:1:{s:9:\"VOVEZUVOR\";a:1:{s:7:\"journee\";a:2:{s:9:\"nbrAdulte\";"
                        "i:99999999999999999999;s:4:\"PRIX\";a:1:{s:6:\"adulte\";d:40.9;}}}}")},
    };
    // A folder where the file should go: it cannot be replaced.
    QVERIFY(QDir().mkpath(fichierFacture(QStringLiteral("TRA_002"))));
    // In March: A-9 (-3 adults) spoils ce-hetres, P-9%1 spoils ce-papeterie, a folder blocks
    // TRA_002 and amicale-mairie is written.
    ouvrir(baseBillets(billets));
    choisirPeriode(true, QDate(2013, 3, 1), QDate(2013, 3, 31));
    // Only cse-transports and amicale-mairie reach a preview; the two councils with invalid orders
    // show none.
    repondreApercus({true, true});
    // "Remplacer tout" answers the series question about TRA_002, "OK" closes the report.
    Repondeur repondeur({"Remplacer tout", "OK"});
    action("actionCr_er_les_factures")->trigger();

    QCOMPARE(apercus.size(), 2);
    QVERIFY(QFile::exists(fichierFacture(QStringLiteral("MAI003"))));
    const QList<JDialoguesStandard::Demande> demandes = JDialoguesStandard::demandes();
    // Two boxes in all: the series question, then the report.
    QCOMPARE(demandes.size(), 2);
    const JDialoguesStandard::Message& bilan = demandes.last().message;
    QCOMPARE(bilan.titre, QStringLiteral("Bilan des factures"));
    const QStringList lignes = bilan.texte.split(QLatin1Char('\n'));
    // A header line and one line per failure, three here.
    QCOMPARE(lignes.size(), 4);
    QCOMPARE(lignes.at(0), QStringLiteral("3 factures sur 4 n'ont pas été faites :"));
    QCOMPARE(lignes.at(1), QStringLiteral("CE-HET001-%1 (CE ce-hetres) : non faite, la commande A-9 porte un montant ou "
                                          "un nombre invalide.").arg(mois()));
    // The middle of the TRA_002 line is the system's cause, left unchecked.
    const QString debut = QStringLiteral("CE-TRA_002-%1 (CE cse-transports) : non écrite, ").arg(mois());
    const QString fin = QStringLiteral(" ; la facture déjà présente a été conservée.");
    QVERIFY2(lignes.at(2).startsWith(debut) && lignes.at(2).endsWith(fin)
                 && lignes.at(2).size() > debut.size() + fin.size(),
             qPrintable(lignes.at(2)));
    QCOMPARE(lignes.at(3), QStringLiteral("CE-PAP005-") + mois() + QStringLiteral(" (CE ce-papeterie) : non faite, la "
                                                                      "commande P-9%1 porte un montant ou un nombre invalide."));
    QCOMPARE(bilan.texteInformatif, QStringLiteral("Faites : CE-MAI003-%1 écrite.").arg(mois()));
    // The details list every invoice in series order, the written one included.
    QCOMPARE(bilan.details.split(QLatin1Char('\n')),
             (QStringList{lignes.at(1), lignes.at(2), QStringLiteral("CE-MAI003-%1 écrite").arg(mois()), lignes.at(3)}));
    QCOMPARE(etat()->text(), QStringLiteral("Factures : 3 sur 4 non faites, voir le bilan."));
}

// Closing the module during a preview must not delete the window before the invoice is written.
void tst_MainWindow_Quenby::fermetureDuranteApercu()
{
    ouvrir(baseBillets(Billets));
    // prog_close is the signal a launcher receives when the module closes.
    QSignalSpy fermeture(fenetre.data(), &MainWindowModule::prog_close);
    tableCe()->setCurrentIndex(tableCe()->model()->index(1, 0));

    // The launcher's tray closes the module while its preview is open: the launcher
    // deletes the window later, which must wait for the invoice to be written.
    TestSupport::surDialogue("JQuenby", [this](QWidget* w) {
        // Closes and schedules the deletion while the modal preview still runs.
        fenetre->close();
        fenetre->deleteLater();
        // Clicks OK 50 ms later, from within the preview's own event loop.
        QTimer::singleShot(50, w, [w]() { w->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click(); });
    });
    QMetaObject::invokeMethod(fenetre, "_fabriqueFactureSelectedCe");
    QCOMPARE(fermeture.count(), 1);
    // The window is still alive when the call returns, so its deletion waited for the writing.
    QVERIFY(fenetre);
    QVERIFY(QFile::exists(fichierFacture(QStringLiteral("TRA_002"))));
    // The deferred deletion then takes place once events are processed.
    QTRY_VERIFY(!fenetre);
}

// Markup in codes and order ids stays text, and characters unfit for file names are replaced.
void tst_MainWindow_Quenby::textesDuServeur()
{
    // Council codes and order ids are shown as the server holds them, never as markup.
    QList<QStringList> ce = Ce;
    // Nor do characters that no file name may hold.
    ce << QStringList{"ce-piege", "a/b\\c<i>x</i>&é:|?*\"\t\x7f", "CE Piège", "NULL", "", "", "1 rue", "00000", "Ville"};
    // One ticket for the extra council, whose order id holds HTML tags.
    ouvrir(baseBillets({{"ce-piege", 1, "1000", "<b>1</b></td></table>", vente(2013, 3, 5)}}), baseCe(ce));
    QCOMPARE(cesListes(), QStringList{"ce-piege"});
    tableCe()->setCurrentIndex(tableCe()->model()->index(0, 0));
    repondreApercus({true});
    QMetaObject::invokeMethod(fenetre, "_fabriqueFactureSelectedCe");

    // Upper-cased, with each of "/", "\", "<", ">", ":", "|", "?", "*", the quote, the tab and the
    // DEL character turned into "_": "a/b\c<i>x</i>&é:|?*\"..." becomes "A_B_C_I_X__I_&É_______";
    // "&" and "é" stay.
    const QString numero = QStringLiteral("CE-A_B_C_I_X__I_&É_______-") + mois();
    QCOMPARE(apercus.size(), 1);
    QCOMPARE(apercus.first().titre, numero);
    // The order id shows as text, tags included.
    QCOMPARE(apercus.first().commandes, QStringList{"<b>1</b></td></table>"});
    QCOMPARE(apercus.first().totaux.last(), QStringLiteral("Montant total TTC=10.00 €"));
    const QString fichier = env.chemin(QStringLiteral("facture/%1.pdf").arg(numero));
    QVERIFY(QFile::exists(fichier));
    // Exactly one file, under the cleaned number.
    QCOMPARE(QDir(env.chemin(QStringLiteral("facture"))).entryList(QDir::Files), QStringList{numero + ".pdf"});
    // The title wraps after "CE-": read without joining the hyphenated lines.
    const QString texte = executer(QStringLiteral("pdftotext"), {"-raw", "-l", "1", fichier, "-"});
    // Removing the line breaks joins the wrapped title back to the number.
    QVERIFY2(QString(texte).remove('\n').contains(QStringLiteral("Facture N°") + numero), qPrintable(texte));
}

// Each row gives the answer to the "existing invoice" box and whether the old file is replaced.
void tst_MainWindow_Quenby::remplacement_data()
{
    QTest::addColumn<QString>("reponse");
    QTest::addColumn<bool>("remplace");

    QTest::newRow("conservée") << "Conserver" << false;
    // Escape counts as keeping the old file.
    QTest::newRow("Échap") << "" << false;
    QTest::newRow("remplacée") << "Remplacer" << true;
}

// A single invoice whose file already exists: one question, whose default keeps the old file.
void tst_MainWindow_Quenby::remplacement()
{
    QFETCH(QString, reponse);
    QFETCH(bool, remplace);

    // The same council's invoice made earlier this month, by another run.
    const QString numero = QStringLiteral("CE-TRA_002-") + mois();
    // An old invoice of this month under the same number, as text.
    QVERIFY(env.ecrireFichier(QStringLiteral("facture/%1.pdf").arg(numero), "ancienne facture"));
    ouvrir(baseBillets(Billets));
    tableCe()->setCurrentIndex(tableCe()->model()->index(1, 0));
    repondreApercus({true});
    Repondeur repondeur({reponse});
    QMetaObject::invokeMethod(fenetre, "_fabriqueFactureSelectedCe");

    QCOMPARE(apercus.size(), 1);
    // One box, parented to the window, with "Conserver" as its default button.
    QCOMPARE(repondeur.questions(fenetre),
             QStringList{QStringLiteral("Facture existante|La facture %1 existe déjà dans le dossier des factures.|"
                                        "Conserver")
                             .arg(numero)});
    const QString fichier = fichierFacture(QStringLiteral("TRA_002"));
    // One PDF page means the new invoice replaced the old text file.
    QCOMPARE(pagesPdf(fichier) == 1, remplace);
    QCOMPARE(TestSupport::lignesFichier(fichier) == QStringList{"ancienne facture"}, !remplace);
    // The folder is shown only when a file was written.
    QCOMPARE(urls.size(), remplace ? 1 : 0);
    QCOMPARE(etat()->text(), remplace
                 ? QStringLiteral("Facture %1 remplacée : le fichier existant a été remplacé.").arg(numero)
                 : QStringLiteral("Facture %1 conservée : le fichier existant n'a pas été remplacé.").arg(numero));
}

// Four runs of one council's invoice and the status each leaves.
void tst_MainWindow_Quenby::statuts()
{
    // One council's invoice made again and again: the status tells what became of the
    // last one, and a red failure goes with the next success.
    const QString numero = QStringLiteral("CE-TRA_002-") + mois();
    // A file where the folder should be makes the first run fail with ENOTDIR.
    QVERIFY(env.ecrireFichier(QStringLiteral("facture"), "un fichier, pas un dossier"));
    ouvrir(baseBillets(Billets));
    tableCe()->setCurrentIndex(tableCe()->model()->index(1, 0));
    QStringList vus;
    // Runs one invoice with the given box answers and records the status, marked "(rouge)" when a
    // style sheet is set.
    const auto faire = [&](const QStringList& reponses) {
        repondreApercus({true});
        Repondeur repondeur(reponses);
        QMetaObject::invokeMethod(fenetre, "_fabriqueFactureSelectedCe");
        vus << etat()->text() + (etat()->styleSheet().isEmpty() ? QString() : QStringLiteral(" (rouge)"));
    };
    // "OK" closes the error box.
    faire({"OK"});
    // With the blocking file gone, the next run writes without any box.
    QVERIFY(QFile::remove(env.chemin(QStringLiteral("facture"))));
    faire({});
    // The file now exists, so each later run asks first.
    faire({"Conserver"});
    faire({"Remplacer"});
    // Only the first status is red; the next success clears the style.
    QCOMPARE(vus, (QStringList{"Facture " + numero + " non écrite : " + qt_error_string(ENOTDIR) + ". (rouge)",
                               "Facture " + numero + " écrite dans le dossier des factures.",
                               "Facture " + numero + " conservée : le fichier existant n'a pas été remplacé.",
                               "Facture " + numero + " remplacée : le fichier existant a été remplacé."}));
}

// Each row gives an order that the invoice must refuse.
void tst_MainWindow_Quenby::valeursInvalides_data()
{
    QTest::addColumn<int>("adultes");
    QTest::addColumn<QString>("centimes");
    QTest::addColumn<QString>("caddie"); // empty: made from the adults

    // A negative adult count.
    QTest::newRow("nombre négatif") << -3 << "3000" << QString();
    // 2000000 adults.
    QTest::newRow("nombre démesuré") << 2000000 << "3000" << QString();
    // PHP reads it as the largest 64-bit integer.
    QTest::newRow("nombre de 20 chiffres")
        << 0 << "4090"
        << QStringLiteral("a:1:{s:9:\"VOVEZUVOR\";a:1:{s:7:\"journee\";a:2:{s:9:\"nbrAdulte\";"
                          "i:99999999999999999999;s:4:\"PRIX\";a:1:{s:6:\"adulte\";d:40.9;}}}}");
    // 99999999999 centimes does not fit in 32 bits.
    QTest::newRow("prix au-delà de 32 bits") << 3 << "99999999999" << QString();
    // 4294967296 centimes, one past the largest unsigned 32-bit value.
    QTest::newRow("prix de 2^32 centimes") << 3 << "4294967296" << QString();
    // A negative price.
    QTest::newRow("prix négatif") << 3 << "-1500" << QString();
}

// One invalid order in a March series: its council's invoice is skipped, reported and signalled,
// and the series goes on.
void tst_MainWindow_Quenby::valeursInvalides()
{
    QFETCH(int, adultes);
    QFETCH(QString, centimes);
    QFETCH(QString, caddie);

    // The first council's second order holds a value no order holds: its invoice is not
    // made, the status names it in red, and the next council's invoice still is.
    QList<Billet> billets = Billets;
    // Inserted at index 1, on 8 March, so it falls between A-1 and A-2 and inside the period.
    billets.insert(1, Billet{"ce-hetres", adultes, centimes, "A-9", vente(2013, 3, 8), caddie});
    ouvrir(baseBillets(billets));
    choisirPeriode(true, QDate(2013, 3, 1), QDate(2013, 3, 31));
    // Only cse-transports' invoice reaches a preview.
    repondreApercus({true});
    QStringList messages;
    // onMessageErreur carries each error the window reports, in order.
    connect(fenetre.data(), &JMainWindowBde::onMessageErreur, this, [&](const QString& m) { messages << m; });

    // "OK" closes the report.
    Repondeur repondeur({"OK"});
    action("actionCr_er_les_factures")->trigger();

    // One message for the skipped invoice, then the summary.
    QCOMPARE(messages, (QStringList{QStringLiteral("Facture CE-HET001-%1 non faite pour le CE ce-hetres : la commande "
                                                   "A-9 porte un montant ou un nombre invalide.")
                                        .arg(mois()),
                                    QStringLiteral("Factures : 1 sur 2 non faite, voir le bilan.")}));
    // The report has no default button, hence the trailing "|".
    QCOMPARE(repondeur.questions(fenetre),
             QStringList{QStringLiteral("Bilan des factures|1 facture sur 2 n'a pas été faite :\nCE-HET001-%1 (CE "
                                        "ce-hetres) : non faite, la commande A-9 porte un montant ou un nombre "
                                        "invalide.|")
                             .arg(mois())});
    QCOMPARE(apercus.size(), 1);
    QCOMPARE(apercus.first().commandes, QStringList{"B-1"});
    QVERIFY(!QFile::exists(fichierFacture(QStringLiteral("HET001"))));
    QVERIFY(QFile::exists(fichierFacture(QStringLiteral("TRA_002"))));
    QCOMPARE(etat()->text(), QStringLiteral("Factures : 1 sur 2 non faite, voir le bilan."));
}

// Each row gives the answer to the series question, the order ids previewed, whether the old file
// is replaced and the final status.
void tst_MainWindow_Quenby::remplacementEnSerie_data()
{
    QTest::addColumn<QString>("reponse");
    QTest::addColumn<QStringList>("commandes"); // the order ids the previews showed
    QTest::addColumn<bool>("remplace");       // the existing file
    QTest::addColumn<QString>("message");

    const QString annulee = QStringLiteral("Création des factures annulée : aucune facture n'a été faite.");
    // Replacing all: both previews, and the old HET001 file replaced.
    QTest::newRow("remplacer tout") << "Remplacer tout" << QStringList{"A-1", "B-1"} << true << QString();
    // Keeping all: ce-hetres gets no preview and the status names it as kept.
    QTest::newRow("conserver tout") << "Conserver tout" << QStringList{"B-1"} << false
                                    << QStringLiteral("Factures : CE-HET001-%1 conservée, CE-TRA_002-%1 écrite").arg(mois());
    // Cancelling stops the series before any invoice.
    QTest::newRow("annuler") << "Annuler" << QStringList() << false << annulee;
    QTest::newRow("Échap") << "" << QStringList() << false << annulee;
}

// One council's invoice already exists: one question for the whole series, before any preview.
void tst_MainWindow_Quenby::remplacementEnSerie()
{
    QFETCH(QString, reponse);
    QFETCH(QStringList, commandes);
    QFETCH(bool, remplace);
    QFETCH(QString, message);

    QVERIFY(env.ecrireFichier(QStringLiteral("facture/CE-HET001-%1.pdf").arg(mois()), "ancienne facture"));
    ouvrir(baseBillets(Billets));
    choisirPeriode(true, QDate(2013, 3, 1), QDate(2013, 3, 31));
    // One accepted preview per order id expected.
    repondreApercus(QVector<bool>(commandes.size(), true).toList());
    Repondeur repondeur({reponse});
    action("actionCr_er_les_factures")->trigger();

    // One question for the whole series, before its first invoice.
    QCOMPARE(repondeur.questions(fenetre),
             QStringList{QStringLiteral("Factures existantes|La facture CE-HET001-%1 existe déjà dans le dossier des "
                                        "factures.|Conserver tout")
                             .arg(mois())});
    QStringList montres;
    for (const Apercu& a : qAsConst(apercus))
        montres << a.commandes;
    QCOMPARE(montres, commandes);
    const QString het = fichierFacture(QStringLiteral("HET001"));
    QCOMPARE(pagesPdf(het) == 1, remplace);
    QCOMPARE(TestSupport::lignesFichier(het) == QStringList{"ancienne facture"}, !remplace);
    // TRA_002 is written only when its preview came.
    QCOMPARE(QFile::exists(fichierFacture(QStringLiteral("TRA_002"))), commandes.contains(QStringLiteral("B-1")));
    if (!message.isEmpty())
        QCOMPARE(etat()->text(), message);
}

// Two council codes give one number: the series may replace the file that was there, but asks
// before replacing one it has just written.
void tst_MainWindow_Quenby::numeroEnDouble()
{
    // Two councils whose codes give one number: the series may replace the file that was
    // there, not the invoice it has just written for the other council.
    QList<QStringList> ce = Ce;
    // "TRA_002" gives the same file code as "tra/002".
    ce << QStringList{"ce-tra", "TRA_002", "CE Tra", "NULL", "", "", "9 rue", "00000", "Ville"};
    QList<Billet> billets = Billets;
    // D-1, 7 March, makes ce-tra listed in March.
    billets << Billet{"ce-tra", 1, "1000", "D-1", vente(2013, 3, 7)};
    QVERIFY(env.ecrireFichier(QStringLiteral("facture/CE-TRA_002-%1.pdf").arg(mois()), "ancienne facture"));
    ouvrir(baseBillets(billets), baseCe(ce));
    choisirPeriode(true, QDate(2013, 3, 1), QDate(2013, 3, 31));
    QCOMPARE(cesListes(), (QStringList{"ce-hetres", "cse-transports", "ce-tra"}));
    repondreApercus({true, true, true});
    // "Remplacer tout" covers the existing file; "Conserver" answers the second question, about
    // the file ce-transports' invoice has just written.
    Repondeur repondeur({"Remplacer tout", "Conserver"});
    action("actionCr_er_les_factures")->trigger();

    const QString numero = QStringLiteral("CE-TRA_002-") + mois();
    const QString question = QStringLiteral("La facture %1 existe déjà dans le dossier des factures.").arg(numero);
    // The second question, for a single invoice, keeps "Conserver" as its default.
    QCOMPARE(repondeur.questions(fenetre),
             (QStringList{"Factures existantes|" + question + "|Conserver tout",
                          "Facture existante|" + question + "|Conserver"}));
    QCOMPARE(apercus.size(), 3);
    const QStringList texte = textePage(fichierFacture(QStringLiteral("TRA_002")), 1);
    QVERIFY(texte.contains(QStringLiteral("B-1")));
    // The file still holds B-1's invoice, not D-1's.
    QVERIFY(!texte.contains(QStringLiteral("D-1")));
    // The status lists each invoice with its outcome, in series order.
    QCOMPARE(etat()->text(), QStringLiteral("Factures : CE-HET001-%1 écrite, %2 remplacée, %2 conservée")
                                 .arg(mois(), numero));
}

// Each row is a month of the demo data.
void tst_MainWindow_Quenby::demoFactures_data()
{
    QTest::addColumn<QDate>("debut");
    QTest::addColumn<QDate>("fin");
    // Months where some invoices' order tables went on to the next page, without their
    // header.
    QTest::newRow("février 2024") << QDate(2024, 2, 1) << QDate(2024, 2, 29);
    QTest::newRow("mars 2024") << QDate(2024, 3, 1) << QDate(2024, 3, 31);
    QTest::newRow("novembre 2024") << QDate(2024, 11, 1) << QDate(2024, 11, 30);
}

// Every demo invoice of a month is written and read back word for word, with its tables laid out
// across pages.
void tst_MainWindow_Quenby::demoFactures()
{
    QFETCH(QDate, debut);
    QFETCH(QDate, fin);

    // The demo's invoices of a month: their tables fit the page within a few pixels of
    // layout, so every word of their cells reads whole in the PDF, at full size; and on
    // every page the order table goes on to, its header comes first and each order's
    // figures stand under their titles.
    ouvrir(DemoDonnees::baseBilletsCe(DemoDonnees::LignesParDefaut, DemoDonnees::LignesParDefaut),
           baseCeDemo());
    choisirPeriode(true, debut, fin);
    // The month must list more than five councils.
    const int n = cesListes().size();
    QVERIFY(n > 5);
    repondreApercus(QVector<bool>(n, true).toList());
    action("actionCr_er_les_factures")->trigger();
    QCOMPARE(apercus.size(), n);

    // Words are split on whitespace and "/".
    const QRegularExpression separateurs(QStringLiteral("[\\s/]+"));
    const QStringList fichiers = QDir(env.chemin(QStringLiteral("facture"))).entryList(QDir::Files);
    QCOMPARE(fichiers.size(), n);
    for (const Apercu& apercu : qAsConst(apercus)) {
        const QString fichier = env.chemin(QStringLiteral("facture/%1.pdf").arg(apercu.titre));
        QSet<QString> mots;
        QList<QList<Mot>> boites;
        QList<QMap<QString, QRectF>> entetes;
        // Per page, the text words, the word boxes and the order table header found on that page.
        for (int p = 1, pages = pagesPdf(fichier); p <= pages; ++p) {
            for (const QString& ligne : textePage(fichier, p)) {
                for (const QString& mot : ligne.split(separateurs, Qt::SkipEmptyParts))
                    mots << mot;
            }
            boites << motsPage(fichier, p);
            entetes << enteteCommandes(boites.last());
        }
        // The order table's header words, as the PDF spells them, and then every cell of every
        // order.
        QStringList cellules{"Billeterie", "Adultes", "Enfants", "Enfants -3ans", "Tarif", "Total", "Date",
                             "N° bon d'échange", "Formules"};
        for (const QStringList& ligne : apercu.details)
            cellules << ligne;
        // Each word must appear somewhere in the PDF text, so no cell was cut.
        for (const QString& mot : cellules.join(' ').split(separateurs, Qt::SkipEmptyParts))
            QVERIFY2(mots.contains(mot), qPrintable(apercu.titre + QStringLiteral(" : ") + mot));

        // At full size: the order table's heading as high as the recapitulation's.
        QList<double> hauteurs;
        // "Billeterie" heads both the order table and the recapitulation, so at least two heights;
        // all must be within 0.5 of the first.
        for (const QList<Mot>& page : qAsConst(boites)) {
            for (const Mot& m : page) {
                if (m.texte == QLatin1String("Billeterie"))
                    hauteurs << m.boite.height();
            }
        }
        QVERIFY(hauteurs.size() >= 2);
        for (double h : qAsConst(hauteurs))
            QVERIFY2(qAbs(h - hauteurs.first()) < 0.5, qPrintable(QStringLiteral("%1 : %2 / %3").arg(apercu.titre).arg(h).arg(hauteurs.first())));

        // For each order, finds the first page holding its id.
        for (const QStringList& ligne : apercu.details) {
            int p = 0;
            const Mot* id = nullptr;
            for (; p < boites.size() && !id; ++p) {
                for (const Mot& m : boites.at(p)) {
                    if (m.texte == ligne.value(2))
                        id = &m;
                }
            }
            // The loop adds one after the page that held the id: found on index 0, the loop ends
            // at 1, back to 0.
            --p;
            QVERIFY2(id, qPrintable(ligne.value(2)));
            const QMap<QString, QRectF>& entete = entetes.at(p);
            // That page must carry the order header above the id.
            QVERIFY2(!entete.isEmpty() && entete.value("N°").bottom() < id->boite.top(),
                     qPrintable(QStringLiteral("%1 page %2 : %3").arg(apercu.titre).arg(p + 1).arg(ligne.value(2))));
            // The word of the order's first line nearest under each title is its figure.
            for (const auto& colonne : {qMakePair(QStringLiteral("Adultes"), 3), qMakePair(QStringLiteral("Formules"), 6)}) {
                const qreal x = entete.value(colonne.first).center().x();
                const Mot* proche = nullptr;
                for (const Mot& m : boites.at(p)) {
                    // Words within 2 points of the id's top sit on its line; the one whose center
                    // is closest to the title's is kept.
                    if (qAbs(m.boite.top() - id->boite.top()) < 2
                        && (!proche || qAbs(m.boite.center().x() - x) < qAbs(proche->boite.center().x() - x)))
                        proche = &m;
                }
                QVERIFY(proche);
                QVERIFY2(proche->texte == ligne.value(colonne.second),
                         qPrintable(QStringLiteral("%1 page %2 : %3 sous %4 : %5").arg(apercu.titre).arg(p + 1)
                                        .arg(ligne.value(2), colonne.first, proche->texte)));
            }
        }
    }
}

// With more invoices already present than the question names, the question ends with the count of
// the others.
void tst_MainWindow_Quenby::serieOnzeExistantes()
{
    // Eleven invoices already there: ten named, and one more.
    ouvrir(DemoDonnees::baseBilletsCe(DemoDonnees::LignesParDefaut, DemoDonnees::LignesParDefaut), baseCeDemo());
    choisirPeriode(true, QDate(2024, 2, 1), QDate(2024, 2, 29));
    const QAbstractItemModel* ces = tableCe()->model();
    QVERIFY(ces->rowCount() >= 11);
    for (int r = 0; r < 11; ++r) {
        // File names built from the code column upper-cased and the month, so they match the
        // invoices of the first eleven councils.
        QVERIFY(env.ecrireFichier(QStringLiteral("facture/CE-%1-%2.pdf").arg(ces->index(r, 1).data().toString().toUpper(),
                                                                             mois()),
                                  "ancienne facture"));
    }
    // "Annuler" stops the series after its one question.
    Repondeur repondeur({"Annuler"});
    action("actionCr_er_les_factures")->trigger();
    const QStringList questions = repondeur.questions(fenetre);
    QCOMPARE(questions.size(), 1);
    // Ten files named, and "... et 1 autre" for the eleventh.
    QVERIFY2(questions.first().contains(QStringLiteral("\n... et 1 autre (voir les détails).|")),
             qPrintable(questions.first()));
}

// Sets the locale before the application starts, then runs the tests in the same way QTEST_MAIN
// does.
int main(int argc, char** argv)
{
    // The users' language: French month names ("févr.") make wider cells, and the text is
    // shaped for French, a few pixels apart from the C locale's. Where the machine lacks
    // that locale, the dates at least, and the file names' encoding stays the machine's.
    if (std::setlocale(LC_ALL, "fr_FR.UTF-8")) {
        qputenv("LC_ALL", "fr_FR.UTF-8");
    } else {
        // Otherwise LC_ALL would override LC_TIME, so its value moves to LANG and only the dates
        // become French.
        if (qEnvironmentVariableIsSet("LC_ALL")) {
            qputenv("LANG", qgetenv("LC_ALL"));
            qunsetenv("LC_ALL");
        }
        qputenv("LC_TIME", "fr_FR.UTF-8");
    }
    QApplication application(argc, argv);
    // 96 DPI keeps page layout independent of the screen.
    application.setAttribute(Qt::AA_Use96Dpi, true); // as QTEST_MAIN
    tst_MainWindow_Quenby test;
    // Lets QFINDTESTDATA find files next to this source.
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_MainWindow_Quenby.moc"
