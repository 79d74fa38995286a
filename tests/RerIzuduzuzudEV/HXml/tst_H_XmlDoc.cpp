/*
 * Tests H_XmlDoc::parse, which reads an XML file into a tree of elementXml (tag, attributes, text,
 * children), reports faults through onMessageErreur and shows a progress dialog while reading.
 * ecrire writes each case to base.xml in a temporary directory, and resume flattens a tree into
 * one string so whole trees compare in a single QCOMPARE. The cases cover tree contents with error
 * reporting, a missing file, and closing the progress dialog partway through a long parse.
 */
#include "H_XmlDoc.h"

#include <QApplication>
#include <QPointer>
#include <QProgressDialog>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

class tst_H_XmlDoc : public QObject
{
    Q_OBJECT
private slots:
    void arbre_data();
    void arbre();
    void fichierAbsent();
    void fermetureArreteLaLecture();

private:
    QString ecrire(const QByteArray& contenu);
    static QString resume(const H_XmlDoc::elementXml& e);
    // The directory lives as long as the test object, so every row rewrites the same base.xml.
    QTemporaryDir dossier;
};

QString tst_H_XmlDoc::ecrire(const QByteArray& contenu)
{
    const QString chemin = dossier.filePath(QStringLiteral("base.xml"));
    QFile f(chemin);
    // Truncate drops the previous row's contents, and an empty path is returned if opening or
    // writing fails.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(contenu) != contenu.size())
        return QString();
    return chemin;
}

// tag[attribute=value,...]{text}(children...)
QString tst_H_XmlDoc::resume(const H_XmlDoc::elementXml& e)
{
    // For example racine[id=7]{suite}(premier{un texte},second): attributes keep their stored
    // order, empty text and empty child lists are left out, and children are summarised
    // recursively.
    QString s = e.balise;
    if (!e.attributs.isEmpty()) {
        QStringList a;
        for (const auto& p : e.attributs)
            a << p.first + QLatin1Char('=') + p.second.toString();
        s += QLatin1Char('[') + a.join(QLatin1Char(',')) + QLatin1Char(']');
    }
    if (!e.texte.isEmpty())
        s += QLatin1Char('{') + e.texte + QLatin1Char('}');
    if (!e.enfants.isEmpty()) {
        QStringList c;
        for (const auto& enfant : e.enfants)
            c << resume(enfant);
        s += QLatin1Char('(') + c.join(QLatin1Char(',')) + QLatin1Char(')');
    }
    return s;
}

void tst_H_XmlDoc::arbre_data()
{
    QTest::addColumn<QByteArray>("contenu");
    QTest::addColumn<QString>("attendu");
    QTest::addColumn<QString>("erreur"); // start of the message, empty when none

    // Text is trimmed ("  un texte  " becomes "un texte"), and whitespace-only text between tags
    // is dropped, so the root keeps only "suite".
    QTest::newRow("exemple")
        << QByteArray("<racine id=\"7\">\n  <premier>  un texte  </premier>\n  suite\n  <second/>\n</racine>\n")
        << "racine[id=7]{suite}(premier{un texte},second)" << "";
    QTest::newRow("attributs dans l'ordre")
        << QByteArray("<r><a z=\"1\" b=\"2\" m=\"\"/></r>") << "r(a[z=1,b=2,m=])" << "";
    QTest::newRow("commentaire dans le texte")
        << QByteArray("<r><a>un<!-- note -->deux</a></r>") << "r(a{unnotedeux})" << "";
    QTest::newRow("prologue avant la racine")
        << QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!-- genere le 01/02 -->\n"
                      "<!DOCTYPE r>\n<r><a>\xc3\xa9t\xc3\xa9</a></r>\n")
        << "r(a{été})" << "";
    QTest::newRow("tronque dans un enregistrement")
        << QByteArray("<r>\n<donnee><a>1</a><b>2</b></donnee>\n<donnee><a>3</a>\n<b>4")
        << "r(donnee(a{1},b{2}),donnee(a{3},b))" << "Fichier Xml invalide (ligne 4, colonne 4) : ";
    QTest::newRow("balises croisees")
        << QByteArray("<r>\n<a>1</a>\n<b>2</c>\n<d/>\n</r>")
        << "r(a{1},b{2})" << "Fichier Xml invalide (ligne 3, colonne ";
    // An empty file gives a default element, whose summary is the empty string, plus one error.
    QTest::newRow("fichier vide") << QByteArray() << "" << "Fichier Xml invalide (ligne ";
}

