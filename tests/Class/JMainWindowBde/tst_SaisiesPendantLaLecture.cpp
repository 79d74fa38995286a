#include "JConfiguration.h"
#include "JMainWindowBde.h"
#include "MainWindow_Brindos.h"
#include "MainWindow_Dravik.h"
#include "MainWindow_Fesmol.h"
#include "MainWindow_Quenby.h"
#include "MainWindow_Wexmar.h"
#include "TestSupport.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTableView>
#include <QToolBar>
#include <QWindow>
#include <QtTest>

#include <functional>

// What a user does in a module window while its base is read. The read's dialogs block no
// window, so that the window's close button stops the read; the rest waits for the rows.
class tst_SaisiesPendantLaLecture : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void gestes_data();
    void gestes();

private:
    TestSupport::Environnement env;
};

namespace {

const int Lignes = 20000;
const QString Fin = QStringLiteral("Lecture de la base terminée %1").arg(Lignes);
const QString Arret = QStringLiteral("Opération arrétée par l'utilisateur.");

// One base for every module: the columns each one reads or searches, the others filled in.
QByteArray base()
{
    QStringList colonnes;
    for (int c = 0; c < 26; ++c)
        colonnes << QStringLiteral("c%1").arg(c);
    colonnes[1] = QStringLiteral("nomClient");
    colonnes[2] = QStringLiteral("nom");
    colonnes[3] = QStringLiteral("email");
    colonnes[6] = QStringLiteral("order_id");
    // The councils' keys are the tickets' ones: the invoice window lists them all.
    return TestSupport::baseXml(Lignes, colonnes, [](int ligne, int colonne) {
        return colonne <= 1 ? QString::number(ligne + 1) : QStringLiteral("x%1").arg(ligne);
    });
}

using Fabrique = std::function<JMainWindowBde*()>;

// A click of the window system at the middle of a widget's first row, or of the widget.
void clic(QWidget* w, Qt::MouseButton bouton, int y = -1)
{
    QWidget* fenetre = w->window();
    const QPoint point = w->mapTo(fenetre, QPoint(w->width() / 2, y < 0 ? w->height() / 2 : y));
    QTest::mouseClick(fenetre->windowHandle(), bouton, Qt::NoModifier, point);
}

} // namespace

Q_DECLARE_METATYPE(Fabrique)

void tst_SaisiesPendantLaLecture::initTestCase()
{
    // A copy of the day is read without asking the server.
    env.definirHote(QStringLiteral("127.0.0.1:9"));
    const QByteArray b = base();
    for (const char* nom : {"jolvoclients", "vuvadoz", "paiement_jolvo", "redazudedevur"})
        QVERIFY(env.ecrireFichier(QStringLiteral("bde/%1.xml").arg(QLatin1String(nom)), b));
}

void tst_SaisiesPendantLaLecture::gestes_data()
{
    QTest::addColumn<Fabrique>("fabrique");
    QTest::addColumn<QString>("geste");
    QTest::addColumn<QString>("ensuite"); // what the gesture gives once the rows are read
    const Fabrique brindos = [] { return new MainWindow_Brindos; };
    const Fabrique wexmar = [] { return new MainWindow_Wexmar; };
    const Fabrique dravik = [] { return new MainWindow_Dravik; };
    const Fabrique fesmol = [] { return new MainWindow_Fesmol; };
    const Fabrique quenby = [] { return new MainWindow_Quenby; };
    // A search typed then asked: the rows are not there yet.
    const QString trouvee = QStringLiteral("1 sélection(s) trouvée(s)");
    QTest::newRow("clients, recherche") << brindos << "recherche" << trouvee;
    QTest::newRow("ce, recherche") << wexmar << "recherche" << trouvee;
    QTest::newRow("billets web, recherche") << dravik << "recherche" << trouvee;
    QTest::newRow("billets ce, recherche") << fesmol << "recherche" << trouvee;
    // The date dialog, which would hold the read on the stack while it is open.
    QTest::newRow("billets web, dates") << dravik << "dates" << "JDialogDate";
    QTest::newRow("billets ce, dates") << fesmol << "dates" << "JDialogDate";
    // During the tickets' read, a council's invoice would count the tickets read so far.
    QTest::newRow("factures, menu du ce") << quenby << "facture" << "QMenu";
    QTest::newRow("billets web, fermeture") << dravik << "fermeture" << "";
    QTest::newRow("factures, fermeture") << quenby << "fermeture" << "";
}

