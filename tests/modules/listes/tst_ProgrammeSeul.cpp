#include "FakeHttpServer.h"
#include "MainWindow_Brindos.h"
#include "MainWindow_Wexmar.h"
#include "TestSupport.h"

#include <QAction>
#include <QDialogButtonBox>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QtTest>

#include <cstdio>

// Without a launcher, closing a list window ends its stand-alone program.
class tst_ProgrammeSeul : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void fermetureQuitte_data();
    void fermetureQuitte();
    void boutonsTraduits_data();
    void boutonsTraduits();

private:
    TestSupport::Environnement env;
};

namespace {

MainWindowModule* nouvelleFenetre(bool clients)
{
    return clients ? static_cast<MainWindowModule*>(new MainWindow_Brindos) : new MainWindow_Wexmar;
}

// The test program run again as a stand-alone program, whole ("--programme clients|ce"): it
// writes the text of a standard Close button on its output, then closes its window.
int programme(int& argc, char** argv)
{
    const bool clients = qstrcmp(argv[2], "clients") == 0;
    return MainWindowModule::programmeSeul(argc, argv, [clients]() {
        MainWindowModule* fenetre = nouvelleFenetre(clients);
        QTimer::singleShot(0, fenetre, [fenetre]() {
            const QDialogButtonBox boutons(QDialogButtonBox::Close);
            std::printf("%s\n", boutons.button(QDialogButtonBox::Close)->text().toUtf8().constData());
            std::fflush(stdout);
            fenetre->close();
        });
        return fenetre;
    });
}

} // namespace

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
    const QPointer<MainWindowModule> fenetre = nouvelleFenetre(clients);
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
    QCOMPARE(MainWindowModule::executeSeule(fenetre), 0);
    QVERIFY(!fenetre);
}

void tst_ProgrammeSeul::boutonsTraduits_data()
{
    QTest::addColumn<QString>("programme");
    QTest::addColumn<QString>("langue"); // the user's locale
    QTest::addColumn<QString>("fermer");
    QTest::newRow("clients, français") << "clients" << "fr_FR.UTF-8" << "Fermer";
    QTest::newRow("ce, français") << "ce" << "fr_FR.UTF-8" << "Fermer";
    QTest::newRow("clients, anglais") << "clients" << "en_US.UTF-8" << "Close";
}

// Qt's own texts follow the user's locale, as in the launcher.
void tst_ProgrammeSeul::boutonsTraduits()
{
    QFETCH(QString, programme);
    QFETCH(QString, langue);
    QFETCH(QString, fermer);
    QVERIFY(QFile::exists(QLibraryInfo::location(QLibraryInfo::TranslationsPath) + QStringLiteral("/qt_fr.qm")));

    QProcessEnvironment environnement = QProcessEnvironment::systemEnvironment();
    environnement.insert(QStringLiteral("LANG"), langue);
    environnement.insert(QStringLiteral("LC_ALL"), langue);
    QProcess enfant;
    enfant.setProcessEnvironment(environnement);
    enfant.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    enfant.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--programme"), programme});
    QVERIFY(enfant.waitForFinished(30000));
    QCOMPARE(enfant.exitStatus(), QProcess::NormalExit);
    QCOMPARE(enfant.exitCode(), 0);
    QCOMPARE(QString::fromUtf8(enfant.readAllStandardOutput()).trimmed(), fermer);
}

int main(int argc, char* argv[])
{
    if (argc > 2 && qstrcmp(argv[1], "--programme") == 0)
        return programme(argc, argv);
    QApplication application(argc, argv);
    application.setAttribute(Qt::AA_Use96Dpi, true);
    tst_ProgrammeSeul test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_ProgrammeSeul.moc"
