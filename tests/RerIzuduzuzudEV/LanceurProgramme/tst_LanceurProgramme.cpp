/*
 * Drives LanceurProgramme through its failure messages, its command line, a detached launch and a
 * blocking launch, using real shell scripts that TestSupport::ecrireScript writes under one
 * temporary directory. Each test builds its own launcher and calls LanceExe. It then checks the
 * boolean result against progMessage(), progActif() and the signals caught by QSignalSpy. Trace
 * masking is checked by routing Qt's message handler to a file-scope list for the length of one
 * launch only. The blocking test leaves a child running until FermeExe ends it, so prog_fin must
 * arrive before that test returns.
 */
#include "LanceurProgramme.h"

#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Filled by capturer only while it is installed as the message handler; the masking test clears it
// first, so traces of earlier tests never count.
QStringList messagesTraces;

void capturer(QtMsgType, const QMessageLogContext&, const QString& message)
{
    messagesTraces << message;
}

} // namespace

class tst_LanceurProgramme : public QObject
{
    Q_OBJECT
private slots:
    void programmeIntrouvable();
    void ligneCommande_data();
    void ligneCommande();
    void lancementDetache();
    void programmeNonExecutable();
    void motDePasseMasqueDansLesTraces();
    void modeBloquant();

private:
    // Shared by every test of this object and removed with it, so each test writes under its own
    // file name to keep the scripts apart.
    QTemporaryDir m_dossier;
};

void tst_LanceurProgramme::programmeIntrouvable()
{
    // The subfolder "absent" is never created, so the program cannot exist; before any launch the
    // message is still the default prompt.
    const QString chemin = m_dossier.filePath(QStringLiteral("absent/updater"));
    LanceurProgramme lanceur(chemin);
    QCOMPARE(lanceur.progMessage(), QStringLiteral("sélectionnez une application ..."));
    QVERIFY(!lanceur.LanceExe({QStringLiteral("a")}));
    QCOMPARE(lanceur.progMessage(), QStringLiteral("Programme introuvable: ") + chemin);
}

void tst_LanceurProgramme::ligneCommande_data()
{
    QTest::addColumn<QString>("chemin");
    QTest::addColumn<bool>("texte");
    QTest::newRow("txt") << "/tmp/notes.txt" << true;
    QTest::newRow("TXT") << "/tmp/NOTES.TXT" << true;
    QTest::newRow("Txt avec espaces") << "/tmp/mes notes/a lire.Txt" << true;
    QTest::newRow("programme") << "/tmp/updater" << false;
    QTest::newRow("exe") << "/tmp/updater.exe" << false;
    // A folder named txt does not make a text file, and the TXT and Txt rows show the extension is
    // matched whatever its case.
    QTest::newRow("txt dans le dossier") << "/tmp/txt/prog" << false;
    QTest::newRow("espaces") << "/tmp/mon dossier/mon programme" << false;
}

void tst_LanceurProgramme::ligneCommande()
{
    QFETCH(QString, chemin);
    QFETCH(bool, texte);
    const LanceurProgramme lanceur(chemin);
#ifdef Q_OS_WIN
    const QString editeur = QStringLiteral("notepad");
#else
    const QString editeur = QStringLiteral("xdg-open");
#endif
    // The path stays one item: no quoting, no splitting at its spaces.
    QCOMPARE(lanceur.ligneCommande(), texte ? QStringList({editeur, chemin}) : QStringList({chemin}));
}

