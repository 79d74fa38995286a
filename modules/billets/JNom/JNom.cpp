/*
 * Breaks overlong words for a label. Every whitespace-delimited word longer than 20 UTF-16 units
 * gets a zero-width space between its grapheme clusters. Shorter words and all whitespace pass
 * through unchanged, and affiche sets the result as the label's text.
 */
#include "JNom.h"

#include <QLabel>
#include <QRegularExpression>
#include <QTextBoundaryFinder>

namespace {

// Longer words get a break opportunity (a zero-width space) between their letters.
const int MotLong = 20;
const QChar Coupure(0x200B);

QString avecCoupures(const QString& nom)
{
    static const QRegularExpression mots(QStringLiteral("\\S+"));
    QString resultat;
    int fin = 0;
    for (auto it = mots.globalMatch(nom); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        resultat += nom.midRef(fin, m.capturedStart() - fin);
        fin = m.capturedEnd();
        const QString mot = m.captured();
        if (mot.size() <= MotLong) {
            resultat += mot;
            continue;
        }
        QTextBoundaryFinder lettres(QTextBoundaryFinder::Grapheme, mot);
        int debut = 0;
        for (int suivante = lettres.toNextBoundary(); suivante > 0; suivante = lettres.toNextBoundary()) {
            // Breaks go only between graphemes, never before the first. A 22-unit word of
            // single-unit letters comes out with 21 breaks.
            if (debut > 0)
                resultat += Coupure;
            resultat += mot.midRef(debut, suivante - debut);
            debut = suivante;
        }
    }
    return resultat + nom.midRef(fin);
}

} // namespace

namespace JNom {

void affiche(QLabel* etiquette, const QString& nom)
{
    etiquette->setText(avecCoupures(nom));
}

} // namespace JNom
