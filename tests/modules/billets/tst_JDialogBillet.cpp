#include "JCaddie.h"
#include "JDialogBillet.h"
#include "JFormBillet.h"
#include "JFormFormule.h"
#include "JListeCartes.h"
#include "PhpTest.h"

#include <QAbstractScrollArea>
#include <QDateEdit>
#include <QDateTimeEdit>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTextDocument>
#include <QToolTip>
#include <QtTest>

using PhpTest::tab;

Q_DECLARE_METATYPE(QSharedPointer<JBillet>)

// The order dialog and its cards: what each field shows of the order, its lines and formulas.
class tst_JDialogBillet : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void champsDeLaCommande();
    void emailEntier_data();
    void emailEntier();
    void dateUtilisation();
    void fermeture();
    void cartesDansLOrdre();
    void commandeSansBillet();
    void lignesDuBillet_data();
    void lignesDuBillet();
    void formules();
    void infobulleEnTexte_data();
    void infobulleEnTexte();
    void defilement_data();
    void defilement();
    void valeursHorsNormes_data();
    void valeursHorsNormes();
    void nomsLongs_data();
    void nomsLongs();

private:
    static QSharedPointer<JBillet> billet(const QString& parc, const QString& type, quint64 adultes = 0,
                                          double prixAdulte = 0, quint64 enfants = 0, double prixEnfant = 0,
                                          quint64 enfants3 = 0, double prixEnfant3 = 0);
    template <class T>
    static T* champ(QWidget* w, const char* nom)
    {
        T* t = w->findChild<T*>(QLatin1String(nom));
        if (!t)
            qWarning() << "pas de champ" << nom;
        return t;
    }
};

QSharedPointer<JBillet> tst_JDialogBillet::billet(const QString& parc, const QString& type, quint64 adultes,
                                                  double prixAdulte, quint64 enfants, double prixEnfant,
                                                  quint64 enfants3, double prixEnfant3)
{
    auto b = QSharedPointer<JBillet>::create(parc);
    b->type = type;
    b->nbrAdulte = adultes;
    b->prixAdulte = prixAdulte;
    b->nbrEnfant = enfants;
    b->prixEnfant = prixEnfant;
    b->nbrEnfant3 = enfants3;
    b->prixEnfant3 = prixEnfant3;
    return b;
}

void tst_JDialogBillet::initTestCase()
{
    // Amounts and dates are written in the user's locale: the tests fix it.
    QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
}

void tst_JDialogBillet::champsDeLaCommande()
{
    JCaddie caddie(PhpTest::fixture(QStringLiteral("commande-courante.ser")));
    caddie.idCommande = QStringLiteral("W240017");
    caddie.dateCreation = QDate(2024, 3, 9);
    caddie.prix = 1234.5;

    JDialogBillet dialogue(caddie);
    QCOMPARE(dialogue.objectName(), QStringLiteral("JDialogBillet"));
    QCOMPARE(dialogue.windowTitle(), QStringLiteral("Détails du caddie sélectionné"));
    QVERIFY(!dialogue.windowFlags().testFlag(Qt::WindowContextHelpButtonHint));
    QCOMPARE(champ<QLineEdit>(&dialogue, "orderIdLineEdit")->text(), QStringLiteral("W240017"));
    auto* creation = champ<QDateEdit>(&dialogue, "dateDeCrAtionDateEdit");
    QCOMPARE(creation->date(), QDate(2024, 3, 9));
    QCOMPARE(creation->text(), QStringLiteral("samedi 09 mars 2024"));
    // Bigger than the form's maximum: shown whole.
    QCOMPARE(champ<QDoubleSpinBox>(&dialogue, "prixDuCaddieDoubleSpinBox")->text(), QStringLiteral("1234,50 €"));

    dialogue.show();
    dialogue.setDetails(QStringLiteral("Caddie payé / actif"));
    QCOMPARE(champ<QLineEdit>(&dialogue, "dTailsLineEdit")->text(), QStringLiteral("Caddie payé / actif"));

    // Three lines in the order of the text.
    const QList<JFormBillet*> cartes = dialogue.findChildren<JFormBillet*>();
    QCOMPARE(cartes.size(), 3);
}

void tst_JDialogBillet::emailEntier_data()
{
    QTest::addColumn<QString>("email");
    QTest::addColumn<bool>("entier"); // false: wider than any screen

    QTest::newRow("adresse longue") << "aurelie-charlotte.saint-martin-de-la-roche@orange.example" << true;
    QTest::newRow("plus large que l'écran") << QStringLiteral("m").repeated(240) + "@orange.example" << false;
}

