#include "JQuenby.h"

#include "JConfiguration.h"

#include <QAbstractTextDocumentLayout>
#include <QLocale>
#include <QPainter>
#include <QPrinter>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextBlock>
#include <QTextLayout>
#include <QTextTable>
#include <QVector>

#include <climits>
#include <limits>

namespace {

// Marks the totals block, which the page layout keeps on one page: an anchor name, which
// the preview's HTML keeps and the text shows not.
const char* const MarqueTotaux = "totaux";

QString montant(double valeur)
{
    return QString::number(valeur, 'f', 2);
}

QString ligneTotal(const QString& libelle, const QString& valeur)
{
    return QStringLiteral("<tr><td colspan=\"5\" align=\"right\" style=\"font-size:12pt;\">%1</td>        "
                          "<td align=\"center\" style=\"font-size:12pt;\">%2 €</td></tr>")
        .arg(libelle, valeur);
}

using Cle = JConfiguration::Cle;

QString texte(Cle cle)
{
    return JConfiguration::texte(cle);
}

// The row of the table whose first cell holds the mark, -1 when none does.
int ligneMarquee(QTextTable* table, const QString& marque)
{
    for (int r = 0; r < table->rows(); ++r) {
        const QTextTableCell cellule = table->cellAt(r, 0);
        for (auto it = cellule.begin(); !it.atEnd(); ++it) {
            for (auto f = it.currentBlock().begin(); !f.atEnd(); ++f) {
                if (f.fragment().charFormat().anchorNames().contains(marque))
                    return r;
            }
        }
    }
    return -1;
}

QString texteCellule(const QTextTableCell& cellule)
{
    QTextCursor curseur = cellule.firstCursorPosition();
    curseur.setPosition(cellule.lastCursorPosition().position(), QTextCursor::KeepAnchor);
    return curseur.selectedText().trimmed();
}

// The cells of a row, each once.
QList<QTextTableCell> cellules(QTextTable* table, int r)
{
    QList<QTextTableCell> resultat;
    for (int c = 0; c < table->columns(); ++c) {
        const QTextTableCell cellule = table->cellAt(r, c);
        if (cellule.row() == r && cellule.column() == c)
            resultat << cellule;
    }
    return resultat;
}

// Calls f(top of the line, its height) for each line of text of the cell, in document
// coordinates.
template<typename F>
void pourChaqueLigne(QTextDocument* document, const QTextTableCell& cellule, F f)
{
    QAbstractTextDocumentLayout* miseEnPage = document->documentLayout();
    for (QTextBlock bloc = document->findBlock(cellule.firstPosition());
         bloc.isValid() && bloc.position() <= cellule.lastPosition(); bloc = bloc.next()) {
        const qreal haut = miseEnPage->blockBoundingRect(bloc).top();
        const QTextLayout* lignes = bloc.layout();
        for (int i = 0; i < lignes->lineCount(); ++i)
            f(haut + lignes->lineAt(i).y(), lignes->lineAt(i).height());
    }
}

// Where a row's text lies, in document coordinates.
struct Rangee
{
    qreal haut = 0;    // top of its first line
    qreal hauteur = 0; // its text on a single page: that of its tallest cell
    int premierePage = INT_MAX;
    int dernierePage = -1;
    qreal suite = 0;   // cut by a page's foot: where its text goes on, from the next page's top
};

QVector<Rangee> rangees(QTextDocument* document, QTextTable* table)
{
    const qreal page = document->pageSize().height();
    QVector<Rangee> resultat(table->rows());
    for (int r = 0; r < table->rows(); ++r) {
        Rangee& rangee = resultat[r];
        QList<QPair<qreal, qreal>> lignes;
        rangee.haut = std::numeric_limits<qreal>::max();
        for (const QTextTableCell& cellule : cellules(table, r)) {
            qreal hauteur = 0;
            pourChaqueLigne(document, cellule, [&](qreal y, qreal h) {
                lignes << qMakePair(y, h);
                hauteur += h;
            });
            rangee.hauteur = qMax(rangee.hauteur, hauteur);
        }
        for (const auto& l : qAsConst(lignes)) {
            rangee.haut = qMin(rangee.haut, l.first);
            rangee.premierePage = qMin(rangee.premierePage, int(l.first / page));
            rangee.dernierePage = qMax(rangee.dernierePage, int((l.first + l.second - 1) / page));
        }
        rangee.suite = std::numeric_limits<qreal>::max();
        for (const auto& l : qAsConst(lignes)) {
            if (int(l.first / page) > rangee.premierePage)
                rangee.suite = qMin(rangee.suite, l.first - int(l.first / page) * page);
        }
        if (lignes.isEmpty())
            rangee.haut = 0;
        if (rangee.suite == std::numeric_limits<qreal>::max())
            rangee.suite = 0;
    }
    return resultat;
}

// The space a row got below it to send the next one to the next page, in device pixels,
// and the bottom padding its cell had before.
const int ProprieteAjout = QTextFormat::UserProperty + 1;
const int ProprieteOrigine = QTextFormat::UserProperty + 2;

bool ajouteSous(QTextTable* table, int r, qreal ajout, qreal echelle)
{
    bool change = false;
    for (QTextTableCell cellule : cellules(table, r)) {
        QTextTableCellFormat format = cellule.format().toTableCellFormat();
        if (qAbs(format.doubleProperty(ProprieteAjout) - ajout) < 0.5)
            continue;
        if (!format.hasProperty(ProprieteOrigine))
            format.setProperty(ProprieteOrigine, format.hasProperty(QTextFormat::TableCellBottomPadding)
                                                     ? format.bottomPadding()
                                                     : table->format().cellPadding());
        format.setProperty(ProprieteAjout, ajout);
        format.setBottomPadding(format.doubleProperty(ProprieteOrigine) + ajout / echelle);
        cellule.setFormat(format);
        change = true;
    }
    return change;
}

// Sends to the next page each group of rows (from each `debuts`' row to the next one's)
// that a page's foot would cut, foreseeing from one layout where the rows of every page
// go: the space between two rows, how low a row may end and where the next page's rows
// start are read in that layout. A row is sent on by space below the previous one, down
// to the page's foot, where its text has no room: the layout then starts the row on the
// next page, under the header rows it repeats. A foresight that missed shows as a cut row
// in the next layout, which a new call mends.
class Pagination
{
public:
    Pagination(QTextDocument* document, QTextTable* table, const QVector<int>& debuts)
        : m_document(document)
        , m_table(table)
        , m_debuts(debuts)
        , m_page(document->pageSize().height())
        , m_rangees(rangees(document, table))
    {
    }

