/*
 * Drives the two ticket windows through the launcher bench, against a fake server that serves one
 * generated XML ticket base per module, web and ce, built from the order rows below. initTestCase
 * starts the bench and routes both bases, and cleanup closes every window a test leaves open. Most
 * tests open a window by its access code, then act on it with simulated clicks, keys and triggered
 * actions. A modal dialog blocks inside the action that opens it, so each handler is registered
 * before that action, through surDialogueModal or a zero timer; the handler checks the dialog and
 * closes it. The helpers read the table through the view's model, so they see only what sorting
 * and the date filter leave.
 */
#include "JFenetreBillets.h"
#include "JolvoLog.h"
#include "MainWindow_Dravik.h"
#include "MainWindow_Fesmol.h"
#include "PhpTest.h"
#include "TestLanceur.h"
#include "TestSupport.h"

#include <QAction>
#include <QCalendarWidget>
#include <QDateEdit>
#include <QDateTimeEdit>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QStatusBar>
#include <QTableView>
#include <QToolBar>
#include <QtTest>

// The two ticket modules opened from the launcher against the fake server: opening and closing,
// the search by order id or e-mail, the date filter and the order dialog of a double click.
class tst_ModulesBillets : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();
    void ouvertureEtFermeture_data();
    void ouvertureEtFermeture();
    void recherche_data();
    void recherche();
    void filtreDates_data();
    void filtreDates();
    void filtreAnnule();
    void rechercheDansLeFiltre_data();
    void rechercheDansLeFiltre();
    void rechercheApresUnTri();
    void detailsDeLaCommande_data();
    void detailsDeLaCommande();
    void rienHorsDesLignes();
    void fermetureDuranteUnDialogue_data();
    void fermetureDuranteUnDialogue();
    void programmeSeul_data();
    void programmeSeul();

private:
    // Asks the shared bench for the module window of an access code; 28 is the web module and 29
    // the ce module.
    QMainWindow* ouvrir(int acces) { return banc.ouvrir(acces); }
    static QLabel* etat(QMainWindow* fenetre) { return TestLanceur::etat(fenetre); }
    static QTableView* table(QMainWindow* fenetre);
    static int colonneOrderId(QMainWindow* fenetre);
    static QString ligneSelectionnee(QMainWindow* fenetre);
    static QStringList commandesVisibles(QMainWindow* fenetre);
    // Runs the gesture; true when it opened a modal dialog (which is then closed).
    static bool ouvreUnDialogue(const std::function<void()>& geste);
    // Chooses a period in the date dialog that the window opens, or cancels it.
    static void choisirPeriode(QMainWindow* fenetre, const QDate& debut, const QDate& fin, bool accepter = true,
                               QDate* debutPropose = nullptr);

    // Shared by every test: started in initTestCase, stopped in cleanupTestCase, its windows
    // closed after each test.
    TestLanceur::Banc banc{"JFenetreBillets"};
};

Q_DECLARE_METATYPE(std::function<void()>)