void tst_JDialogBillet::emailEntier()
{
    QFETCH(QString, email);
    QFETCH(bool, entier);

    // Set before the dialog shows, as the ticket windows do, over their window.
    QWidget fenetre;
    fenetre.show();
    QVERIFY(QTest::qWaitForWindowExposed(&fenetre));
    JDialogBillet dialogue(JCaddie{}, &fenetre);
    dialogue.setEmailClient(email);
    dialogue.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialogue));
    auto* champEmail = champ<QLineEdit>(&dialogue, "emailDuClientLineEdit");
    QCOMPARE(champEmail->text(), email);
    // It reads from its first letter, and the dialog stays on the screen.
    QCOMPARE(champEmail->cursorPosition(), 0);
    const auto curseur = [champEmail]() { return champEmail->inputMethodQuery(Qt::ImCursorRectangle).toRect(); };
    QVERIFY(dialogue.frameGeometry().width() <= dialogue.screen()->availableGeometry().width());
    if (!entier)
        return;
    // Whole: the cursor goes to the end without the text scrolling, and stays in the field.
    const int debut = curseur().center().x();
    champEmail->setCursorPosition(email.size());
    const int fin = curseur().center().x();
    QVERIFY2(fin - debut >= champEmail->fontMetrics().horizontalAdvance(email) - 1,
             qPrintable(QStringLiteral("%1 -> %2 in %3").arg(debut).arg(fin).arg(champEmail->width())));
    QVERIFY(curseur().center().x() < champEmail->width());
}

void tst_JDialogBillet::dateUtilisation()
{
    JDialogBillet dialogue(JCaddie{});
    dialogue.show();
    auto* utilisation = champ<QDateTimeEdit>(&dialogue, "dateDeDerniReUtilisationDateTimeEdit");
    // Unknown: the label stays, the value is hidden.
    QVERIFY(!utilisation->isVisible());
    QVERIFY(champ<QLabel>(&dialogue, "dateDeDerniReUtilisationLabel")->isVisible());

    const QDateTime quand(QDate(2024, 7, 1), QTime(14, 3, 5));
    dialogue.setDateUtilisation(quand);
    QVERIFY(utilisation->isVisible());
    QCOMPARE(utilisation->dateTime(), quand);
    QCOMPARE(utilisation->text(), QLocale().toString(quand, QStringLiteral("dd MMM yyyy à HH:mm:ss")));
}

void tst_JDialogBillet::fermeture()
{
    JDialogBillet dialogue(JCaddie{});
    auto* boutons = champ<QDialogButtonBox>(&dialogue, "buttonBox");
    QCOMPARE(boutons->buttons().size(), 1);
    QPushButton* fermer = boutons->button(QDialogButtonBox::Close);
    QVERIFY(fermer);
    QTimer::singleShot(0, fermer, [fermer]() { fermer->click(); });
    QCOMPARE(dialogue.exec(), int(QDialog::Rejected));
}

void tst_JDialogBillet::cartesDansLOrdre()
{
    JCaddie caddie;
    caddie.billets << billet(QStringLiteral("VOVEZUVOR"), QStringLiteral("journee"), 1, 10)
                   << billet(QStringLiteral("COMBI"), QStringLiteral("nocturne"), 2, 8);
    // A long formula makes the second card the widest.
    caddie.billets.last()->setFormules(PhpTableau{
        {QStringLiteral("chaussettes"), tab({{QStringLiteral("nom"), QStringLiteral("Chaussettes antidérapantes")},
                                             {QStringLiteral("valeur"), 12}, {QStringLiteral("prix"), 1234.5}})}});
    JDialogBillet dialogue(caddie);
    dialogue.show();
    auto* liste = champ<JListeCartes>(&dialogue, "scrollArea");
    QCOMPARE(liste->nombre(), 2);
    QStringList vus;
    for (int i = 0; i < liste->nombre(); ++i) {
        QWidget* carte = liste->carte(i);
        QVERIFY(carte && carte->inherits("JFormBillet") && carte->isVisible());
        QCOMPARE(carte->objectName(), QStringLiteral("JFormBillet"));
        vus << champ<QLabel>(carte, "label_parc")->text() + '/' + champ<QLabel>(carte, "label_type")->text();
        // The widest card fits beside the scroll bar: nothing is cut on the right.
        QVERIFY(carte->width() >= carte->minimumSizeHint().width());
        QVERIFY(carte->geometry().right() < liste->viewport()->width());
    }
    QCOMPARE(vus, QStringList({"VOVEZUVOR/journee", "COMBI/nocturne"}));
}

