/*
 * Tests the launcher's main window, JolvoLog, on its own: the button column built from MenuEntry
 * items, the credit line at the bottom, the version menu, the history file reader, and opening a
 * module through a button and closing it again. init swaps the factory for AccesListeClients for
 * one that counts its calls and returns a FenetreModule, and cleanup restores the factory it
 * replaced. Entries are built from the rows of listeLogiciels, and the open module is reached
 * through the window's JLanceurLog child.
 */
#include "JLanceurLog.h"
#include "JMenuItem.h"
#include "JolvoLog.h"
#include "MainWindowModule.h"
#include "biblioVisuel.h"

#include "Icones.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QSignalSpy>
#include <QSystemTrayIcon>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <QtTest>

namespace {

// Sets its own title; ouvrirFermerRouvrir checks that opening replaces it with the module's entry
// title.
class FenetreModule : public MainWindowModule
{
public:
    FenetreModule() : MainWindowModule(nullptr) { setWindowTitle(QStringLiteral("titre du module")); }
};

// Builds the entry from the first three strings of the acces's row in listeLogiciels; an acces
// with no row gives a default MenuEntry.
MenuEntry entree(accesJolvo acces)
{
    for (const auto& ligne : listeLogiciels) {
        if (ligne.first == acces)
            return {ligne.second.at(0), ligne.second.at(1), ligne.second.at(2), acces};
    }
    return {};
}

// Gives findChildren order, not layout order; tests that need the displayed order read the layout
// instead.
QList<JMenuItem*> boutons(const JolvoLog& fenetre)
{
    return fenetre.findChildren<JMenuItem*>();
}

} // namespace

class tst_JolvoLog : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void boutons();
    void sansEntree();
    void piedEnBas_data();
    void piedEnBas();
    void menuVersion();
    void historique_data();
    void historique();
    void boutonSansModule();
    void ouvrirFermerRouvrir();
    void fermerProgrammeCourant();
    void fermerTout();

private:
    // Opens the test module through the button of id 22.
    FenetreModule* ouvrir(JolvoLog& fenetre);

    // Counts the calls to the swapped factory, so tests can tell a reused window from a new one.
    int m_constructions = 0;
    // The factory definirFabrique returned, put back in cleanup.
    JLanceurLog::Fabrique m_fabriqueReelle;
};

void tst_JolvoLog::init()
{
    m_constructions = 0;
    m_fabriqueReelle = JLanceurLog::definirFabrique(AccesListeClients, [this]() -> MainWindowModule* {
        ++m_constructions;
        return new FenetreModule;
    });
}

void tst_JolvoLog::cleanup()
{
    JLanceurLog::definirFabrique(AccesListeClients, m_fabriqueReelle);
}

FenetreModule* tst_JolvoLog::ouvrir(JolvoLog& fenetre)
{
    // The first matching button is clicked. The result is null if there is no such button or the
    // current window is not a FenetreModule.
    for (JMenuItem* b : ::boutons(fenetre)) {
        if (b->acces() == AccesListeClients) {
            QTest::mouseClick(b, Qt::LeftButton);
            return dynamic_cast<FenetreModule*>(fenetre.findChild<JLanceurLog*>()->fenetreCourante());
        }
    }
    return nullptr;
}

void tst_JolvoLog::boutons()
{
    // The main window keeps the order it is given (the rights put it in table order).
    JolvoLog fenetre({entree(AccesAnniversaires), entree(AccesListeClients), entree(AccesFactureCe)});
    QStringList textes;
    QList<JMenuItem*> liste;
    const QVBoxLayout* colonne = fenetre.findChild<QVBoxLayout*>(QStringLiteral("verticalLayout_boutons"));
    QVERIFY(colonne);
    for (int i = 0; i < colonne->count(); ++i)
        liste << qobject_cast<JMenuItem*>(colonne->itemAt(i)->widget());
    for (JMenuItem* b : liste)
        textes << b->text();
    QCOMPARE(textes, QStringList({QStringLiteral("Réservations Anniversaire"), QStringLiteral("Liste Clients"),
                                  QStringLiteral("Facture CE")}));
    // The third button in the layout, Facture CE.
    JMenuItem* facture = liste.at(2);
    QCOMPARE(facture->toolTip(), QStringLiteral("Facturation des CE"));
    QCOMPARE(facture->statusTip(), QStringLiteral("Facturation des CE"));
    QCOMPARE(facture->iconSize(), QSize(32, 32));
    QVERIFY(memeImage(facture->icon(), QStringLiteral(":/logiciels/ce")));

    // A click emits onAppuisBouton once, carrying the button's acces.
    QSignalSpy appui(facture, &JMenuItem::onAppuisBouton);
    QTest::mouseClick(facture, Qt::LeftButton);
    QCOMPARE(appui.count(), 1);
    QCOMPARE(appui.at(0).at(0).value<accesJolvo>(), AccesFactureCe);
}

