#ifndef OUTILSFACTURE_H
#define OUTILSFACTURE_H

// Helpers of the invoice tests: orders written the way the shop writes them, the tables of
// an HTML document, and what pdfinfo and pdftotext read in a PDF file.

#include "EcriturePhp.h"

#include <QList>
#include <QMap>
#include <QProcess>
#include <QRectF>
#include <QRegularExpression>
#include <QStringList>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>

namespace OutilsFacture {

struct Formule
{
    QString id;
    QString nom;
    int nombre;
    double prix;
    QString tva;
};

// One ticket type of a park entry, formulas listed before prices as the shop writes them.
struct Ligne
{
    QString parc;
    QString type;
    int adultes = 0, enfants = 0, enfants3 = 0;
    double prixAdulte = 0, prixEnfant = 0, prixEnfant3 = 0;
    double partAdulte = 0; // product park's share of the adult price (COMBI)
    QList<Formule> formules = {};
};

// An order in the current format: park key -> type key -> entry; lines of one park share
// its entry, in the order given.
inline QString commande(const QList<Ligne>& lignes)
{
    namespace php = EcriturePhp;
    QStringList ordreParcs;
    QMap<QString, php::Tableau> parcs;
    for (const Ligne& l : lignes) {
        php::Tableau formules;
        php::Tableau prixFormules;
        for (const Formule& f : l.formules) {
            formules.ajoute(f.id, php::Tableau()
                                      .ajoute("nom", php::texte(f.nom))
                                      .ajoute("valeur", php::entier(f.nombre))
                                      .texte());
            prixFormules.ajoute(f.id, php::Tableau()
                                          .ajoute("prix", php::reel(f.prix))
                                          .ajoute("tva", php::texte(f.tva))
                                          .texte());
        }
        php::Tableau prix;
        prix.ajoute("adulte", php::reel(l.prixAdulte))
            .ajoute("enfant", php::reel(l.prixEnfant))
            .ajoute("enfant_3", php::reel(l.prixEnfant3))
            .ajoute("FORMULE", prixFormules.texte());
        if (l.partAdulte > 0)
            prix.ajoute("VOVEZUVOR", php::Tableau().ajoute("adulte", php::reel(l.partAdulte)).texte());
        if (!ordreParcs.contains(l.parc))
            ordreParcs << l.parc;
        parcs[l.parc].ajoute(l.type, php::Tableau()
                                         .ajoute("nbrAdulte", php::entier(l.adultes))
                                         .ajoute("nbrEnfant", php::entier(l.enfants))
                                         .ajoute("nbrEnfant_3", php::entier(l.enfants3))
                                         .ajoute("FORMULE", formules.texte())
                                         .ajoute("PRIX", prix.texte())
                                         .texte());
    }
    php::Tableau haut;
    for (const QString& parc : ordreParcs)
        haut.ajoute(parc, parcs.value(parc).texte());
    return QString::fromUtf8(haut.texte());
}

// The tables of an HTML document, row by row, one text per cell (a spanned cell once).
inline QList<QList<QStringList>> tables(const QString& html)
{
    QTextDocument document;
    document.setHtml(html);
    QList<QList<QStringList>> resultat;
    for (QTextFrame* cadre : document.rootFrame()->childFrames()) {
        auto* table = qobject_cast<QTextTable*>(cadre);
        if (!table)
            continue;
        QList<QStringList> lignes;
        for (int r = 0; r < table->rows(); ++r) {
            QStringList cellules;
            for (int c = 0; c < table->columns(); ++c) {
                const QTextTableCell cellule = table->cellAt(r, c);
                if (cellule.column() != c)
                    continue;
                QTextCursor curseur = cellule.firstCursorPosition();
                curseur.setPosition(cellule.lastCursorPosition().position(), QTextCursor::KeepAnchor);
                cellules << curseur.selectedText();
            }
            lignes << cellules;
        }
        resultat << lignes;
    }
    return resultat;
}

inline QString executer(const QString& programme, const QStringList& arguments)
{
    QProcess p;
    p.start(programme, arguments);
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return QString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Number of pages of a PDF file, -1 when it cannot be read.
inline int pagesPdf(const QString& fichier)
{
    const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("^Pages:\\s+(\\d+)$"),
                                                         QRegularExpression::MultilineOption)
                                          .match(executer(QStringLiteral("pdfinfo"), {fichier}));
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

// The text of one page (from 1), its lines trimmed and the empty ones left out.
inline QStringList textePage(const QString& fichier, int page)
{
    const QString texte = executer(QStringLiteral("pdftotext"),
                                   {QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"),
                                    QString::number(page), fichier, QStringLiteral("-")});
    QStringList lignes;
    for (const QString& l : texte.split(QLatin1Char('\n'))) {
        if (!l.trimmed().isEmpty())
            lignes << l.trimmed();
    }
    return lignes;
}

// A word of a PDF page and its box, in points from the page's top-left corner.
struct Mot
{
    QString texte;
    QRectF boite;
};

// The words of one page (from 1), in pdftotext's order.
inline QList<Mot> motsPage(const QString& fichier, int page)
{
    const QString bbox = executer(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), QStringLiteral("-f"),
                                                                QString::number(page), QStringLiteral("-l"),
                                                                QString::number(page), fichier, QStringLiteral("-")});
    static const QRegularExpression mot(QStringLiteral("<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" "
                                                       "xMax=\"([\\d.]+)\" yMax=\"([\\d.]+)\">([^<]*)</word>"));
    QList<Mot> mots;
    for (auto m = mot.globalMatch(bbox); m.hasNext();) {
        const QRegularExpressionMatch w = m.next();
        const QPointF haut(w.captured(1).toDouble(), w.captured(2).toDouble());
        const QPointF bas(w.captured(3).toDouble(), w.captured(4).toDouble());
        QTextDocument entites; // &amp; and the like
        entites.setHtml(w.captured(5));
        mots << Mot{entites.toPlainText(), QRectF(haut, bas)};
    }
    return mots;
}

// The words of the order table's header row on a page, by text: the line that holds
// "Formules" (the recapitulation's own header has none); empty when the page has none.
inline QMap<QString, QRectF> enteteCommandes(const QList<Mot>& mots)
{
    QMap<QString, QRectF> entete;
    for (const Mot& formules : mots) {
        if (formules.texte != QLatin1String("Formules"))
            continue;
        for (const Mot& m : mots) {
            // The titles that wrap go on below: the line of their first word counts.
            if (qAbs(m.boite.top() - formules.boite.top()) < 2 && !entete.contains(m.texte))
                entete.insert(m.texte, m.boite);
        }
        break;
    }
    return entete;
}

} // namespace OutilsFacture

#endif // OUTILSFACTURE_H
