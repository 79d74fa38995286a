#ifndef TESTLANCEUR_H
#define TESTLANCEUR_H

#include <QString>

class JolvoLog;
class QLabel;
class QMainWindow;

// Module windows opened through the launcher, for the tests of the module libraries.
namespace TestLanceur {

// Presses the launcher's button of the access id and returns the visible window whose class
// inherits `classe` once its base is read, or once its status starts with `pret` when given
// (a warning after 20 s); null when none opened.
QMainWindow* ouvrir(JolvoLog& lanceur, int acces, const char* classe, const QString& pret = QString());

// The window's status label.
QLabel* etat(QMainWindow* fenetre);

// Closes the window and waits for its owner to delete it; false when it is still there.
bool fermer(QMainWindow* fenetre);

// Closes every window of that class still open, for instance after a failed check.
void fermerToutes(const char* classe);

} // namespace TestLanceur

#endif // TESTLANCEUR_H
