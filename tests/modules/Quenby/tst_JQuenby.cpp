/*
 * Checks the invoice document built by JQuenby, using the text it produces. Orders are added with
 * ajouteBillets, and exec lays out an HTML body. OutilsFacture::tables reads that body back as a
 * recapitulation table and an order table, and exportePdf writes pages whose text is read back
 * page by page. Sonde, a subclass, exposes the protected HTML, envelope-window text and page
 * count, and drives the header and footer painters directly. Every layout goes through
 * Sonde::calcule, which rejects the preview dialog so that exec returns without a person.
 * Enregistreur records rectangles, images and text positions so that header and footer geometry
 * can be checked without a printer.
 */
#include "JQuenby.h"
#include "OutilsFacture.h"
#include "TestSupport.h"

#include <QPaintEngine>
#include <QPainter>
#include <QPrinter>
#include <QSet>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QtTest>

#include <algorithm>

using namespace OutilsFacture;

namespace {

// One order as fed to Sonde::ajoute: its lines, serialized by commande(), or its own text when a
// test needs an order that is not made from lines.
struct Commande
{
    QList<Ligne> lignes;
    // Amount in cents, passed as it is to ajouteBillets: 2550 shows as 25.50 € in the order table.
    // The TTC total follows these amounts, so the unreadable order of 1234 still totals 12.34.
    unsigned int centimes;
    QString texte = QString(); // the serialized text, when not made from the lines
};

using Table = QList<QStringList>;

// The document's protected parts, for the checks.
class Sonde : public JQuenby
{
public:
    using JQuenby::JQuenby;
    // Read access to what exec fills in, so every check on these runs after calcule.
    QString html() const { return texteHtml; }
    QString fenetre() const { return texteFenetre; }
    int pages() const { return nombrePages; }
    // Sets the page count by hand so that the header and footer can be drawn alone: with 3, page 2
    // is numbered "page 2/3".
    void setPages(int n) { nombrePages = n; }
    // Call the protected page decorators with any painter, here the recording one, and a printer.
    void entete(int page, QPainter* p, QPrinter* imprimante) { _dessineHeaderPage(page, p, imprimante); }
    void pied(int page, QPainter* p, QPrinter* imprimante) { _dessineFooterPage(page, p, imprimante); }

    // Numbers the orders CMD-1, CMD-2 and so on in list order, so that the details tests can name
    // rows. A null texte means the lines are serialized; a non-null one, even empty, is sent as it
    // is. All orders share one date, 5 March 2013 unless given.
    void ajoute(const QList<Commande>& commandes, const QDate& date = QDate(2013, 3, 5))
    {
        int n = 0;
        for (const Commande& c : commandes)
            ajouteBillets(QStringLiteral("CMD-%1").arg(++n), c.texte.isNull() ? commande(c.lignes) : c.texte, c.centimes,
                          date);
    }
    // Lays the document out; the preview is refused.
    void calcule()
    {
        // The handler is registered before exec, which is when the preview opens, and rejects the
        // dialog it is handed.
        TestSupport::surDialogueModal([](QWidget* w) { static_cast<QDialog*>(w)->reject(); });
        exec();
    }
};

// Records what a painter draws, in device coordinates of a 1200 dpi page.
class Enregistreur : public QPaintDevice
{
public:
    // Every rectangle given to either drawRects, the integer ones converted to QRectF.
    QList<QRectF> rectangles;
    // Target rectangles of drawn pixmaps and images; their contents are dropped.
    QList<QRectF> images;
    // Each text item with the point the engine received for it, its baseline origin.
    QList<QPair<QPointF, QString>> textes;

    // paintEngine is const in QPaintDevice, hence the mutable engine member it hands out to
    // QPainter.
    QPaintEngine* paintEngine() const override { return &m_moteur; }

protected:
    // A 9000 by 13000 pixel page at 1200 dpi on both axes, pixel ratio 1, read by QPainter and
    // font metrics to size text. Metrics not listed, such as the sizes in millimetres, read as 0.
    int metric(PaintDeviceMetric m) const override
    {
        switch (m) {
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return 1200;
        case PdmWidth:
            return 9000;
        case PdmHeight:
            return 13000;
        case PdmDepth:
            return 32;
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            // Taken from QPaintDevice's own scale factor, so the scaled ratio matches the ratio of
            // 1 above.
            return int(devicePixelRatioFScale());
        default:
            return 0;
        }
    }

private:
    // Engine declaring every feature so that QPainter passes calls to it rather than falling back
    // to its own emulation. It appends what the tests need to the owning Enregistreur.
    class Moteur : public QPaintEngine
    {
    public:
        explicit Moteur(Enregistreur* e)
            : QPaintEngine(AllFeatures)
            , m_e(e)
        {
        }
        bool begin(QPaintDevice*) override { return true; }
        bool end() override { return true; }
        // Pen, brush, font and transform changes are ignored; only the geometry passed to the draw
        // calls is kept.
        void updateState(const QPaintEngineState&) override {}
        Type type() const override { return User; }
        void drawPixmap(const QRectF& r, const QPixmap&, const QRectF&) override { m_e->images << r; }
        // Both image paths keep only the target rectangle, which the geometry test compares with
        // the logo's expected size.
        void drawImage(const QRectF& r, const QImage&, const QRectF&, Qt::ImageConversionFlags) override
        {
            m_e->images << r;
        }
        void drawRects(const QRect* r, int n) override
        {
            for (int i = 0; i < n; ++i)
                m_e->rectangles << QRectF(r[i]);
        }
        // Floating rectangles land in the same list as the integer ones, so the test sees one list
        // whichever overload the painter uses.
        void drawRects(const QRectF* r, int n) override
        {
            for (int i = 0; i < n; ++i)
                m_e->rectangles << r[i];
        }
        // Only the item's text and its point are kept; font and rendering flags are dropped.
        void drawTextItem(const QPointF& p, const QTextItem& t) override { m_e->textes << qMakePair(p, t.text()); }
        // Polygons are dropped, leaving no rectangle or text behind.
        void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}

