/*
 * Turns parsed PHP values into an indented text form, one line per node, so whole values can be
 * compared as strings with the expected fixture files. It also reads those fixture files from the
 * build-time fixture directory.
 */
#include "PhpTest.h"

#include <QFile>

#include <cmath>
#include <cstring>

namespace PhpTest {

namespace {

// Doubles each backslash and writes every control character below 0x20 as \x plus two hex digits,
// so a string always stays on one line; a newline, for example, becomes \x0a.
QString echapper(const QString& s)
{
    QString r;
    for (const QChar c : s) {
        if (c == QLatin1Char('\\'))
            r += QLatin1String("\\\\");
        else if (c.unicode() < 0x20)
            r += QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'));
        else
            r += c;
    }
    return r;
}

} // namespace

QString decrire(const QVariant& v, int niveau)
{
    const QString retrait(2 * niveau, QLatin1Char(' '));
    switch (int(v.type())) {
    case QMetaType::Bool:
        return retrait + (v.toBool() ? QLatin1String("b 1\n") : QLatin1String("b 0\n"));
    case QMetaType::Int:
    // Int and LongLong both print through toLongLong, so an int 5 and a qlonglong 5 describe
    // identically.
    case QMetaType::LongLong:
        return retrait + QLatin1String("i ") + QString::number(v.toLongLong()) + QLatin1Char('\n');
    case QMetaType::Double: {
        const double d = v.toDouble();
        // NaN is handled first, so every NaN prints as NAN whatever its bit pattern.
        if (std::isnan(d))
            return retrait + QLatin1String("d NAN\n");
        // The double is written as its raw 64-bit pattern in 16 hex digits, so 0.0
        // (0000000000000000) and -0.0 differ, as do values one bit apart.
        quint64 bits = 0;
        std::memcpy(&bits, &d, sizeof bits);
        return retrait + QStringLiteral("d %1\n").arg(bits, 16, 16, QLatin1Char('0'));
    }
    case QMetaType::QString:
        return retrait + QLatin1String("s ") + echapper(v.toString()) + QLatin1Char('\n');
    default:
        break;
    }
    if (v.userType() == qMetaTypeId<PhpTableau>()) {
        const PhpTableau t = v.value<PhpTableau>();
        // An array gives its pair count, then the key and the value of each pair, each one level
        // deeper, which adds two spaces.
        QString r = retrait + QLatin1String("a ") + QString::number(t.size()) + QLatin1Char('\n');
        for (const auto& paire : t)
            r += decrire(paire.first, niveau + 1) + decrire(paire.second, niveau + 1);
        return r;
    }
    // Any other type prints "? " and its type name; an invalid variant prints "invalide".
    return retrait + (v.isValid() ? QLatin1String("? ") + QLatin1String(v.typeName())
                                  : QStringLiteral("invalide")) + QLatin1Char('\n');
}

QString dossierFixtures()
{
    // JOLVO_FIXTURES_PHP must be defined by the build as a string literal for QStringLiteral to
    // accept it.
    return QStringLiteral(JOLVO_FIXTURES_PHP);
}

QString fixture(const QString& nom)
{
    QFile f(dossierFixtures() + QLatin1Char('/') + nom);
    // A missing or unreadable file gives an empty string, which callers check with isEmpty.
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(f.readAll());
}

} // namespace PhpTest