namespace {

// The reference day: every creation time below sits on it, on the day before or on the day after,
// so a date filter can select rows by day.
const QDate Jour(2024, 3, 10);

// Local date and time as text in seconds since the epoch, the form the bases use for creation and
// last-use times.
QString instant(const QDate& date, const QTime& heure)
{
    return QString::number(QDateTime(date, heure).toSecsSinceEpoch());
}

// Last use of the order W1020.
const QDateTime Utilisation(QDate(2024, 4, 2), QTime(15, 4, 5));

// One order row as the base stores it: every field is raw text, so empty, malformed and padded
// values such as "0", "01" and "000" reach the modules unchanged.
struct Commande
{
    QString orderId, email, creation, paiement, actif, prix, utilisation, caddie;
};

// The rows of the web base (true) or the ce base. The expectations in detailsDeLaCommande_data
// show how each raw field is read: a price of "1999" is 19,99 €, and a missing or non-numeric
// price is 0,00 €; only an active flag of exactly "1" counts as active; a payment code of "00" is
// paid, while "0" and "000" are not.
QList<Commande> commandes(bool web)
{
    // The two serialized carts: in the order dialog the first yields three JFormBillet widgets and
    // the second yields one, while rows with an empty cart yield none.
    const QString courante = PhpTest::fixture(QStringLiteral("commande-courante.ser"));
    const QString vieux = PhpTest::fixture(QStringLiteral("commande-vieux-billet.ser"));
    // The ends of the reference day, the start of the next day and noon of the previous day, so
    // W100 and W101 check that a one-day period keeps both its first and its last second.
    const QString debut = instant(Jour, QTime(0, 0));
    const QString fin = instant(Jour, QTime(23, 59, 59));
    const QString lendemain = instant(Jour.addDays(1), QTime(0, 0));
    const QString veille = instant(Jour.addDays(-1), QTime(12, 0));
    const QString utilise = QString::number(Utilisation.toSecsSinceEpoch());
    // X200 does not match the search "W10" but shares its e-mail with W100, so it separates an
    // order id search from an e-mail search.
    if (web) {
        return {
            // A last use that is not an unsigned number (text, negative) is no date.
            {"W100", "lea@a.example", debut, "00", "1", "1999", "jamais", courante},
            {"W101", "zoe@b.example", fin, "0", "01", "2500", "0", ""},
            {"W1020", "hugo@b.example", lendemain, "000", "1", "", utilise, vieux},
            {"W103", "ines@c.example", "pas une date", "00", "0", "abc", "", ""},
            {"X200", "lea@a.example", veille, "00", "1", "123456", "-1", ""},
        };
    }
    // CE5020 contains both "5020" and "CE50", so both the inner search and the prefix search step
    // through it.
    return {
        {"CE500", "noel@b.example", debut, "", "1", "4250", utilise, courante},
        // Last used in 2128: beyond 32 bits.
        {"CE501", "zoe@b.example", veille, "", "01", "100", "5006699199", ""},
        {"CE5020", "hugo@c.example", lendemain, "", "0", "", "0", vieux},
    };
}

// A ticket base with the cells at the positions the modules read, other columns filled in.
QByteArray base(bool web)
{
    const QList<Commande> lignes = commandes(web);
    QStringList colonnes;
    // Web bases have 26 columns and ce bases have 14; every column is first named c<n>, and placer
    // renames the columns the modules read.
    for (int c = 0; c < (web ? 26 : 14); ++c)
        colonnes << QStringLiteral("c%1").arg(c);
    QMap<int, std::function<QString(const Commande&)>> cellules;
    // Positions must lie below the column count, because QStringList::operator[] does not grow the
    // list.
    const auto placer = [&](int position, const char* nom, std::function<QString(const Commande&)> valeur) {
        colonnes[position] = QString::fromLatin1(nom);
        cellules.insert(position, valeur);
    };
    placer(web ? 10 : 2, "caddie", [](const Commande& c) { return c.caddie; });
    placer(web ? 16 : 6, "order_id", [](const Commande& c) { return c.orderId; });
    placer(web ? 25 : 13, "date_creation", [](const Commande& c) { return c.creation; });
    placer(web ? 12 : 5, "prix", [](const Commande& c) { return c.prix; });
    placer(web ? 14 : 8, web ? "customer_email" : "email", [](const Commande& c) { return c.email; });
    placer(web ? 22 : 9, "actif", [](const Commande& c) { return c.actif; });
    placer(web ? 24 : 12, "date_utilisation", [](const Commande& c) { return c.utilisation; });
    // Only the web base carries a payment code; the ce details show only the active state.
    if (web)
        placer(6, "response_code", [](const Commande& c) { return c.paiement; });
    // Cells outside the placed columns hold x<row>, so every cell of the base has a value.
    return TestSupport::baseXml(lignes.size(), colonnes, [&](int ligne, int colonne) {
        const auto cellule = cellules.constFind(colonne);
        return cellule == cellules.constEnd() ? QStringLiteral("x%1").arg(ligne) : (*cellule)(lignes.at(ligne));
    });
}

// Status text once the base is read; the window appends the row count, so the web base gives the
// text followed by 5.
const QString Chargee = QStringLiteral("Lecture de la base terminée ");

} // namespace

void tst_ModulesBillets::initTestCase()
{
    // French locale, so that prices, dates and month names come out in the French forms the tests
    // expect, such as 19,99 €.
    QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
    // Starts the bench with the two access codes the tests open; if this fails, no test of the
    // case runs.
    QVERIFY(banc.demarrer(QStringLiteral("28,29")));
    // Each module downloads its own base from one of these two routes.
    banc.serveur().route("/bde/paiement_jolvo.xml", TestSupport::reponseRobot(base(true)));
    banc.serveur().route("/bde/redazudedevur.xml", TestSupport::reponseRobot(base(false)));
}

void tst_ModulesBillets::cleanupTestCase()
{
    banc.arreter();
}

void tst_ModulesBillets::cleanup()
{
    // Closing every window after each test lets the next test open a fresh module from the
    // launcher.
    banc.fermerFenetres();
}

QTableView* tst_ModulesBillets::table(QMainWindow* fenetre)
{
    return fenetre->findChild<QTableView*>();
}

int tst_ModulesBillets::colonneOrderId(QMainWindow* fenetre)
{
    // The order id column in the layout built by base(): 16 in the web window and 6 in the ce
    // window.
    return qobject_cast<MainWindow_Dravik*>(fenetre) ? 16 : 6;
}

QString tst_ModulesBillets::ligneSelectionnee(QMainWindow* fenetre)
{
    // selectedRows gives one index per fully selected row, taken in the order id column; the first
    // one is returned, or an empty string when nothing is selected.
    const QModelIndexList lignes = table(fenetre)->selectionModel()->selectedRows(colonneOrderId(fenetre));
    return lignes.isEmpty() ? QString() : lignes.first().data().toString();
}

