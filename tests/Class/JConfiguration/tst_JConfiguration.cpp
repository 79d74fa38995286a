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

void tst_JConfiguration::defauts()
{
    qputenv("JOLVO_CONFIG", "/nonexistent/jolvo.ini");
    JConfiguration::recharger();
    QCOMPARE(JConfiguration::utilisateur(), QStringLiteral("qt_robot"));
    QCOMPARE(JConfiguration::motDePasse(), QStringLiteral("zorb_quillet_vex"));
    QCOMPARE(JConfiguration::entier(Cle::SmtpPort), 587);
    QCOMPARE(JConfiguration::texte(Cle::EntrepriseImmatriculation),
             QStringLiteral("SAS au capital de 10 000 € - RCS Exempleville 000 000 000"));
    QCOMPARE(JConfiguration::dossierDonnees(), QCoreApplication::applicationDirPath());
    qunsetenv("JOLVO_CONFIG");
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

// The file's format is the users' (and the demo script's): each key is written under the
// section and with the name they were told.
void tst_JConfiguration::fichierEcritALaMain_data()
{
    QTest::addColumn<Cle>("cle");
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("ligne"); // the value is added after "="
    const struct
    {
        Cle cle;
        const char* section;
        const char* ligne;
    } lignes[] = {
        {Cle::ServeurHote, "serveur", "hote"},
        {Cle::ServeurUtilisateur, "serveur", "utilisateur"},
        {Cle::ServeurMotDePasse, "serveur", "motDePasse"},
        {Cle::DonneesDossier, "donnees", "dossier"},
        {Cle::SmtpHote, "smtp", "hote"},
        {Cle::SmtpPort, "smtp", "port"},
        {Cle::SmtpDomaine, "smtp", "domaine"},
        {Cle::SmtpExpediteur, "smtp", "expediteur"},
        {Cle::SmtpCa, "smtp", "ca"},
        {Cle::EntrepriseContact, "entreprise", "contact"},
        {Cle::EntrepriseExemple, "entreprise", "exemple"},
        {Cle::EntrepriseRaisonSociale, "entreprise", "raisonSociale"},
        {Cle::EntrepriseAdresse, "entreprise", "adresse"},
        {Cle::EntrepriseCodePostal, "entreprise", "codePostal"},
        {Cle::EntrepriseVille, "entreprise", "ville"},
        {Cle::EntrepriseActivite, "entreprise", "activite"},
        {Cle::EntrepriseSite, "entreprise", "site"},
        {Cle::EntrepriseImmatriculation, "entreprise", "immatriculation"},
        {Cle::EntrepriseTelephone, "entreprise", "telephone"},
        {Cle::EntrepriseFax, "entreprise", "fax"},
        {Cle::ParcsStyles, "parcs", "styles"},
        {Cle::ParcJolvoSite, "parcs", "jolvo\\site"},
        {Cle::ParcJolvoContact, "parcs", "jolvo\\contact"},
        {Cle::ParcPlumeSite, "parcs", "plume\\site"},
        {Cle::ParcPlumeContact, "parcs", "plume\\contact"},
        {Cle::ParcTindalSite, "parcs", "tindal\\site"},
        {Cle::ParcTindalContact, "parcs", "tindal\\contact"},
        {Cle::PlateformePing, "plateforme", "ping"},
        {Cle::PlateformeDossierProgramme, "plateforme", "dossierProgramme"},
    };
    for (const auto& l : lignes)
        QTest::addRow("%s/%s", l.section, l.ligne) << l.cle << l.section << l.ligne;
}

void tst_JConfiguration::fichierEcritALaMain()
{
    QFETCH(Cle, cle);
    QFETCH(QString, section);
    QFETCH(QString, ligne);
    TestSupport::Environnement env;
    // A value of its own for each key, without the backslash that INI values escape.
    const QString valeur = QStringLiteral("valeur écrite pour ") + section + QLatin1Char(' ')
        + QString(ligne).replace(QLatin1Char('\\'), QLatin1Char(' '));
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
