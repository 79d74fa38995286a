/*
 * Drives JDialogTextView through its modal edit loop and its PDF export, then reads the written
 * file back with pdfinfo and pdftotext. Sonde subclasses the dialog to log each drawing hook and
 * the progress dialog's state, and exposes its window text, page count and editor. Each test arms
 * an answer with repondre before calling exec, because exec blocks until the scheduled callback
 * accepts or cancels the dialog; exportePdf runs afterwards on what was kept. Every file goes into
 * one QTemporaryDir shared by the tests, each under its own name.
 */
#include "JDialogTextView.h"
#include "OutilsFacture.h"
#include "TestSupport.h"

#include <QDialogButtonBox>
#include <QProgressDialog>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QtTest>

#include <cerrno>

using namespace OutilsFacture;

namespace {

// Records the hooks the page loop calls, in order.
class Sonde : public JDialogTextView
{
public:
    using JDialogTextView::JDialogTextView;
    // With an empty text, the pages test expects no "fenetre" call at all.
    void setFenetre(const QString& texte) { texteFenetre = texte; }
    int pages() const { return nombrePages; }
    QTextEdit* vue() const { return findChild<QTextEdit*>(QStringLiteral("textEdit")); }

    QStringList appels;
    QStringList progression; // the progress dialog's value and maximum as each page is done

protected:
    void _dessineFenetreEnveloppe(QPainter* painter, QPrinter* printer) override
    {
        appels << QStringLiteral("fenetre");
        JDialogTextView::_dessineFenetreEnveloppe(painter, printer);
    }
    void _dessineHeaderPage(const int& page, QPainter* painter, QPrinter* printer) override
    {
        appels << QStringLiteral("entete %1").arg(page);
        // The progress dialog is found among the top-level widgets and read before this page
        // counts, so the first page logs 0/n.
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (auto* p = qobject_cast<QProgressDialog*>(w))
                progression << QStringLiteral("%1/%2").arg(p->value()).arg(p->maximum());
        }
        JDialogTextView::_dessineHeaderPage(page, painter, printer);
    }
    void _dessineFooterPage(const int& page, QPainter* painter, QPrinter* printer) override
    {
        appels << QStringLiteral("pied %1").arg(page);
        JDialogTextView::_dessineFooterPage(page, painter, printer);
    }
};

QString texteDeParagraphes(int nombre)
{
    QString html;
    for (int i = 1; i <= nombre; ++i)
        html += QStringLiteral("<p>Paragraphe numéro %1</p>").arg(i);
    return html;
}

void repondre(bool ok, const QString& saisie = QString())
{
    // Runs on the next modal dialog: it types saisie at the end of the editor's text, then presses
    // Ok or Cancel, which makes exec return 1 or 0.
    TestSupport::surDialogueModal([ok, saisie](QWidget* w) {
        if (!saisie.isEmpty()) {
            auto* vue = w->findChild<QTextEdit*>(QStringLiteral("textEdit"));
            vue->moveCursor(QTextCursor::End);
            QTest::keyClicks(vue, saisie);
        }
        auto* boutons = w->findChild<QDialogButtonBox*>();
        boutons->button(ok ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel)->click();
    });
}

} // namespace

// The HTML preview and its export to PDF pages.
class tst_JDialogTextView : public QObject
{
    Q_OBJECT
private slots:
    void pages_data();
    void pages();
    void editionExportee();
    void resultatsEtRechargement();
    void dossiersCrees();
    void ecritureImpossible();
    void ecritureInterrompueGardeLAncienne();
    void remplaceeGardeSonMode();

private:
    // Shared by all tests and removed with the test object, so each test picks a file name of its
    // own.
    QTemporaryDir dossier;
};

void tst_JDialogTextView::pages_data()
{
    QTest::addColumn<int>("paragraphes");
    QTest::addColumn<QString>("fenetre");
    QTest::addColumn<bool>("plusieurs");
    QTest::newRow("court, sans fenêtre") << 3 << QString() << false;
    QTest::newRow("court, avec fenêtre") << 3 << QStringLiteral("M. Client\n1 rue\n00000 Ville") << false;
    QTest::newRow("long, avec fenêtre") << 400 << QStringLiteral("M. Client") << true;
}