    // Whether it changed the table.
    bool ajuste()
    {
        if (!mesure())
            return false;
        int u = 0;
        while (u < m_debuts.size() && !(coupe(u) && m_haut + hauteur(u) <= m_limite))
            ++u;
        if (u == m_debuts.size())
            return false;
        return u == 0 ? versPageSuivante() : envoie(u);
    }

private:
    int fin(int u) const { return u + 1 < m_debuts.size() ? m_debuts.at(u + 1) : m_table->rows(); }

    // The group's text on a single page.
    qreal hauteur(int u) const
    {
        qreal h = 0;
        for (int i = m_debuts.at(u); i < fin(u); ++i)
            h += m_rangees.at(i).hauteur + (i > m_debuts.at(u) ? m_ecart : 0);
        return h;
    }

    bool coupe(int u) const
    {
        for (int i = m_debuts.at(u); i < fin(u); ++i) {
            if (m_rangees.at(i).dernierePage != m_rangees.at(m_debuts.at(u)).premierePage)
                return true;
        }
        return false;
    }

    // What the layout shows; false when it shows too little to foresee anything.
    bool mesure()
    {
        const int n = m_table->rows();
        const int premiere = m_debuts.value(0, n);
        for (int i = premiere; i < n; ++i) {
            const Rangee& l = m_rangees.at(i);
            if (l.premierePage == l.dernierePage) {
                m_limite = qMax(m_limite, l.haut + l.hauteur - l.premierePage * m_page);
                if (i + 1 < n && m_rangees.at(i + 1).premierePage == l.premierePage)
                    m_ecart = qMax(m_ecart, m_rangees.at(i + 1).haut - l.haut - l.hauteur);
            } else {
                m_haut = qMax(m_haut, l.suite);
            }
            if (i > premiere && l.premierePage > m_rangees.at(i - 1).dernierePage)
                m_haut = qMax(m_haut, l.haut - l.premierePage * m_page);
        }
        if (m_ecart <= 0 && premiere < n)
            m_ecart = m_rangees.at(premiere).haut - m_rangees.at(0).haut - m_rangees.at(0).hauteur;
        return m_limite > 0 && m_haut > 0 && m_ecart > 0;
    }