    private:
        // Back pointer to the device that owns this engine as a member, so both live equally long.
        Enregistreur* m_e;
    };
    // Built with the device's own address, so each Enregistreur records into its own lists.
    mutable Moteur m_moteur{this};
};

// Header rows of the two tables, as OutilsFacture::tables reads them back from the HTML.
const QStringList EnteteRecap{"Billeterie", "Adultes", "Enfants", "Enfants -3ans", "Tarif", "Total"};
const QStringList EnteteDetails{"Date", "Billeterie", "N° bon d'échange", "Adultes", "Enfants", "Enfants -3ans",
                                "Formules", "Total"};

// Expected two-cell totals row: the label, then the amount followed by a space and the euro sign,
// so total("Montant total TTC", "83.00") gives {"Montant total TTC", "83.00 €"}.
QStringList total(const QString& libelle, const QString& valeur)
{
    return {libelle, valeur + QStringLiteral(" €")};
}

} // namespace

// Registers the order list as a metatype so that addColumn and QFETCH can carry it through the
// data table.
Q_DECLARE_METATYPE(QList<Commande>)

// The invoice document: recapitulation by park and formula, VAT split, totals, order table,
// and the decoration of its PDF pages.
class tst_JQuenby : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void recapitulatif_data();
    void recapitulatif();
    void details();
    void documentEnTete();
    void pagesDuPdf();
    void geometrieEnteteEtPied();
    void textesEchappes();
    void totauxSurUnePage();
    void motsEntiers_data();
    void motsEntiers();
    void commandeInvalide();
    void fenetreEnveloppe_data();
    void fenetreEnveloppe();
    void lignesEntieres();
    void quatreCentsCommandes();

private:
    // Configuration values for the run; initTestCase sets the company city in it.
    TestSupport::Environnement env;
    // Folder for the PDFs; each test uses its own file name, and the looping tests overwrite
    // theirs on each pass.
    QTemporaryDir dossier;
};

void tst_JQuenby::initTestCase()
{
    // This city ends the activity line checked in pagesDuPdf, "... - 00000 Testville".
    env.definir(JConfiguration::Cle::EntrepriseVille, QStringLiteral("Testville"));
}

void tst_JQuenby::recapitulatif_data()
{
    // Commission percentage, the orders to add, and the expected recapitulation table row by row.
    QTest::addColumn<double>("commission");
    QTest::addColumn<QList<Commande>>("commandes");
    QTest::addColumn<Table>("attendu");

    // With no orders, only the header and the four totals rows remain, all at 0.00.
    QTest::newRow("sans commande") << 0.0 << QList<Commande>()
                                   << Table{EnteteRecap, total("Total hors taxes", "0.00"),
                                            total("TVA à 19.60%", "0.00"), total("TVA à 7.00%", "0.00"),
                                            total("Montant total TTC", "0.00")};
    // A negative commission adds no discount row.
    QTest::newRow("commission négative") << -5.0 << QList<Commande>()
                                         << Table{EnteteRecap, total("Total hors taxes", "0.00"),
                                                  total("TVA à 19.60%", "0.00"), total("TVA à 7.00%", "0.00"),
                                                  total("Montant total TTC", "0.00")};

    // Same type, person and unit price merge, across orders too; another price is another
    // line; a line at 0 leaves its price cells empty; one formula merges over two orders.
    const Formule gouter{"f1", "Goûter enfant", 1, 4.5, "reduit"};
    // As the expected rows bear out, the numbers are the adult, child and under-three counts, then
    // their unit prices: here 2 adults at 10 and 1 child at 8.
    Ligne journee10{"VOVEZUVOR", "journee", 2, 1, 0, 10, 8, 0};
    journee10.formules = {gouter};
    Ligne journee12{"VOVEZUVOR", "journee", 3, 0, 0, 12, 0, 0};
    Ligne soiree{"VAROZEDAVIVARE", "soiree", 0, 0, 1, 0, 0, 0};
    Ligne journeeUn{"VOVEZUVOR", "journee", 1, 0, 0, 10, 0, 0};
    journeeUn.formules = {gouter};
    // Adults at 10: 2 + 1 = 3, making 30.00. Adults at 12: 3, making 36.00. One child makes 8.00,
    // and the snack taken twice makes 9.00. 30 + 36 + 8 + 9 = 83.00, the same as 3250 + 3600 +
    // 1450 cents.
    QTest::newRow("fusion des lignes")
        << 0.0 << QList<Commande>{{{journee10}, 3250}, {{journee12, soiree}, 3600}, {{journeeUn}, 1450}}
        << Table{EnteteRecap,
                 {"VOVEZUVOR"},
                 {"journee", "3", "-", "-", "10.00 €", "30.00 € TTC"},
                 {"journee", "-", "1", "-", "8.00 €", "8.00 € TTC"},
                 {"journee", "3", "-", "-", "12.00 €", "36.00 € TTC"},
                 {"VAROZEDAVIVARE"},
                 {"soiree", "-", "-", "1", "", ""},
                 {"FORMULES"},
                 {"Goûter enfant: 2", "4.50 €", "9.00 € TTC"},
                 // 83.00 at 7 % holds 5.43 of VAT.
                 total("Total hors taxes", "77.57"),
                 total("TVA à 19.60%", "0.00"),
                 total("TVA à 7.00%", "5.43"),
                 total("Montant total TTC", "83.00")};

    // COMBI: the product park's 60.00 at the reduced rate, the other 40.00 at the normal
    // one; only "reduit" puts a formula at the reduced rate. Reduced 100.00, normal 50.00.
    Ligne combi{"COMBI", "combi", 1, 0, 0, 100, 0, 0, 60};
    // Photo's rate "Reduit" differs from "reduit" only by case, so it goes to the normal rate
    // along with Boisson's empty one.
    combi.formules = {{"g", "Goûter", 4, 10, "reduit"}, {"p", "Photo", 1, 5, "Reduit"}, {"b", "Boisson", 1, 5, ""}};
    // The COMBI key shows as the two park names. Reduced 100.00 / 1.07 = 93.46, leaving 6.54 of
    // VAT; normal 50.00 / 1.196 = 41.81, leaving 8.19; 93.46 + 41.81 = 135.27.
    const Table combiTable{EnteteRecap,
                           {"VOVEZUVOR + VAROZEDAVIVARE"},
                           {"combi", "1", "-", "-", "100.00 €", "100.00 € TTC"},
                           {"FORMULES"},
                           {"Goûter: 4", "10.00 €", "40.00 € TTC"},
                           {"Photo: 1", "5.00 €", "5.00 € TTC"},
                           {"Boisson: 1", "5.00 €", "5.00 € TTC"},
                           total("Total hors taxes", "135.27"),
                           total("TVA à 19.60%", "8.19"),
                           total("TVA à 7.00%", "6.54")};
    // The shared rows are copied into each expected table, and only the closing rows differ. With
    // a 10 % commission, 10 % of 150.00 is 15.00, leaving 135.00.
    QTest::newRow("combi et formules") << 0.0 << QList<Commande>{{{combi}, 15000}}
                                       << Table(combiTable) + Table{total("Montant total TTC", "150.00")};
    // The discount comes off the total; the amount excluding VAT stays.
    QTest::newRow("commission") << 10.0 << QList<Commande>{{{combi}, 15000}}
                                << Table(combiTable) + Table{total("Remise de la commission à 10.00 %", "-15.00"),
                                                             total("Montant total TTC", "135.00")};

    // An order that decodes to nothing still counts in the total, at no VAT.
    QTest::newRow("commande illisible") << 0.0 << QList<Commande>{{{}, 1234, QStringLiteral("pas du PHP")}}
                                        << Table{EnteteRecap, total("Total hors taxes", "12.34"),
                                                 total("TVA à 19.60%", "0.00"), total("TVA à 7.00%", "0.00"),
                                                 total("Montant total TTC", "12.34")};
}