void tst_JDialogTextView::pages()
{
    QFETCH(int, paragraphes);
    QFETCH(QString, fenetre);
    QFETCH(bool, plusieurs);

    Sonde vue;
    vue.setTexteHtml(texteDeParagraphes(paragraphes));
    vue.setFenetre(fenetre);
    repondre(true);
    QCOMPARE(vue.exec(), 1);
    // The data tag names the file, so the rows do not overwrite one another.
    const QString fichier = dossier.filePath(QStringLiteral("%1.pdf").arg(QTest::currentDataTag()));
    QVERIFY(vue.exportePdf(fichier));

    const int n = pagesPdf(fichier);
    QCOMPARE(n, vue.pages());
    QCOMPARE(n > 1, plusieurs);
    QStringList attendus;
    if (!fenetre.isEmpty())
        attendus << QStringLiteral("fenetre");
    // The window is drawn once before any page, then each page gets its header and then its
    // footer.
    for (int p = 1; p <= n; ++p)
        attendus << QStringLiteral("entete %1").arg(p) << QStringLiteral("pied %1").arg(p);
    QCOMPARE(vue.appels, attendus);
    // The progress counts the pages as they are drawn.
    QStringList progression;
    // While page p + 1 is drawn, the progress shows value p out of a maximum of n.
    for (int p = 0; p < n; ++p)
        progression << QStringLiteral("%1/%2").arg(p).arg(n);
    QCOMPARE(vue.progression, progression);

    // Every paragraph once, none lost between pages.
    QStringList texte;
    for (int p = 1; p <= n; ++p)
        texte << textePage(fichier, p);
    // Counting only the lines that are exactly one paragraph catches a paragraph repeated or split
    // at a page break.
    QCOMPARE(texte.filter(QRegularExpression(QStringLiteral("^Paragraphe numéro \\d+$"))).size(), paragraphes);
    QVERIFY(texte.contains(QStringLiteral("Paragraphe numéro %1").arg(paragraphes)));
    QCOMPARE(textePage(fichier, n).contains(QStringLiteral("Pied de page %1").arg(n)), true);
    if (!fenetre.isEmpty()) {
        // Only the window's first line is checked: it shows on page 1 and not on page 2.
        QVERIFY(textePage(fichier, 1).contains(fenetre.section(QLatin1Char('\n'), 0, 0)));
        if (n > 1)
            QVERIFY(!textePage(fichier, 2).contains(fenetre.section(QLatin1Char('\n'), 0, 0)));
    }
}

void tst_JDialogTextView::editionExportee()
{
    Sonde vue;
    vue.setTexteHtml(QStringLiteral("<p>Texte d'origine</p>"));
    repondre(true, QStringLiteral(" et ajout"));
    QCOMPARE(vue.exec(), 1);
    const QString fichier = dossier.filePath(QStringLiteral("edition.pdf"));
    QVERIFY(vue.exportePdf(fichier));
    QVERIFY(textePage(fichier, 1).contains(QStringLiteral("Texte d'origine et ajout")));
}

void tst_JDialogTextView::resultatsEtRechargement()
{
    Sonde vue;
    vue.setTexteHtml(QStringLiteral("<p>Un</p>"));
    vue.appendTexteHtml(QStringLiteral("<p>Deux</p>"));
    repondre(false, QStringLiteral("modifie"));
    QCOMPARE(vue.exec(), 0);

    // Closed by its title-bar button, and the edits of the first run are gone.
    TestSupport::surDialogueModal([](QWidget* w) { w->close(); });
    // After reopening, the editor shows the HTML set before, both paragraphs joined by a newline,
    // without the text typed in the cancelled run.
    QCOMPARE(vue.exec(), 0);
    QCOMPARE(vue.vue()->toPlainText(), QStringLiteral("Un\nDeux"));

    vue.setTexteHtml(QStringLiteral("<p>Trois</p>"));
    repondre(true);
    QCOMPARE(vue.exec(), 1);
    // setTexteHtml replaces the earlier content rather than adding to it.
    QCOMPARE(vue.vue()->toPlainText(), QStringLiteral("Trois"));
}

