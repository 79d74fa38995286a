/*
 * Checks JEmailJolvo, which fills an HTML mail template from Qt resources. It inserts a subject, a
 * body, a recipient name and address, and the park's style, site and contact addresses taken from
 * JConfiguration. Each test builds the object from a resource path under :/html/ and inspects the
 * string genereEmail returns; a missing template gives an empty string. The data tables cover the
 * default texts used for empty fields, escaping of every value put into text or attributes, the
 * rewriting of editor paragraph markup, and the order in which park marks and user text are
 * substituted. They also cover the static imagesVersServeur, which rewrites local image paths to
 * server URLs.
 */
#include "JEmailJolvo.h"
#include "TestSupport.h"

#include <QXmlStreamReader>
#include <QtTest>

class tst_JEmailJolvo : public QObject
{
    Q_OBJECT
private slots:
    void templates_data();
    void templates();
    void parcs_data();
    void parcs();
    void texteDuMessage_data();
    void texteDuMessage();
    void templateAbsent();
    void imagesVersServeur_data();
    void imagesVersServeur();
};

void tst_JEmailJolvo::templates_data()
{
    QTest::addColumn<QString>("chemin");
    QTest::addColumn<QString>("parc");
    // Each resource template must name its own park somewhere in the page.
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
    // With all four fields empty, the template falls back to the default texts checked below.
    const QString page = email.genereEmail(QString(), QString(), QString(), QString());
    QVERIFY(page.contains(QStringLiteral("<h1 class=\"tac\">objet du email</h1>")));
    QVERIFY(page.contains(QStringLiteral("\ntexte du email\n")));
    QVERIFY(page.contains(QStringLiteral("nom du destinataire<br /><a href=\"mailto:email du destinataire\">"
                                         "email du destinataire</a>")));
    // The date line uses today's date in Qt::TextDate form, so the expected text is built at run
    // time to match.
    QVERIFY(page.contains("<p class=\"fs10 tar fcgf\">Le " + QDate::currentDate().toString(Qt::TextDate) + "</p>"));
    QVERIFY(page.contains(QStringLiteral("Il vous acceuille dans un cadre agréable")));
    QVERIFY(page.contains(parc));
    // No carriage return may remain anywhere in the page.
    QVERIFY(!page.contains(QLatin1Char('\r')));
    // None of the five capitalised marks may survive, so each was replaced by a value or its
    // default.
    for (const char* marque : {"OBJET", "DATE", "TEXTE", "NOM", "EMAIL"})
        QVERIFY2(!page.contains(QLatin1String(marque)), marque);

    // Reading the whole filled page through QXmlStreamReader shows it is still well-formed XML.
    QXmlStreamReader xml(email.genereEmail("Sujet", "<p class=\"tac\">Bonjour</p>", "Anne", "anne@a.example"));
    while (!xml.atEnd())
        xml.readNext();
    QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
}

void tst_JEmailJolvo::parcs_data()
{
    using Cle = JConfiguration::Cle;
    QTest::addColumn<QString>("parc");
    QTest::addColumn<Cle>("cleSite");
    QTest::addColumn<Cle>("cleContact");
    QTest::addColumn<QString>("styles"); // configured values; empty: the defaults
    QTest::addColumn<QString>("site");
    QTest::addColumn<QString>("contact");
    QTest::addColumn<QString>("stylesAttendus"); // as they must appear in the page
    QTest::addColumn<QString>("siteAttendu");
    QTest::addColumn<QString>("contactAttendu");
    struct Parc
    {
        QString nom;
        Cle site;
        Cle contact;
        QString siteDefaut;
        QString contactDefaut;
    };
    // For each park: its configuration keys, and the addresses the page uses when nothing is
    // configured.
    const QList<Parc> parcs = {
        {"jolvo", Cle::ParcJolvoSite, Cle::ParcJolvoContact, "http://www.jolvo-parc.example",
         "contact@jolvo-parc.example"},
        {"plume", Cle::ParcPlumeSite, Cle::ParcPlumeContact, "http://www.plume-aventures.example",
         "contact@plume-aventures.example"},
        {"tindal", Cle::ParcTindalSite, Cle::ParcTindalContact, "http://www.latindal.example",
         "contact@latindal.example"}};
    for (const Parc& p : parcs) {
        // Defaults row: nothing is written to the configuration, so the styles address is the
        // shared default and the site and contact are the park's own.
        QTest::addRow("%s, défauts", qPrintable(p.nom))
            << p.nom << p.site << p.contact << QString() << QString() << QString()
            << "http://static.jolvo.example" << p.siteDefaut << p.contactDefaut;
        // Values go into attributes: escaped, never able to close them.
        QTest::addRow("%s, configurés", qPrintable(p.nom))
            << p.nom << p.site << p.contact << "http://127.0.0.1:8642/styles"
            << "http://parc.test/" + p.nom + "?a=\"1\"&b=<2>" << "écrire+" + p.nom + "@parc.test"
            << "http://127.0.0.1:8642/styles" << "http://parc.test/" + p.nom + "?a=&quot;1&quot;&amp;b=&lt;2&gt;"
            << "écrire+" + p.nom + "@parc.test";
    }
    // Trailing slashes are stripped: styles.test/ loses one and plume.test// loses both, so each
    // path joined after them has a single slash.
    QTest::newRow("barre finale écrite quand même")
        << "plume" << Cle::ParcPlumeSite << Cle::ParcPlumeContact << "http://styles.test/" << "http://plume.test//"
        << "a@plume.test" << "http://styles.test" << "http://plume.test" << "a@plume.test";
}