void tst_JQuenby::recapitulatif()
{
    QFETCH(double, commission);
    QFETCH(QList<Commande>, commandes);
    QFETCH(Table, attendu);

    // The 7 and 19.6 given to the constructor appear as the reduced and normal VAT labels.
    Sonde facture(7, 19.6);
    facture.commission = commission;
    facture.ajoute(commandes);
    facture.calcule();
    // The HTML holds exactly two tables: the recapitulation first, then the order details.
    const QList<Table> tables = OutilsFacture::tables(facture.html());
    QCOMPARE(tables.size(), 2);
    QCOMPARE(tables.at(0), attendu);
    // One details row per order, an unreadable one included, plus the header.
    QCOMPARE(tables.at(1).size(), commandes.size() + 1);
    QCOMPARE(tables.at(1).at(0), EnteteDetails);
}

void tst_JQuenby::details()
{
    // Order 1 mixes two VOVEZUVOR lines and a COMBI one: its park cell lists each park once,
    // joined by a slash, and its counts add up over its lines.
    Ligne adultes{"VOVEZUVOR", "journee", 2, 0, 0, 10, 0, 0};
    // One formula entry of quantity 3: the Formules cell of CMD-1 reads 1, not 3.
    adultes.formules = {{"f1", "Goûter", 3, 1.5, "reduit"}};
    const Ligne enfant{"COMBI", "combi", 0, 1, 0, 0, 20, 0};
    const Ligne bebe{"VOVEZUVOR", "soiree", 0, 0, 1, 0, 0, 0};
    // A park key found inside the text already, here an empty one, adds nothing.
    const Ligne sansParc{"", "journee", 1, 0, 0, 0, 0, 0};
    Sonde facture(7, 19.6);
    // The middle order is given as raw text, not lines: its row shows no park and zero counts, yet
    // keeps its 12.00 €.
    facture.ajoute({{{adultes, bebe, enfant}, 2550}, {{}, 1200, QStringLiteral("a:0:{}")}, {{bebe, sansParc}, 500}},
                   QDate(2013, 3, 1));
    facture.calcule();

    // Formatted with the system locale so that the expected cell follows whatever locale runs the
    // test.
    const QString date = QLocale::system().toString(QDate(2013, 3, 1), QStringLiteral("dd MMM yyyy"));
    QCOMPARE(OutilsFacture::tables(facture.html()).value(1),
             (Table{EnteteDetails,
                    {date, "VOVEZUVOR/COMBI", "CMD-1", "2", "1", "1", "1", "25.50 €"},
                    {date, "", "CMD-2", "0", "0", "0", "0", "12.00 €"},
                    {date, "VOVEZUVOR", "CMD-3", "1", "0", "1", "0", "5.00 €"}}));
}

