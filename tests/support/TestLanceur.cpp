/*
 * Opens and closes module windows through the launcher for the tests. ouvrir clicks the launcher
 * buttons for an access id, picks the matching visible top-level window, then waits on its status
 * label. fermer and fermerToutes close windows and watch them through QPointer until they are
 * deleted. Banc owns the configuration, the fake server and the launcher. demarrer sets the
 * configuration before the launcher exists, and ouvrir and lanceur() dereference that launcher, so
 * they need a successful demarrer that arreter has not yet undone.
 */
#include "TestLanceur.h"

#include "JAccesLogiciels.h"
#include "JMenuItem.h"
#include "JolvoLog.h"

#include <QApplication>
#include <QDebug>
#include <QLabel>
#include <QMainWindow>
#include <QPointer>
#include <QStatusBar>
#include <QTest>

namespace TestLanceur {

QLabel* etat(QMainWindow* fenetre)
{
    // The wait in ouvrir reads the read state from the QLabel found among the status bar's
    // children.
    return fenetre->statusBar()->findChild<QLabel*>();
}

QMainWindow* ouvrir(JolvoLog& lanceur, int acces, const char* classe, const QString& pret)
{
    for (JMenuItem* bouton : lanceur.findChildren<JMenuItem*>()) {
        if (bouton->acces() == acces)
            QTest::mouseClick(bouton, Qt::LeftButton);
    }
    QMainWindow* fenetre = nullptr;
    // When several visible windows inherit the class, the one that comes last in the top-level
    // list is returned.
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->isVisible() && w->inherits(classe))
            fenetre = static_cast<QMainWindow*>(w);
    }
    const QString lue = pret.isEmpty() ? QStringLiteral("Lecture de la base terminée ") : pret;
    // qWaitFor keeps processing events while it polls the label; after 20000 ms it gives up, and
    // the window is still returned after the warning.
    if (fenetre && !QTest::qWaitFor([&]() { return etat(fenetre)->text().startsWith(lue); }, 20000))
        qWarning() << "base not read:" << etat(fenetre)->text();
    return fenetre;
}

bool fermer(QMainWindow* fenetre)
{
    // The QPointer becomes null once the window is deleted, which is what the wait below tests;
    // qWaitFor's default timeout of 5 seconds bounds it.
    QPointer<QMainWindow> garde(fenetre);
    fenetre->close();
    return QTest::qWaitFor([&]() { return !garde; });
}

void fermerToutes(const char* classe)
{
    // Windows are gathered before any is closed so that deletions do not change the list being
    // walked; a window that an earlier close already deleted shows as a null QPointer and is
    // skipped.
    QList<QPointer<QMainWindow>> ouvertes;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->inherits(classe))
            ouvertes.append(static_cast<QMainWindow*>(w));
    }
    for (const QPointer<QMainWindow>& fenetre : ouvertes) {
        if (fenetre)
            fermer(fenetre);
    }
}

Banc::Banc(const char* classe)
    : m_classe(classe)
{
}

Banc::~Banc() = default;

bool Banc::demarrer(const QString& acces)
{
    // The module libraries read the configuration once: it is set before any window opens.
    if (!m_serveur.ecouter())
        return false;
    m_env.definirHote(m_serveur.hote());
    m_env.definir(JConfiguration::Cle::ServeurMotDePasse, QStringLiteral("mdp-des-tests"));
    JAccesLogiciels droits;
    if (!droits.setAcces(acces))
        return false;
    // Any launcher left from an earlier demarrer is destroyed and replaced.
    m_lanceur.reset(new JolvoLog(droits.listeMenu()));
    m_lanceur->show();
    return true;
}

void Banc::arreter()
{
    m_lanceur.reset();
}

QMainWindow* Banc::ouvrir(int acces, const QString& pret)
{
    return TestLanceur::ouvrir(*m_lanceur, acces, m_classe, pret);
}

} // namespace TestLanceur