    // The header would stay alone at the page's foot: the whole table starts the next page.
    bool versPageSuivante()
    {
        QTextTableFormat format = m_table->format();
        if (format.pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore)
            return false;
        format.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
        m_table->setFormat(format);
        return true;
    }

    // Lays the groups from u on out on the pages, as the layout will.
    bool envoie(int u)
    {
        // Padding is set in the document's units, the layout works in device pixels.
        const qreal pas = 2 * m_table->format().cellPadding() + m_table->format().border();
        const qreal echelle = pas > 0 ? m_ecart / pas : 1;
        bool change = false;
        QTextCursor edition(m_document);
        edition.beginEditBlock();
        qreal y = m_rangees.at(m_debuts.at(u)).haut;
        for (const int debut = u; u < m_debuts.size(); ++u) {
            const int p = int(y / m_page);
            if (u > debut && y - p * m_page < m_haut)
                y = p * m_page + m_haut; // the previous row ended the page
            const qreal h = hauteur(u);
            qreal ajout = 0;
            if (y + h - p * m_page > m_limite && m_haut + h <= m_limite) {
                ajout = (p + 1) * m_page - y;
                y = (p + 1) * m_page + m_haut;
            }
            change = ajouteSous(m_table, m_debuts.at(u) - 1, ajout, echelle) || change;
            y += h + m_ecart;
        }
        edition.endEditBlock();
        return change;
    }

    QTextDocument* m_document;
    QTextTable* m_table;
    const QVector<int> m_debuts;
    const qreal m_page;
    const QVector<Rangee> m_rangees;
    qreal m_limite = 0; // lowest end of a row's text on its page
    qreal m_haut = 0;   // top of the text of the rows that start a page
    qreal m_ecart = 0;  // from one row's text to the next one's
};

} // namespace

JQuenby::JQuenby(const double& tvaReduite, const double& tvaNormale, QWidget* parent)
    : JDialogTextView(parent)
    , tvaReduite(tvaReduite)
    , tvaNormale(tvaNormale)
{
    hauteurEntete = 1500;
    hauteurPied = 1000;
    marge = 450;
}

JQuenby::~JQuenby() = default;

QString JQuenby::ligneActivite()
{
    return QStringLiteral("%1 - %2 - %3 %4")
        .arg(texte(Cle::EntrepriseActivite), texte(Cle::EntrepriseSite),
             texte(Cle::EntrepriseCodePostal), texte(Cle::EntrepriseVille));
}

QStringList JQuenby::lignesPied()
{
    return {QStringLiteral("%1 - %2 - %3 %4")
                .arg(texte(Cle::EntrepriseRaisonSociale), texte(Cle::EntrepriseAdresse),
                     texte(Cle::EntrepriseCodePostal), texte(Cle::EntrepriseVille)),
            texte(Cle::EntrepriseImmatriculation),
            QStringLiteral("Tél. : %1 - Fax : %2")
                .arg(texte(Cle::EntrepriseTelephone), texte(Cle::EntrepriseFax)),
            QStringLiteral("E-mail : %1 - %2")
                .arg(texte(Cle::EntrepriseContact), texte(Cle::EntrepriseSite))};
}

void JQuenby::setClient(const QString& adresse)
{
    texteFenetre = adresse;
}

void JQuenby::setDate(const QString& texte)
{
    m_date = texte;
}

void JQuenby::setTitre(const QString& texte)
{
    m_titre = texte;
}

void JQuenby::setSsTitre(const QString& texte)
{
    m_ssTitre = texte;
}

void JQuenby::ajouteBillets(const QString& idCommande, const QString& serialise, qint64 prixCentimes,
                            const QDate& date)
{
    JCaddie caddie(serialise);
    caddie.idCommande = idCommande;
    caddie.dateCreation = date;
    caddie.prix = prixCentimes / 100.0;
    caddies.append(caddie);
}