void tst_JQuenby::documentEnTete()
{
    Sonde facture(7, 19.6);
    // Client lines are separated by newlines, and fenetre gives them back unchanged.
    facture.setClient(QStringLiteral("M. DUPONT\n1 rue\n00000 Ville"));
    facture.setDate(QStringLiteral("Testville, le 05 mars 2013"));
    facture.setTitre(QStringLiteral("Facture N°CE-ABC-03-2013"));
    facture.setSsTitre(QStringLiteral("Billetterie vendue du  au :"));
    facture.calcule();

    QCOMPARE(facture.fenetre(), QStringLiteral("M. DUPONT\n1 rue\n00000 Ville"));
    QTextDocument document;
    document.setHtml(facture.html());
    // One entry per text block of the laid-out HTML.
    const QStringList lignes = document.toPlainText().split(QLatin1Char('\n'));
    // Ten empty lines keep the envelope window free, then the setters' texts in order.
    QCOMPARE(lignes.mid(0, 10), QVector<QString>(10).toList());
    // The date's place is searched for, not fixed; it has to come after the ten empty lines.
    const int date = lignes.indexOf(QStringLiteral("Testville, le 05 mars 2013"));
    QVERIFY(date >= 10);
    // The double space in the sub-title reads as one, since HTML collapses runs of blanks.
    QCOMPARE(lignes.mid(date, 3), (QStringList{"Testville, le 05 mars 2013", "Facture N°CE-ABC-03-2013",
                                               "Billetterie vendue du au :"}));
    QVERIFY(lignes.contains(QStringLiteral("Détails des billets:")));
    QVERIFY(lignes.contains(QStringLiteral("Valeur en votre aimable règlement dans les 15 jours suivants la réception "
                                           "de cette facture.")));

    // The parts given in another order make the same document, and a second preview
    // shows it once.
    Sonde autre(7, 19.6);
    autre.setSsTitre(QStringLiteral("Billetterie vendue du  au :"));
    autre.setTitre(QStringLiteral("Facture N°CE-ABC-03-2013"));
    autre.setDate(QStringLiteral("Testville, le 05 mars 2013"));
    autre.setClient(QStringLiteral("M. DUPONT\n1 rue\n00000 Ville"));
    autre.calcule();
    // Laid out twice: the table count staying at two shows that a second exec does not append to
    // the body.
    autre.calcule();
    QCOMPARE(autre.html(), facture.html());
    QCOMPARE(OutilsFacture::tables(autre.html()).size(), 2);
}

void tst_JQuenby::pagesDuPdf()
{
    Sonde facture(7, 19.6);
    facture.setClient(QStringLiteral("CE DES HÊTRES\n1 rue des Écoles\n69003 Lyon"));
    const Ligne ligne{"VOVEZUVOR", "journee", 1, 0, 0, 10, 0, 0};
    // 120 identical one-adult orders at 10.00 are enough for at least three pages.
    facture.ajoute(QVector<Commande>(120, Commande{{ligne}, 1000}).toList());
    facture.calcule();
    const QString fichier = dossier.filePath(QStringLiteral("facture.pdf"));
    QVERIFY(facture.exportePdf(fichier));

    // The document's own count must match the PDF's, since each footer shows "page p/n".
    const int n = pagesPdf(fichier);
    QVERIFY(n >= 3);
    QCOMPARE(facture.pages(), n);
    for (int p = 1; p <= n; ++p) {
        const QStringList texte = textePage(fichier, p);
        QVERIFY2(texte.contains(QStringLiteral("page %1/%2").arg(p).arg(n)), qPrintable(texte.join('|')));
        QVERIFY(texte.contains(QStringLiteral("JOLVO LOISIRS")));
        QVERIFY(texte.contains(QStringLiteral("Facture Billets Jolvo Loisirs")));
        QVERIFY(texte.contains(JQuenby::ligneActivite()));
        for (const QString& l : JQuenby::lignesPied())
            QVERIFY2(texte.contains(l), qPrintable(l));
        // The address block is printed on the first page only.
        QCOMPARE(texte.contains(QStringLiteral("1 rue des Écoles")), p == 1);
    }
    QCOMPARE(JQuenby::ligneActivite(),
             QStringLiteral("Parcs de loisirs couverts pour enfants - www.jolvo.example - 00000 Testville"));
}

void tst_JQuenby::geometrieEnteteEtPied()
{
    QPrinter imprimante(QPrinter::HighResolution);
    imprimante.setPageSize(QPageSize(QPageSize::A4));
    // A4 with margins of 27 points at the sides, 117 at the top and 87 at the bottom; at 1200 dpi,
    // 27 points is 450 pixels and 117 is 1950.
    imprimante.setPageMargins(QMarginsF(27, 117, 27, 87), QPageLayout::Point);
    const int w = imprimante.width();
    // bas is the lowest pixel row of the printable area, at the printer's resolution.
    const int bas = imprimante.pageLayout().paintRectPixels(imprimante.resolution()).bottom();

    Sonde facture(7, 19.6);
    // Three pages, so that the number drawn on page 2 reads "page 2/3".
    facture.setPages(3);
    Enregistreur page;
    QPainter painter(&page);
    // Header and footer are drawn on the same recorder, so the lists below hold both.
    facture.entete(2, &painter, &imprimante);
    facture.pied(2, &painter, &imprimante);
    painter.end();

    // One frame above the printable area, ending 50 pixels above it so that it never
    // touches the body; the logo right of it, inside the page, as high as the frame and
    // with its own proportions.
    QCOMPARE(page.rectangles.size(), 1);
    const QRectF cadre = page.rectangles.first();
    QCOMPARE(cadre.left(), 0.0);
    QCOMPARE(cadre.top() + cadre.height(), -50.0);
    QVERIFY(cadre.height() > 0);
    QCOMPARE(page.images.size(), 1);
    const QRectF logo = page.images.first();
    QVERIFY(logo.left() > cadre.left() + cadre.width());
    QVERIFY(logo.left() + logo.width() <= w);
    QCOMPARE(logo.top(), cadre.top());
    // The resource image fitted in a square as high as the frame, keeping its aspect ratio.
    const QSize attendu = QImage(QStringLiteral(":/image/logo"))
                              .size()
                              .scaled(int(cadre.height()), int(cadre.height()), Qt::KeepAspectRatio);
    QCOMPARE(logo.size(), QSizeF(attendu));

    // The page number's baseline is the lower edge of the footer's band, which ends above
    // the printable area's bottom; the header's texts lie in the frame.
    QStringList entete;
    QStringList pied;
    // The page number is found by its text; its point gives both the x of 0 and the footer band's
    // height.
    const auto numero = std::find_if(page.textes.cbegin(), page.textes.cend(),
                                     [](const QPair<QPointF, QString>& t) { return t.second == "page 2/3"; });
    QVERIFY(numero != page.textes.cend());
    QCOMPARE(numero->first.x(), 0.0);
    // Distance from the number's baseline down to the bottom of the printable area, used as the
    // band height.
    const qreal hauteurPied = bas - numero->first.y();
    QVERIFY(hauteurPied > 0);
    for (const auto& t : page.textes) {
        if (t.second == QStringLiteral("page 2/3"))
            continue;
        // A text is in the header if its baseline is strictly inside the frame, and in the footer
        // if it lies in the band of the same height just above the number's. Each text must fall
        // in exactly one of the two.
        const bool enHaut = t.first.y() > cadre.top() && t.first.y() < cadre.top() + cadre.height();
        const bool enBas = t.first.y() > bas - 2 * hauteurPied && t.first.y() <= bas - hauteurPied;
        QVERIFY2(enHaut != enBas, qPrintable(t.second));
        (enHaut ? entete : pied) << t.second;
    }
    QCOMPARE(entete, (QStringList{"JOLVO LOISIRS", JQuenby::ligneActivite(), "Facture Billets Jolvo Loisirs"}));
    QCOMPARE(pied, JQuenby::lignesPied());
}