QStringList tst_ModulesBillets::commandesVisibles(QMainWindow* fenetre)
{
    QStringList ids;
    // Reads the view's model, so rows the date filter hides are not listed; the ids are sorted so
    // that the result does not depend on how the table is sorted.
    QAbstractItemModel* modele = table(fenetre)->model();
    for (int r = 0; r < modele->rowCount(); ++r)
        ids << modele->index(r, colonneOrderId(fenetre)).data().toString();
    ids.sort();
    return ids;
}

bool tst_ModulesBillets::ouvreUnDialogue(const std::function<void()>& geste)
{
    bool ouvert = false;
    // Fires inside the dialog's own loop if one opened, else on the next pass of events.
    QTimer::singleShot(0, qApp, [&ouvert]() {
        // activeModalWidget is null when the gesture opened nothing; closing the dialog ends its
        // loop, so geste returns.
        if (QWidget* w = QApplication::activeModalWidget()) {
            ouvert = true;
            w->close();
        }
    });
    geste();
    // Runs the timer when no dialog loop did, so ouvert is final and the timer cannot fire later
    // against a local that no longer exists.
    QCoreApplication::processEvents();
    return ouvert;
}

void tst_ModulesBillets::choisirPeriode(QMainWindow* fenetre, const QDate& debut, const QDate& fin, bool accepter,
                                        QDate* debutPropose)
{
    // Registered before the action is triggered, because the trigger blocks inside the dialog
    // until this handler closes it.
    TestSupport::surDialogueModal([=](QWidget* dialogue) {
        auto* calDebut = dialogue->findChild<QCalendarWidget*>(QStringLiteral("calendarWidget_Debut"));
        auto* calFin = dialogue->findChild<QCalendarWidget*>(QStringLiteral("calendarWidget_Fin"));
        auto* boutons = dialogue->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
        // The proposed start is read only while both calendars are shown; otherwise it is an
        // invalid date, which then fails the comparison in filtreDates.
        if (debutPropose)
            *debutPropose = calDebut->isVisible() && calFin->isVisible() ? calDebut->selectedDate() : QDate();
        if (!accepter) {
            // A cancel ignores debut and fin entirely.
            boutons->button(QDialogButtonBox::Cancel)->click();
            return;
        }
        // As clicks on the calendars do.
        calDebut->setSelectedDate(debut);
        QMetaObject::invokeMethod(calDebut, "clicked", Q_ARG(QDate, debut));
        calFin->setSelectedDate(fin);
        QMetaObject::invokeMethod(calFin, "clicked", Q_ARG(QDate, fin));
        boutons->button(QDialogButtonBox::Ok)->click();
    });
    // Opens the date dialog the same way the toolbar action does.
    fenetre->findChild<QAction*>(QStringLiteral("actionS_lection_des_dates"))->trigger();
}

void tst_ModulesBillets::ouvertureEtFermeture_data()
{
    QTest::addColumn<int>("acces");
    QTest::addColumn<QString>("titre");
    QTest::addColumn<QString>("titreBarre");
    QTest::addColumn<int>("lignes");
    // lignes is the row count of each base: 5 web orders and 3 ce orders.
    QTest::newRow("web") << 28 << "Affichage des billets Web" << "" << 5;
    QTest::newRow("ce") << 29 << "Affichage des billets Ce" << "Menu racourcis" << 3;
}

void tst_ModulesBillets::ouvertureEtFermeture()
{
    QFETCH(int, acces);
    QFETCH(QString, titre);
    QFETCH(QString, titreBarre);
    QFETCH(int, lignes);

    // QPointer turns null once the launcher deletes the window.
    QPointer<QMainWindow> premiere = ouvrir(acces);
    QVERIFY(premiere);
    QCOMPARE(premiere->windowTitle(), titre);
    QVERIFY(!premiere->windowIcon().isNull());
    // The launcher stays hidden while a module is open and shows again when the module closes.
    QVERIFY(!banc.lanceur().isVisible());
    QCOMPARE(etat(premiere)->text(), Chargee + QString::number(lignes));
    QCOMPARE(table(premiere)->model()->rowCount(), lignes);
    QStringList menus;
    for (QAction* a : premiere->menuBar()->actions())
        menus << a->text();
    QCOMPARE(menus, QStringList({"Fichier", "Outils", "1.0.0.1"}));
    auto* barre = premiere->findChild<QToolBar*>(QStringLiteral("mainToolBar"));
    QCOMPARE(barre->windowTitle(), titreBarre);
    // The toolbar holds the date action and nothing else.
    QCOMPARE(barre->actions(), QList<QAction*>{premiere->findChild<QAction*>(QStringLiteral("actionS_lection_des_dates"))});
    // The date dialog's icon, found and not only named.
    QVERIFY(!barre->actions().first()->icon().availableSizes().isEmpty());

    // The close button: the launcher deletes the window and comes back.
    premiere->findChild<QLineEdit*>(QStringLiteral("nomDuBilletLineEdit"))->setText(QStringLiteral("reste ?"));
    QVERIFY(TestLanceur::fermer(premiere));
    QVERIFY(banc.lanceur().isVisible());

    // Reopened: a fresh window, closed this time from its menu.
    QPointer<QMainWindow> seconde = ouvrir(acces);
    QVERIFY(seconde);
    // An empty field shows the window is a new one, not the first window shown again.
    QVERIFY(seconde->findChild<QLineEdit*>(QStringLiteral("nomDuBilletLineEdit"))->text().isEmpty());
    seconde->findChild<QAction*>(QStringLiteral("actionFermer"))->trigger();
    // Fermer deletes the window later, so the pointer is polled until it turns null.
    QTRY_VERIFY(!seconde);
    QVERIFY(banc.lanceur().isVisible());
}