void tst_JDialogBillet::commandeSansBillet()
{
    JDialogBillet dialogue{JCaddie(QString())};
    dialogue.show();
    QVERIFY(dialogue.findChildren<JFormBillet*>().isEmpty());
    QVERIFY(champ<QGroupBox>(&dialogue, "groupBox")->isVisible());
    QCOMPARE(champ<QGroupBox>(&dialogue, "groupBox")->title(), QStringLiteral("Billets du caddie"));
}

void tst_JDialogBillet::lignesDuBillet_data()
{
    QTest::addColumn<QSharedPointer<JBillet>>("ligne");
    // Per row (adults, children, under 3): empty when hidden, else "unit price text|total text".
    QTest::addColumn<QStringList>("attendu");

    const QString parc = QStringLiteral("VOVEZUVOR");
    const QString journee = QStringLiteral("journee");
    QTest::newRow("trois comptes") << billet(parc, journee, 2, 12.5, 3, 9.9, 1, 0)
                                   << QStringList{"2 x 12,50 €|= 25,00 €", "3 x 9,90 €|= 29,70 €",
                                                  "1 x 0,00 €|= 0,00 €"};
    QTest::newRow("3 à 12,5") << billet(parc, journee, 3, 12.5) << QStringList{"3 x 12,50 €|= 37,50 €", "", ""};
    QTest::newRow("enfants seuls") << billet(parc, journee, 0, 12.5, 2, 8)
                                   << QStringList{"", "2 x 8,00 €|= 16,00 €", ""};
    QTest::newRow("aucun compte") << billet(parc, journee) << QStringList{"", "", ""};
    QTest::newRow("grands montants") << billet(parc, journee, 1, 1234.5, 250, 99.99)
                                     << QStringList{"1 x 1234,50 €|= 1234,50 €", "250 x 99,99 €|= 24997,50 €", ""};
}

void tst_JDialogBillet::lignesDuBillet()
{
    QFETCH(QSharedPointer<JBillet>, ligne);
    QFETCH(QStringList, attendu);

    JFormBillet carte(ligne.data());
    carte.show();
    QCOMPARE(champ<QLabel>(&carte, "label_parc")->text(), ligne->parc);
    QCOMPARE(champ<QLabel>(&carte, "label_type")->text(), ligne->type);
    const char* lignes[3][3] = {
        {"nombreDAdultesLabel", "nombreDAdultesDoubleSpinBox", "doubleSpinBox_prixAdulte"},
        {"nombreDEnfantsLabel", "nombreDEnfantsDoubleSpinBox", "doubleSpinBox_prixEnfant"},
        {"nombreDEnfants3AnsLabel", "nombreDEnfants3AnsDoubleSpinBox", "doubleSpinBox_prixEnfant3"},
    };
    for (int i = 0; i < 3; ++i) {
        auto* libelle = champ<QLabel>(&carte, lignes[i][0]);
        auto* unitaire = champ<QDoubleSpinBox>(&carte, lignes[i][1]);
        auto* total = champ<QDoubleSpinBox>(&carte, lignes[i][2]);
        const bool visible = !attendu[i].isEmpty();
        QCOMPARE(libelle->isVisible(), visible);
        QCOMPARE(unitaire->isVisible(), visible);
        QCOMPARE(total->isVisible(), visible);
        if (visible)
            QCOMPARE(unitaire->text() + '|' + total->text(), attendu[i]);
    }
    // No formula: no "Formules :" group.
    QVERIFY(!champ<QGroupBox>(&carte, "groupBox_formules")->isVisible());
}

void tst_JDialogBillet::formules()
{
    QSharedPointer<JBillet> ligne = billet(QStringLiteral("COMBI"), QStringLiteral("journee"));
    ligne->setFormules(PhpTableau{
        {QStringLiteral("gouter"), tab({{QStringLiteral("nom"), QStringLiteral("Goûter")}, {QStringLiteral("valeur"), 3},
                                        {QStringLiteral("prix"), 4.5}})},
        {QStringLiteral("photo"), tab({{QStringLiteral("nom"), QStringLiteral("Photo souvenir")},
                                       {QStringLiteral("prix"), 6}})},
    });

    JFormBillet carte(ligne.data());
    carte.show();
    // A line without counts shows only its name, its type and its formulas.
    QVERIFY(champ<QGroupBox>(&carte, "groupBox_formules")->isVisible());
    QCOMPARE(champ<QGroupBox>(&carte, "groupBox_formules")->title(), QStringLiteral("Formules :"));
    const QList<JFormFormule*> cartes = carte.findChildren<JFormFormule*>();
    QCOMPARE(cartes.size(), 2);
    QStringList vus;
    for (JFormFormule* f : cartes) {
        auto* nom = champ<QLabel>(f, "formuleLabel_nom");
        vus << nom->text() + '|' + champ<QDoubleSpinBox>(f, "formuleDoubleSpinBox_valeur")->text()
                + '|' + champ<QDoubleSpinBox>(f, "doubleSpinBox_total")->text();
    }
    // A formula without count shows 0 and a total of 0,00.
    QCOMPARE(vus, QStringList({"Goûter : |3 x 4,50 €|= 13,50 €", "Photo souvenir : |0 x 6,00 €|= 0,00 €"}));
}