void tst_JQuenby::textesEchappes()
{
    // Texts of the server and of the orders are shown as they are, never read as markup.
    const QString piege = QStringLiteral("a/b\\c<i>x</i>&é</td></table>");
    // The same string, with a slash, a backslash, tags, an ampersand and closing table tags, goes
    // into every text the document shows: park, type, formula, date, title, period and order id.
    Ligne ligne{piege + QStringLiteral(" parc"), piege + QStringLiteral(" type"), 1, 0, 0, 10, 0, 0};
    ligne.formules = {{"f", piege + QStringLiteral(" formule"), 2, 3, "reduit"}};
    Sonde facture(7, 19.6);
    facture.setClient(QStringLiteral("CE\n1 rue\n00000 Ville"));
    facture.setDate(piege + QStringLiteral(" date"));
    facture.setTitre(QStringLiteral("Facture N°") + piege);
    facture.setSsTitre(piege + QStringLiteral(" période"));
    // Added directly rather than through ajoute, so that the order id carries the string too.
    facture.ajouteBillets(piege + QStringLiteral(" commande"), commande({ligne}), 1600, QDate(2013, 3, 5));
    facture.calcule();

    const QList<Table> tables = OutilsFacture::tables(facture.html());
    QCOMPARE(tables.size(), 2);
    // One adult at 10 plus the formula at 2 × 3 makes the 16.00 checked below. Each cell must hold
    // the string unchanged, which it would not if any part were read as markup.
    QCOMPARE(tables.at(0).mid(0, 5), (Table{EnteteRecap,
                                            {piege + " parc"},
                                            {piege + " type", "1", "-", "-", "10.00 €", "10.00 € TTC"},
                                            {"FORMULES"},
                                            {piege + " formule: 2", "3.00 €", "6.00 € TTC"}}));
    QCOMPARE(tables.at(0).last(), total("Montant total TTC", "16.00"));
    // Cells 1 and 2 of the first order row are its park and its id.
    QCOMPARE(tables.at(1).value(1).mid(1, 2), (QStringList{piege + " parc", piege + " commande"}));

    QTextDocument document;
    document.setHtml(facture.html());
    const QStringList lignes = document.toPlainText().split(QLatin1Char('\n'));
    for (const QString& texte : {piege + " date", "Facture N°" + piege, piege + " période"})
        QVERIFY2(lignes.contains(texte), qPrintable(texte));

    const QString fichier = dossier.filePath(QStringLiteral("echappes.pdf"));
    QVERIFY(facture.exportePdf(fichier));
    // The title may wrap.
    QVERIFY(textePage(fichier, 1).join(QString()).contains("Facture N°" + piege));
}

void tst_JQuenby::totauxSurUnePage()
{
    // The recapitulation grows by one row at a time until its totals have moved to the
    // second page: on the way, its end passes the foot of the first page.
    const QStringList bloc{"Total hors taxes", "TVA à 19.60%", "TVA à 7.00%", "Remise de la commission à 10.00 %",
                           "Montant total TTC"};
    QList<Ligne> types;
    // Each pass adds one type row and rebuilds the document. The loop stops after three passes in
    // which the totals start beyond page 1, or at 100 types.
    for (int aLaSuivante = 0; aLaSuivante < 3 && types.size() < 100;) {
        types << Ligne{"VOVEZUVOR", QStringLiteral("type%1").arg(types.size()), 1, 0, 0, 10, 0, 0};
        Sonde facture(7, 19.6);
        facture.commission = 10;
        facture.setClient(QStringLiteral("CE\n1 rue\n00000 Ville"));
        // One order carrying every type at 10.00, so its amount is 1000 cents per type.
        facture.ajoute({{types, 1000u * types.size()}});
        facture.calcule();
        const QString fichier = dossier.filePath(QStringLiteral("totaux.pdf"));
        QVERIFY(facture.exportePdf(fichier));

        QStringList pages; // of each line of the block
        // Each page adds one entry for each block label it shows.
        for (int p = 1, n = pagesPdf(fichier); p <= n; ++p) {
            const QStringList texte = textePage(fichier, p);
            for (const QString& libelle : bloc) {
                if (texte.contains(libelle))
                    pages << QString::number(p);
            }
        }
        // As many entries as labels.
        QCOMPARE(pages.size(), bloc.size());
        // All entries name the same page, so the block is never split by a page break.
        QVERIFY2(pages.count(pages.first()) == pages.size(),
                 qPrintable(QStringLiteral("%1 lignes : pages %2").arg(types.size()).arg(pages.join(' '))));
        if (pages.first() != QLatin1String("1"))
            ++aLaSuivante;
    }
    // Reaching 100 types would mean the totals never moved past the first page.
    QVERIFY(types.size() < 100);
}