void tst_LanceurProgramme::lancementDetache()
{
    const QString sortie = m_dossier.filePath(QStringLiteral("arguments"));
    // The script writes each argument on its own line to a .tmp file and only then renames it, so
    // once the output file exists it is complete; that lets the QTRY_VERIFY below wait on a
    // detached child.
    const QString script = TestSupport::ecrireScript(m_dossier.filePath(QStringLiteral("dossier avec espaces/mon programme")),
                                        QStringLiteral("for a in \"$@\"; do echo \"$a\"; done > '%1.tmp' && mv '%1.tmp' '%1'").arg(sortie));
    LanceurProgramme lanceur;
    QSignalSpy exe(&lanceur, &LanceurProgramme::prog_exeChanged);
    // The argument holding a space and the empty one must each reach the script as a single
    // argument of their own.
    QVERIFY(lanceur.LanceExe(script, {QStringLiteral("un"), QStringLiteral("deux trois"), QString()}));
    QCOMPARE(exe.count(), 1);
    QCOMPARE(lanceur.progExe(), script);
    QCOMPARE(lanceur.progMessage(), QStringLiteral("lance exe: ") + script);
    QVERIFY(!lanceur.progActif());
    QTRY_VERIFY(QFile::exists(sortie));
    QCOMPARE(TestSupport::lignesFichier(sortie), QStringList({QStringLiteral("un"), QStringLiteral("deux trois"), QString()}));
}

void tst_LanceurProgramme::programmeNonExecutable()
{
    const QString script = TestSupport::ecrireScript(m_dossier.filePath(QStringLiteral("sans-droit")), QStringLiteral("exit 0"), false);
    LanceurProgramme lanceur(script);
    QVERIFY(!lanceur.LanceExe());
    QCOMPARE(lanceur.progMessage(), QStringLiteral("Impossible de lancer le programme: ") + script);
}

void tst_LanceurProgramme::motDePasseMasqueDansLesTraces()
{
    const QString script = TestSupport::ecrireScript(m_dossier.filePath(QStringLiteral("muet")), QStringLiteral("exit 0"));
    LanceurProgramme lanceur(script);
    lanceur.setValeursMasquees({QStringLiteral("zorb_quillet_vex")});
    messagesTraces.clear();
    const QtMessageHandler ancien = qInstallMessageHandler(capturer);
    // Only the launch's own traces are captured: the previous handler comes back as soon as
    // LanceExe returns.
    const bool lance = lanceur.LanceExe({QStringLiteral("qt_robot"), QStringLiteral("zorb_quillet_vex")});
    qInstallMessageHandler(ancien);
    QVERIFY(lance);
    const QString traces = messagesTraces.join(QLatin1Char('\n'));
    QVERIFY2(!traces.contains(QStringLiteral("zorb_quillet_vex")), qPrintable(traces));
    QVERIFY(traces.contains(QStringLiteral("qt_robot")));
    QVERIFY(traces.contains(QStringLiteral("********")));
}

void tst_LanceurProgramme::modeBloquant()
{
    // exec makes sleep replace the shell, so the child stays alive for 60 s unless FermeExe ends
    // it.
    const QString script = TestSupport::ecrireScript(m_dossier.filePath(QStringLiteral("long")), QStringLiteral("exec sleep 60"));
    LanceurProgramme lanceur(script);
    lanceur.setBloquant(true);
    QSignalSpy demarre(&lanceur, &LanceurProgramme::prog_demarre);
    QSignalSpy fin(&lanceur, &LanceurProgramme::prog_fin);
    QVERIFY(lanceur.LanceExe());
    QCOMPARE(demarre.count(), 1);
    QCOMPARE(lanceur.progMessage(), QStringLiteral("lance exe BLOQUANT: ") + script);
    // The child counts as running only once it has started, hence the retrying check.
    QTRY_VERIFY(lanceur.progActif());

    // One child at a time: a second call while it runs starts nothing.
    QVERIFY(lanceur.LanceExe());
    QCOMPARE(demarre.count(), 1);

    // prog_fin is expected once the child has ended, and progActif() must be false by then.
    lanceur.FermeExe();
    QTRY_COMPARE(fin.count(), 1);
    QVERIFY(!lanceur.progActif());
}

QTEST_GUILESS_MAIN(tst_LanceurProgramme)
#include "tst_LanceurProgramme.moc"
