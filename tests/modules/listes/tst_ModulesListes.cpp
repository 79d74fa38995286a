/*
 * Qt Test suite for the two list windows, opened with access codes 22 and 23 through a launcher
 * bench whose fake HTTP server serves a five-row XML base for each. initTestCase starts the bench
 * once and registers both routes. cleanup closes the windows after every test function or data
 * row, so each one opens a fresh window from the launcher. The search tests drive widgets by
 * object name and expect repeated searches to step through matches in id order, wrapping back to
 * the first.
 */
#include "JolvoLog.h"
#include "MainWindow_Brindos.h"
#include "MainWindow_Wexmar.h"
#include "TestLanceur.h"
#include "TestSupport.h"

#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QStatusBar>
#include <QTableView>
#include <QtTest>

// The two list modules opened from the launcher against the fake server: opening, closing
// and reopening, and the search by name or e-mail.
class tst_ModulesListes : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();
    void ouvertureEtFermeture_data();
    void ouvertureEtFermeture();
    void recherche_data();
    void recherche();
    void nouveauTexteRepartDuPremier();
    void messageLongGardeLaLargeur();

private:
    QMainWindow* ouvrir(int acces, const QString& pret = QString()) { return banc.ouvrir(acces, pret); }
    // Returns the column-0 text of the first fully selected row, or an empty string when nothing
    // is selected; the empty case is what the empty-field rows expect.
    static QString ligneSelectionnee(QMainWindow* fenetre);
    static QLabel* etat(QMainWindow* fenetre) { return TestLanceur::etat(fenetre); }

    // A single bench shared by every test: it is started in initTestCase and stopped in
    // cleanupTestCase.
    TestLanceur::Banc banc{"JFenetreListe"};
};

namespace {

// Three rows have "Dupré" in nomClient (ids 2, 4, 5) and two e-mails end in "@b.example" (ids 3,
// 5); the search rows' expected ids come from these.
const QByteArray Clients = R"(<?xml version="1.0" encoding="UTF-8"?>
<jolvoclients>
 <donnee><id>1</id><prenom>Léa</prenom><nomClient>Martin</nomClient><email>lea.martin@a.example</email></donnee>
 <donnee><id>2</id><prenom>Zoé</prenom><nomClient>Dupré</nomClient><email>zoe@dupre.example</email></donnee>
 <donnee><id>3</id><prenom>Hugo</prenom><nomClient>Bérard</nomClient><email>hugo.berard@b.example</email></donnee>
 <donnee><id>4</id><prenom>Inès</prenom><nomClient>Dupré-Noël</nomClient><email>ines@c.example</email></donnee>
 <donnee><id>5</id><prenom>Noël</prenom><nomClient>Dupré</nomClient><email>noel.dupre@b.example</email></donnee>
</jolvoclients>
)";

// "Dupré" also stands in another column of row 1: a name search must not find it there.
const QByteArray Ce = R"(<?xml version="1.0" encoding="UTF-8"?>
<vuvadoz>
 <donnee><id>1</id><code>HET001</code><nom>CE Clinique des Hêtres</nom><destinataire>Mme Zoé Dupré</destinataire><email>ce@hetres.example</email><telephone>04 00 00 00 01</telephone><adresse>1 rue des Écoles&lt;br /&gt;Bâtiment B</adresse><codePostal>69003</codePostal><ville>Lyon</ville></donnee>
 <donnee><id>2</id><code>TRA002</code><nom>CSE Transports Dupré</nom><destinataire>NULL</destinataire><email>cse@transports.example</email><telephone>04 00 00 00 02</telephone><adresse>2 place du Marché</adresse><codePostal>42000</codePostal><ville>Saint-Étienne</ville></donnee>
 <donnee><id>3</id><code>MAI003</code><nom>Amicale du personnel Mairie</nom><destinataire>NULL</destinataire><email>amicale@b.example</email><telephone>04 00 00 00 03</telephone><adresse>3 allée des Lilas</adresse><codePostal>38000</codePostal><ville>Grenoble</ville></donnee>
 <donnee><id>4</id><code>FON004</code><nom>CE Fonderie Dupré &amp; Fils</nom><destinataire>M. Hugo Bérard</destinataire><email>ce@fonderie.example</email><telephone>04 00 00 00 04</telephone><adresse>4 chemin du Moulin</adresse><codePostal>71000</codePostal><ville>Mâcon</ville></donnee>
 <donnee><id>5</id><code>PAP005</code><nom>CE Papeterie</nom><destinataire>NULL</destinataire><email>ce.papeterie@b.example</email><telephone>04 00 00 00 05</telephone><adresse>5 rue de la Gare</adresse><codePostal>73000</codePostal><ville>Chambéry</ville></donnee>
