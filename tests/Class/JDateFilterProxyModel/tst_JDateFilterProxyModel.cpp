/*
 * Checks JDateFilterProxyModel's row filter over a two-column QStandardItemModel. It covers a
 * period on the date column, read as seconds-since-epoch text or as QDate values, and a text or
 * list filter on the code column. It also covers how the two filters combine, and a sorted,
 * selected view through refiltering. init gives each test an empty source and a new proxy, and
 * gardes reads the codes of the kept rows in proxy order.
 */
#include "JDateFilterProxyModel.h"

#include <QDateTime>
#include <QStandardItemModel>
#include <QTableView>
#include <QtTest>

// Rows of (stamp or date, code); the proxy's verdicts read back as the codes it keeps.
class tst_JDateFilterProxyModel : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void periodeSurHorodatage();
    void periodeSurDate();
    void filtresTexte_data();
    void filtresTexte();
    void dateVideRetombeSurLeTexte();
    void triEtSelectionDansLaVue();

private:
    void remplir(const QList<QPair<QVariant, QString>>& lignes);
    QStringList gardes() const;

    QStandardItemModel source;
    JDateFilterProxyModel* proxy = nullptr;
};

void tst_JDateFilterProxyModel::init()
{
    source.clear();
    // Replacing the proxy keeps any filter setting from carrying over from one test to the next.
    delete proxy;
    proxy = new JDateFilterProxyModel(this);
    proxy->setSourceModel(&source);
}

void tst_JDateFilterProxyModel::remplir(const QList<QPair<QVariant, QString>>& lignes)
{
    for (const auto& l : lignes) {
        auto* date = new QStandardItem;
        date->setData(l.first, Qt::DisplayRole);
        source.appendRow({date, new QStandardItem(l.second)});
    }
}

QStringList tst_JDateFilterProxyModel::gardes() const
{
    QStringList codes;
    for (int r = 0; r < proxy->rowCount(); ++r)
        codes << proxy->index(r, 1).data().toString();
    return codes;
}

static QString stamp(const QDate& d, const QTime& t)
{
    // Local-time seconds since the epoch, as text, for the stamp column.
    return QString::number(QDateTime(d, t, Qt::LocalTime).toSecsSinceEpoch());
}

void tst_JDateFilterProxyModel::periodeSurHorodatage()
{
    const QDate d(2024, 3, 15);
    // The period's bounds are whole days: d..d keeps 00:00:00 through 23:59:59 of d and drops the
    // seconds on either side.
    remplir({{stamp(d.addDays(-1), QTime(23, 59, 59)), "veille"},
             {stamp(d, QTime(0, 0, 0)), "minuit"},
             {stamp(d, QTime(23, 59, 59)), "soir"},
             {stamp(d.addDays(1), QTime(0, 0, 0)), "lendemain"}});
    proxy->colonneDate = 0;
    proxy->setFilterDate(d, d);
    QCOMPARE(gardes(), QStringList({"minuit", "soir"}));
    QCOMPARE(proxy->dateDebut, d);
    QCOMPARE(proxy->dateFin, d);

    // Moving the end one day later takes in the next day's midnight.
    proxy->setFilterDate(d, d.addDays(1));
    QCOMPARE(gardes(), QStringList({"minuit", "soir", "lendemain"}));
}

void tst_JDateFilterProxyModel::periodeSurDate()
{
    // With dateEstQDate the column's QDate is compared directly; both ends are kept, 29 February
    // included.
    remplir({{QDate(2024, 1, 31), "a"}, {QDate(2024, 2, 1), "b"}, {QDate(2024, 2, 29), "c"},
             {QDate(2024, 3, 1), "d"}});
    proxy->colonneDate = 0;
    proxy->dateEstQDate = true;
    proxy->setFilterDate(QDate(2024, 2, 1), QDate(2024, 2, 29));
    QCOMPARE(gardes(), QStringList({"b", "c"}));
}

