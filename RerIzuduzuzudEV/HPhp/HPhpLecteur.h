#ifndef HPHPLECTEUR_H
#define HPHPLECTEUR_H

#include <QStringView>
#include <QVariant>

// The two readings behind HPhpFonctions::unserialize.
namespace HPhpLecteur {

// Arrays nested deeper than this read as an invalid variant, so that no text can exhaust the stack.
constexpr int profondeurMax = 64;

// Reads a text that is exactly one value as PHP's serialize writes it (N, b, i, d, s, a;
// string lengths in UTF-8 bytes). Returns false, and leaves *resultat alone, for any other text.
bool lireExact(QStringView texte, QVariant* resultat);

// Reads any text. A string whose declared length lands on its closing quote is taken whole;
// any other string is what stands between the first two quotes before the first ";".
// Arrays are cut into items at ";" outside braces and paired up as far as the items go;
// unreadable numbers and counts give 0 or an empty array.
QVariant lireTolerant(QStringView texte);

} // namespace HPhpLecteur

#endif // HPHPLECTEUR_H