void tst_ModulesBillets::recherche_data()
{
    QTest::addColumn<int>("acces");
    QTest::addColumn<QString>("orderId");
    QTest::addColumn<QString>("email");
    QTest::addColumn<QString>("par");            // "bouton", or the field where Enter is pressed
    QTest::addColumn<QStringList>("selections"); // order ids selected after each search
    QTest::addColumn<QString>("message");        // status after the searches; empty: unchanged
    QTest::addColumn<QString>("emailApres");

    // Each press moves to the next hit in table order and wraps after the last one: "W10" matches
    // four of the five ids, so the fifth press lands on W100 again.
    QTest::newRow("web: order id, pas à pas") << 28 << "W10" << "" << "bouton"
                                              << QStringList{"W100", "W101", "W1020", "W103", "W100"}
                                              << "4 sélection(s) trouvée(s)" << "";
    // With both fields filled, only the order id is searched and the e-mail field is cleared: zoe
    // is the e-mail of W101, yet only X200 is found.
    QTest::newRow("web: les deux champs") << 28 << "X200" << "zoe" << "bouton" << QStringList{"X200"}
                                          << "1 sélection(s) trouvée(s)" << "";
    // With the order id empty, the e-mail is matched as part of the address and stays in its
    // field.
    QTest::newRow("web: email seul") << 28 << "" << "@b.example" << "bouton" << QStringList{"W101", "W1020", "W101"}
                                     << "2 sélection(s) trouvée(s)" << "@b.example";
    QTest::newRow("web: Entrée dans l'email") << 28 << "" << "lea@" << "emailLineEdit" << QStringList{"W100", "X200"}
                                              << "2 sélection(s) trouvée(s)" << "lea@";
    QTest::newRow("web: Entrée dans l'order id") << 28 << "W1020" << "" << "nomDuBilletLineEdit"
                                                 << QStringList{"W1020"} << "1 sélection(s) trouvée(s)" << "";
    // Empty fields select nothing and leave the load status as it was.
    QTest::newRow("web: champs vides") << 28 << "" << "" << "bouton" << QStringList{"", ""} << "" << "";
    QTest::newRow("ce: order id, pas à pas") << 29 << "CE50" << "" << "bouton"
                                             << QStringList{"CE500", "CE501", "CE5020", "CE500"}
                                             << "3 sélection(s) trouvée(s)" << "";
    // The order id is matched anywhere in the id, as 5020 is inside CE5020.
    QTest::newRow("ce: Entrée") << 29 << "5020" << "" << "nomDuBilletLineEdit" << QStringList{"CE5020"}
                                << "1 sélection(s) trouvée(s)" << "";
    QTest::newRow("ce: champ vide") << 29 << "" << "" << "nomDuBilletLineEdit" << QStringList{""} << "" << "";
}

void tst_ModulesBillets::recherche()
{
    QFETCH(int, acces);
    QFETCH(QString, orderId);
    QFETCH(QString, email);
    QFETCH(QString, par);
    QFETCH(QStringList, selections);
    QFETCH(QString, message);
    QFETCH(QString, emailApres);

    QMainWindow* fenetre = ouvrir(acces);
    QVERIFY(fenetre);
    const QString charge = etat(fenetre)->text();
    auto* lineOrderId = fenetre->findChild<QLineEdit*>(QStringLiteral("nomDuBilletLineEdit"));
    auto* lineEmail = fenetre->findChild<QLineEdit*>(QStringLiteral("emailLineEdit"));
    // Only the web window has an e-mail field.
    QCOMPARE(lineEmail != nullptr, acces == 28);
    lineOrderId->setText(orderId);
    if (lineEmail)
        lineEmail->setText(email);

    for (const QString& attendue : selections) {
        // par names the field where Enter is pressed, unless it is bouton.
        if (par == QLatin1String("bouton"))
            QTest::mouseClick(fenetre->findChild<QPushButton*>(QStringLiteral("pushButtonRechercher")), Qt::LeftButton);
        else
            QTest::keyClick(fenetre->findChild<QLineEdit*>(par), Qt::Key_Return);
        QCOMPARE(ligneSelectionnee(fenetre), attendue);
    }
    // An empty message means the searches left the load status unchanged.
    QCOMPARE(etat(fenetre)->text(), message.isEmpty() ? charge : message);
    // A search never clears the order id field.
    QCOMPARE(lineOrderId->text(), orderId);
    if (lineEmail)
        QCOMPARE(lineEmail->text(), emailApres);
}

