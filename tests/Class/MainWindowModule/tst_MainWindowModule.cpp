#include "MainWindowModule.h"

#include <QEventLoop>
#include <QPointer>
#include <QTimer>
#include <QtTest>

#include <functional>

// The owner deletes a module window later once it is closed, possibly while the window waits
// in a nested event loop: the deletion waits for the window's last wait to end.
class tst_MainWindowModule : public QObject
{
    Q_OBJECT
private slots:
    void suppressionPendantUneAttente_data();
    void suppressionPendantUneAttente();
};

namespace {

class Fenetre : public MainWindowModule
{
public:
    using MainWindowModule::attendre;
};

// A nested event loop, as a modal dialog or a download runs one; `pendant` runs from an event
// handler inside it, as the launcher's tray menu does.
void boucle(const std::function<void()>& pendant = nullptr)
{
    QEventLoop boucle;
    if (pendant)
        QTimer::singleShot(0, &boucle, pendant);
    QTimer::singleShot(20, &boucle, &QEventLoop::quit);
    boucle.exec();
}

} // namespace

void tst_MainWindowModule::suppressionPendantUneAttente_data()
{
    QTest::addColumn<int>("attentes");          // waits of the window, one inside the other
    QTest::addColumn<bool>("deuxDemandes");     // the owner asks twice, as the tray's "Fermer tout" does
    QTest::addColumn<bool>("autresEvenements"); // other events are queued for the window as the wait ends
    QTest::addColumn<bool>("nouvelleAttente");  // the window waits again before the loop comes back

    QTest::newRow("boucle hors attente") << 0 << false << false << false;
    QTest::newRow("une attente") << 1 << false << false << false;
    QTest::newRow("deux attentes") << 2 << false << false << false;
    QTest::newRow("demandée deux fois") << 1 << true << false << false;
    QTest::newRow("autres événements en attente") << 1 << false << true << false;
    QTest::newRow("nouvelle attente avant la suppression") << 1 << false << false << true;
}

void tst_MainWindowModule::suppressionPendantUneAttente()
{
    QFETCH(int, attentes);
    QFETCH(bool, deuxDemandes);
    QFETCH(bool, autresEvenements);
    QFETCH(bool, nouvelleAttente);

    const QPointer<Fenetre> fenetre = new Fenetre;
    const auto supprimer = [&]() {
        fenetre->deleteLater();
        if (deuxDemandes)
            fenetre->deleteLater();
    };
    if (attentes == 0) {
        boucle(supprimer);
        QVERIFY(!fenetre);
        return;
    }
    const auto interieure = [&]() {
        QVERIFY(!fenetre->suppressionDemandee());
        bool demandee = false;
        const int code = fenetre->attendre([&]() {
            boucle(supprimer);
            demandee = fenetre && fenetre->suppressionDemandee();
            if (autresEvenements && fenetre)
                QCoreApplication::postEvent(fenetre, new QEvent(QEvent::User));
            return 7;
        });
        QVERIFY(demandee);
        QCOMPARE(code, 7);
    };
    if (attentes > 1) {
        bool vivante = false;
        fenetre->attendre([&]() {
            interieure();
            // The outer wait goes on: the window with it.
            boucle();
            vivante = fenetre;
        });
        QVERIFY(vivante);
    } else {
        interieure();
    }
    // Not from inside the wait's end: the code that waited still runs.
    QVERIFY(fenetre);
    if (nouvelleAttente) {
        fenetre->attendre([] { boucle(); });
        QVERIFY(fenetre);
    }
    QTRY_VERIFY(!fenetre);
}

QTEST_MAIN(tst_MainWindowModule)
#include "tst_MainWindowModule.moc"