void tst_JQuenby::motsEntiers_data()
{
    QTest::addColumn<QString>("numero"); // of the last order
    QTest::addColumn<bool>("entiers");   // every word whole
    QTest::addColumn<QString>("titre");  // empty: none

    // Short order number: every expected word must be read whole.
    QTest::newRow("trois parcs") << "CMD-3" << true << QString();
    // Too long for its column at the table's size: the table is written smaller.
    QTest::newRow("numéro long") << QStringLiteral("CE5100420000000000000000") << true << QString();
    // Too long even so: cut, but whole on the page.
    QTest::newRow("numéro démesuré") << QStringLiteral("CE51004200000000000000000000000000000000000000000000000000000000000000")
                                     << false << QString();
    // A word wider than the page outside any table (a long council code in the title).
    QTest::newRow("titre démesuré") << "CMD-3" << false
                                    << "Facture N°CE" + QString(90, QLatin1Char('X'));
}

void tst_JQuenby::motsEntiers()
{
    QFETCH(QString, numero);
    QFETCH(bool, entiers);
    QFETCH(QString, titre);

    // The park cell of an order over the three parks is the longest word of its table.
    const Ligne vovezuvor{"VOVEZUVOR", "journee", 2, 1, 0, 12.5, 9.9, 0};
    const Ligne combi{"COMBI", "combi", 1, 0, 0, 25, 0, 0, 15};
    const Ligne varozedavivare{"VAROZEDAVIVARE", "nocturne", 0, 2, 1, 0, 11.5, 5};
    Sonde facture(7, 19.6);
    facture.setClient(QStringLiteral("CE\n1 rue\n00000 Ville"));
    if (!titre.isEmpty())
        facture.setTitre(titre);
    // CMD-1 spans the three parks and CMD-2 two of them; the row's own number then names the third
    // order.
    facture.ajoute({{{vovezuvor, combi, varozedavivare}, 123450}, {{varozedavivare, vovezuvor}, 4200}});
    facture.ajouteBillets(numero, commande({vovezuvor}), 100, QDate(2013, 3, 5));
    facture.calcule();
    const QString fichier = dossier.filePath(QStringLiteral("mots.pdf"));
    QVERIFY(facture.exportePdf(fichier));

    // Splitting on blanks and slashes makes the park cell VOVEZUVOR/COMBI/VAROZEDAVIVARE three
    // words.
    const QRegularExpression separateurs(QStringLiteral("[\\s/]+"));
    QSet<QString> mots;
    QString texte; // the lines joined without blanks: a word cut at a line's end reads whole again
    for (int p = 1; p <= pagesPdf(fichier); ++p) {
        for (const QString& ligne : textePage(fichier, p)) {
            texte += QString(ligne).remove(separateurs);
            for (const QString& mot : ligne.split(separateurs, Qt::SkipEmptyParts))
                mots << mot;
        }
    }
    // Expected words: both table headers, the three park names, the last order number, and the
    // title if any.
    QStringList cellules = EnteteRecap + EnteteDetails + QStringList{"VOVEZUVOR/COMBI/VAROZEDAVIVARE", numero};
    if (!titre.isEmpty())
        cellules << titre;
    // With entiers, each expected word must come out as one word. Otherwise it only has to appear
    // once blanks and slashes are removed, which allows a cut across lines.
    for (const QString& mot : cellules.join(' ').split(separateurs))
        QVERIFY2(entiers ? mots.contains(mot) : texte.contains(mot), qPrintable(mot));
}

void tst_JQuenby::commandeInvalide()
{
    // PHP's INF for a price: no preview, nothing written, and the order named.
    Sonde facture(7, 19.6);
    facture.setClient(QStringLiteral("CE\n1 rue\n00000 Ville"));
    // A valid order comes first; only the second is refused, as the error names CMD-INF.
    facture.ajoute({{{Ligne{"VOVEZUVOR", "journee", 1, 0, 0, 10, 0, 0}}, 1000}});
    facture.ajouteBillets(QStringLiteral("CMD-INF"),
                          QStringLiteral("a:1:{s:9:\"VOVEZUVOR\";a:1:{s:7:\"journee\";a:2:{s:9:\"nbrAdulte\";i:2;"
                                         "s:4:\"PRIX\";a:1:{s:6:\"adulte\";d:INF;}}}}"),
                          2500, QDate(2013, 3, 5));
    bool montre = false;
    QObject test; // the watch ends with the test
    // The handler only notes that a dialog appeared; the object passed last bounds how long the
    // watch lasts.
    TestSupport::surDialogueModal([&montre](QWidget* w) {
        montre = true;
        static_cast<QDialog*>(w)->reject();
    }, 300, &test);
    // exec returns 0 without opening the preview.
    QCOMPARE(facture.exec(), 0);
    // Lets events run for 400 ms, beyond the 300 given to the watch, so a dialog opened late would
    // still be noted.
    QTest::qWait(400);
    QVERIFY(!montre);
    // The error names the order, and commandeInvalide gives its id.
    QCOMPARE(facture.erreur(), QStringLiteral("la commande CMD-INF porte un montant ou un nombre invalide"));
    QCOMPARE(facture.commandeInvalide(), QStringLiteral("CMD-INF"));
    // No table at all, not even for the valid first order.
    QVERIFY(OutilsFacture::tables(facture.html()).isEmpty());
}

