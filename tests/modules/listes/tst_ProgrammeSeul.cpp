#include "FakeHttpServer.h"
#include "MainWindow_Brindos.h"
#include "MainWindow_Wexmar.h"
#include "TestSupport.h"

#include <QAction>
#include <QtTest>

// Without a launcher, closing a list window ends its stand-alone program.
class tst_ProgrammeSeul : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void fermetureQuitte_data();
    void fermetureQuitte();

private:
    TestSupport::Environnement env;
};

void tst_ProgrammeSeul::initTestCase()
{
    // Nothing to download from: a refused connection ends quickly.
    env.definirHote(QStringLiteral("127.0.0.1:%1").arg(FakeHttpServer::portFerme()));
}

void tst_ProgrammeSeul::fermetureQuitte_data()
{
    QTest::addColumn<bool>("clients");
    QTest::addColumn<QString>("action"); // empty: the window's close button
    QTest::newRow("clients, bouton de fermeture") << true << QString();
    QTest::newRow("clients, Quitter") << true << "actionQuitter";
    QTest::newRow("ce, bouton de fermeture") << false << QString();
    QTest::newRow("ce, Fermer") << false << "actionFermer";
}

void tst_ProgrammeSeul::fermetureQuitte()
{
    QFETCH(bool, clients);
    QFETCH(QString, action);
    QScopedPointer<MainWindowModule> fenetre(clients ? static_cast<MainWindowModule*>(new MainWindow_Brindos)
                                                     : new MainWindow_Wexmar);
    QTimer::singleShot(0, fenetre.data(), [&]() {
        if (action.isEmpty())
            fenetre->close();
        else
            fenetre->findChild<QAction*>(action)->trigger();
    });
    // Only a guard against a hang: a window that cannot be closed fails here.
    QTimer garde;
    garde.setSingleShot(true);
    connect(&garde, &QTimer::timeout, [] { QCoreApplication::exit(1); });
    garde.start(20000);
    QCOMPARE(MainWindowModule::executeSeule(*fenetre), 0);
}

QTEST_MAIN(tst_ProgrammeSeul)
#include "tst_ProgrammeSeul.moc"