void tst_ModulesBillets::filtreDates_data()
{
    QTest::addColumn<int>("acces");
    QTest::addColumn<QDate>("debut");
    QTest::addColumn<QDate>("fin");
    QTest::addColumn<QStringList>("visibles");

    // An order whose creation time is not a number is never filtered out.
    QTest::newRow("web: un seul jour") << 28 << Jour << Jour << QStringList{"W100", "W101", "W103"};
    // From noon of the day before to the start of the day after, the period keeps all five rows.
    QTest::newRow("web: trois jours") << 28 << Jour.addDays(-1) << Jour.addDays(1)
                                      << QStringList{"W100", "W101", "W1020", "W103", "X200"};
    // A period before every row keeps only W103, whose creation time is not a number.
    QTest::newRow("web: avant tout") << 28 << QDate(2020, 1, 1) << QDate(2020, 1, 2) << QStringList{"W103"};
    // CE5020 was created at midnight at the start of the next day, so it falls in that day and not
    // in the reference day.
    QTest::newRow("ce: lendemain") << 29 << Jour.addDays(1) << Jour.addDays(1) << QStringList{"CE5020"};
    QTest::newRow("ce: veille et jour") << 29 << Jour.addDays(-1) << Jour << QStringList{"CE500", "CE501"};
}

void tst_ModulesBillets::filtreDates()
{
    QFETCH(int, acces);
    QFETCH(QDate, debut);
    QFETCH(QDate, fin);
    QFETCH(QStringList, visibles);

    QMainWindow* fenetre = ouvrir(acces);
    QVERIFY(fenetre);
    choisirPeriode(fenetre, debut, fin);
    QCOMPARE(commandesVisibles(fenetre), visibles);
    const QString format = QStringLiteral("dd MMM yyyy");
    // The status names the period in the French locale, with abbreviated month names.
    QCOMPARE(etat(fenetre)->text(), QStringLiteral("Filtrage des billets par date: du ")
                                        + QLocale().toString(debut, format) + QStringLiteral(" au ")
                                        + QLocale().toString(fin, format));

    // A search keeps the period; the dialog opens again on it, and the next period replaces it.
    fenetre->findChild<QLineEdit*>(QStringLiteral("nomDuBilletLineEdit"))->setText(QStringLiteral("0"));
    // Every id in both bases contains 0, so this search finds hits without changing which rows the
    // period shows.
    QTest::mouseClick(fenetre->findChild<QPushButton*>(QStringLiteral("pushButtonRechercher")), Qt::LeftButton);
    QCOMPARE(commandesVisibles(fenetre), visibles);
    QDate propose;
    // The dialog reopens on the previous start; the wide period from 2000 to 2030 is then chosen.
    choisirPeriode(fenetre, QDate(2000, 1, 1), QDate(2030, 1, 1), true, &propose);
    QCOMPARE(propose, debut);
    QCOMPARE(commandesVisibles(fenetre).size(), table(fenetre)->model()->rowCount());
    // 5 web rows or 3 ce rows: the new period replaced the old one and did not narrow it further.
    QCOMPARE(table(fenetre)->model()->rowCount(), acces == 28 ? 5 : 3);
}

void tst_ModulesBillets::filtreAnnule()
{
    QMainWindow* fenetre = ouvrir(28);
    QVERIFY(fenetre);
    choisirPeriode(fenetre, Jour, Jour);
    const QStringList avant = commandesVisibles(fenetre);
    const QString message = etat(fenetre)->text();

    // The dates are ignored here, since the dialog is cancelled.
    choisirPeriode(fenetre, QDate(), QDate(), false);
    QCOMPARE(commandesVisibles(fenetre), avant);
    QCOMPARE(etat(fenetre)->text(), message);
    // Cancelling left no dialog open.
    QVERIFY(!QApplication::activeModalWidget());
}