</vuvadoz>
)";

// Both bases hold five rows, and this is the status the tests expect once either window has
// loaded.
const QString Chargee = QStringLiteral("Lecture de la base terminée 5");

// Wraps the XML in the support helper's response and adds an application/xml Content-Type header.
FakeHttpServer::Reponse base(const QByteArray& xml)
{
    FakeHttpServer::Reponse r = TestSupport::reponseRobot(xml);
    r.entetes.append(qMakePair(QByteArray("Content-Type"), QByteArray("application/xml")));
    return r;
}

} // namespace

void tst_ModulesListes::initTestCase()
{
    // The access list "22,23" names both module codes the tests open. The routes below must exist
    // before any window is opened.
    QVERIFY(banc.demarrer(QStringLiteral("22,23")));
    banc.serveur().route("/bde/jolvoclients.xml", base(Clients));
    banc.serveur().route("/bde/vuvadoz.xml", base(Ce));
}

void tst_ModulesListes::cleanupTestCase()
{
    banc.arreter();
}

void tst_ModulesListes::cleanup()
{
    banc.fermerFenetres();
}

QString tst_ModulesListes::ligneSelectionnee(QMainWindow* fenetre)
{
    // The expected values are ids, so column 0 is taken to hold the id.
    const QModelIndexList lignes = fenetre->findChild<QTableView*>()->selectionModel()->selectedRows(0);
    return lignes.isEmpty() ? QString() : lignes.first().data().toString();
}

void tst_ModulesListes::ouvertureEtFermeture_data()
{
    QTest::addColumn<int>("acces");
    QTest::addColumn<QString>("titre");
    QTest::addColumn<QString>("version");
    QTest::addColumn<QString>("quitter");
    QTest::newRow("clients") << 22 << "Liste des clients" << "1.0.1.6" << "Quitter";
    QTest::newRow("ce") << 23 << "Liste des CE" << "1.0.0.1" << "Fermer";
}

void tst_ModulesListes::ouvertureEtFermeture()
{
    QFETCH(int, acces);
    QFETCH(QString, titre);
    QFETCH(QString, version);
    QFETCH(QString, quitter);

    // A QPointer becomes null once the window is deleted, which lets the checks below detect
    // destruction.
    QPointer<QMainWindow> premiere = ouvrir(acces);
    QVERIFY(premiere);
    QCOMPARE(premiere->windowTitle(), titre);
    // The launcher is expected to be hidden while a module window is open.
    QVERIFY(!banc.lanceur().isVisible());
    QCOMPARE(etat(premiere)->text(), Chargee);
    QCOMPARE(premiere->findChild<QTableView*>()->model()->rowCount(), 5);
    const QList<QAction*> menus = premiere->menuBar()->actions();
    QCOMPARE(menus.size(), 2);
    QCOMPARE(menus.at(0)->text(), QStringLiteral("Fichier"));
    // The second menu's title is the module's version string, which differs between the two
    // modules.
    QCOMPARE(menus.at(1)->text(), version);

    // The close button: the launcher deletes the window and comes back.
    premiere->findChild<QLineEdit*>(QStringLiteral("emailLineEdit"))->setText(QStringLiteral("reste ?"));
    QVERIFY(TestLanceur::fermer(premiere));
    QVERIFY(banc.lanceur().isVisible());

    // Reopened: a fresh window, closed this time from its menu.
    QPointer<QMainWindow> seconde = ouvrir(acces);
    QVERIFY(seconde);
    QCOMPARE(seconde->windowTitle(), titre);
    QVERIFY(seconde->findChild<QLineEdit*>(QStringLiteral("emailLineEdit"))->text().isEmpty());
    QAction* action = nullptr;
    // Keeps the last action whose text equals quitter; if none matches, action stays null and the
    // QVERIFY fails.
    for (QAction* a : seconde->menuBar()->actions().at(0)->menu()->actions())
        action = a->text() == quitter ? a : action;
    QVERIFY(action);
    action->trigger();
    // QTRY_VERIFY keeps processing events while it waits, so the window may be destroyed later in
    // the event loop rather than inside trigger().
    QTRY_VERIFY(!seconde);
    QVERIFY(banc.lanceur().isVisible());
}

