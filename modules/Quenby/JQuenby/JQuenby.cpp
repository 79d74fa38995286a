#include "JQuenby.h"

#include "JConfiguration.h"

#include <QAbstractTextDocumentLayout>
#include <QLocale>
#include <QPainter>
#include <QPrinter>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextTable>

#include <climits>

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

// The page, from 0, on which the text at that position is drawn.
int page(QTextDocument* document, int position)
{
    const QRectF bloc = document->documentLayout()->blockBoundingRect(document->findBlock(position));
    return int(bloc.center().y() / document->pageSize().height());
}

// Whether the text of a row of the table begins on one page and ends on another.
bool ligneCoupee(QTextDocument* document, QTextTable* table, int r)
{
    const qreal hauteur = document->pageSize().height();
    QAbstractTextDocumentLayout* miseEnPage = document->documentLayout();
    int premiere = INT_MAX;
    int derniere = -1;
    for (int c = 0; c < table->columns(); ++c) {
        const QTextTableCell cellule = table->cellAt(r, c);
        if (cellule.row() != r || cellule.column() != c)
            continue; // within a cell spanning several
        const QRectF haut = miseEnPage->blockBoundingRect(document->findBlock(cellule.firstPosition()));
        const QRectF bas = miseEnPage->blockBoundingRect(document->findBlock(cellule.lastPosition()));
        premiere = qMin(premiere, int(haut.top() / hauteur));
        derniere = qMax(derniere, int((bas.bottom() - 1) / hauteur));
    }
    return derniere > premiere;
}

// The rows of the table from `debut` on move to a table of their own that starts a page.
void versPageSuivante(QTextTable* table, int debut)
{
    QTextCursor curseur = table->lastCursorPosition();
    curseur.movePosition(QTextCursor::NextBlock);
    QTextTableFormat format = table->format();
    format.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
    const int lignes = table->rows() - debut;
    QTextTable* suite = curseur.insertTable(lignes, table->columns(), format);
    for (int r = 0; r < lignes; ++r) {
        for (int c = 0; c < table->columns(); ++c) {
            const QTextTableCell source = table->cellAt(debut + r, c);
            if (source.column() != c)
                continue; // within a cell spanning several columns
            if (source.columnSpan() > 1)
                suite->mergeCells(r, c, 1, source.columnSpan());
            QTextTableCell cible = suite->cellAt(r, c);
            cible.setFormat(source.format());
            QTextCursor lecture = source.firstCursorPosition();
            QTextCursor ecriture = cible.firstCursorPosition();
            ecriture.setBlockFormat(lecture.blockFormat());
            lecture.setPosition(source.lastCursorPosition().position(), QTextCursor::KeepAnchor);
            ecriture.insertFragment(lecture.selection());
        }
    }
    table->removeRows(debut, lignes);
}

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
    // Keeps the top of the first page free for the envelope window.
    setTexteHtml(QStringLiteral("<br /><br /><br /><br /><br /><br /><br /><br /><br /><br />"));
}

void JQuenby::setDate(const QString& texte)
{
    appendTexteHtml(QStringLiteral("<p align=\"right\" style=\"font-size:12pt;\">%1</p>").arg(texte.toHtmlEscaped()));
}

void JQuenby::setTitre(const QString& texte)
{
    appendTexteHtml(QStringLiteral("<h1 align=\"center\" style=\"font-size:16pt;font-weight:bold;"
                                   "text-decoration:underline;\">%1</h1>")
                        .arg(texte.toHtmlEscaped()));
}

void JQuenby::setSsTitre(const QString& texte)
{
    appendTexteHtml(
        QStringLiteral("<h2 align=\"left\" style=\"font-size:14pt;font-weight:normal;\">%1</h2>").arg(texte.toHtmlEscaped()));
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

void JQuenby::_ecritHead(const QStringList& colonnes)
{
    appendTexteHtml(QStringLiteral("<table border=\"1\" width=\"100%\" cellspacing=\"0\" cellpadding=\"5\" "
                                   "style=\"border-color:#000000;\"><tr>"));
    for (const QString& colonne : colonnes)
        appendTexteHtml(
            QStringLiteral("<td align=\"center\" style=\"font-size:12pt;font-weight:bold;\">%1</td>").arg(colonne));
    appendTexteHtml(QStringLiteral("</tr><tbody>"));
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
    const QList<JCalculFacture::recapParcs> parcs = calcul.parcs();
    for (const JCalculFacture::recapParcs& recap : parcs) {
        const QString titreParc = QStringLiteral("<tr><td align=\"center\" style=\"font-size:14pt;\" colspan=\"6\">%1</td></tr>");
        appendTexteHtml(recap.parc == QLatin1String("COMBI") ? titreParc.arg(QStringLiteral("VOVEZUVOR + VAROZEDAVIVARE"))
                                                            : titreParc.arg(recap.parc.toHtmlEscaped()));
        for (const JCalculFacture::recapBillet& ligne : recap.billets) {
            QStringList cellules{ligne.type.toHtmlEscaped()};
            for (JCalculFacture::personne qui : {JCalculFacture::adulte, JCalculFacture::enfant, JCalculFacture::enfant3}) {
                cellules << (ligne.qui == qui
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

    const QList<JCalculFacture::recapFormules> formules = calcul.formules();
    if (!formules.isEmpty()) {
        appendTexteHtml(QStringLiteral("<tr><td align=\"center\" style=\"font-size:14pt;\" colspan=\"6\">FORMULES</td></tr>"));
        for (const JCalculFacture::recapFormules& recap : formules) {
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

    _ecritRecapitulatif(calcul);
    _ecritTotaux(calcul);
    _finitTable();

    appendTexteHtml(QStringLiteral(
        "<p align=\"center\" style=\"font-size:11pt;font-weight:normal;font-style:italic;\">Valeur en votre aimable "
        "règlement dans les 15 jours suivants la réception de cette facture.<br />En cas de retard votre compte "
        "internet sera inactivé.</p><br /><br />"));
    setSsTitre(QStringLiteral("Détails des billets:"));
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

    return JDialogTextView::exec();
}

void JQuenby::_ajustePages(QTextDocument* document)
{
    // The totals are read together: begun at the foot of a page, they go whole to the next.
    for (QTextFrame* cadre : document->rootFrame()->childFrames()) {
        auto* table = qobject_cast<QTextTable*>(cadre);
        const int r = table ? ligneMarquee(table, QLatin1String(MarqueTotaux)) : -1;
        if (r < 1)
            continue;
        document->size(); // lays the document out
        if (page(document, table->cellAt(r, 0).firstPosition()) != page(document, table->lastPosition()))
            versPageSuivante(table, r);
        break;
    }

    // A row cut by a page's foot would show its cells twice in the PDF's text, half on
    // each page: it starts the next page, with the rows after it. A table's first row
    // stays, so that a row taller than a page ends the search.
    for (bool deplace = true; deplace;) {
        deplace = false;
        document->size();
        for (QTextFrame* cadre : document->rootFrame()->childFrames()) {
            auto* table = qobject_cast<QTextTable*>(cadre);
            for (int r = 1; table && !deplace && r < table->rows(); ++r) {
                if (ligneCoupee(document, table, r)) {
                    versPageSuivante(table, r);
                    deplace = true;
                }
            }
            if (deplace)
                break;
        }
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
