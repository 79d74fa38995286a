#ifndef TESTLANCEUR_H
#define TESTLANCEUR_H

#include "TestSupport.h"

#include <QScopedPointer>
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

// The set-up of a test program that opens module windows from the launcher: a private
// configuration pointed at the fake server with the password "mdp-des-tests", and the
// launcher's main window. A member of the test object: demarrer() in initTestCase(),
// fermerFenetres() in cleanup(), arreter() in cleanupTestCase().
class Banc
{
public:
    // The module windows are those whose class inherits `classe`.
    explicit Banc(const char* classe);
    ~Banc();

    // Starts the server, then shows the launcher with the buttons of the access ids ("22,23");
    // false when either fails. The bases are routed by the test.
    bool demarrer(const QString& acces);
    void arreter();
    // A failed check leaves its window open: the next test starts from the launcher.
    void fermerFenetres() { fermerToutes(m_classe); }

    QMainWindow* ouvrir(int acces, const QString& pret = QString());
    JolvoLog& lanceur() { return *m_lanceur; }
    FakeHttpServer& serveur() { return m_serveur; }
    TestSupport::Environnement& environnement() { return m_env; }

private:
    const char* m_classe;
    TestSupport::Environnement m_env;
    FakeHttpServer m_serveur;
    QScopedPointer<JolvoLog> m_lanceur;
};

} // namespace TestLanceur

#endif // TESTLANCEUR_H