void tst_SaisiesPendantLaLecture::gestes()
{
    QFETCH(Fabrique, fabrique);
    QFETCH(QString, geste);
    QFETCH(QString, ensuite);

    QScopedPointer<JMainWindowBde> fenetre(fabrique());
    const bool quenby = qobject_cast<MainWindow_Quenby*>(fenetre.data());
    QLabel* etat = fenetre->statusBar()->findChild<QLabel*>();
    QSignalSpy messages(fenetre.data(), &JMainWindowBde::onMessage);
    QSignalSpy fermetures(fenetre.data(), &MainWindowModule::prog_close);
    fenetre->resize(900, 600);
    fenetre->show();
    QVERIFY(QTest::qWaitForWindowExposed(fenetre.data()));

    // Once, while the last base is read; whatever the gesture opened is noted and closed.
    bool fait = false;
    QStringList ouverts;
    QTimer fermeOuverts;
    connect(&fermeOuverts, &QTimer::timeout, this, [&]() {
        for (QWidget* w : {QApplication::activeModalWidget(), QApplication::activePopupWidget()}) {
            if (w) {
                ouverts << QString::fromLatin1(w->metaObject()->className());
                w->close();
            }
        }
    });
    const auto faire = [&]() {
        if (geste == QLatin1String("recherche")) {
            auto* champ = fenetre->findChild<QLineEdit*>();
            clic(champ, Qt::LeftButton);
            QTest::keyClicks(champ, QStringLiteral("12345"));
            QTest::keyClick(champ, Qt::Key_Return);
        } else if (geste == QLatin1String("dates")) {
            auto* outils = fenetre->findChild<QToolBar*>(QStringLiteral("mainToolBar"));
            clic(outils->widgetForAction(fenetre->findChild<QAction*>(QStringLiteral("actionS_lection_des_dates"))),
                 Qt::LeftButton);
        } else if (geste == QLatin1String("facture")) {
            QTableView* ce = nullptr;
            for (QTableView* t : fenetre->findChildren<QTableView*>())
                ce = t->objectName().isEmpty() ? t : ce;
            clic(ce->viewport(), Qt::LeftButton, 5);
            clic(ce->viewport(), Qt::RightButton, 5);
        } else {
            fenetre->windowHandle()->close();
        }
    };
    QTimer guet;
    connect(&guet, &QTimer::timeout, this, [&]() {
        if (fait)
            return;
        bool enLecture = false;
        for (QWidget* w : QApplication::topLevelWidgets())
            enLecture |= w->isVisible() && w->windowTitle() == QLatin1String("Lecture du fichier Xml.");
        if (!enLecture || (quenby && !etat->text().contains(QLatin1String("billets"))))
            return;
        fait = true;
        fermeOuverts.start(20);
        faire();
    });
    guet.start(20);

    const bool fermeture = geste == QLatin1String("fermeture");
    QTRY_VERIFY_WITH_TIMEOUT(fait && etat->text() == (fermeture ? Arret : Fin), 120000);
    QCOMPARE(fermetures.count(), fermeture ? 1 : 0);
    QCOMPARE(ouverts, QStringList());
    for (const QString& m : TestSupport::textes(messages))
        QVERIFY2(!m.contains(QStringLiteral("sélection")), qPrintable(m));
    if (fermeture)
        return;

    // The same gesture reaches the window once the rows are all there.
    faire();
    QTest::qWait(100);
    QCOMPARE(ouverts.isEmpty() ? etat->text() : ouverts.join(QLatin1Char(',')), ensuite);
}

QTEST_MAIN(tst_SaisiesPendantLaLecture)
#include "tst_SaisiesPendantLaLecture.moc"