void tst_JQuenby::fenetreEnveloppe_data()
{
    QTest::addColumn<QStringList>("adresse");

    // Lines too long for the window must wrap inside it.
    QTest::newRow("lignes longues") << QStringList{"COMITÉ D'ENTREPRISE FONDERIE DE LA VALLÉE",
                                                   "Zone industrielle des Grandes Terres, bâtiment 4", "38000 Grenoble"};
    QTest::newRow("nom de 88 caractères")
        << QStringList{"COMITÉ SOCIAL ET ÉCONOMIQUE DE LA SOCIÉTÉ DES TRANSPORTS INTERCOMMUNAUX DE LA HAUTE VALLÉE",
                       "1 rue", "00000 Ville"};
    // Eleven numbered lines plus a post code line: twelve lines in all.
    QStringList douze;
    for (int i = 1; i <= 11; ++i)
        douze << QStringLiteral("Ligne %1 de l'adresse").arg(i);
    douze << QStringLiteral("69003 Lyon");
    QTest::newRow("douze lignes") << douze;
    // A single word of 2 + 80 + 3 = 85 characters, with no blank to wrap on.
    QTest::newRow("mot démesuré") << QStringList{"CE" + QString(80, QLatin1Char('X')) + "FIN", "1 rue", "00000 Ville"};
}

void tst_JQuenby::fenetreEnveloppe()
{
    QFETCH(QStringList, adresse);

    Sonde facture(7, 19.6);
    facture.setClient(adresse.join(QLatin1Char('\n')));
    facture.calcule();
    const QString fichier = dossier.filePath(QStringLiteral("enveloppe.pdf"));
    QVERIFY(facture.exportePdf(fichier));
    // Every character of the address inside the window, in order, whatever the lines it
    // was wrapped into. The window in 1200 dpi pixels from the paper's corner: the
    // printable area starts 450 from the left, 1950 from the top.
    QPrinter imprimante(QPrinter::HighResolution);
    imprimante.setPageSize(QPageSize(QPageSize::A4));
    imprimante.setPageMargins(QMarginsF(27, 117, 27, 87), QPageLayout::Point);
    // Printable width in printer pixels.
    const int w = imprimante.width();
    // pdftotext reads page 1 at 1200 dpi inside a box w / 2 wide and 1500 high. The box starts 500
    // pixels left of the printable area's centre (450 + w / 2) and 150 below its top (1950).
    const QString lu = executer(QStringLiteral("pdftotext"),
                                {"-f", "1", "-l", "1", "-r", "1200", "-x", QString::number(450 + w / 2 - 500), "-y",
                                 QString::number(1950 + 150), "-W", QString::number(w / 2), "-H", "1500", fichier, "-"});
    const QRegularExpression blancs(QStringLiteral("\\s+"));
    // Whitespace is dropped on both sides, so only the characters and their order are compared,
    // not where the lines break.
    QCOMPARE(QString(lu).remove(blancs), adresse.join(QString()).remove(blancs));
}

void tst_JQuenby::lignesEntieres()
{
    // Orders whose id takes several lines while the other cells take one: wherever the
    // page's foot falls, each row is read whole on one page, its amount once.
    const Ligne vovezuvor{"VOVEZUVOR", "journee", 1, 0, 0, 10, 0, 0};
    const Ligne combi{"COMBI", "combi", 1, 0, 0, 25, 0, 0, 15};
    const Ligne varozedavivare{"VAROZEDAVIVARE", "nocturne", 1, 0, 0, 11.5, 0, 0};
    // Six layouts, with enTete from 0 to 5, so that the page foot falls at a different point of
    // the order rows each time.
    for (int enTete = 0; enTete < 6; ++enTete) {
        Sonde facture(7, 19.6);
        facture.setClient(QStringLiteral("CE\n1 rue\n00000 Ville"));
        QList<Ligne> types; // moves the order table down by one row each time
        for (int t = 0; t <= enTete; ++t)
            types << Ligne{"VOVEZUVOR", QStringLiteral("type%1").arg(t), 1, 0, 0, 10, 0, 0};
        // T-0 carries the enTete + 1 types at 10.00 each; its amount does not match the pattern
        // searched below.
        facture.ajouteBillets(QStringLiteral("T-0"), commande(types), 1000, QDate(2013, 3, 5));
        const int commandes = 40;
        // The 40 long ids wrap over several lines, while each amount, 1000.01 to 1000.40, stays on
        // one.
        for (int n = 1; n <= commandes; ++n)
            facture.ajouteBillets(QStringLiteral("N-%1 groupée pour les trois parcs").arg(n),
                                  commande({vovezuvor, combi, varozedavivare}),
                                  100000 + n, QDate(2013, 3, 5));
        facture.calcule();
        const QString fichier = dossier.filePath(QStringLiteral("lignes.pdf"));
        QVERIFY(facture.exportePdf(fichier));

        const QRegularExpression montants(QStringLiteral("1000\\.\\d\\d"));
        QMap<QString, int> pageCommande;
        QMap<QString, int> pageMontant;
        for (int p = 1, n = pagesPdf(fichier); p <= n; ++p) {
            const QStringList texte = textePage(fichier, p);
            // Each page with orders has the table's header: it never ends a page alone.
            const bool entete = texte.join(QLatin1Char(' ')).contains(QStringLiteral("Formules"));
            for (const QString& ligne : texte) {
                // Splitting on single spaces keeps each id's first word, N-n, which is enough to
                // tell the orders apart.
                for (const QString& mot : ligne.split(' ')) {
                    if (mot.startsWith(QLatin1String("N-"))) {
                        // p starts at 1, so the assignment inside the check is always true and
                        // only records the page; a second sighting of the same id fails.
                        QVERIFY2(!pageCommande.contains(mot) && (pageCommande[mot] = p), qPrintable(mot));
                        QVERIFY2(entete, qPrintable(QStringLiteral("%1 lignes : page %2").arg(enTete).arg(p)));
                    }
                }
                for (auto m = montants.globalMatch(ligne); m.hasNext();) {
                    const QString montant = m.next().captured();
                    QVERIFY2(!pageMontant.contains(montant) && (pageMontant[montant] = p), qPrintable(montant));
                }
            }
        }
        QCOMPARE(pageCommande.size(), commandes);
        QVERIFY(pageCommande.last() > 1);
        for (int n = 1; n <= commandes; ++n) {
            // n = 7 gives 100007 cents, formatted as 1000.07, the text the pattern collected.
            const QString montant = QString::number((100000 + n) / 100.0, 'f', 2);
            // The page holding the id must hold its amount too, so a row cut between two pages
            // fails.
            const int page = pageCommande.value(QStringLiteral("N-%1").arg(n));
            // The page's text read only to tell what went wrong.
            if (pageMontant.value(montant) != page)
                QFAIL(qPrintable(QStringLiteral("%1 lignes : N-%2 : %3").arg(enTete).arg(n).arg(textePage(fichier, page).join('|'))));
        }
    }
}