void tst_ModulesBillets::rechercheDansLeFiltre_data()
{
    QTest::addColumn<int>("acces");
    QTest::addColumn<QString>("orderId");
    QTest::addColumn<bool>("chercheAvant"); // one search before the period is chosen
    QTest::addColumn<QDate>("debut");
    QTest::addColumn<QDate>("fin");
    QTest::addColumn<QStringList>("selections");
    QTest::addColumn<QString>("message");

    // W1020 matches "W10" but was created the next day.
    QTest::newRow("web: jour") << 28 << "W10" << false << Jour << Jour << QStringList{"W100", "W101", "W103", "W100"}
                               << "3 sélection(s) trouvée(s)";
    // The search made before the period selects W100, which the next-day period then hides; after
    // the selection is cleared, the steps go through the two visible hits only.
    QTest::newRow("web: cherché avant le filtre") << 28 << "W10" << true << Jour.addDays(1) << Jour.addDays(1)
                                                  << QStringList{"W1020", "W103", "W1020"} << "2 sélection(s) trouvée(s)";
    // X200 was created the day before, so no hit is visible: the count is 0 and nothing is
    // selected.
    QTest::newRow("web: rien de visible") << 28 << "X200" << false << Jour << Jour << QStringList{""}
                                          << "0 sélection(s) trouvée(s)";
    // Of the three CE50 hits, CE5020 falls outside the period, which leaves two.
    QTest::newRow("ce: veille et jour") << 29 << "CE50" << true << Jour.addDays(-1) << Jour
                                        << QStringList{"CE500", "CE501", "CE500"} << "2 sélection(s) trouvée(s)";
}

// The hits counted and stepped through are the orders that the period leaves in the table.
void tst_ModulesBillets::rechercheDansLeFiltre()
{
    QFETCH(int, acces);
    QFETCH(QString, orderId);
    QFETCH(bool, chercheAvant);
    QFETCH(QDate, debut);
    QFETCH(QDate, fin);
    QFETCH(QStringList, selections);
    QFETCH(QString, message);

    QMainWindow* fenetre = ouvrir(acces);
    QVERIFY(fenetre);
    auto* champ = fenetre->findChild<QLineEdit*>(QStringLiteral("nomDuBilletLineEdit"));
    champ->setText(orderId);
    if (chercheAvant)
        QTest::keyClick(champ, Qt::Key_Return);
    choisirPeriode(fenetre, debut, fin);
    // Clearing the selection makes the stepping start from the first visible hit, whatever an
    // earlier search selected.
    table(fenetre)->clearSelection();

    for (const QString& attendue : selections) {
        QTest::keyClick(champ, Qt::Key_Return);
        QCOMPARE(ligneSelectionnee(fenetre), attendue);
        // The count is the same after every press, because it counts the visible hits and not the
        // position reached.
        QCOMPARE(etat(fenetre)->text(), message);
    }
}

// Sorting the table changes no hit: the same search goes on to its next hit.
void tst_ModulesBillets::rechercheApresUnTri()
{
    QMainWindow* fenetre = ouvrir(28);
    QVERIFY(fenetre);
    auto* champ = fenetre->findChild<QLineEdit*>(QStringLiteral("nomDuBilletLineEdit"));
    champ->setText(QStringLiteral("W10"));
    QTest::keyClick(champ, Qt::Key_Return);
    QCOMPARE(ligneSelectionnee(fenetre), QStringLiteral("W100"));
    QHeaderView* entete = table(fenetre)->horizontalHeader();
    // The middle of the order id header section; clicking there sorts the table on that column.
    const int x = entete->sectionViewportPosition(colonneOrderId(fenetre)) + entete->sectionSize(colonneOrderId(fenetre)) / 2;
    QTest::mouseClick(entete->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(x, entete->height() / 2));
    QCOMPARE(entete->sortIndicatorSection(), colonneOrderId(fenetre));
    QTest::keyClick(champ, Qt::Key_Return);
    QCOMPARE(ligneSelectionnee(fenetre), QStringLiteral("W101"));
}

void tst_ModulesBillets::detailsDeLaCommande_data()
{
    QTest::addColumn<int>("acces");
    QTest::addColumn<QString>("orderId");
    QTest::addColumn<QString>("details");
    QTest::addColumn<QString>("prix");
    QTest::addColumn<QDate>("creation");
    QTest::addColumn<QDateTime>("utilisation"); // invalid: the field stays hidden
    QTest::addColumn<int>("cartes");

    // The local date and time of second 0: a creation time that is not a number is shown as that
    // date, and a last use of 0 as that instant.
    const QDate epoque = QDateTime::fromSecsSinceEpoch(0).date();
    const QDateTime zero = QDateTime::fromSecsSinceEpoch(0);
    // W100: payment "00" and active "1" give Caddie payé / actif; its last use, jamais, is no
    // date, so the field stays hidden.
    QTest::newRow("web payé et actif") << 28 << "W100" << "Caddie payé / actif" << "19,99 €" << Jour << QDateTime()
                                       << 3;
    // Active "01" is not active and payment "0" is not paid; a last use of 0 is a valid date,
    // shown as the epoch.
    QTest::newRow("web 0 et 01") << 28 << "W101" << "non-payé / non-actif" << "25,00 €" << Jour << zero << 0;
    QTest::newRow("web 000, vieux billet") << 28 << "W1020" << "non-payé / actif" << "0,00 €" << Jour.addDays(1)
                                           << Utilisation << 1;
    QTest::newRow("web sans date ni prix") << 28 << "W103" << "Caddie payé / non-actif" << "0,00 €" << epoque
                                           << QDateTime() << 0;
    // 123456 cents are shown with a decimal comma and no thousands separator.
    QTest::newRow("web grand prix") << 28 << "X200" << "Caddie payé / actif" << "1234,56 €" << Jour.addDays(-1)
                                    << QDateTime() << 0;
    QTest::newRow("ce actif") << 29 << "CE500" << "actif" << "42,50 €" << Jour << Utilisation << 3;
    // A last use beyond 32 bits still shows as a date, through the 64-bit fromSecsSinceEpoch.
    QTest::newRow("ce 01") << 29 << "CE501" << "non-actif" << "1,00 €" << Jour.addDays(-1)
                           << QDateTime::fromSecsSinceEpoch(5006699199) << 0;
    QTest::newRow("ce 0") << 29 << "CE5020" << "non-actif" << "0,00 €" << Jour.addDays(1) << zero << 1;
}