// Every element, attribute and piece of text is kept; a broken file keeps what was
// read before the fault and is reported once.
void tst_H_XmlDoc::arbre()
{
    QFETCH(QByteArray, contenu);
    QFETCH(QString, attendu);
    QFETCH(QString, erreur);

    H_XmlDoc doc(ecrire(contenu));
    QSignalSpy messages(&doc, SIGNAL(onMessageErreur(QString)));
    QCOMPARE(resume(doc.parse()), attendu);
    if (erreur.isEmpty()) {
        QCOMPARE(messages.count(), 0);
    } else {
        QCOMPARE(messages.count(), 1);
        const QString m = messages.first().first().toString();
        QVERIFY2(m.startsWith(erreur), qPrintable(m));
        // Every fault message ends with the file name in parentheses.
        QVERIFY2(m.endsWith(QStringLiteral("(fichier base.xml)")), qPrintable(m));
    }
}

void tst_H_XmlDoc::fichierAbsent()
{
    H_XmlDoc doc(dossier.filePath(QStringLiteral("absent.xml")));
    QSignalSpy messages(&doc, SIGNAL(onMessageErreur(QString)));
    QCOMPARE(resume(doc.parse()), QString());
    QCOMPARE(messages.count(), 1);
    QCOMPARE(messages.first().first().toString(), QStringLiteral("Le fichier n'existe pas."));
    // A missing file must leave no progress dialog behind.
    for (QWidget* w : QApplication::topLevelWidgets())
        QVERIFY(!qobject_cast<QProgressDialog*>(w));
}

// The dialog moves while a long base is read; closing it ends the parse, and the same
// reader then reads nothing more.
void tst_H_XmlDoc::fermetureArreteLaLecture()
{
    const int total = 200000;
    QByteArray contenu = "<racine>\n";
    // 200000 records of about 60 bytes each make the parse last long enough for the timer to fire
    // during it.
    contenu.reserve(total * 60);
    for (int i = 0; i < total; ++i)
        contenu += "<donnee><id>" + QByteArray::number(i) + "</id><nom>Nom</nom><ville>Ville</ville></donnee>\n";
    contenu += "</racine>\n";
    const QString chemin = ecrire(contenu);

    H_XmlDoc doc(chemin);
    QSignalSpy messages(&doc, SIGNAL(onMessageErreur(QString)));
    QString titre;
    bool boutonAnnuler = true;
    int valeurALaFermeture = -1;
    QTimer guetteur;
    // This runs while parse is working, so parse must process events. It waits for a visible
    // dialog whose value is above 0, records its title, button and value, then closes it.
    connect(&guetteur, &QTimer::timeout, this, [&]() {
        QProgressDialog* d = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (auto* p = qobject_cast<QProgressDialog*>(w); p && p->isVisible())
                d = p;
        }
        if (!d || d->value() <= 0)
            return;
        titre = d->windowTitle();
        boutonAnnuler = d->findChild<QPushButton*>() != nullptr;
        valeurALaFermeture = d->value();
        guetteur.stop();
        d->close();
    });
    guetteur.start(5);

    const H_XmlDoc::elementXml racine = doc.parse();
    guetteur.stop();

    QCOMPARE(titre, QStringLiteral("Lecture du fichier Xml."));
    QVERIFY(!boutonAnnuler);
    // A value strictly between 0 and 100 shows the dialog was closed partway through.
    QVERIFY(valeurALaFermeture > 0 && valeurALaFermeture < 100);
    QCOMPARE(racine.balise, QStringLiteral("racine"));
    QVERIFY(racine.enfants.size() > 0);
    // Fewer children than records shows the close really stopped the parse.
    QVERIFY(racine.enfants.size() < total);
    // The records kept are whole: one cut short by the stop is left out.
    QVERIFY(doc.estArrete());
    // Each kept record has three children, and its id equals its index, so the kept records are
    // whole and in order.
    for (int i = 0; i < racine.enfants.size(); ++i) {
        QCOMPARE(racine.enfants.at(i).enfants.size(), 3);
        QCOMPARE(racine.enfants.at(i).enfants.at(0).texte, QString::number(i));
    }
    QCOMPARE(messages.count(), 0);
    for (QWidget* w : QApplication::topLevelWidgets())
        QVERIFY(!(qobject_cast<QProgressDialog*>(w) && w->isVisible()));

    // Once stopped, the same reader's next parse returns no children.
    QVERIFY(doc.parse().enfants.isEmpty());
}

QTEST_MAIN(tst_H_XmlDoc)
#include "tst_H_XmlDoc.moc"
