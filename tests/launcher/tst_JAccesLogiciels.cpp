/*
 * Checks how JAccesLogiciels::setAcces turns a comma-separated list of access ids into listeMenu
 * entries, and that the pictures compiled into the library's resources are present. Going by the
 * rows below, the menu keeps the order of listeLogiciels rather than the server's order, lists a
 * duplicate once, drops ids with no table row, and stops at the first unreadable element. setAcces
 * returns false in that case but keeps the entries read before it.
 */
#include "JAccesLogiciels.h"

#include <QFile>
#include <QtTest>

class tst_JAccesLogiciels : public QObject
{
    Q_OBJECT
private slots:
    void setAcces_data();
    void setAcces();
    void entreeComplete();
    void iconesPresentes();
};

void tst_JAccesLogiciels::setAcces_data()
{
    QTest::addColumn<QString>("reponse");
    QTest::addColumn<bool>("lisible");
    QTest::addColumn<QStringList>("libelles");

    const QStringList trois = {QStringLiteral("Liste Clients"), QStringLiteral("Liste CE"),
                               QStringLiteral("Réservations Anniversaire")};
    const QStringList clients = {QStringLiteral("Liste Clients")};
    // The table gives ids 22, 23 and 40 these three labels; the second row shows that the order
    // sent by the server does not matter.
    QTest::newRow("ordre de la table") << "22,23,40" << true << trois;
    QTest::newRow("ordre du serveur ignoré") << "40,22,23" << true << trois;
    QTest::newRow("doublon") << "22,22" << true << clients;
    QTest::newRow("id sans ligne") << "22,99" << true << clients;
    // An empty response is reported as unreadable and yields no menu.
    QTest::newRow("réponse vide") << "" << false << QStringList();
    QTest::newRow("élément vide") << "22,,23" << false << clients;
    QTest::newRow("virgule finale") << "22," << false << clients;
    QTest::newRow("lettres") << "abc" << false << QStringList();
    // Reading stops at abc, so 23 is left out even though it is valid.
    QTest::newRow("arrêt au premier mot") << "22,abc,23" << false << clients;
}

void tst_JAccesLogiciels::setAcces()
{
    QFETCH(QString, reponse);
    QFETCH(bool, lisible);
    QFETCH(QStringList, libelles);

    JAccesLogiciels acces;
    // The return value tells whether the whole response was readable.
    QCOMPARE(acces.setAcces(reponse), lisible);
    QStringList obtenus;
    for (const MenuEntry& e : acces.listeMenu())
        obtenus << e.libelle;
    QCOMPARE(obtenus, libelles);
}

void tst_JAccesLogiciels::entreeComplete()
{
    JAccesLogiciels acces;
    // Each entry carries its label, tooltip, icon path and access value; the checks cover them on
    // the first entry and the access value on the second.
    QVERIFY(acces.setAcces(QStringLiteral("24,27")));
    const QList<MenuEntry> menu = acces.listeMenu();
    QCOMPARE(menu.size(), 2);
    QCOMPARE(menu.at(0).libelle, QStringLiteral("Facture CE"));
    QCOMPARE(menu.at(0).infoBulle, QStringLiteral("Facturation des CE"));
    QCOMPARE(menu.at(0).icone, QStringLiteral(":/logiciels/ce"));
    QCOMPARE(menu.at(0).acces, AccesFactureCe);
    QCOMPARE(menu.at(1).acces, AccesRechercheBillet);
}

// The pictures are compiled into a static library: each one must still be there.
void tst_JAccesLogiciels::iconesPresentes()
{
    for (const auto& ligne : listeLogiciels)
        QVERIFY2(!QImage(ligne.second.at(2)).isNull(), qPrintable(ligne.second.at(2)));
    for (const char* image : {":/images/logo", ":/images/fermer", ":/images/hobrel"})
        QVERIFY2(!QImage(QString::fromLatin1(image)).isNull(), image);
    // The versions resource is not a picture, so only its presence is checked.
    QVERIFY(QFile::exists(QStringLiteral(":/versions/versions")));
}

QTEST_GUILESS_MAIN(tst_JAccesLogiciels)
#include "tst_JAccesLogiciels.moc"