void tst_JDialogBillet::infobulleEnTexte_data()
{
    QTest::addColumn<QString>("cle");

    QTest::newRow("clé simple") << "gouter";
    // A picture on the disk that a rich-text tooltip would draw.
    QTest::newRow("image") << "<img src='%1'>";
    QTest::newRow("balises") << "<b>gras</b> & <i>penché</i>";
}

void tst_JDialogBillet::infobulleEnTexte()
{
    QFETCH(QString, cle);

    QTemporaryDir dossier;
    const QString image = dossier.filePath(QStringLiteral("rouge.png"));
    QImage rouge(32, 32, QImage::Format_RGB32);
    rouge.fill(Qt::red);
    QVERIFY(rouge.save(image));
    cle.replace(QLatin1String("%1"), image);

    JCaddie caddie;
    caddie.billets << billet(QStringLiteral("VOVEZUVOR"), QStringLiteral("journee"), 1, 10);
    caddie.billets.first()->setFormules(
        PhpTableau{{cle, tab({{QStringLiteral("nom"), QStringLiteral("Goûter")}, {QStringLiteral("valeur"), 1}})}});
    JDialogBillet dialogue(caddie);
    dialogue.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialogue));

    // The mouse rests on the formula's name.
    auto* nom = champ<QLabel>(&dialogue, "formuleLabel_nom");
    QHelpEvent survol(QEvent::ToolTip, nom->rect().center(), nom->mapToGlobal(nom->rect().center()));
    QApplication::sendEvent(nom, &survol);
    const auto cacher = qScopeGuard([]() { QToolTip::hideText(); });
    QTRY_VERIFY(QToolTip::isVisible());
    QLabel* bulle = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->objectName() == QLatin1String("qtooltip_label") && w->isVisible())
            bulle = qobject_cast<QLabel*>(w);
    }
    QVERIFY(bulle);

    // It reads the key, character for character...
    QString lu = bulle->text();
    if (bulle->textFormat() == Qt::RichText || (bulle->textFormat() == Qt::AutoText && Qt::mightBeRichText(lu))) {
        QTextDocument document;
        document.setHtml(lu);
        lu = document.toPlainText();
    }
    QCOMPARE(lu.replace(QChar::Nbsp, QLatin1Char(' ')), cle);
    // ...and draws no picture.
    const QImage vue = bulle->grab().toImage();
    for (int y = 0; y < vue.height(); ++y) {
        for (int x = 0; x < vue.width(); ++x)
            QVERIFY2(vue.pixelColor(x, y) != QColor(Qt::red), qPrintable(QStringLiteral("%1,%2").arg(x).arg(y)));
    }
}

