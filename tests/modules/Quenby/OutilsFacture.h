#ifndef OUTILSFACTURE_H
#define OUTILSFACTURE_H

// Helpers of the invoice tests: orders written the way PHP's serialize writes them,
// the tables of an HTML document, and what pdfinfo and pdftotext read in a PDF file.

#include <QList>
#include <QMap>
#include <QPair>
#include <QProcess>
#include <QRegularExpression>
#include <QStringList>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>

namespace OutilsFacture {

// PHP values as serialize() writes them.
inline QString phpTexte(const QString& s)
{
    return QStringLiteral("s:%1:\"%2\";").arg(s.toUtf8().size()).arg(s);
}
inline QString phpEntier(qint64 n)
{
    return QStringLiteral("i:%1;").arg(n);
}
inline QString phpReel(double d)
{
    return QStringLiteral("d:%1;").arg(QString::number(d, 'g', 17));
}
using Paires = QList<QPair<QString, QString>>; // key text, serialized value
inline QString phpTableau(const Paires& paires)
{
    QString s = QStringLiteral("a:%1:{").arg(paires.size());
    for (const auto& p : paires)
        s += phpTexte(p.first) + p.second;
    return s + QLatin1Char('}');
}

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
    QStringList ordreParcs;
    QMap<QString, Paires> parcs;
    for (const Ligne& l : lignes) {
        Paires formules;
        Paires prixFormules;
        for (const Formule& f : l.formules) {
            formules << qMakePair(f.id, phpTableau({{QStringLiteral("nom"), phpTexte(f.nom)},
                                                    {QStringLiteral("valeur"), phpEntier(f.nombre)}}));
            prixFormules << qMakePair(f.id, phpTableau({{QStringLiteral("prix"), phpReel(f.prix)},
                                                        {QStringLiteral("tva"), phpTexte(f.tva)}}));
        }
        Paires prix{{QStringLiteral("adulte"), phpReel(l.prixAdulte)},
                    {QStringLiteral("enfant"), phpReel(l.prixEnfant)},
                    {QStringLiteral("enfant_3"), phpReel(l.prixEnfant3)},
                    {QStringLiteral("FORMULE"), phpTableau(prixFormules)}};
        if (l.partAdulte > 0)
            prix << qMakePair(QStringLiteral("VOVEZUVOR"), phpTableau({{QStringLiteral("adulte"), phpReel(l.partAdulte)}}));
        if (!ordreParcs.contains(l.parc))
            ordreParcs << l.parc;
        parcs[l.parc] << qMakePair(l.type, phpTableau({{QStringLiteral("nbrAdulte"), phpEntier(l.adultes)},
                                                       {QStringLiteral("nbrEnfant"), phpEntier(l.enfants)},
                                                       {QStringLiteral("nbrEnfant_3"), phpEntier(l.enfants3)},
                                                       {QStringLiteral("FORMULE"), phpTableau(formules)},
                                                       {QStringLiteral("PRIX"), phpTableau(prix)}}));
    }
    Paires haut;
    for (const QString& parc : ordreParcs)
        haut << qMakePair(parc, phpTableau(parcs.value(parc)));
    return phpTableau(haut);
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

} // namespace OutilsFacture

#endif // OUTILSFACTURE_H
