/*
 * Drives JDialogDate through its child widgets found by object name, clicking calendar days on the
 * grid as a user would. It checks that constructor dates are clamped to 2000-01-01..2099-12-31 and
 * that OK is absent until a day is clicked. It also checks how the start and end calendars hold
 * each other in a period. Modal runs act through TestSupport::surDialogueModal while exec runs;
 * the other tests show the dialog and wait for it to appear.
 */
#include "JDialogDate.h"
#include "TestSupport.h"

#include <QCalendarWidget>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QTableView>
#include <QtTest>

class tst_JDialogDate : public QObject
{
    Q_OBJECT
private slots:
    void bornesDuConstructeur_data();
    void bornesDuConstructeur();
    void fermeSansClic();
    void okApresUnClic();
    void periodeDebutPuisFinAnterieure();
    void periodeFinAvantLeDebutInitial();
    void dateSimpleNeTouchePasLaFin();
};

namespace {

QCalendarWidget* calendrier(JDialogDate& d, const char* nom)
{
    return d.findChild<QCalendarWidget*>(QString::fromLatin1(nom));
}

QDate affichee(JDialogDate& d, const char* nom)
{
    return d.findChild<QDateEdit*>(QString::fromLatin1(nom))->date();
}

QPushButton* boutonOk(QWidget* d)
{
    return d->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"))->button(QDialogButtonBox::Ok);
}

// Clicks the day of the shown month the way a user does, on the calendar's grid.
void cliquerJour(QCalendarWidget* c, int jour)
{
    // QCalendarWidget's internal grid view, looked up by its object name.
    auto* vue = c->findChild<QTableView*>(QStringLiteral("qt_calendar_calendarview"));
    QVERIFY(vue);
    QAbstractItemModel* m = vue->model();
    // Row 0 is the day names, column 0 the week numbers; the month's own day comes before the next month's of the same number.
    const int premiere = c->verticalHeaderFormat() == QCalendarWidget::ISOWeekNumbers ? 1 : 0;
    for (int r = 1; r < m->rowCount(); ++r) {
        for (int col = premiere; col < m->columnCount(); ++col) {
            const QModelIndex i = m->index(r, col);
            // A number above 7 in the first week row belongs to the previous month and is skipped.
            if (m->data(i).toString() == QString::number(jour) && !(r == 1 && jour > 7)) {
                const QPoint p = vue->visualRect(i).center();
                // The click lands on the cell's centre in the viewport, rather than setting the
                // date directly.
                QTest::mouseClick(vue->viewport(), Qt::LeftButton, Qt::NoModifier, p);
                return;
            }
        }
    }
    QFAIL("day not shown");
}

} // namespace

void tst_JDialogDate::bornesDuConstructeur_data()
{
    QTest::addColumn<QDate>("donnee");
    QTest::addColumn<QDate>("attendue");
    QTest::newRow("dans l'intervalle") << QDate(2013, 4, 2) << QDate(2013, 4, 2);
    QTest::newRow("periode actuelle") << QDate(2031, 7, 14) << QDate(2031, 7, 14);
    // A date outside the range is pulled to the nearer bound: 2150 gives 2099-12-31, and 1999
    // gives 2000-01-01.
    QTest::newRow("apres 2099") << QDate(2150, 1, 1) << QDate(2099, 12, 31);
    QTest::newRow("avant 2000") << QDate(1999, 12, 31) << QDate(2000, 1, 1);
}

void tst_JDialogDate::bornesDuConstructeur()
{
    QFETCH(QDate, donnee);
    QFETCH(QDate, attendue);
    JDialogDate d(donnee, donnee);
    QCOMPARE(d.getDateDebut(), attendue);
    QCOMPARE(d.getDateFin(), attendue);
    QCOMPARE(affichee(d, "dateEdit_Debut"), attendue);
    QCOMPARE(affichee(d, "dateEdit_Fin"), attendue);
}