void tst_ModulesBillets::detailsDeLaCommande()
{
    QFETCH(int, acces);
    QFETCH(QString, orderId);
    QFETCH(QString, details);
    QFETCH(QString, prix);
    QFETCH(QDate, creation);
    QFETCH(QDateTime, utilisation);
    QFETCH(int, cartes);

    QMainWindow* fenetre = ouvrir(acces);
    QVERIFY(fenetre);
    QTableView* vue = table(fenetre);
    // Sorted the other way round: the dialog reads the row that was clicked.
    vue->sortByColumn(colonneOrderId(fenetre), Qt::DescendingOrder);
    QModelIndex cellule;
    // Finds the order's row in the sorted view; the cell clicked is the one in column 0 of that
    // row.
    for (int r = 0; r < vue->model()->rowCount(); ++r) {
        if (vue->model()->index(r, colonneOrderId(fenetre)).data().toString() == orderId)
            cellule = vue->model()->index(r, 0);
    }
    QVERIFY(cellule.isValid());
    // Scrolled into view, so that visualRect gives a point inside the viewport.
    vue->scrollTo(cellule);

    // The e-mail the dialog should show, read from the same sorted row: column 14 in web and 8 in
    // ce.
    const QString email = vue->model()->index(cellule.row(), acces == 28 ? 14 : 8).data().toString();
    bool vu = false;
    // Registered before the double click, which blocks until this handler rejects the dialog.
    TestSupport::surDialogueModal([&](QWidget* dialogue) {
        vu = true;
        // Closed whatever the checks say, so that a failure never leaves the test waiting.
        const auto fermer = qScopeGuard([dialogue]() { static_cast<QDialog*>(dialogue)->reject(); });
        const auto texte = [dialogue](const char* nom) {
            return dialogue->findChild<QLineEdit*>(QLatin1String(nom))->text();
        };
        QCOMPARE(dialogue->objectName(), QStringLiteral("JDialogBillet"));
        QCOMPARE(dialogue->parentWidget(), fenetre);
        QCOMPARE(texte("orderIdLineEdit"), orderId);
        QCOMPARE(texte("emailDuClientLineEdit"), email);
        QCOMPARE(texte("dTailsLineEdit"), details);
        QCOMPARE(dialogue->findChild<QDateEdit*>(QStringLiteral("dateDeCrAtionDateEdit"))->date(), creation);
        QCOMPARE(dialogue->findChild<QDoubleSpinBox*>(QStringLiteral("prixDuCaddieDoubleSpinBox"))->text(), prix);
        auto* derniere = dialogue->findChild<QDateTimeEdit*>(QStringLiteral("dateDeDerniReUtilisationDateTimeEdit"));
        // The last-use field is shown only when the order has a valid date.
        QCOMPARE(derniere->isVisible(), utilisation.isValid());
        if (utilisation.isValid())
            QCOMPARE(derniere->dateTime(), utilisation);
        // The number of JFormBillet widgets is the count that the order's cart fixture yields.
        QCOMPARE(dialogue->findChildren<QWidget*>(QStringLiteral("JFormBillet")).size(), cartes);
    });
    const QRect zone = vue->visualRect(cellule);
    // A double click is a click, then the double-click event.
    QTest::mouseClick(vue->viewport(), Qt::LeftButton, Qt::NoModifier, zone.center());
    QTest::mouseDClick(vue->viewport(), Qt::LeftButton, Qt::NoModifier, zone.center());
    // vu proves the dialog opened at all, since a handler that never ran would check nothing.
    QVERIFY(vu);
    QVERIFY(!QApplication::activeModalWidget());
}

