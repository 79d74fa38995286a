#include "MainWindowModule.h"

#include <QEventLoop>
#include <QPointer>
#include <QTimer>
#include <QtTest>

#include <functional>
#include <optional>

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

using Garde = MainWindowModule::GardeSuppression;

// A nested event loop, as a modal dialog or a download runs one; `pendant` runs from an event
// handler inside it, as the launcher's tray menu does.
void attendre(const std::function<void()>& pendant = nullptr)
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
    QTest::addColumn<int>("gardes");            // guards held around the wait, one inside the other
    QTest::addColumn<bool>("deuxDemandes");     // the owner asks twice, as the tray's "Fermer tout" does
    QTest::addColumn<bool>("autresEvenements"); // other events are queued for the window as the wait ends
    QTest::addColumn<bool>("nouvelleAttente");  // the window waits again before the loop comes back

    QTest::newRow("sans garde") << 0 << false << false << false;
    QTest::newRow("une garde") << 1 << false << false << false;
    QTest::newRow("deux gardes") << 2 << false << false << false;
    QTest::newRow("demandée deux fois") << 1 << true << false << false;
    QTest::newRow("autres événements en attente") << 1 << false << true << false;
    QTest::newRow("nouvelle attente avant la suppression") << 1 << false << false << true;
}

void tst_MainWindowModule::suppressionPendantUneAttente()
{
    QFETCH(int, gardes);
    QFETCH(bool, deuxDemandes);
    QFETCH(bool, autresEvenements);
    QFETCH(bool, nouvelleAttente);

    const QPointer<MainWindowModule> fenetre = new MainWindowModule;
    const auto supprimer = [&]() {
        fenetre->deleteLater();
        if (deuxDemandes)
            fenetre->deleteLater();
    };
    std::optional<Garde> exterieure;
    if (gardes > 1)
        exterieure.emplace(fenetre);
    {
        std::optional<Garde> garde;
        if (gardes > 0)
            garde.emplace(fenetre);
        QVERIFY(!fenetre->suppressionDemandee());
        attendre(supprimer);
        if (gardes == 0) {
            QVERIFY(!fenetre);
            return;
        }
        QVERIFY(fenetre);
        QVERIFY(fenetre->suppressionDemandee());
        if (autresEvenements)
            QCoreApplication::postEvent(fenetre, new QEvent(QEvent::User));
    }
    // Not from inside the guard's end: the code that held it still runs.
    QVERIFY(fenetre);
    if (exterieure) {
        attendre();
        QVERIFY(fenetre);
        exterieure.reset();
        QVERIFY(fenetre);
    }
    if (nouvelleAttente) {
        const Garde garde(fenetre);
        attendre();
        QVERIFY(fenetre);
    }
    QTRY_VERIFY(!fenetre);
}

QTEST_MAIN(tst_MainWindowModule)
#include "tst_MainWindowModule.moc"