void tst_JolvoLog::sansEntree()
{
    JolvoLog fenetre({});
    QVERIFY(::boutons(fenetre).isEmpty());
    // The credit label exists even with no buttons.
    QVERIFY(fenetre.findChild<QLabel*>(QStringLiteral("label_2")));
}

void tst_JolvoLog::piedEnBas_data()
{
    QTest::addColumn<QList<accesJolvo>>("acces");
    QTest::newRow("aucun bouton") << QList<accesJolvo>();
    QTest::newRow("deux boutons") << QList<accesJolvo>({AccesListeClients, AccesListeCe});
    QTest::newRow("six boutons") << QList<accesJolvo>({AccesListeClients, AccesListeCe, AccesFactureCe,
                                                       AccesAnniversaires, AccesRechercheBillet, AccesBilletsWeb});
}

// The buttons stack from the top and the credit line stays at the bottom, however many
// buttons there are.
void tst_JolvoLog::piedEnBas()
{
    QFETCH(QList<accesJolvo>, acces);
    QList<MenuEntry> entrees;
    for (accesJolvo a : acces)
        entrees << entree(a);
    JolvoLog fenetre(entrees);
    fenetre.show();
    QVERIFY(QTest::qWaitForWindowExposed(&fenetre));

    const QWidget* centre = fenetre.centralWidget();
    const QLabel* credit = fenetre.findChild<QLabel*>(QStringLiteral("label_2"));
    // Bottom edge of the credit line, in central widget coordinates.
    const int basCredit = credit->mapTo(centre, QPoint(0, credit->height())).y();
    // Up to 6 px of margin is allowed below the credit line.
    QVERIFY2(centre->height() - basCredit <= 6, qPrintable(QStringLiteral("%1 / %2").arg(basCredit).arg(centre->height())));
    int haut = 0;
    for (const JMenuItem* b : ::boutons(fenetre)) {
        const QRect r(b->mapTo(centre, QPoint(0, 0)), b->size());
        // Each button's top must be within 3 px of the previous bottom, and the first within 3 px
        // of the top. Any stretch above or between the buttons would fail this.
        QVERIFY2(r.top() <= haut + 3, qPrintable(QStringLiteral("%1: %2 > %3").arg(b->text()).arg(r.top()).arg(haut)));
        haut = r.bottom() + 1;
    }
}

void tst_JolvoLog::menuVersion()
{
    JolvoLog fenetre({});
    const QList<QAction*> menus = fenetre.menuBar()->actions();
    QCOMPARE(menus.size(), 2);
    QCOMPARE(menus.at(0)->text(), QStringLiteral("Fichier"));
    // The menu title carries the running version; its entries list earlier versions, newest first.
    QCOMPARE(menus.at(1)->text(), QStringLiteral("Version 1.0.1.6"));
    const QList<QAction*> versions = menus.at(1)->menu()->actions();
    QCOMPARE(versions.size(), 7);
    QCOMPARE(versions.first()->text(), QStringLiteral("1.0.1.5"));
    QCOMPARE(versions.last()->text(), QStringLiteral("1.0.0.0"));
    for (const QAction* a : versions) {
        QVERIFY(!a->toolTip().isEmpty());
        // Every history entry has a non-empty tooltip, repeated as its status tip.
        QCOMPARE(a->statusTip(), a->toolTip());
    }
}

void tst_JolvoLog::historique_data()
{
    QTest::addColumn<QByteArray>("contenu");
    QTest::addColumn<QStringList>("lignes"); // version then description, in turn

    // CR before LF is dropped and accents are read as UTF-8.
    QTest::newRow("CR LF et accents") << QByteArray("1.0.1.4;création du suivie de versions\r\n1.0.0.0;début\r\n")
                                      << QStringList({"1.0.1.4", "création du suivie de versions", "1.0.0.0", "début"});
    // A line without ";" is skipped.
    QTest::newRow("ligne sans point-virgule") << QByteArray("1.0.1.3\n1.0.1.2;b\n")
                                              << QStringList({"1.0.1.2", "b"});
    // Empty lines are skipped, parts are trimmed, parts beyond the second are dropped, and ";"
    // alone gives two empty strings.
    QTest::newRow("lignes vides, parties en trop") << QByteArray("\n  1.0;a;b;c  \n;\n")
                                                   << QStringList({"1.0", "a", "", ""});
    QTest::newRow("dernière ligne sans fin") << QByteArray("1.0;fin") << QStringList({"1.0", "fin"});
}