namespace {

// A line of `sorte`: "mélange" (several heights, now and then a name that wraps), "formule"
// (every row and a formula: the tallest usual card), "noms" (one shape, a park name of 1 to 21
// lines).
QSharedPointer<JBillet> ligneDe(const QString& sorte, int i)
{
    QString parc = QStringLiteral("Parc %1").arg(i);
    if (sorte == QLatin1String("noms"))
        parc += QStringLiteral(" du grand complexe de loisirs").repeated(i * 7 % 21);
    else if (sorte == QLatin1String("mélange") && i % 5 == 4)
        parc += QStringLiteral(" du grand complexe de loisirs couverts pour enfants");
    auto b = QSharedPointer<JBillet>::create(parc);
    b->type = QStringLiteral("journee");
    b->nbrAdulte = 1 + i % 3;
    b->prixAdulte = 10;
    b->nbrEnfant = sorte == QLatin1String("mélange") ? i % 2 : 2;
    b->prixEnfant = 8;
    b->nbrEnfant3 = sorte == QLatin1String("formule") ? 1 : 0;
    PhpTableau formules;
    const int n = sorte == QLatin1String("mélange") ? i % 7 % 3 : sorte == QLatin1String("formule") ? 1 : 0;
    for (int f = 0; f < n; ++f)
        formules << qMakePair(QVariant(QStringLiteral("f%1").arg(f)),
                              tab({{QStringLiteral("nom"), QStringLiteral("Goûter")}, {QStringLiteral("valeur"), f}}));
    b->setFormules(formules);
    return b;
}

// The rectangle of a part of a scroll bar (its handle, its groove, an arrow).
QRect partie(QScrollBar* barre, QStyle::SubControl quoi)
{
    QStyleOptionSlider option;
    option.initFrom(barre);
    option.orientation = barre->orientation();
    option.minimum = barre->minimum();
    option.maximum = barre->maximum();
    option.sliderPosition = barre->sliderPosition();
    option.sliderValue = barre->value();
    option.singleStep = barre->singleStep();
    option.pageStep = barre->pageStep();
    option.subControls = QStyle::SC_All;
    return barre->style()->subControlRect(QStyle::CC_ScrollBar, &option, quoi, barre);
}

// The user drags the handle by `dy` pixels.
void glisse(QScrollBar* barre, int dy)
{
    const QPoint depart = partie(barre, QStyle::SC_ScrollBarSlider).center();
    const QPoint arrivee = depart + QPoint(0, dy);
    QTest::mousePress(barre, Qt::LeftButton, Qt::NoModifier, depart);
    QMouseEvent mouvement(QEvent::MouseMove, arrivee, barre->mapToGlobal(arrivee), Qt::NoButton, Qt::LeftButton,
                          Qt::NoModifier);
    QApplication::sendEvent(barre, &mouvement);
    QTest::mouseRelease(barre, Qt::LeftButton, Qt::NoModifier, arrivee);
    QCoreApplication::processEvents();
}

// What the user sees of the list.
struct Vue
{
    QAbstractScrollArea* liste;

    static int ligne(QWidget* carte)
    {
        return carte->findChild<QLabel*>(QStringLiteral("label_parc"))->text().section(QLatin1Char(' '), 1, 1).toInt();
    }
    QRect place(QWidget* carte) const
    {
        return QRect(carte->mapTo(liste->viewport(), QPoint()), carte->size());
    }
    // The cards in view, from the top.
    QList<QWidget*> cartes() const
    {
        QMap<int, QWidget*> vues;
        for (JFormBillet* c : liste->viewport()->findChildren<JFormBillet*>()) {
            if (c->isVisible() && place(c).intersects(liste->viewport()->rect()))
                vues.insert(place(c).top(), c);
        }
        return vues.values();
    }
    // The lines of the cards in view, which must follow one another and fill the view but for
    // the spacing between cards; empty otherwise.
    QList<int> lignes() const
    {
        const int espace = 20;
        QList<int> l;
        int bas = -1;
        for (QWidget* c : cartes()) {
            const QRect r = place(c);
            if (!l.isEmpty() && (ligne(c) != l.last() + 1 || r.top() - bas > espace))
                return {}; // a line missing, or a gap in the view
            if (l.isEmpty() && r.top() > espace)
                return {}; // a blank above the first card
            l << ligne(c);
            bas = r.bottom();
        }
        if (!l.isEmpty() && bas < liste->viewport()->height() - espace)
            return {}; // a blank below the last card
        return l;
    }
    // The card in view of a line, else null.
    QWidget* carteDe(int l) const
    {
        for (QWidget* c : cartes()) {
            if (ligne(c) == l)
                return c;
        }
        return nullptr;
    }
    // Where a card in view went, in pixels down, after a gesture; INT_MIN if none stayed in view.
    int deplacement(const std::function<void()>& geste) const
    {
        QMap<int, int> avant;
        for (QWidget* c : cartes())
            avant.insert(ligne(c), place(c).top());
        geste();
        QCoreApplication::processEvents();
        for (QWidget* c : cartes()) {
            if (avant.contains(ligne(c)))
                return place(c).top() - avant.value(ligne(c));
        }
        return INT_MIN;
    }
    // The first line in view and its place: what no snapping back may change.
    QPair<int, int> repere() const
    {
        const QList<QWidget*> c = cartes();
        return c.isEmpty() ? qMakePair(-1, 0) : qMakePair(ligne(c.first()), place(c.first()).top());
    }
    // A point of the dialog over an amount box of a card in view (its part in view), if any.
    QPoint surUnMontant() const
    {
        for (QWidget* c : cartes()) {
            for (QDoubleSpinBox* montant : c->findChildren<QDoubleSpinBox*>()) {
                const QRect r = QRect(montant->mapTo(liste->viewport(), QPoint()), montant->size())
                                    .intersected(liste->viewport()->rect());
                if (montant->isVisible() && r.height() >= 4)
                    return liste->viewport()->mapTo(liste->window(), r.center());
            }
        }
        return {};
    }
};

// A notch of the wheel at a point of the window, to the widget under it, as the window system does.
void roule(QWidget* fenetre, const QPoint& point, int crans)
{
    QWidget* sous = fenetre->childAt(point);
    QVERIFY(sous);
    const QPoint local = sous->mapFrom(fenetre, point);
    QWheelEvent roue(local, sous->mapToGlobal(local), QPoint(), QPoint(0, 120 * crans), Qt::NoButton, Qt::NoModifier,
                     Qt::NoScrollPhase, false);
    QApplication::sendEvent(sous, &roue);
}

} // namespace

