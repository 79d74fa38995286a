#include "FakeHttpServer.h"
#include "JAccesLogiciels.h"
#include "JMenuItem.h"
#include "JolvoLog.h"
#include "MainWindow_Quenby.h"
#include "TestSupport.h"

#include <QLabel>
#include <QMenuBar>
#include <QPointer>
#include <QStatusBar>
#include <QtTest>

// The invoice module opened from the launcher, from the module library itself.
class tst_QuenbyLanceur : public QObject
{
    Q_OBJECT
private slots:
    void ouvertureEtFermeture();

private:
    TestSupport::Environnement env;
};

void tst_QuenbyLanceur::ouvertureEtFermeture()
{
    FakeHttpServer serveur;
    QVERIFY(serveur.ecouter());
    env.definirHote(serveur.hote());
    serveur.route("/bde/vuvadoz.xml", TestSupport::reponseRobot(TestSupport::baseXml(2)));
    serveur.route("/bde/redazudedevur.xml", TestSupport::reponseRobot(TestSupport::baseXml(3)));

    JAccesLogiciels acces;
    QVERIFY(acces.setAcces(QStringLiteral("24")));
    JolvoLog lanceur(acces.listeMenu());
    lanceur.show();
    for (int fois = 0; fois < 2; ++fois) {
        const QList<JMenuItem*> boutons = lanceur.findChildren<JMenuItem*>();
        QCOMPARE(boutons.size(), 1);
        QTest::mouseClick(boutons.first(), Qt::LeftButton);
        QPointer<MainWindow_Quenby> fenetre;
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (w->isVisible() && qobject_cast<MainWindow_Quenby*>(w))
                fenetre = qobject_cast<MainWindow_Quenby*>(w);
        }
        QVERIFY(fenetre);
        QCOMPARE(fenetre->windowTitle(), QStringLiteral("Facturation des CE"));
        QCOMPARE(fenetre->menuBar()->actions().last()->text(), QStringLiteral("1.0.0.2"));
        QVERIFY(!lanceur.isVisible());
        QTRY_COMPARE_WITH_TIMEOUT(fenetre->statusBar()->findChild<QLabel*>()->text(),
                                  QStringLiteral("Lecture de la base terminée 3"), 20000);
        fenetre->close();
        QTRY_VERIFY(!fenetre);
        QVERIFY(lanceur.isVisible());
    }
}

QTEST_MAIN(tst_QuenbyLanceur)
#include "tst_QuenbyLanceur.moc"
