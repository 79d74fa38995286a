/*
 * Runs the program built at JOLVOLOG as child processes, each with a config pointing at a local
 * FakeHttpServer, an instance suffix unique to this run and the offscreen platform. The number of
 * requests for /qt/version shows how many instances got past the single-instance check. Test
 * functions run in declaration order and share m_premiere: secondeInstanceRefusee leaves the first
 * instance running, and demarrageApresSigkill kills it and starts a third. cleanupTestCase kills
 * both and removes the shared memory block and semaphore they left behind.
 */
#include "FakeHttpServer.h"
#include "TestSupport.h"

#include <QProcess>
#include <QRandomGenerator>
#include <QSharedMemory>
#include <QSystemSemaphore>
#include <QtTest>

// Runs the real JolvoLog. Each run of this test uses its own instance key, so that it
// neither meets a real instance nor another run of itself.
class tst_InstanceUnique : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void secondeInstanceRefusee();
    void demarrageApresSigkill();

private:
    void demarrer(QProcess& processus);
    // Each instance that gets past the single-instance check asks for the version once.
    int versionsDemandees() const { return m_serveur.nombreRequetes("/qt/version"); }

    TestSupport::Environnement m_env;
    FakeHttpServer m_serveur;
    QString m_suffixe;
    QProcess m_premiere;
    QProcess m_troisieme;
};

void tst_InstanceUnique::initTestCase()
{
    QVERIFY(m_serveur.ecouter());
    m_serveur.route("/qt/version", FakeHttpServer::Reponse::texte("1.0.1.6"));
    m_env.definirHote(m_serveur.hote());
    // The pid keeps concurrent runs apart, and the random number keeps a run from meeting
    // leftovers of an earlier run that had the same pid.
    m_suffixe = QStringLiteral("-tst-%1-%2").arg(QCoreApplication::applicationPid())
                    .arg(QRandomGenerator::global()->generate());
}

void tst_InstanceUnique::cleanupTestCase()
{
    for (QProcess* p : {&m_premiere, &m_troisieme}) {
        p->kill();
        p->waitForFinished();
    }
    // The killed instances left their block and its lock semaphore behind: remove them.
    const QString cle = QStringLiteral("{PROGRAMME-VOVEZUVOR-2013}") + m_suffixe;
    {
        // Attaching and then detaching makes this process the last user, which lets QSharedMemory
        // remove the block on Unix.
        QSharedMemory bloc(cle);
        if (bloc.attach())
            bloc.detach();
    }
    // On Unix, Create mode resets an existing semaphore to the initial count of 1, releasing a
    // lock held by a killed instance; this object then owns it and removes it on destruction.
    QSystemSemaphore verrou(cle, 1, QSystemSemaphore::Create);
}

void tst_InstanceUnique::demarrer(QProcess& processus)
{
    QProcessEnvironment environnement = QProcessEnvironment::systemEnvironment();
    // The config file is the one m_env prepared in initTestCase, pointing at the fake server's
    // host.
    environnement.insert(QStringLiteral("JOLVO_CONFIG"), m_env.chemin(QStringLiteral("jolvo.ini")));
    environnement.insert(QStringLiteral("JOLVO_INSTANCE"), m_suffixe);
    // The offscreen platform lets the program run its GUI without a display.
    environnement.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    processus.setProcessEnvironment(environnement);
    processus.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    processus.start(QStringLiteral(JOLVOLOG), QStringList());
    QVERIFY(processus.waitForStarted());
}

void tst_InstanceUnique::secondeInstanceRefusee()
{
    // The first instance passes its version check and waits at the log-in.
    demarrer(m_premiere);
    // One version request proves the first instance passed the single-instance check.
    QTRY_COMPARE_WITH_TIMEOUT(versionsDemandees(), 1, 30000);
    QCOMPARE(m_premiere.state(), QProcess::Running);

    QProcess seconde;
    demarrer(seconde);
    // The second instance must leave on its own with exit code 1 and without asking for the
    // version, while the first keeps running.
    QTRY_COMPARE_WITH_TIMEOUT(seconde.state(), QProcess::NotRunning, 30000);
    QCOMPARE(seconde.exitStatus(), QProcess::NormalExit);
    QCOMPARE(seconde.exitCode(), 1);
    QCOMPARE(versionsDemandees(), 1);
    QCOMPARE(m_premiere.state(), QProcess::Running);
}

void tst_InstanceUnique::demarrageApresSigkill()
{
    // On Unix kill sends SIGKILL, so the instance gets no chance to clean up; CrashExit confirms
    // it was killed.
    m_premiere.kill();
    QVERIFY(m_premiere.waitForFinished());
    QCOMPARE(m_premiere.exitStatus(), QProcess::CrashExit);

    demarrer(m_troisieme);
    // A second version request shows the third instance started despite the block the killed one
    // left behind.
    QTRY_COMPARE_WITH_TIMEOUT(versionsDemandees(), 2, 30000);
    QCOMPARE(m_troisieme.state(), QProcess::Running);
}

QTEST_GUILESS_MAIN(tst_InstanceUnique)
#include "tst_InstanceUnique.moc"