// Every address of the park comes from the configuration, in each place the template uses it.
void tst_JEmailJolvo::parcs()
{
    QFETCH(QString, parc);
    QFETCH(JConfiguration::Cle, cleSite);
    QFETCH(JConfiguration::Cle, cleContact);
    QFETCH(QString, styles);
    QFETCH(QString, site);
    QFETCH(QString, contact);
    QFETCH(QString, stylesAttendus);
    QFETCH(QString, siteAttendu);
    QFETCH(QString, contactAttendu);
    TestSupport::Environnement env;
    // Only configured rows write values; an empty styles column leaves all three keys unset.
    if (!styles.isEmpty()) {
        env.definir(JConfiguration::Cle::ParcsStyles, styles);
        env.definir(cleSite, site);
        env.definir(cleContact, contact);
    }
    const QString page = JEmailJolvo(":/html/" + parc).genereEmail("S", "T", "N", "E");
    for (const QString& attendu :
         {"<meta name=\"copyright\" content=\"" + contactAttendu + "\" />",
          "href=\"" + stylesAttendus + "/css/site.css\"", "href=\"" + stylesAttendus + "/css/classe.css\"",
          "href=\"" + siteAttendu + "/css/site.css\"", "href=\"" + siteAttendu + "/css/classe.css\"",
          "<a href=\"" + siteAttendu + "/\" title=", "src=\"" + siteAttendu + "/img/layout/banniere_mail.png\"",
          "src=\"" + siteAttendu + "/img/layout/pied_mail.png\""})
        QVERIFY2(page.contains(attendu), qPrintable(attendu + "\n" + page));
    // The site must appear exactly five times, the five places listed above, so no other spot may
    // hold it.
    QCOMPARE(page.count(siteAttendu), 5);
    // No {parcs...} mark of the template may be left unfilled.
    QVERIFY(!page.contains(QLatin1String("{parcs")));
    // Nothing of the compiled-in addresses is left once they are configured.
    if (!styles.isEmpty())
        QVERIFY2(!page.contains(QLatin1String(".example")), qPrintable(page));
}

void tst_JEmailJolvo::texteDuMessage_data()
{
    QTest::addColumn<QString>("objet");
    QTest::addColumn<QString>("texte");
    QTest::addColumn<QString>("nom");
    QTest::addColumn<QString>("attendu");
    QTest::addColumn<QString>("titre"); // the page's title, as written in it
    // Editor alignment attributes become the template's classes: center gives tac and right gives
    // tar, while justify has no class and stays as written.
    QTest::newRow("centré") << "S" << "<p align=\"center\">x</p>" << "A" << "<p class=\"tac\">x</p>" << "S";
    QTest::newRow("à droite") << "S" << "<p align=\"right\">x</p>" << "A" << "<p class=\"tar\">x</p>" << "S";
    QTest::newRow("justifié gardé") << "S" << "<p align=\"justify\">x</p>" << "A" << "<p align=\"justify\">x</p>"
                                    << "S";
    // Zero margins and indents are removed from the style one by one, but the spaces between them
    // stay, so only the colour rule remains.
    QTest::newRow("marges nulles retirées")
        << "S"
        << "<p style=\"margin-top:0px; margin-bottom:0px; margin-left:0px; margin-right:0px; "
           "-qt-block-indent:0; text-indent:0px; color:#ff0000;\">x</p>"
        << "A" << "<p style=\"      color:#ff0000;\">x</p>" << "S";
    // NOM in the body is replaced by the recipient's name; OBJET in the body is left alone, and
    // only the title gets the subject.
    QTest::newRow("NOM du texte remplacé") << "S" << "<p>Bonjour NOM</p>" << "Anne" << "<p>Bonjour Anne</p>" << "S";
    QTest::newRow("OBJET du texte gardé") << "Promo" << "<p>OBJET</p>" << "Anne" << "<p>OBJET</p>" << "Promo";
    // The parks' addresses are filled in before the user's texts go in.
    QTest::newRow("marques des parcs gardées")
        << "{parcs/plume/site}" << "<p>{parcs/styles} {parcs/plume/contact}</p>" << "A"
        << "<p>{parcs/styles} {parcs/plume/contact}</p>" << "{parcs/plume/site}";
    // The name is inserted as text: & and < are escaped, so it cannot add markup.
    QTest::newRow("nom en texte, pas en balises")
        << "S" << "<p>Cher NOM</p>" << "Dupont & Fils <b>" << "<p>Cher Dupont &amp; Fils &lt;b&gt;</p>" << "S";
    // The subject is escaped too, so a closing h1 or an opening script tag stays plain text in the
    // title.
    QTest::newRow("objet en texte, pas en balises")
        << "Promo <Noel> & 2 places = 1 offerte</h1><script>alert(1)</script>" << "<p>x</p>" << "A" << "<p>x</p>"
        << "Promo &lt;Noel&gt; &amp; 2 places = 1 offerte&lt;/h1&gt;&lt;script&gt;alert(1)&lt;/script&gt;";
}

