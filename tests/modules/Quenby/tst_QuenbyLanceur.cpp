/*
 * Starts the launcher bench for module 24 and serves two XML bases, then opens the module's window
 * from the launcher twice. Each pass checks the window's title and version menu entry, that the
 * launcher hides while the window is open, and that the read-complete status appears. It then
 * closes the window and checks the launcher shows again; cleanup stops the bench.
 */
#include "JMenuItem.h"
#include "JolvoLog.h"
#include "TestLanceur.h"

#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QPointer>
#include <QtTest>

// The invoice module opened from the launcher, from the module library itself.
class tst_QuenbyLanceur : public QObject
{
    Q_OBJECT
private slots:
    void ouvertureEtFermeture();
    void cleanupTestCase();

private:
    TestLanceur::Banc banc{"MainWindow_Quenby"};
};

void tst_QuenbyLanceur::ouvertureEtFermeture()
{
    QVERIFY(banc.demarrer(QStringLiteral("24")));
    banc.serveur().route("/bde/vuvadoz.xml", TestSupport::reponseRobot(TestSupport::baseXml(2)));
    banc.serveur().route("/bde/redazudedevur.xml", TestSupport::reponseRobot(TestSupport::baseXml(3)));

    // The councils are read first: the window is ready once the tickets are.
    const QString lue = QStringLiteral("Lecture de la base terminée 3");
    // Two passes prove that reopening after a close works and that the launcher still holds
    // exactly one menu item.
    for (int fois = 0; fois < 2; ++fois) {
        QCOMPARE(banc.lanceur().findChildren<JMenuItem*>().size(), 1);
        const QPointer<QMainWindow> fenetre = banc.ouvrir(24, lue);
        QVERIFY(fenetre);
        QCOMPARE(fenetre->windowTitle(), QStringLiteral("Facturation des CE"));
        QCOMPARE(fenetre->menuBar()->actions().last()->text(), QStringLiteral("1.0.0.2"));
        QVERIFY(!banc.lanceur().isVisible());
        // The status label can lag the window, so this polls up to 20000 ms for the same text
        // passed to ouvrir.
        QTRY_COMPARE_WITH_TIMEOUT(TestLanceur::etat(fenetre)->text(), lue, 20000);
        QVERIFY(TestLanceur::fermer(fenetre));
        QVERIFY(banc.lanceur().isVisible());
    }
}

void tst_QuenbyLanceur::cleanupTestCase()
{
    // Stops the bench started by demarrer in ouvertureEtFermeture.
    banc.arreter();
}

QTEST_MAIN(tst_QuenbyLanceur)
#include "tst_QuenbyLanceur.moc"
