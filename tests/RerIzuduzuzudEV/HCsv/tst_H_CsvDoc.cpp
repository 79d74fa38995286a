/*
 * Tests H_CsvDoc::parse on files written to a temporary folder. Each line is split on ';' with no
 * quoting. The last field keeps a trailing "\n", and CR LF becomes "\n". Empty lines and lines
 * with a single field are dropped; the single-field lines bring a "non conforme" message each.
 * Lines that are not UTF-8 are dropped too, with one message that numbers them. A missing or
 * unopenable file gives no rows and a message.
 */
#include "H_CsvDoc.h"

#include <QTemporaryDir>
#include <QtTest>

using Lignes = QList<QStringList>;

class tst_H_CsvDoc : public QObject
{
    Q_OBJECT
private slots:
    void parse_data();
    void parse();
    void fichierIllisible();
    void texteNonUtf8();

private:
    // One folder shared by the test functions. It is removed with the test object.
    QTemporaryDir m_dossier;
};

void tst_H_CsvDoc::parse_data()
{
    QTest::addColumn<QByteArray>("contenu");
    QTest::addColumn<Lignes>("lignes");
    QTest::addColumn<int>("nonConformes");

    // Empty lines are dropped, but ";;" is kept as three empty fields. The last line has no "\n"
    // to keep.
    QTest::newRow("lignes et champs vides")
        << QByteArray("Nom;Email\n\nAnne;;anne@a.example\n;;\n\nfin;sans saut")
        << Lignes{{"Nom", "Email\n"}, {"Anne", "", "anne@a.example\n"}, {"", "", "\n"}, {"fin", "sans saut"}} << 0;
    QTest::newRow("fins de ligne CR LF") << QByteArray("a;b\r\nc;d\r\n") << Lignes{{"a", "b\n"}, {"c", "d\n"}} << 0;
    // "seul" has one field, so it is dropped with one message while the later lines are still
    // read.
    QTest::newRow("un seul champ, la suite est lue")
        << QByteArray("a;b\nseul\nc;d\n") << Lignes{{"a", "b\n"}, {"c", "d\n"}} << 1;
    // Quotes are kept as text, and the ';' between them still splits the field.
    QTest::newRow("guillemets sans effet")
        << QByteArray("\"Dupont; Jean\";x@y.example\n") << Lignes{{"\"Dupont", " Jean\"", "x@y.example\n"}} << 0;
    QTest::newRow("UTF-8") << QByteArray("Zoé;Élodie Ñ;zoe@été.example\n")
                           << Lignes{{"Zoé", "Élodie Ñ", "zoe@été.example\n"}} << 0;
    // 11 bytes, with a NUL after "b". The rest of that line (";c") is lost, but the next line is
    // read.
    QTest::newRow("texte coupé au NUL") << QByteArray("a;b\0;c\nd;e\n", 11) << Lignes{{"a", "b"}, {"d", "e\n"}} << 0;

    // A line longer than any read buffer stays one row.
    const QString infos(3000, QLatin1Char('x'));
    QTest::newRow("ligne longue") << ("Anne;" + infos.toUtf8() + ";anne@a.example\nBob;b@b.example\n")
                                  << Lignes{{"Anne", infos, "anne@a.example\n"}, {"Bob", "b@b.example\n"}} << 0;
}

void tst_H_CsvDoc::parse()
{
    QFETCH(QByteArray, contenu);
    QFETCH(Lignes, lignes);
    QFETCH(int, nonConformes);
    const QString chemin = m_dossier.filePath(QStringLiteral("liste.csv"));
    QFile f(chemin);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(contenu);
    f.close();

    H_CsvDoc doc(chemin);
    QSignalSpy erreurs(&doc, &H_CsvDoc::onMessageErreur);
    QCOMPARE(doc.parse(), lignes);
    QCOMPARE(erreurs.size(), nonConformes);
    for (const QList<QVariant>& e : erreurs)
        QCOMPARE(e.first().toString(), "Le fichier n'est pas conforme CSV: " + chemin);
}

void tst_H_CsvDoc::fichierIllisible()
{
    const QString absent = m_dossier.filePath(QStringLiteral("absent.csv"));
    H_CsvDoc doc(absent);
    QSignalSpy erreurs(&doc, &H_CsvDoc::onMessageErreur);
    QCOMPARE(doc.parse(), Lignes());
    QCOMPARE(erreurs.takeFirst().first().toString(), "Le fichier n'existe pas: " + absent);

    // A folder exists but cannot be opened as a file, so the message differs from the missing-file
    // one.
    H_CsvDoc dossier(m_dossier.path());
    QSignalSpy erreursDossier(&dossier, &H_CsvDoc::onMessageErreur);
    QCOMPARE(dossier.parse(), Lignes());
    QCOMPARE(erreursDossier.takeFirst().first().toString(),
             "Impossible d'ouvrir le fichier en lecture: " + m_dossier.path());
}

// A line in Latin-1 never becomes a row with replacement characters; one message names
// the lines left out.
void tst_H_CsvDoc::texteNonUtf8()
{
    const QString chemin = m_dossier.filePath(QStringLiteral("latin1.csv"));
    QFile f(chemin);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write("J\xe9r\xf4me;Lyon;j\xe9r\xf4me@x.example\nZo\xc3\xa9;zoe@x.example\nfin;\xc3\n\nNo\xebl;noel@x.example\n");
    f.close();
    H_CsvDoc doc(chemin);
    QSignalSpy erreurs(&doc, &H_CsvDoc::onMessageErreur);
    QCOMPARE(doc.parse(), (Lignes{{QStringLiteral("Zoé"), "zoe@x.example\n"}}));
    QCOMPARE(erreurs.size(), 1);
    QCOMPARE(erreurs.first().first().toString(), "Lignes ignorées, texte non UTF-8 (1, 3, 5): " + chemin);

    // A whole file in Latin-1: the message names the first lines and counts the rest.
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    for (int i = 0; i < 25; ++i)
        f.write("J\xe9r\xf4me;jerome@x.example\n");
    f.close();
    erreurs.clear();
    // The same object reads the file again on each parse call.
    QVERIFY(doc.parse().isEmpty());
    QCOMPARE(erreurs.size(), 1);
    // 25 bad lines: the first ten are numbered and the other 15 only counted.
    QCOMPARE(erreurs.first().first().toString(),
             "Lignes ignorées, texte non UTF-8 (1, 2, 3, 4, 5, 6, 7, 8, 9, 10 et 15 autres): " + chemin);
}

// Runs with a QCoreApplication, since no widget is used.
QTEST_GUILESS_MAIN(tst_H_CsvDoc)
#include "tst_H_CsvDoc.moc"