void tst_ModulesListes::recherche_data()
{
    QTest::addColumn<int>("acces");
    QTest::addColumn<QString>("nom");
    QTest::addColumn<QString>("email");
    QTest::addColumn<QString>("par");           // "bouton", or the field where Enter is pressed
    QTest::addColumn<QStringList>("selections"); // ids selected after each search
    QTest::addColumn<QString>("message");       // status after the searches
    QTest::addColumn<QString>("emailApres");

    // Expected status texts. For example, "Dupré" matches clients 2, 4 and 5, so three searches
    // select 2, 4 and 5, a fourth wraps to 2, and the status reports 3.
    const QString trois = QStringLiteral("3 sélection(s) trouvée(s)");
    const QString deux = QStringLiteral("2 sélection(s) trouvée(s)");
    const QString un = QStringLiteral("1 sélection(s) trouvée(s)");
    // Two searches, each with no selection; the status is expected to stay at the loaded message.
    const QStringList aucune{QString(), QString()};

    QTest::newRow("clients: nom, pas à pas") << 22 << "Dupré" << "" << "bouton"
                                             << QStringList{"2", "4", "5", "2"} << trois << "";
    // With both fields filled, the search is still by name, and the e-mail field is expected to be
    // cleared afterwards (emailApres is empty).
    QTest::newRow("clients: nom et email") << 22 << "Dupré" << "@b.example" << "bouton"
                                           << QStringList{"2", "4"} << trois << "";
    QTest::newRow("clients: email seul") << 22 << "" << "@b.example" << "bouton"
                                         << QStringList{"3", "5", "3"} << deux << "@b.example";
    QTest::newRow("clients: Entrée dans le nom") << 22 << "Dupré" << "" << "nomDuClientLineEdit"
                                                 << QStringList{"2", "4"} << trois << "";
    QTest::newRow("clients: Entrée dans l'email") << 22 << "" << "@b.example" << "emailLineEdit"
                                                  << QStringList{"3", "5"} << deux << "@b.example";
    QTest::newRow("clients: champs vides") << 22 << "" << "" << "bouton" << aucune << Chargee << "";

    // In the CE base, row 1 has "Dupré" only in destinataire, so a name search selects rows 2 and
    // 4 and then wraps to 2.
    QTest::newRow("ce: nom, pas à pas") << 23 << "Dupré" << "" << "bouton" << QStringList{"2", "4", "2"} << deux << "";
    // "Fonderie" matches only row 4, so a second search selects it again and the count is 1.
    QTest::newRow("ce: nom et email") << 23 << "Fonderie" << "@b.example" << "bouton" << QStringList{"4", "4"}
                                      << un << "";
    QTest::newRow("ce: email seul") << 23 << "" << "@b.example" << "bouton" << QStringList{"3", "5"} << deux
                                    << "@b.example";
    QTest::newRow("ce: Entrée dans le nom") << 23 << "Dupré" << "" << "nomDuCeLineEdit" << QStringList{"2", "4"}
                                            << deux << "";
    QTest::newRow("ce: Entrée dans l'email") << 23 << "" << "@b.example" << "emailLineEdit"
                                             << QStringList{"3", "5"} << deux << "@b.example";
    QTest::newRow("ce: champs vides") << 23 << "" << "" << "bouton" << aucune << Chargee << "";
}

