/*
 * Tests the search of JStandardItemModel on a model filled in memory. A column is named by its
 * header text or given by index. Each call returns the number of rows whose cell contains the
 * text, case-sensitive, and emits onTrouve with the current hit. Repeating the same search steps
 * through the hits and wraps. Changing the text, the column or the rows starts again from the
 * first hit.
 */
#include "JStandardItemModel.h"

#include <QSignalSpy>
#include <QtTest>

namespace {

// Six rows of (nom, ville); "Dupont" is in rows 2 and 5 (from 1), "Lyon" in rows 1, 3 and 6.
class Modele : public JStandardItemModel
{
public:
    Modele()
        : JStandardItemModel(QStringLiteral("x.xml"), QStringLiteral("/nonexistent/"),
                             QStringLiteral("http://127.0.0.1:1/bde/"))
    {
        // The headers are set before the rows, so "nom" and "ville" name columns 0 and 1 in every
        // search below.
        _ajouteHeaderHorizontalHeader({QStringLiteral("nom"), QStringLiteral("ville")});
        const QList<QPair<QString, QString>> lignes = {{"Martin", "Lyon"},      {"Dupont", "Paris"},
                                                       {"Durand", "Lyon 3e"},   {"Petit", "Nice"},
                                                       {"Jean Dupont", "Caen"}, {"dupont", "Lyon"}};
        for (const auto& l : lignes)
            appendRow({new QStandardItem(l.first), new QStandardItem(l.second)});
    }
};

// Row of the QModelIndex carried by the i-th emission the spy recorded.
int ligne(const QSignalSpy& spy, int i)
{
    return spy.at(i).at(0).value<QModelIndex>().row();
}

} // namespace

class tst_JStandardItemModel : public QObject
{
    Q_OBJECT
private slots:
    // The spy stores onTrouve's QModelIndex argument in a QVariant, which needs the type
    // registered.
    void initTestCase() { qRegisterMetaType<QModelIndex>(); }
    void parcoursDesResultats();
    void nouvelleRecherche();
    void correspondance_data();
    void correspondance();
    void lignesChangees();
};

void tst_JStandardItemModel::parcoursDesResultats()
{
    Modele m;
    QCOMPARE(m.headerData(1, Qt::Horizontal).toString(), QStringLiteral("ville"));
    QSignalSpy trouve(&m, &JStandardItemModel::onTrouve);
    // Each identical call counts 2 hits: "Dupont" in row 1 and "Jean Dupont" in row 4, counted
    // from 0; lower-case "dupont" in row 5 does not match. The three calls emit rows 1, 4, then 1
    // again.
    QCOMPARE(m.recherche(QStringLiteral("nom"), QStringLiteral("Dupont")), qint64(2));
    QCOMPARE(m.recherche(QStringLiteral("nom"), QStringLiteral("Dupont")), qint64(2));
    QCOMPARE(m.recherche(QStringLiteral("nom"), QStringLiteral("Dupont")), qint64(2));
    QCOMPARE(trouve.count(), 3);
    QCOMPARE(ligne(trouve, 0), 1);
    QCOMPARE(ligne(trouve, 1), 4);
    QCOMPARE(ligne(trouve, 2), 1);
    QCOMPARE(trouve.at(0).at(0).value<QModelIndex>().column(), 0);

    // rechercheSuivant moves on from the last hit, to row 4, and emits onTrouve like a repeated
    // search.
    const QModelIndex suivant = m.rechercheSuivant();
    QCOMPARE(suivant.row(), 4);
    QCOMPARE(ligne(trouve, 3), 4);
}

void tst_JStandardItemModel::nouvelleRecherche()
{
    Modele m;
    QSignalSpy trouve(&m, &JStandardItemModel::onTrouve);
    // "Lyon" matches rows 0, 2 and 5, so the second identical call is at row 2.
    m.recherche(QStringLiteral("ville"), QStringLiteral("Lyon"));
    m.recherche(QStringLiteral("ville"), QStringLiteral("Lyon"));
    QCOMPARE(ligne(trouve, 1), 2);

    // Only the text changes: a new search, from its first hit.
    QCOMPARE(m.recherche(QStringLiteral("ville"), QStringLiteral("Ly")), qint64(3));
    QCOMPARE(ligne(trouve, 2), 0);
    // Only the column changes: likewise.
    QCOMPARE(m.recherche(QStringLiteral("nom"), QStringLiteral("Ly")), qint64(0));
    QCOMPARE(trouve.count(), 3);
    // Going back to ville after the nom search is a change too, so the search starts again at row
    // 0.
    QCOMPARE(m.recherche(QStringLiteral("ville"), QStringLiteral("Ly")), qint64(3));
    QCOMPARE(ligne(trouve, 3), 0);

    // A column that is not a header finds nothing and shows nothing, however often asked.
    QCOMPARE(m.recherche(QStringLiteral("Nom"), QStringLiteral("Dupont")), qint64(0));
    QCOMPARE(m.recherche(QStringLiteral("Nom"), QStringLiteral("Dupont")), qint64(0));
    // Indexes outside the two columns are treated like an unknown header.
    QCOMPARE(m.recherche(-1, QStringLiteral("Dupont")), qint64(0));
    QCOMPARE(m.recherche(7, QStringLiteral("Dupont")), qint64(0));
    QCOMPARE(trouve.count(), 4);
    // After a search with no hit there is nothing to step to.
    QVERIFY(!m.rechercheSuivant().isValid());
}

void tst_JStandardItemModel::correspondance_data()
{
    QTest::addColumn<QString>("texte");
    QTest::addColumn<qint64>("nombre");
    // Only row 5 matches, so case counts. "upon" is found inside all three spellings of Dupont.
    QTest::newRow("casse respectee") << "dupont" << qint64(1);
    QTest::newRow("au milieu") << "upon" << qint64(3);
    QTest::newRow("absent") << "Bernard" << qint64(0);
}

void tst_JStandardItemModel::correspondance()
{
    QFETCH(QString, texte);
    QFETCH(qint64, nombre);
    Modele m;
    QCOMPARE(m.recherche(0, texte), nombre);
}

// A search asked before the rows came (or after some went) looks again when asked again.
void tst_JStandardItemModel::lignesChangees()
{
    Modele m;
    QCOMPARE(m.recherche(QStringLiteral("nom"), QStringLiteral("Leroy")), qint64(0));
    m.appendRow({new QStandardItem(QStringLiteral("Leroy")), new QStandardItem(QStringLiteral("Metz"))});
    QCOMPARE(m.recherche(QStringLiteral("nom"), QStringLiteral("Leroy")), qint64(1));

    QCOMPARE(m.recherche(QStringLiteral("nom"), QStringLiteral("Dupont")), qint64(2));
    // This leaves Petit, Jean Dupont and dupont. The repeated search counts again, and its first
    // hit is now row 1. The spy is created after the removal, so that hit is its first emission.
    m.removeRows(0, 3);
    QSignalSpy trouve(&m, &JStandardItemModel::onTrouve);
    QCOMPARE(m.recherche(QStringLiteral("nom"), QStringLiteral("Dupont")), qint64(1));
    QCOMPARE(ligne(trouve, 0), 1);
}

QTEST_MAIN(tst_JStandardItemModel)
#include "tst_JStandardItemModel.moc"
