#include "JLargeurColonnes.h"

#include <QtTest>

class tst_JLargeurColonnes : public QObject
{
    Q_OBJECT
private slots:
    void echantillon_data();
    void echantillon();
};

void tst_JLargeurColonnes::echantillon_data()
{
    QTest::addColumn<int>("total");
    QTest::addColumn<int>("taille");
    QTest::newRow("vide") << 0 << 100;
    QTest::newRow("moins que l'echantillon") << 5 << 100;
    QTest::newRow("autant") << 100 << 100;
    QTest::newRow("une de plus") << 101 << 100;
    QTest::newRow("grande base") << 200000 << 100;
    QTest::newRow("petit echantillon") << 200000 << 12;
    QTest::newRow("echantillon d'une ligne") << 50 << 1;
}

// Every row once when they are few; else the first rows, the last rows and rows evenly spaced
// between, in order.
void tst_JLargeurColonnes::echantillon()
{
    QFETCH(int, total);
    QFETCH(int, taille);
    const QVector<int> lignes = JLargeurColonnes::echantillon(total, taille);

    QCOMPARE(lignes.size(), qMin(total, taille));
    for (int i = 1; i < lignes.size(); ++i)
        QVERIFY(lignes.at(i - 1) < lignes.at(i));
    if (total == 0)
        return;
    QVERIFY(lignes.first() >= 0 && lignes.last() < total);
    if (total <= taille) {
        QCOMPARE(lignes.last(), total - 1);
        return;
    }
    const int bout = taille / 3;
    for (int i = 0; i < bout; ++i) {
        QCOMPARE(lignes.at(i), i);
        QCOMPARE(lignes.at(taille - 1 - i), total - 1 - i);
    }
    // No stretch of the base is left out for longer than an even spread would.
    const int pas = (total - 2 * bout) / (taille - 2 * bout) + 1;
    int avant = bout - 1;
    for (int i = bout; i < taille - bout; ++i) {
        QVERIFY2(lignes.at(i) - avant <= pas, qPrintable(QStringLiteral("%1 -> %2").arg(avant).arg(lignes.at(i))));
        avant = lignes.at(i);
    }
    QVERIFY(total - bout - avant <= pas);
}

QTEST_MAIN(tst_JLargeurColonnes)
#include "tst_JLargeurColonnes.moc"