void tst_ModulesBillets::rienHorsDesLignes()
{
    QMainWindow* fenetre = ouvrir(28);
    QVERIFY(fenetre);
    QTableView* vue = table(fenetre);
    const auto doubleClic = [](QWidget* w, const QPoint& position) {
        QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, position);
        QTest::mouseDClick(w, Qt::LeftButton, Qt::NoModifier, position);
    };
    // The gesture that opens an order does open one here...
    QVERIFY(ouvreUnDialogue([&]() { doubleClic(vue->viewport(), vue->visualRect(vue->model()->index(0, 0)).center()); }));
    // ...but not on the header, nor below the last row.
    QVERIFY(!ouvreUnDialogue([&]() { doubleClic(vue->horizontalHeader()->viewport(), QPoint(5, 5)); }));
    // Precondition: the rows leave more than 4 pixels empty at the bottom of the viewport, so the
    // point 2 pixels above the bottom lies below the last row.
    QVERIFY(vue->model()->rowCount() * vue->rowHeight(0) < vue->viewport()->height() - 4);
    QVERIFY(!ouvreUnDialogue([&]() { doubleClic(vue->viewport(), vue->viewport()->rect().bottomLeft() + QPoint(2, -2)); }));
    // Calling the slot directly with an invalid index opens no dialog either.
    QVERIFY(!ouvreUnDialogue([&]() {
        QMetaObject::invokeMethod(fenetre, "doubleClickedTable", Q_ARG(QModelIndex, QModelIndex()));
    }));
}

void tst_ModulesBillets::fermetureDuranteUnDialogue_data()
{
    QTest::addColumn<int>("acces");
    QTest::addColumn<bool>("commande"); // the order dialog, else the date dialog
    QTest::newRow("web, dates") << 28 << false;
    QTest::newRow("web, commande") << 28 << true;
    QTest::newRow("ce, dates") << 29 << false;
    QTest::newRow("ce, commande") << 29 << true;
}

// The launcher's tray closes the module while one of its dialogs is open: the launcher deletes
// the window later, which waits for the dialog to be closed.
void tst_ModulesBillets::fermetureDuranteUnDialogue()
{
    QFETCH(int, acces);
    QFETCH(bool, commande);
    QPointer<QMainWindow> fenetre = ouvrir(acces);
    QVERIFY(fenetre);
    bool presentePendant = false;
    TestSupport::surDialogueModal([&](QWidget* dialogue) {
        // Closes the window from inside the dialog's loop, as the launcher's tray does.
        fenetre->close();
        // The timer belongs to the dialog, so it cannot outlive it; 50 ms later it records whether
        // the window still exists, then closes the dialog, which returns control to the opening
        // action.
        QTimer::singleShot(50, dialogue, [&, dialogue]() {
            presentePendant = !fenetre.isNull();
            dialogue->close();
        });
    });
    if (commande)
        QMetaObject::invokeMethod(fenetre, "doubleClickedTable", Q_ARG(QModelIndex, table(fenetre)->model()->index(0, 0)));
    else
        fenetre->findChild<QAction*>(QStringLiteral("actionS_lection_des_dates"))->trigger();
    // The window outlived the close request for as long as the dialog was open.
    QVERIFY(presentePendant);
    // Once the dialog is gone, the launcher deletes the window; the pointer is polled until it
    // turns null.
    QTRY_VERIFY(!fenetre);
    QVERIFY(banc.lanceur().isVisible());
}

void tst_ModulesBillets::programmeSeul_data()
{
    QTest::addColumn<bool>("web");
    QTest::addColumn<bool>("parLeMenu"); // else the window's close button
    QTest::newRow("web, bouton de fermeture") << true << false;
    QTest::newRow("web, Fermer") << true << true;
    QTest::newRow("ce, bouton de fermeture") << false << false;
    QTest::newRow("ce, Fermer") << false << true;
}

// Without a launcher, closing the window ends its stand-alone program.
void tst_ModulesBillets::programmeSeul()
{
    QFETCH(bool, web);
    QFETCH(bool, parLeMenu);
    // Built without the launcher; the cast gives both branches of the conditional their common
    // base type.
    const QPointer<MainWindowModule> fenetre = web ? static_cast<MainWindowModule*>(new MainWindow_Dravik)
                                                   : new MainWindow_Fesmol;
    // A zero timer fires only once an event loop runs, so the close happens inside executeSeule's
    // loop.
    QTimer::singleShot(0, fenetre.data(), [&]() {
        if (parLeMenu)
            fenetre->findChild<QAction*>(QStringLiteral("actionFermer"))->trigger();
        else
            fenetre->close();
    });
    // Only a guard against a hang: a window that cannot be closed fails here.
    QTimer garde;
    garde.setSingleShot(true);
    // Ends the running event loop with code 1, so the comparison fails instead of hanging.
    connect(&garde, &QTimer::timeout, [] { QCoreApplication::exit(1); });
    garde.start(20000);
    // 0 is the code of a normal close.
    QCOMPARE(MainWindowModule::executeSeule(fenetre), 0);
    QVERIFY(!fenetre);
}

// Creates the application object the widgets need and runs every private slot of the test class.
QTEST_MAIN(tst_ModulesBillets)
#include "tst_ModulesBillets.moc"
