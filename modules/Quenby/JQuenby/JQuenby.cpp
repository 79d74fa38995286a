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

namespace {

// Opens the totals block, which the page layout keeps on one page.
const char* const TotalHorsTaxes = "Total hors taxes";

QString montant(double valeur)
{
    return QString::number(valeur, 'f', 2);
}

// Amounts are kept to the cent as printed.
double auCentime(double valeur)
{
    return montant(valeur).toDouble();
}

// The VAT held in an amount that includes it.
double tvaIncluse(double montantTtc, double taux)
{
    return auCentime(montantTtc * taux / (100.0 + taux));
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

QString texteCellule(const QTextTableCell& cellule)
{
    QTextCursor curseur = cellule.firstCursorPosition();
    curseur.setPosition(cellule.lastCursorPosition().position(), QTextCursor::KeepAnchor);
    return curseur.selectedText();
}

// The page, from 0, on which the text at that position is drawn.
int page(QTextDocument* document, int position)
{
    const QRectF bloc = document->documentLayout()->blockBoundingRect(document->findBlock(position));
    return int(bloc.center().y() / document->pageSize().height());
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

void JQuenby::ajouteBillets(const QString& idCommande, const QString& serialise, const unsigned int& prixCentimes,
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

JQuenby::recapBillet JQuenby::_creerRecapBillet(const QString& type, personne qui, quint64 nombre, double prix)
{
    recapBillet ligne;
    ligne.type = type;
    ligne.personne = qui;
    ligne.prix = prix;
    ligne.nombre = nombre;
    return ligne;
}

namespace {

struct Compte
{
    JQuenby::personne qui;
    quint64 nombre;
    double prix;
};

QList<Compte> comptes(const JBillet* billet)
{
    return {{JQuenby::adulte, billet->nbrAdulte, billet->prixAdulte},
            {JQuenby::enfant, billet->nbrEnfant, billet->prixEnfant},
            {JQuenby::enfant3, billet->nbrEnfant3, billet->prixEnfant3}};
}

} // namespace

void JQuenby::_creerRecapitulatif(const JBillet* billet, recapParcs& recap)
{
    for (const Compte& c : comptes(billet)) {
        if (c.nombre != 0)
            recap.billets.append(_creerRecapBillet(billet->type, c.qui, c.nombre, c.prix));
    }
}

void JQuenby::_ajouteRecapitulatif(const JBillet* billet, recapParcs& recap)
{
    for (const Compte& c : comptes(billet)) {
        if (c.nombre == 0)
            continue;
        bool trouve = false;
        for (recapBillet& ligne : recap.billets) {
            if (ligne.type == billet->type && ligne.personne == c.qui && ligne.prix == c.prix) {
                ligne.nombre += c.nombre;
                trouve = true;
                break;
            }
        }
        if (!trouve)
            recap.billets.append(_creerRecapBillet(billet->type, c.qui, c.nombre, c.prix));
    }
}

void JQuenby::_remplisRecapitulatif(const JCaddie& caddie, double& sommeReduite, double& sommeNormale)
{
    for (const QSharedPointer<JBillet>& billet : caddie.billets) {
        bool parcTrouve = false;
        for (recapParcs& recap : recapitulatifParcs) {
            if (recap.parc == billet->parc) {
                _ajouteRecapitulatif(billet.data(), recap);
                parcTrouve = true;
                break;
            }
        }
        if (!parcTrouve) {
            recapParcs recap;
            recap.parc = billet->parc;
            _creerRecapitulatif(billet.data(), recap);
            recapitulatifParcs.append(recap);
        }

        for (const QSharedPointer<JFormule>& formule : billet->formules) {
            bool formuleTrouvee = false;
            for (recapFormules& recap : recapitulatifFormules) {
                if (recap.identifiant == formule->identifiant && recap.nom == formule->nom &&
                    recap.prix == formule->prix) {
                    recap.nombre += formule->nombre;
                    formuleTrouvee = true;
                    break;
                }
            }
            if (!formuleTrouvee)
                recapitulatifFormules.append({formule->identifiant, formule->nom, formule->prix, formule->nombre});
            if (formule->tva == QLatin1String("reduit"))
                sommeReduite += formule->total();
            else
                sommeNormale += formule->total();
        }

        if (billet->parc == QLatin1String("VAROZEDAVIVARE")) {
            sommeNormale += billet->totalBillet();
        } else if (billet->parc == QLatin1String("COMBI")) {
            // The product park's share is at the reduced rate, the rest at the normal one.
            const double partVovezuvor = billet->totalBilletVovezuvor();
            sommeReduite += partVovezuvor;
            sommeNormale += billet->totalBillet() - partVovezuvor;
        } else {
            sommeReduite += billet->totalBillet();
        }
    }
}

void JQuenby::_ajouteDetails(const JCaddie& caddie)
{
    QString parcs;
    quint64 adultes = 0;
    quint64 enfants = 0;
    quint64 enfants3 = 0;
    int formules = 0;
    bool premier = true;
    for (const QSharedPointer<JBillet>& billet : caddie.billets) {
        // A park already named in the text, even as part of another name, is not repeated.
        if (premier)
            parcs = billet->parc;
        else if (!parcs.contains(billet->parc))
            parcs += QLatin1Char('/') + billet->parc;
        premier = false;
        adultes += billet->nbrAdulte;
        enfants += billet->nbrEnfant;
        enfants3 += billet->nbrEnfant3;
        formules += billet->formules.size();
    }
    _ecritRow({QLocale::system().toString(caddie.dateCreation, QStringLiteral("dd MMM yyyy")),
               parcs.toHtmlEscaped(), caddie.idCommande.toHtmlEscaped(), QString::number(adultes), QString::number(enfants),
               QString::number(enfants3), QString::number(formules), montant(caddie.prix) + QStringLiteral(" €")});
}

int JQuenby::exec()
{
    double sommeReduite = 0;
    double sommeNormale = 0;
    double totalTTC = 0;
    for (const JCaddie& caddie : qAsConst(caddies)) {
        _remplisRecapitulatif(caddie, sommeReduite, sommeNormale);
        totalTTC += caddie.prix;
    }

    _ecritHead({QStringLiteral("Billeterie"), QStringLiteral("Adultes"), QStringLiteral("Enfants"),
                QStringLiteral("Enfants -3ans"), QStringLiteral("Tarif"), QStringLiteral("Total")});
    for (const recapParcs& recap : qAsConst(recapitulatifParcs)) {
        const QString titreParc = QStringLiteral("<tr><td align=\"center\" style=\"font-size:14pt;\" colspan=\"6\">%1</td></tr>");
        appendTexteHtml(recap.parc == QLatin1String("COMBI") ? titreParc.arg(QStringLiteral("VOVEZUVOR + VAROZEDAVIVARE"))
                                                            : titreParc.arg(recap.parc.toHtmlEscaped()));
        for (const recapBillet& ligne : recap.billets) {
            QStringList cellules{ligne.type.toHtmlEscaped()};
            for (personne qui : {adulte, enfant, enfant3}) {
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

    if (!recapitulatifFormules.isEmpty()) {
        appendTexteHtml(QStringLiteral("<tr><td align=\"center\" style=\"font-size:14pt;\" colspan=\"6\">FORMULES</td></tr>"));
        for (const recapFormules& recap : qAsConst(recapitulatifFormules)) {
            appendTexteHtml(QStringLiteral("<tr><td align=\"center\" style=\"font-size:10pt;\" colspan=\"4\">%1: "
                                           "<strong>%2</strong></td>")
                                .arg(recap.nom.toHtmlEscaped(), QString::number(recap.nombre)));
            appendTexteHtml(QStringLiteral("<td align=\"center\" style=\"font-size:10pt;\">%1 €</td>").arg(montant(recap.prix)));
            appendTexteHtml(QStringLiteral("<td align=\"center\" style=\"font-size:10pt;font-weight:600;\">%1 € TTC</td></tr>")
                                .arg(montant(recap.nombre * recap.prix)));
        }
    }

    // The sums are prices that include VAT: the VAT is the part of them it makes up.
    const double tvaMontantReduit = tvaIncluse(sommeReduite, tvaReduite);
    const double tvaMontantNormal = tvaIncluse(sommeNormale, tvaNormale);

    appendTexteHtml(ligneTotal(QString::fromUtf8(TotalHorsTaxes), montant(totalTTC - (tvaMontantReduit + tvaMontantNormal))));
    appendTexteHtml(ligneTotal(QStringLiteral("TVA à %1%").arg(montant(tvaNormale)), montant(tvaMontantNormal)));
    appendTexteHtml(ligneTotal(QStringLiteral("TVA à %1%").arg(montant(tvaReduite)), montant(tvaMontantReduit)));
    if (commission > 0) {
        const double remise = auCentime(commission * totalTTC / 100);
        appendTexteHtml(QStringLiteral("<tr><td colspan=\"5\" align=\"right\" style=\"font-size:12pt;font-weight:600;\">"
                                       "Remise de la commission à %1 %</td>            <td align=\"center\" "
                                       "style=\"font-size:12pt;font-weight:600;\">-%2 €</td></tr>")
                            .arg(montant(commission), montant(remise)));
        totalTTC -= remise;
    }
    appendTexteHtml(QStringLiteral("<tr><td colspan=\"5\" align=\"right\" style=\"font-size:14pt;font-weight:600;\">"
                                   "Montant total TTC</td>        <td align=\"center\" "
                                   "style=\"font-size:14pt;font-weight:600;\">%1 €</td></tr>")
                        .arg(montant(totalTTC)));
    _finitTable();

    appendTexteHtml(QStringLiteral(
        "<p align=\"center\" style=\"font-size:11pt;font-weight:normal;font-style:italic;\">Valeur en votre aimable "
        "règlement dans les 15 jours suivants la réception de cette facture.<br />En cas de retard votre compte "
        "internet sera inactivé.</p><br /><br />"));
    setSsTitre(QStringLiteral("Détails des billets:"));
    _ecritHead({QStringLiteral("Date"), QStringLiteral("Billeterie"), QStringLiteral("N° bon d'échange"),
                QStringLiteral("Adultes"), QStringLiteral("Enfants"), QStringLiteral("Enfants -3ans"),
                QStringLiteral("Formules"), QStringLiteral("Total")});
    for (const JCaddie& caddie : qAsConst(caddies))
        _ajouteDetails(caddie);
    _finitTable();

    return JDialogTextView::exec();
}

void JQuenby::_ajustePages(QTextDocument* document)
{
    // The totals are read together: begun at the foot of a page, they go whole to the next.
    for (QTextFrame* cadre : document->rootFrame()->childFrames()) {
        auto* table = qobject_cast<QTextTable*>(cadre);
        for (int r = 1; table && r < table->rows(); ++r) {
            if (texteCellule(table->cellAt(r, 0)) != QLatin1String(TotalHorsTaxes))
                continue;
            document->size(); // lays the document out
            if (page(document, table->cellAt(r, 0).firstPosition()) != page(document, table->lastPosition()))
                versPageSuivante(table, r);
            return;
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
