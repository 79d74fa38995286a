#include "JConfiguration.h"
#include "TestSupport.h"

#include <QCoreApplication>
#include <QtTest>

using Cle = JConfiguration::Cle;

class tst_JConfiguration : public QObject
{
    Q_OBJECT
private slots:
    void defauts();
    void fichierPrioritaire();
    void dossierSansBarreFinale();
    void fichierEcritALaMain_data();
    void fichierEcritALaMain();
    void virgules_data();
    void virgules();
};

// Without a file, the values the server, the relay and the folders rely on; a file that
// sets one key leaves every other key at its default.
void tst_JConfiguration::defauts()
{
    qputenv("JOLVO_CONFIG", "/nonexistent/jolvo.ini");
    JConfiguration::recharger();
    QCOMPARE(JConfiguration::utilisateur(), QStringLiteral("qt_robot"));
    QCOMPARE(JConfiguration::motDePasse(), QStringLiteral("zorb_quillet_vex"));
    QCOMPARE(JConfiguration::entier(Cle::SmtpPort), 587);
    QCOMPARE(JConfiguration::dossierDonnees(), QCoreApplication::applicationDirPath());
    QStringList sansFichier;
    for (int i = 0; i < JConfiguration::NombreDeCles; ++i)
        sansFichier << JConfiguration::texte(Cle(i));
    qunsetenv("JOLVO_CONFIG");

    TestSupport::Environnement env;
    QVERIFY(env.ecrireFichier(QStringLiteral("jolvo.ini"), "[smtp]\nhote=relais.test\n"));
    JConfiguration::recharger();
    for (int i = 0; i < JConfiguration::NombreDeCles; ++i) {
        const Cle cle = Cle(i);
        if (cle != Cle::SmtpHote)
            QCOMPARE(JConfiguration::texte(cle), sansFichier.at(i));
    }
    QCOMPARE(JConfiguration::texte(Cle::SmtpHote), QStringLiteral("relais.test"));
}

void tst_JConfiguration::fichierPrioritaire()
{
    TestSupport::Environnement env;
    env.definirHote(QStringLiteral("127.0.0.1:8080"));
    env.definir(Cle::ServeurMotDePasse, QStringLiteral("autre é"));
    QCOMPARE(JConfiguration::hote(), QStringLiteral("127.0.0.1:8080"));
    QCOMPARE(JConfiguration::urlServeur(), QStringLiteral("http://127.0.0.1:8080"));
    QCOMPARE(JConfiguration::motDePasse(), QStringLiteral("autre é"));
    QCOMPARE(JConfiguration::utilisateur(), QStringLiteral("qt_robot"));
    QCOMPARE(JConfiguration::dossierDonnees(), env.dossier());
}

void tst_JConfiguration::dossierSansBarreFinale()
{
    TestSupport::Environnement env;
    env.definir(Cle::DonneesDossier, env.dossier() + QStringLiteral("//"));
    QCOMPARE(JConfiguration::dossierDonnees(), env.dossier());
}

// The file's format is the users' (and the demo script's): a key "a/b" is written "b=" under
// "[a]", a deeper one "a/b/c" is written "b\\c=" under "[a]". Every key of the table is read
// back from such a hand-written file.
void tst_JConfiguration::fichierEcritALaMain_data()
{
    QTest::addColumn<Cle>("cle");
    for (int i = 0; i < JConfiguration::NombreDeCles; ++i)
        QTest::newRow(qPrintable(JConfiguration::nom(Cle(i)))) << Cle(i);
}

void tst_JConfiguration::fichierEcritALaMain()
{
    QFETCH(Cle, cle);
    const QStringList parties = JConfiguration::nom(cle).split(QLatin1Char('/'));
    QVERIFY(parties.size() >= 2);
    const QString section = parties.first();
    const QString ligne = parties.mid(1).join(QLatin1Char('\\'));
    TestSupport::Environnement env;
    // A value of its own for each key, without the backslash that INI values escape.
    const QString valeur = QStringLiteral("valeur écrite pour ") + parties.join(QLatin1Char(' '));
    QVERIFY(env.ecrireFichier(QStringLiteral("jolvo.ini"),
                              ('[' + section + "]\n" + ligne + '=' + valeur + '\n').toUtf8()));
    JConfiguration::recharger();
    QCOMPARE(JConfiguration::texte(cle), valeur);
}

void tst_JConfiguration::virgules_data()
{
    QTest::addColumn<QString>("ligne");
    QTest::addColumn<QString>("texte");
    QTest::newRow("sans guillemets") << "adresse=1 rue de la Paix, bâtiment B" << "1 rue de la Paix, bâtiment B";
    QTest::newRow("entre guillemets") << "adresse=\"12,14 rue Haute\"" << "12,14 rue Haute";
}

// An address or an activity holding a comma is read whole, not as nothing.
void tst_JConfiguration::virgules()
{
    QFETCH(QString, ligne);
    QFETCH(QString, texte);
    TestSupport::Environnement env;
    QVERIFY(env.ecrireFichier(QStringLiteral("jolvo.ini"), ("[entreprise]\n" + ligne + '\n').toUtf8()));
    JConfiguration::recharger();
    QCOMPARE(JConfiguration::texte(Cle::EntrepriseAdresse), texte);
}

QTEST_MAIN(tst_JConfiguration)
#include "tst_JConfiguration.moc"
