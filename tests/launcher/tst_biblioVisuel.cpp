/*
 * Tests biblioVisuel, the tray-icon helper: its icon and menu are built by CreerIconeTaskBar, an
 * optional AjouterActionTaskBar, then FinCreationIconeTaskBar, always called here in that order.
 * The tests then check the menu's two signals, the slot that changes the first action's icon,
 * showing, hiding and deleting the icon, and the override cursor set by AfficheCurseur.
 */
#include "biblioVisuel.h"

#include "Icones.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QPointer>
#include <QSignalSpy>
#include <QSystemTrayIcon>
#include <QtTest>

class tst_biblioVisuel : public QObject
{
    Q_OBJECT
private slots:
    void menuComplet();
    void menuSansAction1();
    void signauxDuMenu();
    void iconeAction1();
    void afficherMasquerDetruire();
    void afficheCurseur_data();
    void afficheCurseur();
};

namespace {

// Action texts in menu order.
QStringList textes(const QMenu* menu)
{
    QStringList t;
    for (const QAction* a : menu->actions())
        t << a->text();
    return t;
}

} // namespace

void tst_biblioVisuel::menuComplet()
{
    biblioVisuel visuel;
    visuel.CreerIconeTaskBar(QStringLiteral(":/images/logo"), QStringLiteral("Logiciel de gestion Jolvo"));
    visuel.AjouterActionTaskBar(QStringLiteral("Fermer le programme courant"), QStringLiteral(":/images/logo"));
    visuel.FinCreationIconeTaskBar(QStringLiteral(":/images/fermer"));

    QSystemTrayIcon* icone = visuel.iconeTaskBar();
    QVERIFY(icone);
    // The icon is built hidden.
    QVERIFY(!icone->isVisible());
    QCOMPARE(icone->toolTip(), QStringLiteral("Logiciel de gestion Jolvo"));
    // The menu returned by menuTaskBar is the icon's context menu.
    QCOMPARE(icone->contextMenu(), visuel.menuTaskBar());
    QCOMPARE(textes(visuel.menuTaskBar()),
             QStringList({QStringLiteral("Fermer le programme courant"), QStringLiteral("Fermer tout")}));
    // Every action's tooltip repeats its text, and each has an icon.
    for (const QAction* a : visuel.menuTaskBar()->actions()) {
        QCOMPARE(a->toolTip(), a->text());
        QVERIFY(!a->icon().isNull());
    }
}

void tst_biblioVisuel::menuSansAction1()
{
    biblioVisuel visuel;
    visuel.CreerIconeTaskBar(QStringLiteral(":/images/logo"));
    // An empty text leaves the first action out of the menu.
    visuel.AjouterActionTaskBar(QString(), QStringLiteral(":/images/logo"));
    visuel.FinCreationIconeTaskBar(QString());
    QCOMPARE(textes(visuel.menuTaskBar()), QStringList({QStringLiteral("Fermer tout")}));
    // An empty icon path at the end leaves "Fermer tout" without an icon.
    QVERIFY(visuel.menuTaskBar()->actions().first()->icon().isNull());
}

void tst_biblioVisuel::signauxDuMenu()
{
    biblioVisuel visuel;
    visuel.CreerIconeTaskBar(QStringLiteral(":/images/logo"));
    visuel.AjouterActionTaskBar(QStringLiteral("Action"));
    visuel.FinCreationIconeTaskBar(QString());
    QSignalSpy action1(&visuel, &biblioVisuel::SignalAction1);
    QSignalSpy fermeTout(&visuel, &biblioVisuel::SignalFermeTout);

    // The first action emits SignalAction1 only, the second SignalFermeTout only.
    visuel.menuTaskBar()->actions().at(0)->trigger();
    QCOMPARE(action1.count(), 1);
    QCOMPARE(fermeTout.count(), 0);
    visuel.menuTaskBar()->actions().at(1)->trigger();
    QCOMPARE(action1.count(), 1);
    QCOMPARE(fermeTout.count(), 1);
}

void tst_biblioVisuel::iconeAction1()
{
    biblioVisuel visuel;
    visuel.CreerIconeTaskBar(QStringLiteral(":/images/logo"));
    visuel.AjouterActionTaskBar(QStringLiteral("Action"));
    visuel.FinCreationIconeTaskBar(QString());
    QAction* action1 = visuel.menuTaskBar()->actions().at(0);
    QVERIFY(action1->icon().isNull());

    // The path overload is reached by name through the meta-object, and the QIcon overload is
    // called directly; both replace the first action's icon.
    QVERIFY(QMetaObject::invokeMethod(&visuel, "SlotChangeIconeAction1",
                                      Q_ARG(QString, QStringLiteral(":/logiciels/mail"))));
    QVERIFY(memeImage(action1->icon(), QStringLiteral(":/logiciels/mail")));
    visuel.SlotChangeIconeAction1(QIcon(QStringLiteral(":/logiciels/client")));
    QVERIFY(memeImage(action1->icon(), QStringLiteral(":/logiciels/client")));
}

void tst_biblioVisuel::afficherMasquerDetruire()
{
    auto* visuel = new biblioVisuel;
    visuel->CreerIconeTaskBar(QStringLiteral(":/images/logo"), QStringLiteral("Logiciel"));
    visuel->FinCreationIconeTaskBar(QString());
    QPointer<QSystemTrayIcon> icone = visuel->iconeTaskBar();
    QPointer<QMenu> menu = visuel->menuTaskBar();

    // Invoked by name, so it is expected to be a slot or invokable.
    QVERIFY(QMetaObject::invokeMethod(visuel, "ShowIconeTaskBar"));
    QVERIFY(icone->isVisible());
    visuel->SlotHideIconeTaskBar();
    QVERIFY(!icone->isVisible());
    visuel->SlotShowIconeTaskBar();
    QVERIFY(icone->isVisible());

    // Deleting the helper deletes its icon and menu too, so both QPointers become null.
    delete visuel;
    QVERIFY(!icone);
    QVERIFY(!menu);
}

void tst_biblioVisuel::afficheCurseur_data()
{
    QTest::addColumn<QString>("nom");
    QTest::addColumn<int>("forme");
    // The name is compared to "hand" regardless of case; any other name, even an empty one, gives
    // the arrow.
    QTest::newRow("hand") << "hand" << int(Qt::PointingHandCursor);
    QTest::newRow("HAND") << "HAND" << int(Qt::PointingHandCursor);
    QTest::newRow("Hand") << "Hand" << int(Qt::PointingHandCursor);
    QTest::newRow("arrow") << "arrow" << int(Qt::ArrowCursor);
    QTest::newRow("vide") << "" << int(Qt::ArrowCursor);
}

void tst_biblioVisuel::afficheCurseur()
{
    QFETCH(QString, nom);
    QFETCH(int, forme);
    biblioVisuel visuel;
    QVERIFY(QMetaObject::invokeMethod(&visuel, "AfficheCurseur", Q_ARG(QString, nom)));
    // AfficheCurseur pushes one override cursor: a single restore leaves none.
    QVERIFY(QApplication::overrideCursor());
    QCOMPARE(int(QApplication::overrideCursor()->shape()), forme);
    QApplication::restoreOverrideCursor();
    QVERIFY(!QApplication::overrideCursor());
}

QTEST_MAIN(tst_biblioVisuel)
#include "tst_biblioVisuel.moc"
