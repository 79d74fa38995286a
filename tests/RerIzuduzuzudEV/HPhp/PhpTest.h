#ifndef PHPTEST_H
#define PHPTEST_H

#include "PhpTableau.h"

#include <QString>
#include <QVariant>

// Helpers for the tests of the PHP reader and the order model.
namespace PhpTest {

// A value as one line per node, in the format of fixtures/*.attendu (see generer.php);
// an invalid variant is written "invalide".
QString decrire(const QVariant& valeur, int niveau = 0);

inline QVariant tab(const PhpTableau& tableau) { return QVariant::fromValue(tableau); }

// Text of fixtures/<nom> (UTF-8).
QString fixture(const QString& nom);
QString dossierFixtures();

} // namespace PhpTest

#endif // PHPTEST_H