void tst_JDialogBillet::defilement_data()
{
    QTest::addColumn<QString>("sorte");
    QTest::addColumn<int>("nombre");

    QTest::newRow("300 lignes mêlées") << "mélange" << 300;
    // Taller, all together, than a layout can place.
    QTest::newRow("2000 cartes à formule") << "formule" << 2000;
    QTest::newRow("2000 noms de 1 à 21 lignes") << "noms" << 2000;
    QTest::newRow("20000 lignes") << "mélange" << 20000;
}

// The user goes through an order of any length by the scroll bar, the wheel and the keys: the
// first card at the top, the last at the end with nothing after it, the card the handle
// points to in between.
void tst_JDialogBillet::defilement()
{
    QFETCH(QString, sorte);
    QFETCH(int, nombre);

    JCaddie caddie;
    for (int i = 0; i < nombre; ++i)
        caddie.billets << ligneDe(sorte, i);
    JDialogBillet dialogue(caddie);
    dialogue.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialogue));
    auto* liste = champ<QAbstractScrollArea>(&dialogue, "scrollArea");
    QScrollBar* barre = liste->verticalScrollBar();
    const Vue vue{liste};
    const int marge = 15;

    QList<int> lignes = vue.lignes();
    QVERIFY(!lignes.isEmpty());
    QCOMPARE(lignes.first(), 0);
    if (sorte == QLatin1String("formule"))
        QVERIFY(vue.cartes().first()->sizeHint().height() * nombre > 524287);

    // The handle dragged to the bottom: the last card, and nothing after it.
    glisse(barre, barre->height());
    QCOMPARE(barre->value(), barre->maximum());
    lignes = vue.lignes();
    QVERIFY(!lignes.isEmpty());
    QCOMPARE(lignes.last(), nombre - 1);
    QVERIFY(liste->viewport()->height() - vue.place(vue.carteDe(nombre - 1)).bottom() <= marge);

    // From there each gesture moves the view up, and it stays where it went.
    const auto resteOu = [&](const QPair<int, int>& apres) {
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        return vue.repere() == apres && !vue.lignes().isEmpty();
    };
    // The arrow button: a step of 20 pixels.
    const QPoint fleche = partie(barre, QStyle::SC_ScrollBarSubLine).center();
    QCOMPARE(vue.deplacement([&]() { QTest::mouseClick(barre, Qt::LeftButton, Qt::NoModifier, fleche); }), 20);
    QVERIFY(resteOu(vue.repere()));
    // Small drags of the handle.
    for (int dy : {-5, -20, -50}) {
        const QPair<int, int> avant = vue.repere();
        glisse(barre, dy);
        const QPair<int, int> apres = vue.repere();
        QVERIFY2(apres.first < avant.first || (apres.first == avant.first && apres.second > avant.second),
                 qPrintable(QStringLiteral("%1 px: ligne %2 -> %3").arg(dy).arg(avant.first).arg(apres.first)));
        QVERIFY(resteOu(apres));
    }
    // The keys, once a card is clicked: the list has the focus.
    QTest::mouseClick(liste->window(), Qt::LeftButton, Qt::NoModifier, vue.surUnMontant());
    QCOMPARE(QApplication::focusWidget(), liste);
    const int avantPages = vue.repere().first;
    for (int i = 0; i < 15; ++i)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_PageUp);
    QVERIFY(vue.repere().first < avantPages);
    QVERIFY(resteOu(vue.repere()));
    QCOMPARE(vue.deplacement([]() { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up); }), 20);
    QCOMPARE(vue.deplacement([]() { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down); }), -20);
    // The wheel over a card's amount: three lines of 20 pixels a notch, each notch.
    for (int cran = 0; cran < 200 && vue.repere().first > 0; ++cran) {
        const QPoint sous = vue.surUnMontant();
        if (sous.isNull())
            break; // no amount in view: a name wrapped over the whole view
        QCOMPARE(vue.deplacement([&]() { roule(&dialogue, sous, 1); }), 60);
    }
    QVERIFY(resteOu(vue.repere()));

    // The handle in the middle of its groove: the card in the middle of the order.
    const QRect sillon = partie(barre, QStyle::SC_ScrollBarGroove);
    glisse(barre, sillon.center().y() - partie(barre, QStyle::SC_ScrollBarSlider).center().y());
    lignes = vue.lignes();
    QVERIFY(!lignes.isEmpty());
    const int tolerance = nombre / qMax(1, sillon.height() - partie(barre, QStyle::SC_ScrollBarSlider).height()) + 3;
    QVERIFY2(qAbs(lignes.first() - nombre / 2) <= tolerance,
             qPrintable(QStringLiteral("ligne %1 pour %2").arg(lignes.first()).arg(nombre / 2)));
    QVERIFY(resteOu(vue.repere()));

    // The dialog resized: the view stays on its card.
    const int milieu = vue.repere().first;
    for (int dl : {250, -250}) {
        dialogue.resize(dialogue.width() + dl, dialogue.height() - dl / 5);
        QCoreApplication::processEvents();
        lignes = vue.lignes();
        QVERIFY(!lignes.isEmpty());
        QCOMPARE(lignes.first(), milieu);
    }

    // Home and End, with and without Ctrl, the dialog as large as the screen.
    dialogue.resize(dialogue.screen()->availableGeometry().size());
    QCoreApplication::processEvents();
    QVERIFY(!vue.lignes().isEmpty());
    for (Qt::KeyboardModifiers ctrl : {Qt::NoModifier, Qt::ControlModifier}) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_End, ctrl);
        lignes = vue.lignes();
        QVERIFY(!lignes.isEmpty());
        QCOMPARE(lignes.last(), nombre - 1);
        QVERIFY(liste->viewport()->height() - vue.place(vue.carteDe(nombre - 1)).bottom() <= marge);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Home, ctrl);
        lignes = vue.lignes();
        QVERIFY(!lignes.isEmpty());
        QCOMPARE(lignes.first(), 0);
        QVERIFY(vue.place(vue.carteDe(0)).top() <= marge);
    }
    // Down a few pages, with the wheel from the top.
    QVERIFY(vue.deplacement([&]() { roule(&dialogue, vue.surUnMontant(), -1); }) == -60);
    for (int i = 0; i < 20; ++i)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_PageDown);
    QVERIFY(vue.repere().first > 0 && !vue.lignes().isEmpty());

    // The cards are those of their lines.
    for (QWidget* c : vue.cartes()) {
        const int l = Vue::ligne(c);
        QCOMPARE(c->findChild<QDoubleSpinBox*>(QStringLiteral("nombreDAdultesDoubleSpinBox"))->text(),
                 QStringLiteral("%1 x 10,00 €").arg(1 + l % 3));
        QCOMPARE(c->findChildren<JFormFormule*>().size(), ligneDe(sorte, l)->formules.size());
    }
}

