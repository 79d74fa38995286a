#ifndef PHPTABLEAU_H
#define PHPTABLEAU_H

#include <QList>
#include <QPair>
#include <QVariant>

// A PHP array as read back: its (key, value) pairs in the order of the text.
// QList and QPair of QVariant are known to Qt's meta-types, so QVariant::value<PhpTableau>()
// works without a declaration; any variant that is not an array gives an empty one.
using PhpTableau = QList<QPair<QVariant, QVariant>>;

#endif // PHPTABLEAU_H
