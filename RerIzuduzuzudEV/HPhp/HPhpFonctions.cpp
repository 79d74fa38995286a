/*
 * Unserializes PHP text with the strict one-pass reader first, and falls back to the tolerant
 * reader when that fails.
 */
#include "HPhpFonctions.h"

#include "HPhpLecteur.h"

HPhpFonctions::HPhpFonctions(QObject* parent)
    : QObject(parent)
{
}

QVariant HPhpFonctions::unserialize(const QString& texte) const
{
    QVariant resultat;
    // resultat is written only when the whole text reads exactly; otherwise it stays unused.
    if (HPhpLecteur::lireExact(texte, &resultat))
        return resultat;
    return HPhpLecteur::lireTolerant(texte);
}
