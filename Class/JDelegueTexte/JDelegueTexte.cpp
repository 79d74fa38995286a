/*
 * Cuts string cells to CaracteresMax characters before Qt lays them out; values of every other
 * type pass through unchanged.
 */
#include "JDelegueTexte.h"

QString JDelegueTexte::displayText(const QVariant& valeur, const QLocale& locale) const
{
    if (valeur.userType() == QMetaType::QString) {
        const QString texte = valeur.toString();
        if (texte.size() > CaracteresMax) {
            // Cutting right after a high surrogate would split a pair, so in that case 8191
            // characters are kept.
            const int n = texte.at(CaracteresMax - 1).isHighSurrogate() ? CaracteresMax - 1 : CaracteresMax;
            return QStyledItemDelegate::displayText(texte.left(n), locale);
        }
    }
    return QStyledItemDelegate::displayText(valeur, locale);
}