void JQuenby::_ecritSsTitre(const QString& texte)
{
    appendTexteHtml(
        QStringLiteral("<h2 align=\"left\" style=\"font-size:14pt;font-weight:normal;\">%1</h2>").arg(texte.toHtmlEscaped()));
}

void JQuenby::_ecritHead(const QStringList& colonnes)
{
    appendTexteHtml(QStringLiteral("<table border=\"1\" width=\"100%\" cellspacing=\"0\" cellpadding=\"5\" "
                                   "style=\"border-color:#000000;\"><thead><tr>"));
    for (const QString& colonne : colonnes)
        appendTexteHtml(
            QStringLiteral("<td align=\"center\" style=\"font-size:12pt;font-weight:bold;\">%1</td>").arg(colonne));
    // The header row comes again on each page the table goes on to.
    appendTexteHtml(QStringLiteral("</tr></thead><tbody>"));
}

void JQuenby::_ecritRow(const QStringList& valeurs)
{
    appendTexteHtml(QStringLiteral("<tr>"));
    for (const QString& valeur : valeurs)
        appendTexteHtml(QStringLiteral("<td align=\"center\" style=\"font-size:10pt;\">%1</td>").arg(valeur));
    appendTexteHtml(QStringLiteral("</tr>"));
}

void JQuenby::_finitTable()
{
    appendTexteHtml(QStringLiteral("</tbody></table>"));
}

void JQuenby::_ecritRecapitulatif(const JCalculFacture& calcul)
{
    _ecritHead({QStringLiteral("Billeterie"), QStringLiteral("Adultes"), QStringLiteral("Enfants"),
                QStringLiteral("Enfants -3ans"), QStringLiteral("Tarif"), QStringLiteral("Total")});
    const QList<recapParcs> parcs = calcul.recapitulatifParcs();
    for (const recapParcs& recap : parcs) {
        const QString titreParc = QStringLiteral("<tr><td align=\"center\" style=\"font-size:14pt;\" colspan=\"6\">%1</td></tr>");
        appendTexteHtml(recap.parc == QLatin1String("COMBI") ? titreParc.arg(QStringLiteral("VOVEZUVOR + VAROZEDAVIVARE"))
                                                            : titreParc.arg(recap.parc.toHtmlEscaped()));
        for (const recapBillet& ligne : recap.billets) {
            QStringList cellules{ligne.type.toHtmlEscaped()};
            for (personne qui : {JCalculFacture::adulte, JCalculFacture::enfant, JCalculFacture::enfant3}) {
                cellules << (ligne.personne == qui
                                 ? QStringLiteral("<strong>") + QString::number(ligne.nombre) + QStringLiteral("</strong>")
                                 : QStringLiteral("-"));
            }
            if (ligne.prix <= 0) {
                cellules << QString() << QString();
            } else {
                cellules << montant(ligne.prix) + QStringLiteral(" €")
                         << QStringLiteral("<strong>%1 € TTC</strong>").arg(montant(ligne.prix * ligne.nombre));
            }
            _ecritRow(cellules);
        }
    }

    const QList<recapFormules> formules = calcul.recapitulatifFormules();
    if (!formules.isEmpty()) {
        appendTexteHtml(QStringLiteral("<tr><td align=\"center\" style=\"font-size:14pt;\" colspan=\"6\">FORMULES</td></tr>"));
        for (const recapFormules& recap : formules) {
            appendTexteHtml(QStringLiteral("<tr><td align=\"center\" style=\"font-size:10pt;\" colspan=\"4\">%1: "
                                           "<strong>%2</strong></td>")
                                .arg(recap.nom.toHtmlEscaped(), QString::number(recap.nombre)));
            appendTexteHtml(QStringLiteral("<td align=\"center\" style=\"font-size:10pt;\">%1 €</td>").arg(montant(recap.prix)));
            appendTexteHtml(QStringLiteral("<td align=\"center\" style=\"font-size:10pt;font-weight:600;\">%1 € TTC</td></tr>")
                                .arg(montant(recap.nombre * recap.prix)));
        }
    }
}

