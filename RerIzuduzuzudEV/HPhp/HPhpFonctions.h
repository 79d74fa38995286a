#ifndef HPHPFONCTIONS_H
#define HPHPFONCTIONS_H

#include "PhpTableau.h"

#include <QObject>
#include <QString>
#include <QVariant>

// Reads text written by PHP's serialize into a tree of variants.
// N -> int 0, b -> bool, i -> int (qlonglong beyond int), d -> double, s -> QString,
// a -> PhpTableau; anything else (objects, references) -> invalid variant.
class HPhpFonctions : public QObject
{
    Q_OBJECT
public:
    explicit HPhpFonctions(QObject* parent = nullptr);

    // Never fails: damaged text is read as far as it goes, with defaults for what cannot be read.
    QVariant unserialize(const QString& texte) const;
};

#endif // HPHPFONCTIONS_H
