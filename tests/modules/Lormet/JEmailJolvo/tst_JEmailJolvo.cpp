#include "JEmailJolvo.h"

#include <QXmlStreamReader>
#include <QtTest>

class tst_JEmailJolvo : public QObject
{
    Q_OBJECT
private slots:
    void templates_data();
    void templates();
    void texteDuMessage_data();
    void texteDuMessage();
    void templateAbsent();
};

void tst_JEmailJolvo::templates_data()
{
    QTest::addColumn<QString>("chemin");
    QTest::addColumn<QString>("parc");
    QTest::newRow("jolvo") << ":/html/jolvo" << "Jolvo parc";
    QTest::newRow("plume") << ":/html/plume" << "Plume Aventures";
    QTest::newRow("tindal") << ":/html/tindal" << "Tindal de Jolvo";
}

// Empty fields give the defaults; every mark is filled; the page stays well-formed XHTML.
void tst_JEmailJolvo::templates()
{
    QFETCH(QString, chemin);
    QFETCH(QString, parc);
    JEmailJolvo email(chemin);
    const QString page = email.genereEmail(QString(), QString(), QString(), QString());
    QVERIFY(page.contains(QStringLiteral("<h1 class=\"tac\">objet du email</h1>")));
    QVERIFY(page.contains(QStringLiteral("\ntexte du email\n")));
    QVERIFY(page.contains(QStringLiteral("nom du destinataire<br /><a href=\"mailto:email du destinataire\">"
                                         "email du destinataire</a>")));
    QVERIFY(page.contains("<p class=\"fs10 tar fcgf\">Le " + QDate::currentDate().toString(Qt::TextDate) + "</p>"));
    QVERIFY(page.contains(QStringLiteral("Il vous acceuille dans un cadre agréable")));
    QVERIFY(page.contains(parc));
    QVERIFY(!page.contains(QLatin1Char('\r')));
    for (const char* marque : {"OBJET", "DATE", "TEXTE", "NOM", "EMAIL"})
        QVERIFY2(!page.contains(QLatin1String(marque)), marque);

    QXmlStreamReader xml(email.genereEmail("Sujet", "<p class=\"tac\">Bonjour</p>", "Anne", "anne@a.example"));
    while (!xml.atEnd())
        xml.readNext();
    QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
}

void tst_JEmailJolvo::texteDuMessage_data()
{
    QTest::addColumn<QString>("objet");
    QTest::addColumn<QString>("texte");
    QTest::addColumn<QString>("nom");
    QTest::addColumn<QString>("attendu");
    QTest::newRow("centré") << "S" << "<p align=\"center\">x</p>" << "A" << "<p class=\"tac\">x</p>";
    QTest::newRow("à droite") << "S" << "<p align=\"right\">x</p>" << "A" << "<p class=\"tar\">x</p>";
    QTest::newRow("justifié gardé") << "S" << "<p align=\"justify\">x</p>" << "A" << "<p align=\"justify\">x</p>";
    QTest::newRow("marges nulles retirées")
        << "S"
        << "<p style=\"margin-top:0px; margin-bottom:0px; margin-left:0px; margin-right:0px; "
           "-qt-block-indent:0; text-indent:0px; color:#ff0000;\">x</p>"
        << "A" << "<p style=\"      color:#ff0000;\">x</p>";
    QTest::newRow("NOM du texte remplacé") << "S" << "<p>Bonjour NOM</p>" << "Anne" << "<p>Bonjour Anne</p>";
    QTest::newRow("OBJET du texte gardé") << "Promo" << "<p>OBJET</p>" << "Anne" << "<p>OBJET</p>";
    QTest::newRow("nom en texte, pas en balises")
        << "S" << "<p>Cher NOM</p>" << "Dupont & Fils <b>" << "<p>Cher Dupont &amp; Fils &lt;b&gt;</p>";
}

void tst_JEmailJolvo::texteDuMessage()
{
    QFETCH(QString, objet);
    QFETCH(QString, texte);
    QFETCH(QString, nom);
    QFETCH(QString, attendu);
    const QString page = JEmailJolvo(QStringLiteral(":/html/plume")).genereEmail(objet, texte, nom, "a@a.example");
    QVERIFY2(page.contains("\n" + attendu + "\n"), qPrintable(page));
    QVERIFY(page.contains("<h1 class=\"tac\">" + objet + "</h1>"));
}

void tst_JEmailJolvo::templateAbsent()
{
    QCOMPARE(JEmailJolvo(QStringLiteral(":/html/absent")).genereEmail("S", "T", "N", "E"), QString());
}

QTEST_GUILESS_MAIN(tst_JEmailJolvo)
#include "tst_JEmailJolvo.moc"
