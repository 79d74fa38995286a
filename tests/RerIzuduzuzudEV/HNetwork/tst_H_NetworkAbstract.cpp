/*
 * Tests H_NetworkAbstract through a subclass that exposes its progress dialog. The tests check
 * four things: how a QNetworkReply error code maps to a French message, the order in which the
 * three onMessageErreur overloads fire, how progressionAction turns received and total bytes into
 * a percentage, and that opening a second dialog disposes of the first. Each test builds its own
 * Reseau on the stack and opens the dialog with _afficheProgressionDialog before touching it.
 * Removal of a dialog is checked through a QPointer, which reads null once the QProgressDialog is
 * deleted.
 */
#include "H_NetworkAbstract.h"

#include <QPointer>
#include <QProgressDialog>
#include <QtTest>

namespace {

// Opens the protected dialog operations to the test.
class Reseau : public H_NetworkAbstract
{
public:
    using H_NetworkAbstract::_afficheProgressionDialog;
    using H_NetworkAbstract::progression;
};

} // namespace

class tst_H_NetworkAbstract : public QObject
{
    Q_OBJECT
private slots:
    void messageErreur_data();
    void messageErreur();
    void progressionAction_data();
    void progressionAction();
    void dialogueRemplace();
};

// Rows cover each code that has its own text, including the group catch-alls 99, 199, 299 and 399.
// Codes just past a group's end (8, 206) and 401, Qt's InternalServerError, have no text of their
// own and all expect the generic fallback.
void tst_H_NetworkAbstract::messageErreur_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("texte");
    QTest::newRow("0") << 0 << "Pas d'erreur";
    QTest::newRow("1") << 1 << "Connection refusée";
    QTest::newRow("2") << 2 << "Hôte fermé";
    QTest::newRow("3") << 3 << "Hôte introuvable";
    QTest::newRow("4") << 4 << "Temps écoulé";
    QTest::newRow("5") << 5 << "Opération annulée";
    QTest::newRow("6") << 6 << "Erreur de contrat SSL";
    QTest::newRow("7") << 7 << "Défaillance serveur";
    QTest::newRow("8 hors table") << 8 << "Erreur de connection inconnue";
    QTest::newRow("99") << 99 << "Serveur inconnu";
    QTest::newRow("101") << 101 << "Proxy refusé";
    QTest::newRow("102") << 102 << "Proxy fermé";
    QTest::newRow("103") << 103 << "Proxy introuvable";
    QTest::newRow("104") << 104 << "Proxy temps écoulé";
    QTest::newRow("105") << 105 << "Proxy autehntification erreur";
    QTest::newRow("199") << 199 << "Proxy inconnu";
    QTest::newRow("201") << 201 << "Acces contenu refusé";
    QTest::newRow("202") << 202 << "Opération contenu non permise";
    QTest::newRow("203") << 203 << "Contenu introuvable";
    QTest::newRow("204") << 204 << "Erreur authentification contenu ";
    QTest::newRow("205") << 205 << "Erreur de réenvois du contenu";
    QTest::newRow("206 hors table") << 206 << "Erreur de connection inconnue";
    QTest::newRow("299") << 299 << "Contenu inconnu";
    QTest::newRow("301") << 301 << "Protocole inconnu";
    QTest::newRow("302") << 302 << "Opération protocole invalide";
    QTest::newRow("399") << 399 << "Echec de protocole";
    QTest::newRow("401 serveur") << 401 << "Erreur de connection inconnue";
}