void JQuenby::_ecritTotaux(const JCalculFacture& calcul)
{
    appendTexteHtml(ligneTotal(QStringLiteral("<a name=\"%1\">Total hors taxes</a>").arg(QLatin1String(MarqueTotaux)),
                               montant(calcul.totalHorsTaxes())));
    appendTexteHtml(ligneTotal(QStringLiteral("TVA à %1%").arg(montant(calcul.tvaNormale())),
                               montant(calcul.tvaMontantNormal())));
    appendTexteHtml(ligneTotal(QStringLiteral("TVA à %1%").arg(montant(calcul.tvaReduite())),
                               montant(calcul.tvaMontantReduit())));
    if (calcul.avecCommission()) {
        appendTexteHtml(QStringLiteral("<tr><td colspan=\"5\" align=\"right\" style=\"font-size:12pt;font-weight:600;\">"
                                       "Remise de la commission à %1 %</td>            <td align=\"center\" "
                                       "style=\"font-size:12pt;font-weight:600;\">-%2 €</td></tr>")
                            .arg(montant(calcul.commission()), montant(calcul.remise())));
    }
    appendTexteHtml(QStringLiteral("<tr><td colspan=\"5\" align=\"right\" style=\"font-size:14pt;font-weight:600;\">"
                                   "Montant total TTC</td>        <td align=\"center\" "
                                   "style=\"font-size:14pt;font-weight:600;\">%1 €</td></tr>")
                        .arg(montant(calcul.montantTotal())));
}

int JQuenby::exec()
{
    const JCalculFacture calcul(caddies, tvaReduite, tvaNormale, commission);
    m_erreur = calcul.erreur();
    m_commandeInvalide = calcul.commandeInvalide();
    if (!calcul.valide())
        return 0;
    _redige(calcul);
    return JDialogTextView::exec();
}

void JQuenby::_redige(const JCalculFacture& calcul)
{
    // Keeps the top of the first page free for the envelope window.
    setTexteHtml(QStringLiteral("<br /><br /><br /><br /><br /><br /><br /><br /><br /><br />"));
    appendTexteHtml(QStringLiteral("<p align=\"right\" style=\"font-size:12pt;\">%1</p>").arg(m_date.toHtmlEscaped()));
    appendTexteHtml(QStringLiteral("<h1 align=\"center\" style=\"font-size:16pt;font-weight:bold;"
                                   "text-decoration:underline;\">%1</h1>")
                        .arg(m_titre.toHtmlEscaped()));
    _ecritSsTitre(m_ssTitre);

    _ecritRecapitulatif(calcul);
    _ecritTotaux(calcul);
    _finitTable();

    appendTexteHtml(QStringLiteral(
        "<p align=\"center\" style=\"font-size:11pt;font-weight:normal;font-style:italic;\">Valeur en votre aimable "
        "règlement dans les 15 jours suivants la réception de cette facture.<br />En cas de retard votre compte "
        "internet sera inactivé.</p><br /><br />"));
    _ecritSsTitre(QStringLiteral("Détails des billets:"));
    _ecritDetails(calcul);
}

void JQuenby::_ecritDetails(const JCalculFacture& calcul)
{
    _ecritHead({QStringLiteral("Date"), QStringLiteral("Billeterie"), QStringLiteral("N° bon d'échange"),
                QStringLiteral("Adultes"), QStringLiteral("Enfants"), QStringLiteral("Enfants -3ans"),
                QStringLiteral("Formules"), QStringLiteral("Total")});
    const QList<JCalculFacture::detailCommande> details = calcul.details();
    for (const JCalculFacture::detailCommande& d : details) {
        _ecritRow({QLocale::system().toString(d.date, QStringLiteral("dd MMM yyyy")), d.parcs.toHtmlEscaped(),
                   d.idCommande.toHtmlEscaped(), QString::number(d.adultes), QString::number(d.enfants),
                   QString::number(d.enfants3), QString::number(d.formules), montant(d.prix) + QStringLiteral(" €")});
    }
    _finitTable();
}