void tst_JDialogBillet::valeursHorsNormes_data()
{
    QTest::addColumn<QString>("nombre"); // PHP-serialized, the adults and the formula
    QTest::addColumn<QString>("prix");   // likewise, the adult price and the formula's
    QTest::addColumn<double>("caddie");
    QTest::addColumn<QStringList>("attendu"); // adults' two boxes, the formula's two, the order's price

    // PHP writes d:INF; and d:NAN;, integers beyond 32 bits, negative integers (read unsigned).
    QTest::newRow("INF, NAN, au-delà de 32 bits")
        << "i:4294967298;" << "d:NAN;" << -qInf()
        << QStringList{"invalide x invalide", "= invalide", "invalide x invalide", "= invalide", "invalide"};
    QTest::newRow("nombre négatif") << "i:-1;" << "d:12.5;" << 10.0
                                    << QStringList{"invalide x 12,50 €", "= invalide", "invalide x 12,50 €",
                                                   "= invalide", "10,00 €"};
    QTest::newRow("prix démesurés") << "i:2;" << "d:1.0E+300;" << 999999999.99
                                    << QStringList{"2 x invalide", "= invalide", "2 x invalide", "= invalide",
                                                   "invalide"};
    QTest::newRow("prix négatif") << "i:2;" << "d:-15;" << qQNaN()
                                  << QStringList{"2 x invalide", "= invalide", "2 x invalide", "= invalide",
                                                 "invalide"};
    QTest::newRow("prix en texte") << "i:3;" << "s:5:\"1e400\";" << 0.0
                                   << QStringList{"3 x invalide", "= invalide", "3 x invalide", "= invalide",
                                                  "0,00 €"};
    QTest::newRow("aux bornes") << "i:1000000;" << "d:1;" << 1000000.0
                                << QStringList{"1000000 x 1,00 €", "= 1000000,00 €", "1000000 x 1,00 €",
                                               "= 1000000,00 €", "1000000,00 €"};
    // Usable count and price: their total is shown whole, beyond the bound of one amount.
    QTest::newRow("grand total") << "i:1000000;" << "d:2;" << 10.0
                                 << QStringList{"1000000 x 2,00 €", "= 2000000,00 €", "1000000 x 2,00 €",
                                                "= 2000000,00 €", "10,00 €"};
}