// Each failure reaches the owner three times, in a fixed order, then the dialog goes.
void tst_H_NetworkAbstract::messageErreur()
{
    QFETCH(int, code);
    QFETCH(QString, texte);

    Reseau reseau;
    reseau._afficheProgressionDialog(QStringLiteral("titre"), QStringLiteral("texte"));
    // A QPointer, not a raw pointer, so the test can later see the widget gone instead of holding
    // a dangling address.
    QPointer<QProgressDialog> dialogue = reseau.progression;
    QVERIFY(dialogue);

    QStringList ordre;
    // Each overload appends its own marker, so ordre records both that every signal fired and in
    // what order. Code 3 must give vide, 3, Hôte introuvable.
    connect(&reseau, qOverload<>(&H_NetworkAbstract::onMessageErreur), this,
            [&]() { ordre << QStringLiteral("vide"); });
    connect(&reseau, qOverload<QNetworkReply::NetworkError>(&H_NetworkAbstract::onMessageErreur), this,
            [&](QNetworkReply::NetworkError c) { ordre << QString::number(int(c)); });
    connect(&reseau, qOverload<QString>(&H_NetworkAbstract::onMessageErreur), this,
            [&](const QString& t) { ordre << t; });

    reseau.messageErreur(QNetworkReply::NetworkError(code));

    QCOMPARE(ordre, QStringList() << QStringLiteral("vide") << QString::number(code) << texte);
    // The member is cleared by the time messageErreur returns, while the widget itself may only go
    // once events run. QTRY_VERIFY spins the event loop until the QPointer reads null.
    QVERIFY(!reseau.progression);
    QTRY_VERIFY(!dialogue);
}

void tst_H_NetworkAbstract::progressionAction_data()
{
    QTest::addColumn<qint64>("recu");
    QTest::addColumn<qint64>("total");
    QTest::addColumn<int>("attendu");
    QTest::newRow("quart") << qint64(50) << qint64(200) << 25;
    // 2 of 3 is 66.67 per cent, and the expected 66 shows the fraction is truncated, not rounded.
    QTest::newRow("arrondi vers le bas") << qint64(2) << qint64(3) << 66;
    // 3 Gio and 6 Gio are beyond the range of a 32-bit int; the expected 50 shows the byte counts
    // are handled in 64 bits.
    QTest::newRow("au-dela de 2 Gio") << qint64(3) * 1024 * 1024 * 1024 << qint64(6) * 1024 * 1024 * 1024 << 50;
    // A total of 0, like the unknown total of -1 below, must leave the dialog's value where the
    // earlier call put it, so 40 is expected.
    QTest::newRow("total nul") << qint64(10) << qint64(0) << 40;
    QTest::newRow("total inconnu") << qint64(10) << qint64(-1) << 40;
}

void tst_H_NetworkAbstract::progressionAction()
{
    QFETCH(qint64, recu);
    QFETCH(qint64, total);
    QFETCH(int, attendu);

    Reseau reseau;
    reseau.progressionAction(1, 2); // no dialog yet: nothing happens
    reseau._afficheProgressionDialog(QStringLiteral("titre"), QStringLiteral("texte"));
    QProgressDialog* dialogue = reseau.progression;
    QCOMPARE(dialogue->windowTitle(), QStringLiteral("titre"));
    QCOMPARE(dialogue->labelText(), QStringLiteral("texte"));
    // It blocks no window: a close request to the window it works for gets through.
    QCOMPARE(dialogue->windowModality(), Qt::NonModal);
    QCOMPARE(dialogue->minimumDuration(), 100);
    // Sets a known value first, so the rows with a zero or unknown total can show the value is
    // left alone.
    reseau.progressionAction(40, 100);
    reseau.progressionAction(recu, total);
    QCOMPARE(dialogue->value(), attendu);
}

// A second transfer's dialog must not leave the first one on screen, modal, for ever.
void tst_H_NetworkAbstract::dialogueRemplace()
{
    Reseau reseau;
    reseau._afficheProgressionDialog(QStringLiteral("un"), QStringLiteral("un"));
    QPointer<QProgressDialog> premier = reseau.progression;
    // The first dialog is shown before the second is opened, so the check covers a visible dialog,
    // not one that never appeared.
    premier->show();
    reseau._afficheProgressionDialog(QStringLiteral("deux"), QStringLiteral("deux"));
    QVERIFY(reseau.progression != premier);
    // The first dialog must end up deleted, not merely hidden, once the event loop has run.
    QTRY_VERIFY(!premier);
}

QTEST_MAIN(tst_H_NetworkAbstract)
#include "tst_H_NetworkAbstract.moc"