void tst_JolvoLog::historique()
{
    QFETCH(QByteArray, contenu);
    QFETCH(QStringList, lignes);
    QTemporaryDir dossier;
    QFile f(dossier.filePath(QStringLiteral("versions")));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(contenu);
    f.close();

    QStringList obtenu;
    for (const auto& l : JolvoLog::lireHistorique(f.fileName()))
        obtenu << l.first << l.second;
    QCOMPARE(obtenu, lignes);
    // A missing file gives an empty history, not an error.
    QVERIFY(JolvoLog::lireHistorique(dossier.filePath(QStringLiteral("absent"))).isEmpty());
}

void tst_JolvoLog::boutonSansModule()
{
    // This acces has no module behind it, so its button opens nothing.
    JolvoLog fenetre({entree(AccesRechercheBillet)});
    fenetre.show();
    QSignalSpy debut(fenetre.findChild<JLanceurLog*>(), &JLanceurLog::prog_debut);
    const int fenetres = QApplication::topLevelWidgets().size();
    QTest::mouseClick(::boutons(fenetre).first(), Qt::LeftButton);
    QCOMPARE(debut.count(), 0);
    QVERIFY(fenetre.isVisible());
    QVERIFY(!fenetre.findChild<JLanceurLog*>()->fenetreCourante());
    // No new top-level window appeared.
    QCOMPARE(QApplication::topLevelWidgets().size(), fenetres);
}

void tst_JolvoLog::ouvrirFermerRouvrir()
{
    JolvoLog fenetre({entree(AccesListeClients)});
    fenetre.show();
    biblioVisuel* visuel = fenetre.findChild<biblioVisuel*>();
    // The tray icon stays hidden until a module opens.
    QVERIFY(!visuel->iconeTaskBar()->isVisible());

    QPointer<FenetreModule> module = ouvrir(fenetre);
    QVERIFY(module);
    QVERIFY(module->isVisible());
    QCOMPARE(module->windowTitle(), QStringLiteral("Liste des clients"));
    QVERIFY(memeImage(module->windowIcon(), QStringLiteral(":/logiciels/client")));
    // Opening a module hides the main window and shows the tray icon.
    QVERIFY(!fenetre.isVisible());
    QVERIFY(visuel->iconeTaskBar()->isVisible());
    const QList<QAction*> actions = visuel->menuTaskBar()->actions();
    // The tray menu holds two actions, the first carrying the module's icon.
    QCOMPARE(actions.size(), 2);
    QCOMPARE(actions.at(0)->text(), QStringLiteral("Fermer le programme courant"));
    QVERIFY(memeImage(actions.at(0)->icon(), QStringLiteral(":/logiciels/client")));
    QCOMPARE(actions.at(1)->text(), QStringLiteral("Fermer tout"));

    // The close button: the window refuses, reports, and its owner deletes it later.
    module->close();
    QVERIFY(fenetre.isVisible());
    QVERIFY(!visuel->iconeTaskBar()->isVisible());
    // Deletion is deferred, so the check waits for the event loop.
    QTRY_VERIFY(!module);

    QPointer<FenetreModule> seconde = ouvrir(fenetre);
    QVERIFY(seconde);
    // The second opening builds a new window: the factory has now run twice.
    QCOMPARE(m_constructions, 2);
    QVERIFY(!fenetre.isVisible());
    seconde->close();
    QTRY_VERIFY(!seconde);
    QVERIFY(fenetre.isVisible());
}

void tst_JolvoLog::fermerProgrammeCourant()
{
    JolvoLog fenetre({entree(AccesListeClients)});
    fenetre.show();
    biblioVisuel* visuel = fenetre.findChild<biblioVisuel*>();
    QPointer<FenetreModule> module = ouvrir(fenetre);
    QVERIFY(module);

    // The first tray action closes the current module and brings the main window back.
    visuel->menuTaskBar()->actions().at(0)->trigger();
    QVERIFY(fenetre.isVisible());
    QVERIFY(!visuel->iconeTaskBar()->isVisible());
    QVERIFY(!fenetre.findChild<JLanceurLog*>()->fenetreCourante());
    QTRY_VERIFY(!module);
}

void tst_JolvoLog::fermerTout()
{
    JolvoLog fenetre({entree(AccesListeClients)});
    fenetre.show();
    biblioVisuel* visuel = fenetre.findChild<biblioVisuel*>();
    QPointer<FenetreModule> module = ouvrir(fenetre);
    QVERIFY(module);

    // The second tray action closes the module and leaves the main window hidden as well.
    visuel->menuTaskBar()->actions().at(1)->trigger();
    QVERIFY(!fenetre.isVisible());
    QVERIFY(!visuel->iconeTaskBar()->isVisible());
    QTRY_VERIFY(!module);
}

QTEST_MAIN(tst_JolvoLog)
#include "tst_JolvoLog.moc"