void tst_JDialogBillet::valeursHorsNormes()
{
    QFETCH(QString, nombre);
    QFETCH(QString, prix);
    QFETCH(double, caddie);
    QFETCH(QStringList, attendu);

    JCaddie commande(QStringLiteral("a:1:{s:1:\"P\";a:1:{s:1:\"T\";a:3:{s:9:\"nbrAdulte\";%1s:7:\"FORMULE\";a:1:{"
                                    "s:1:\"f\";a:3:{s:3:\"nom\";s:1:\"F\";s:6:\"valeur\";%1s:4:\"prix\";%2}}"
                                    "s:4:\"PRIX\";a:1:{s:6:\"adulte\";%2}}}}")
                         .arg(nombre, prix));
    commande.prix = caddie;
    QCOMPARE(commande.billets.size(), 1);
    QCOMPARE(commande.valide(), attendu.last() != QLatin1String("invalide") && !attendu.first().contains("invalide"));
    JDialogBillet dialogue(commande);
    dialogue.show();

    auto* carte = dialogue.findChild<JFormBillet*>();
    QVERIFY(carte);
    auto* formule = carte->findChild<JFormFormule*>();
    QVERIFY(formule);
    const QStringList vus{champ<QDoubleSpinBox>(carte, "nombreDAdultesDoubleSpinBox")->text(),
                          champ<QDoubleSpinBox>(carte, "doubleSpinBox_prixAdulte")->text(),
                          champ<QDoubleSpinBox>(formule, "formuleDoubleSpinBox_valeur")->text(),
                          champ<QDoubleSpinBox>(formule, "doubleSpinBox_total")->text(),
                          champ<QDoubleSpinBox>(&dialogue, "prixDuCaddieDoubleSpinBox")->text()};
    QCOMPARE(vus, attendu);
}

void tst_JDialogBillet::nomsLongs_data()
{
    QTest::addColumn<QString>("parc");
    QTest::addColumn<QString>("formule");

    const QString mots = QStringLiteral("Goûter d'anniversaire ").repeated(9);
    const QString mot = QStringLiteral("G").repeated(200);
    QTest::newRow("formule en mots") << "VOVEZUVOR" << mots;
    QTest::newRow("formule d'un mot") << "VOVEZUVOR" << mot;
    QTest::newRow("parc d'un mot") << mot << "Goûter";
}

void tst_JDialogBillet::nomsLongs()
{
    QFETCH(QString, parc);
    QFETCH(QString, formule);

    JCaddie caddie;
    caddie.billets << billet(parc, QStringLiteral("journee"), 1, 10);
    caddie.billets.first()->setFormules(
        PhpTableau{{QStringLiteral("f"), tab({{QStringLiteral("nom"), formule}, {QStringLiteral("valeur"), 1}})}});
    JDialogBillet dialogue(caddie);
    dialogue.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialogue));

    // The dialog can be as narrow as the screen; the names wrap in their cards, whole.
    QVERIFY2(dialogue.minimumSizeHint().width() <= dialogue.screen()->availableGeometry().width(),
             qPrintable(QString::number(dialogue.minimumSizeHint().width())));
    for (auto* nom : {champ<QLabel>(&dialogue, "label_parc"), champ<QLabel>(&dialogue, "formuleLabel_nom")}) {
        const QString attendu = nom->objectName() == QLatin1String("label_parc") ? parc : formule + QStringLiteral(" : ");
        QCOMPARE(QString(nom->text()).remove(QChar(0x200B)), attendu);
        QCOMPARE(nom->textFormat(), Qt::PlainText);
        QVERIFY(nom->width() <= dialogue.width());
        QVERIFY(nom->heightForWidth(nom->width()) <= nom->height());
    }
}

QTEST_MAIN(tst_JDialogBillet)
#include "tst_JDialogBillet.moc"
