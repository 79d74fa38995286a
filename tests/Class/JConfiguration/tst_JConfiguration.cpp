#include "JConfiguration.h"
#include "TestSupport.h"

#include <QCoreApplication>
#include <QtTest>

class tst_JConfiguration : public QObject
{
    Q_OBJECT
private slots:
    void defauts();
    void fichierPrioritaire();
    void dossierSansBarreFinale();
};

void tst_JConfiguration::defauts()
{
    qputenv("JOLVO_CONFIG", "/nonexistent/jolvo.ini");
    JConfiguration::recharger();
    QCOMPARE(JConfiguration::utilisateur(), QStringLiteral("qt_robot"));
    QCOMPARE(JConfiguration::motDePasse(), QStringLiteral("zorb_quillet_vex"));
    QCOMPARE(JConfiguration::entier(JConfiguration::SmtpPort), 587);
    QCOMPARE(JConfiguration::dossierDonnees(), QCoreApplication::applicationDirPath());
    QVERIFY(!JConfiguration::valeur(QStringLiteral("inconnu/cle")).isValid());
    qunsetenv("JOLVO_CONFIG");
}

void tst_JConfiguration::fichierPrioritaire()
{
    TestSupport::Environnement env;
    env.definirHote(QStringLiteral("127.0.0.1:8080"));
    env.definir(QStringLiteral("serveur/motDePasse"), QStringLiteral("autre é"));
    QCOMPARE(JConfiguration::hote(), QStringLiteral("127.0.0.1:8080"));
    QCOMPARE(JConfiguration::urlServeur(), QStringLiteral("http://127.0.0.1:8080"));
    QCOMPARE(JConfiguration::motDePasse(), QStringLiteral("autre é"));
    QCOMPARE(JConfiguration::utilisateur(), QStringLiteral("qt_robot"));
    QCOMPARE(JConfiguration::dossierDonnees(), env.dossier());
}

void tst_JConfiguration::dossierSansBarreFinale()
{
    TestSupport::Environnement env;
    env.definir(QStringLiteral("donnees/dossier"), env.dossier() + QStringLiteral("//"));
    QCOMPARE(JConfiguration::dossierDonnees(), env.dossier());
}

QTEST_MAIN(tst_JConfiguration)
#include "tst_JConfiguration.moc"