void tst_JDialogDate::fermeSansClic()
{
    JDialogDate d(QDate(2024, 5, 20), QDate(2024, 5, 25));
    bool okPresent = true;
    // Runs once the modal dialog is up: it notes whether OK exists, then cancels so that exec
    // returns.
    TestSupport::surDialogueModal([&](QWidget* w) {
        okPresent = boutonOk(w) != nullptr;
        w->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel)->click();
    });
    // Cancel makes exec return Rejected; the title and a 16-pixel icon are set.
    QCOMPARE(d.exec(), int(QDialog::Rejected));
    QVERIFY(!okPresent);
    QCOMPARE(d.windowTitle(), QStringLiteral("Sélection des dates"));
    QVERIFY(!d.windowIcon().pixmap(16).isNull());
}

void tst_JDialogDate::okApresUnClic()
{
    JDialogDate d(QDate(2024, 5, 20), QDate(2024, 5, 25));
    TestSupport::surDialogueModal([&](QWidget* w) {
        // Clicking day 7 of the shown May is what makes OK appear.
        cliquerJour(calendrier(d, "calendarWidget_Debut"), 7);
        QPushButton* ok = boutonOk(w);
        QVERIFY(ok);
        ok->click();
    });
    QCOMPARE(d.exec(), int(QDialog::Accepted));
    QCOMPARE(d.getDateDebut(), QDate(2024, 5, 7));
    QCOMPARE(affichee(d, "dateEdit_Debut"), QDate(2024, 5, 7));
}

void tst_JDialogDate::periodeDebutPuisFinAnterieure()
{
    JDialogDate d(QDate(2024, 5, 20), QDate(2024, 5, 25));
    d.setDoubleDate(true);
    d.show();
    QVERIFY(QTest::qWaitForWindowExposed(&d));
    cliquerJour(calendrier(d, "calendarWidget_Debut"), 10);
    QCOMPARE(d.getDateDebut(), QDate(2024, 5, 10));
    // The end calendar cannot go before the new start.
    QCOMPARE(calendrier(d, "calendarWidget_Fin")->minimumDate(), QDate(2024, 5, 10));

    // Day 5 lies before that minimum, so the end stays on or after the 10th.
    cliquerJour(calendrier(d, "calendarWidget_Fin"), 5);
    QVERIFY(d.getDateFin() >= QDate(2024, 5, 10));
    QVERIFY(affichee(d, "dateEdit_Fin") >= QDate(2024, 5, 10));
    QVERIFY(d.getDateDebut() <= d.getDateFin());
}

void tst_JDialogDate::periodeFinAvantLeDebutInitial()
{
    JDialogDate d(QDate(2024, 5, 20), QDate(2024, 5, 25));
    d.setDoubleDate(true);
    d.show();
    QVERIFY(QTest::qWaitForWindowExposed(&d));
    QVERIFY(!boutonOk(&d));
    // An end before the initial start of the 20th drags the start back to it.
    cliquerJour(calendrier(d, "calendarWidget_Fin"), 12);
    QCOMPARE(d.getDateFin(), QDate(2024, 5, 12));
    QCOMPARE(d.getDateDebut(), QDate(2024, 5, 12));
    QCOMPARE(affichee(d, "dateEdit_Debut"), QDate(2024, 5, 12));
    QVERIFY(boutonOk(&d));
}

void tst_JDialogDate::dateSimpleNeTouchePasLaFin()
{
    JDialogDate d(QDate(2024, 5, 20), QDate(2024, 5, 25));
    d.show();
    QVERIFY(QTest::qWaitForWindowExposed(&d));
    // In single-date mode the end calendar is hidden. Picking a start leaves its minimum at the
    // lower bound and the end at the 25th.
    QVERIFY(!calendrier(d, "calendarWidget_Fin")->isVisible());
    cliquerJour(calendrier(d, "calendarWidget_Debut"), 28);
    QCOMPARE(d.getDateDebut(), QDate(2024, 5, 28));
    QCOMPARE(calendrier(d, "calendarWidget_Fin")->minimumDate(), QDate(2000, 1, 1));
    QCOMPARE(d.getDateFin(), QDate(2024, 5, 25));
}

QTEST_MAIN(tst_JDialogDate)
#include "tst_JDialogDate.moc"
