/*
 * Builds multipart boundaries from a fixed 62-character alphabet, one rand() draw per character.
 */
#include "HMime.h"

#include <QtGlobal>

#include <cstdlib>

namespace {

const char kAlphabet[] = "AZERTYUIOPQSDFGHJKLMWXCVBNazertyuiopqsdfghjklmwxcvbn0123456789";

} // namespace

QString HMime::genereBoundary(int longueur)
{
    QString boundary(QStringLiteral("_"));
    for (int i = 0; i < longueur; ++i) {
        // rand() can return RAND_MAX, which would give 62; the clamp keeps the index on the last
        // character.
        const int index = qMin(61, static_cast<int>(62.0 * std::rand() / RAND_MAX));
        boundary += QLatin1Char(kAlphabet[index]);
    }
    return boundary + QLatin1Char('_');
}
