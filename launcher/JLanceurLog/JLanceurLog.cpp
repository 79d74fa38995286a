/*
 * Maps access ids to window factories in one table, opens an id's window with the module table's
 * title and icon, and drops it when it signals prog_close. LanceLogiciel stores the window in
 * m_fenetre and connects its prog_close to FermeLogiciel, which schedules deletion and emits
 * prog_fin. FermeTout closes the window and deletes it if closing left it alive. definirFabrique
 * replaces or removes one factory and returns the one it had.
 */
#include "JLanceurLog.h"

#include "MainWindow_Brindos.h"
#include "MainWindow_Dravik.h"
#include "MainWindow_Fesmol.h"
#include "MainWindow_Lormet.h"
#include "MainWindow_Quenby.h"
#include "MainWindow_Wexmar.h"

#include <QHash>

namespace {

template <class Fenetre>
MainWindowModule* construire()
{
    return new Fenetre(nullptr);
}

// The module libraries: one row per access id that opens a window, for example
// {AccesListeClients, construire<MainWindow_Brindos>}.
QHash<int, JLanceurLog::Fabrique>& fabriques()
{
    // Built on first use and kept for the process, so changes made by definirFabrique hold for
    // every later launch.
    static QHash<int, JLanceurLog::Fabrique> table = {
        {AccesListeClients, construire<MainWindow_Brindos>},
        {AccesListeCe, construire<MainWindow_Wexmar>},
        {AccesFactureCe, construire<MainWindow_Quenby>},
        {AccesEmails, construire<MainWindow_Lormet>},
        {AccesBilletsWeb, construire<MainWindow_Dravik>},
        {AccesBilletsCe, construire<MainWindow_Fesmol>},
    };
    return table;
}

} // namespace

JLanceurLog::JLanceurLog(QObject* parent)
    : QObject(parent)
{
}

JLanceurLog::~JLanceurLog()
{
    // The window has no parent: the starter owns it.
    delete m_fenetre;
}

JLanceurLog::Fabrique JLanceurLog::definirFabrique(accesJolvo acces, const Fabrique& fabrique)
{
    // An id with no row gives an empty Fabrique, so the result is empty then.
    const Fabrique ancienne = fabriques().value(acces);
    // An empty fabrique removes the row, after which LanceLogiciel does nothing for that id.
    if (fabrique)
        fabriques().insert(acces, fabrique);
    else
        fabriques().remove(acces);
    return ancienne;
}

void JLanceurLog::LanceLogiciel(accesJolvo acces)
{
    const Fabrique fabrique = fabriques().value(acces);
    if (!fabrique)
        return;
    m_fenetre = fabrique();
    if (!m_fenetre)
        return;

    // Each row with this id sets the title from item 1 and the icon from item 2, emitting
    // change_icon once per row.
    for (const auto& ligne : listeLogiciels) {
        if (ligne.first != acces)
            continue;
        const QIcon icone(ligne.second.at(2));
        m_fenetre->setWindowTitle(ligne.second.at(1));
        m_fenetre->setWindowIcon(icone);
        emit change_icon(icone);
    }
    emit prog_debut();
    connect(m_fenetre, &MainWindowModule::prog_close, this, &JLanceurLog::FermeLogiciel);
    m_fenetre->show();
}

void JLanceurLog::FermeLogiciel()
{
    if (m_fenetre) {
        // Cuts every connection from the window to this object, so no later signal from it reaches
        // FermeLogiciel.
        disconnect(m_fenetre, nullptr, this, nullptr);
        m_fenetre->deleteLater();
    }
    m_fenetre = nullptr;
    emit prog_fin();
}

void JLanceurLog::FermeTout()
{
    // The guarded pointer turns null if closing deletes the window, so it is not deleted a second
    // time.
    const QPointer<MainWindowModule> fenetre = m_fenetre;
    if (!fenetre)
        return;
    fenetre->close();
    if (fenetre)
        fenetre->deleteLater();
}