void tst_ModulesListes::recherche()
{
    QFETCH(int, acces);
    QFETCH(QString, nom);
    QFETCH(QString, email);
    QFETCH(QString, par);
    QFETCH(QStringList, selections);
    QFETCH(QString, message);
    QFETCH(QString, emailApres);

    QMainWindow* fenetre = ouvrir(acces);
    QVERIFY(fenetre);
    // The name field's object name differs by module, while both modules share the e-mail field's
    // name.
    const QString champNom = acces == 22 ? QStringLiteral("nomDuClientLineEdit") : QStringLiteral("nomDuCeLineEdit");
    QLineEdit* lineNom = fenetre->findChild<QLineEdit*>(champNom);
    QLineEdit* lineEmail = fenetre->findChild<QLineEdit*>(QStringLiteral("emailLineEdit"));
    lineNom->setText(nom);
    lineEmail->setText(email);

    for (const QString& attendue : selections) {
        // par is either "bouton", which clicks the search button, or the object name of the field
        // that receives Return.
        if (par == QLatin1String("bouton"))
            QTest::mouseClick(fenetre->findChild<QPushButton*>(QStringLiteral("pushButtonRechercher")), Qt::LeftButton);
        else
            QTest::keyClick(fenetre->findChild<QLineEdit*>(par), Qt::Key_Return);
        QCOMPARE(ligneSelectionnee(fenetre), attendue);
    }
    QCOMPARE(etat(fenetre)->text(), message);
    // The e-mail text survives only when the name field is empty; the name field is always
    // expected to keep its text.
    QCOMPARE(lineEmail->text(), emailApres);
    QCOMPARE(lineNom->text(), nom);
}

// Two searches for "Dupré" reach id 4. Changing the text to "Dupr" restarts from the first match
// (2) instead of continuing to 5.
void tst_ModulesListes::nouveauTexteRepartDuPremier()
{
    QMainWindow* fenetre = ouvrir(22);
    QVERIFY(fenetre);
    QLineEdit* lineNom = fenetre->findChild<QLineEdit*>(QStringLiteral("nomDuClientLineEdit"));
    QPushButton* bouton = fenetre->findChild<QPushButton*>(QStringLiteral("pushButtonRechercher"));
    lineNom->setText(QStringLiteral("Dupré"));
    QTest::mouseClick(bouton, Qt::LeftButton);
    QTest::mouseClick(bouton, Qt::LeftButton);
    QCOMPARE(ligneSelectionnee(fenetre), QStringLiteral("4"));

    lineNom->setText(QStringLiteral("Dupr"));
    QTest::mouseClick(bouton, Qt::LeftButton);
    QCOMPARE(ligneSelectionnee(fenetre), QStringLiteral("2"));
}

// The red message of an invalid copy names the file: the window keeps its width, and the
// whole message is in the status line's tool tip.
void tst_ModulesListes::messageLongGardeLaLargeur()
{
    // Today's copy, broken: it is read instead of the server's, then dropped.
    QVERIFY(banc.environnement().ecrireFichier(QStringLiteral("bde/jolvoclients.xml"), Clients.left(Clients.indexOf("<id>3"))));
    // The local copy is cut just before the "<id>3" row, which leaves elements unclosed and makes
    // the XML invalid. The second argument is passed on to the bench with the access code.
    QMainWindow* fenetre = ouvrir(22, QStringLiteral("Fichier Xml invalide"));
    QVERIFY(fenetre);
    // Width of the form the window is built from; the window must keep exactly this width.
    const int largeur = 669; // the form's
    // Lets pending layout and resize events run before the width is measured.
    QTest::qWait(50);
    QLabel* statut = etat(fenetre);
    // Makes sure the message is wider than the window, so the width check below tests something.
    QVERIFY(statut->fontMetrics().horizontalAdvance(statut->text()) > largeur);
    QCOMPARE(fenetre->width(), largeur);
    // A tool-tip help event at local point (5, 5), sent straight to the status label; its tool tip
    // must then hold the full message text.
    QHelpEvent survol(QEvent::ToolTip, QPoint(5, 5), statut->mapToGlobal(QPoint(5, 5)));
    QCoreApplication::sendEvent(statut, &survol);
    QCOMPARE(statut->toolTip(), statut->text());
}

// QTEST_MAIN creates the application and runs each private slot. The moc include is needed because
// the Q_OBJECT class is declared in this source file.
QTEST_MAIN(tst_ModulesListes)
#include "tst_ModulesListes.moc"