void tst_JDialogTextView::dossiersCrees()
{
    Sonde vue;
    vue.setTexteHtml(QStringLiteral("<p>Rangé</p>"));
    repondre(true);
    vue.exec();
    // The folders a/b/c do not exist yet, and the export must create them.
    const QString fichier = dossier.filePath(QStringLiteral("a/b/c/range.pdf"));
    QVERIFY(vue.exportePdf(fichier));
    QCOMPARE(pagesPdf(fichier), 1);
}

void tst_JDialogTextView::ecritureImpossible()
{
    // A plain file stands where the folder should be.
    QFile bouchon(dossier.filePath(QStringLiteral("bouchon")));
    QVERIFY(bouchon.open(QIODevice::WriteOnly));
    bouchon.close();

    Sonde vue;
    vue.setTexteHtml(QStringLiteral("<p>Perdu ?</p>"));
    repondre(true);
    vue.exec();
    QVERIFY(!vue.exportePdf(dossier.filePath(QStringLiteral("bouchon/facture.pdf"))));
    // The failure comes before any page is drawn, so no hook is logged.
    QVERIFY(vue.appels.isEmpty());
    QCOMPARE(vue.erreurPdf(), qt_error_string(ENOTDIR));
}

// The disk fills while an invoice replaces an older one of the same name: the older one stays
// whole, and the failure is told.
void tst_JDialogTextView::ecritureInterrompueGardeLAncienne()
{
    const QString fichier = dossier.filePath(QStringLiteral("remplacee.pdf"));
    const QByteArray ancienne("%PDF-1.4 ancienne facture");
    {
        QFile f(fichier);
        QVERIFY(f.open(QIODevice::WriteOnly) && f.write(ancienne) == ancienne.size());
    }

    Sonde vue;
    // 4000 characters make the export outgrow the 2048-byte limit set below.
    vue.setTexteHtml(QStringLiteral("<p>") + QString(4000, QLatin1Char('x')) + QStringLiteral("</p>"));
    repondre(true);
    vue.exec();
    bool ecrit = true;
    {
        // The braces scope the limit, so the file is read back below without it.
        const TestSupport::LimiteTailleFichiers limite(2048);
        ecrit = vue.exportePdf(fichier);
    }
    QVERIFY(!ecrit);
    // Told in the system's words.
    QCOMPARE(vue.erreurPdf(), qt_error_string(EFBIG));
    QFile relue(fichier);
    QVERIFY(relue.open(QIODevice::ReadOnly));
    QCOMPARE(relue.readAll(), ancienne);
    // Nothing left beside it.
    QCOMPARE(QDir(dossier.path()).entryList({QStringLiteral(".remplacee.pdf*")}, QDir::Files | QDir::Hidden),
             QStringList());
}

// An invoice its owner kept private stays private once replaced.
void tst_JDialogTextView::remplaceeGardeSonMode()
{
    const QString fichier = dossier.filePath(QStringLiteral("privee.pdf"));
    const QFile::Permissions privee = QFile::ReadOwner | QFile::WriteOwner;
    {
        QFile f(fichier);
        QVERIFY(f.open(QIODevice::WriteOnly) && f.write("%PDF-1.4 ancienne facture") > 0);
    }
    QVERIFY(QFile::setPermissions(fichier, privee));

    Sonde vue;
    vue.setTexteHtml(QStringLiteral("<p>Nouvelle</p>"));
    repondre(true);
    vue.exec();
    QVERIFY(vue.exportePdf(fichier));
    QCOMPARE(pagesPdf(fichier), 1);
    // The User bits give the current user's access rather than the owner's, so they are masked out
    // before comparing.
    QCOMPARE(QFile::permissions(fichier) & ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser), privee);
}

QTEST_MAIN(tst_JDialogTextView)
#include "tst_JDialogTextView.moc"