void tst_JDateFilterProxyModel::filtresTexte_data()
{
    QTest::addColumn<QString>("chaine");
    QTest::addColumn<QStringList>("liste");
    QTest::addColumn<bool>("listeEnDernier");
    QTest::addColumn<QStringList>("attendu");

    QTest::newRow("texte exact, casse comprise") << "CE12" << QStringList() << false << QStringList({"CE12"});
    // An empty text with an empty list filters nothing, the empty code included.
    QTest::newRow("texte vide et liste vide") << "" << QStringList() << false
                                              << QStringList({"CE12", "ce12", "CE7", ""});
    // A list keeps the codes found in it, in source order.
    QTest::newRow("liste") << "" << QStringList({"CE7", "ce12"}) << true << QStringList({"ce12", "CE7"});
    // The last setter wins: an empty list after a text removes the text filter, and a text after a
    // list replaces it.
    QTest::newRow("liste vide apres un texte") << "CE12" << QStringList() << true
                                               << QStringList({"CE12", "ce12", "CE7", ""});
    QTest::newRow("texte apres une liste") << "CE7" << QStringList({"CE12"}) << false << QStringList({"CE7"});
}

void tst_JDateFilterProxyModel::filtresTexte()
{
    QFETCH(QString, chaine);
    QFETCH(QStringList, liste);
    QFETCH(bool, listeEnDernier);
    QFETCH(QStringList, attendu);

    // The date cells are empty here, so only the text filter decides.
    remplir({{QVariant(), "CE12"}, {QVariant(), "ce12"}, {QVariant(), "CE7"}, {QVariant(), ""}});
    QCOMPARE(gardes().size(), 4);
    proxy->colonneChaine = 1;
    if (listeEnDernier) {
        proxy->setFilterString(chaine);
        proxy->setFilterStringList(liste);
    } else {
        proxy->setFilterStringList(liste);
        proxy->setFilterString(chaine);
    }
    QCOMPARE(gardes(), attendu);
}

void tst_JDateFilterProxyModel::dateVideRetombeSurLeTexte()
{
    const QDate d(2024, 6, 1);
    remplir({{stamp(d, QTime(12, 0)), "CE1"},           // in the period, text says no
             {stamp(d.addDays(3), QTime(12, 0)), "CE2"}, // out of the period, text says yes
             {"", "CE2"},                                // no stamp: text decides
             {"", "CE3"},
             {"abc", "CE2"}});
    proxy->colonneChaine = 1;
    proxy->setFilterString("CE2");
    proxy->colonneDate = 0;
    proxy->setFilterDate(d, d);
    // The result is CE1 by its date, then the two rows without a usable stamp that match CE2.
    QCOMPARE(gardes(), QStringList({"CE1", "CE2", "CE2"}));
}

// A new period in a table the user sorted and selected in: the rows kept stay sorted, and
// the selected row stays selected while it is kept.
void tst_JDateFilterProxyModel::triEtSelectionDansLaVue()
{
    const QDate d(2024, 3, 15);
    // The two days alternate, so each period keeps every other row.
    remplir({{stamp(d, QTime(8, 0)), "a"}, {stamp(d.addDays(1), QTime(8, 0)), "b"}, {stamp(d, QTime(9, 0)), "c"},
             {stamp(d.addDays(1), QTime(9, 0)), "d"}});
    QTableView vue;
    vue.setSortingEnabled(true);
    vue.setSelectionBehavior(QAbstractItemView::SelectRows);
    vue.setModel(proxy);
    vue.sortByColumn(1, Qt::DescendingOrder);
    QCOMPARE(gardes(), QStringList({"d", "c", "b", "a"}));
    // Row 1 of the sorted view is c.
    vue.selectRow(1);
    const auto choisie = [&vue]() {
        const QModelIndexList l = vue.selectionModel()->selectedRows(1);
        return l.isEmpty() ? QString() : l.first().data().toString();
    };
    QCOMPARE(choisie(), QStringLiteral("c"));

    proxy->colonneDate = 0;
    proxy->setFilterDate(d, d);
    QCOMPARE(gardes(), QStringList({"c", "a"}));
    QCOMPARE(vue.model()->rowCount(), 2);
    QCOMPARE(choisie(), QStringLiteral("c"));
    proxy->setFilterDate(d.addDays(1), d.addDays(1));
    QCOMPARE(gardes(), QStringList({"d", "b"}));
    // The selected row c is filtered out, so nothing is selected.
    QCOMPARE(choisie(), QString());
}

QTEST_MAIN(tst_JDateFilterProxyModel)
#include "tst_JDateFilterProxyModel.moc"