void tst_JEmailJolvo::texteDuMessage()
{
    QFETCH(QString, objet);
    QFETCH(QString, texte);
    QFETCH(QString, nom);
    QFETCH(QString, attendu);
    QFETCH(QString, titre);
    const QString page = JEmailJolvo(QStringLiteral(":/html/plume")).genereEmail(objet, texte, nom, "a@a.example");
    // The body must sit on its own line, between newlines, as the template lays it out.
    QVERIFY2(page.contains("\n" + attendu + "\n"), qPrintable(page));
    QVERIFY2(page.contains("<h1 class=\"tac\">" + titre + "</h1>"), qPrintable(page));
}

void tst_JEmailJolvo::templateAbsent()
{
    // A resource path with no template gives an empty page.
    QCOMPARE(JEmailJolvo(QStringLiteral(":/html/absent")).genereEmail("S", "T", "N", "E"), QString());
}

void tst_JEmailJolvo::imagesVersServeur_data()
{
    QTest::addColumn<QString>("dossierLocal");
    QTest::addColumn<QString>("html"); // as the editor writes it
    QTest::addColumn<QString>("attendu");
    // Only src values that start with this folder are rewritten to the server folder.
    const QString local = QStringLiteral("/d/img/email/");
    const QString serveur = QStringLiteral("<img src=\"http://h:81/img/email/");
    // The file name is percent-encoded as UTF-8: the space becomes %20 and é becomes %C3%A9.
    QTest::newRow("espace et accent") << local << "<img src=\"/d/img/email/jaune été.png\" width=\"500\" />"
                                      << serveur + "jaune%20%C3%A9t%C3%A9.png\" width=\"500\" />";
    // Entities the editor wrote are decoded first, then encoded for the URL: &amp; gives & and
    // then %26, &quot; gives %22, and &lt; gives %3C.
    QTest::newRow("caractères échappés par l'éditeur")
        << local << "<img src=\"/d/img/email/a&amp;b&quot;c&lt;.png\" />" << serveur + "a%26b%22c%3C.png\" />";
    // %, # and ? would break the URL, so they become %25, %23 and %3F.
    QTest::newRow("caractères spéciaux des URL")
        << local << "<img src=\"/d/img/email/100%#1?.png\" />" << serveur + "100%25%231%3F.png\" />";
    QTest::newRow("deux images") << local << "<img src=\"/d/img/email/a b.png\" /><img src=\"/d/img/email/c.png\" />"
                                 << serveur + "a%20b.png\" />" + serveur + "c.png\" />";
    // The local folder is matched in the escaped form the editor writes, here &amp; for the & in
    // its name.
    QTest::newRow("dossier local à échapper")
        << "/d/a & b/img/email/" << "<img src=\"/d/a &amp; b/img/email/x.png\" />" << serveur + "x.png\" />";
    // Images in other folders, remote images, and the folder's path in plain text are all left
    // untouched.
    QTest::newRow("autres images gardées")
        << local << "<img src=\"/ailleurs/x y.png\" /><img src=\"http://a.example/x y.png\" /><p>/d/img/email/z</p>"
        << "<img src=\"/ailleurs/x y.png\" /><img src=\"http://a.example/x y.png\" /><p>/d/img/email/z</p>";
}

void tst_JEmailJolvo::imagesVersServeur()
{
    QFETCH(QString, dossierLocal);
    QFETCH(QString, html);
    QFETCH(QString, attendu);
    // imagesVersServeur is static, so it is called without loading a template.
    QCOMPARE(JEmailJolvo::imagesVersServeur(html, dossierLocal, QStringLiteral("http://h:81/img/email/")), attendu);
}

QTEST_GUILESS_MAIN(tst_JEmailJolvo)
#include "tst_JEmailJolvo.moc"