void JQuenby::_ajusteLignes(QTextDocument* document)
{
    // An amount reads on one line: in a column left narrow by wider ones, its "€" went to a
    // line of its own, and every row grew by it.
    const QStringList colonnes{QStringLiteral("Tarif"), QStringLiteral("Total")};
    QTextBlockFormat uneLigne;
    uneLigne.setNonBreakableLines(true);
    QTextCursor edition(document);
    edition.beginEditBlock();
    for (QTextFrame* cadre : document->rootFrame()->childFrames()) {
        auto* table = qobject_cast<QTextTable*>(cadre);
        for (int c = 0; table && c < table->columns(); ++c) {
            if (!colonnes.contains(texteCellule(table->cellAt(0, c))))
                continue;
            for (int r = 1; r < table->rows(); ++r) {
                const QTextTableCell cellule = table->cellAt(r, c);
                if (cellule.column() != c || cellule.columnSpan() != 1)
                    continue; // a cell spanning this column and others
                QTextCursor curseur = cellule.firstCursorPosition();
                curseur.setPosition(cellule.lastCursorPosition().position(), QTextCursor::KeepAnchor);
                curseur.mergeBlockFormat(uneLigne);
            }
        }
    }
    edition.endEditBlock();
}

void JQuenby::_ajustePages(QTextDocument* document)
{
    // No row is cut by a page's foot, and the totals are read together: each table is set
    // from one layout, and the next layout shows whether it went as foreseen.
    for (int passe = 0; passe < 8; ++passe) {
        document->size(); // lays the document out
        bool change = false;
        for (QTextFrame* cadre : document->rootFrame()->childFrames()) {
            auto* table = qobject_cast<QTextTable*>(cadre);
            if (!table)
                continue;
            const int totaux = ligneMarquee(table, QLatin1String(MarqueTotaux));
            QVector<int> debuts;
            for (int i = qMax(1, table->format().headerRowCount()); i < table->rows(); ++i) {
                if (totaux < 1 || i <= totaux)
                    debuts << i;
            }
            if (Pagination(document, table, debuts).ajuste()) {
                change = true;
                break;
            }
        }
        if (!change)
            break;
    }
}

void JQuenby::_dessineHeaderPage(const int&, QPainter* painter, QPrinter* printer)
{
    painter->save();
    const int h = hauteurEntete;
    const int m = marge;
    const int w = printer->width();
    const int b = h - 50;
    const int c = w - h - m;
    const int t = b / 3;

    QPen stylo = painter->pen();
    stylo.setColor(Qt::black);
    painter->setPen(stylo);
    painter->drawRect(QRect(0, -h, c, b));

    QRect zone(0, -h, c, t);
    QFont police = painter->font();
    const QString famille = police.family();
    police.setFamily(QStringLiteral("VAGRounded BT"));
    police.setPointSize(24);
    police.setWeight(75);
    painter->setFont(police);
    painter->drawText(zone, Qt::AlignCenter, QStringLiteral("JOLVO LOISIRS"));

    zone.translate(0, t);
    police.setFamily(famille);
    police.setPointSize(10);
    police.setWeight(50);
    painter->setFont(police);
    painter->drawText(zone, Qt::AlignCenter, ligneActivite());

    zone.translate(0, t);
    police.setPointSize(16);
    police.setWeight(75);
    painter->setFont(police);
    painter->drawText(zone, Qt::AlignCenter, QStringLiteral("Facture Billets Jolvo Loisirs"));

    if (logo.isNull() || (logo.width() != b && logo.height() != b))
        logo = QImage(QStringLiteral(":/image/logo")).scaled(b, b, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    if (!logo.isNull())
        painter->drawImage(QPoint(c + m, -h), logo);
    painter->restore();
}

void JQuenby::_dessineFooterPage(const int& page, QPainter* painter, QPrinter* printer)
{
    painter->save();
    QFont police = painter->font();
    police.setPointSize(8);
    police.setWeight(50);
    painter->setFont(police);

    const int f = hauteurPied;
    const int w = printer->width();
    const int bas = basPage(printer);
    painter->drawText(QRect(0, bas - 2 * f, w, f), Qt::AlignCenter, lignesPied().join(QLatin1Char('\n')));
    painter->drawText(QPoint(0, bas - f), QStringLiteral("page %1/%2").arg(page).arg(nombrePages));
    painter->restore();
}