void tst_JQuenby::quatreCentsCommandes()
{
    // One table over many pages: its header row first on each of them, at the same
    // places, and every order read whole on one page, its amount once.
    const Ligne vovezuvor{"VOVEZUVOR", "journee", 1, 0, 0, 10, 0, 0};
    const Ligne combi{"COMBI", "combi", 1, 0, 0, 25, 0, 0, 15};
    const Ligne varozedavivare{"VAROZEDAVIVARE", "nocturne", 1, 0, 0, 11.5, 0, 0};
    Sonde facture(7, 19.6);
    facture.setClient(QStringLiteral("CE\n1 rue\n00000 Ville"));
    const int commandes = 400;
    // Days cycle from 1 to 28, all valid in March.
    for (int n = 1; n <= commandes; ++n) {
        // Every seventh order gets a long id and three parks, so rows of one line and of several
        // lines mix.
        const bool longue = n % 7 == 0;
        facture.ajouteBillets(longue ? QStringLiteral("N-%1 groupée pour les trois parcs").arg(n) : QStringLiteral("N-%1").arg(n),
                              longue ? commande({vovezuvor, combi, varozedavivare}) : commande({vovezuvor}), 100000 + n,
                              QDate(2013, 3, 1 + n % 28));
    }
    facture.calcule();
    const QString fichier = dossier.filePath(QStringLiteral("quatre-cents.pdf"));
    QVERIFY(facture.exportePdf(fichier));

    const int pages = pagesPdf(fichier);
    // More than ten pages, and the document's count must equal the PDF's.
    QVERIFY(pages > 10);
    QCOMPARE(facture.pages(), pages);
    // Amounts run from 1000.01 (n = 1) to 1004.00 (n = 400); the anchored pattern takes whole
    // words from 1000.00 to 1003.99, plus 1004.00.
    const QRegularExpression montant(QStringLiteral("^1(00[0-3]\\.\\d\\d|004\\.00)$"));
    QMap<QString, int> pageCommande;
    QMap<QString, int> pageMontant;
    QMap<QString, QRectF> premier; // the header's words where the table begins
    for (int p = 1; p <= pages; ++p) {
        // Words of the page with their boxes; enteteCommandes picks out the order table's header
        // words and where they lie.
        const QList<Mot> mots = motsPage(fichier, p);
        const QMap<QString, QRectF> entete = enteteCommandes(mots);
        // The first page that yields header words sets the reference, and later pages must show
        // the same header words.
        if (premier.isEmpty())
            premier = entete;
        else
            QCOMPARE(entete.keys(), premier.keys());
        // "N°" stands for the header cell that starts with it. Each title's left edge may move by
        // less than half a unit between pages.
        for (const QString& titre : QStringList{"Date", "Billeterie", "N°", "Adultes", "Enfants", "Formules", "Total"}) {
            if (premier.isEmpty())
                break;
            QVERIFY2(qAbs(entete.value(titre).left() - premier.value(titre).left()) < 0.5,
                     qPrintable(QStringLiteral("page %1 : %2").arg(p).arg(titre)));
        }
        for (int i = 0; i < mots.size(); ++i) {
            const Mot& m = mots.at(i);
            if (m.texte.startsWith(QLatin1String("N-"))) {
                QVERIFY2(!pageCommande.contains(m.texte), qPrintable(m.texte));
                pageCommande[m.texte] = p;
                // Each id lies below the header's Formules word, so the header row comes first on
                // its page.
                QVERIFY(m.boite.top() > entete.value("Formules").bottom());
            } else if (montant.match(m.texte).hasMatch()) {
                QVERIFY2(!pageMontant.contains(m.texte), qPrintable(m.texte));
                pageMontant[m.texte] = p;
                // The amount and its "€" on one line.
                const Mot euro = mots.value(i + 1);
                QVERIFY2(euro.texte == QStringLiteral("€") && qAbs(euro.boite.top() - m.boite.top()) < 1,
                         qPrintable(QStringLiteral("page %1 : %2").arg(p).arg(m.texte)));
            }
        }
    }
    QVERIFY(!premier.isEmpty());
    QCOMPARE(pageCommande.size(), commandes);
    const QList<int> pagesCommandes = pageCommande.values();
    // The last order row is on the last page, so no page follows the order table.
    QCOMPARE(*std::max_element(pagesCommandes.cbegin(), pagesCommandes.cend()), pages);
    for (int n = 1; n <= commandes; ++n) {
        const QString m = QString::number((100000 + n) / 100.0, 'f', 2);
        QVERIFY2(pageMontant.value(m) == pageCommande.value(QStringLiteral("N-%1").arg(n)), qPrintable(m));
    }
}

QTEST_MAIN(tst_JQuenby)
#include "tst_JQuenby.moc"
