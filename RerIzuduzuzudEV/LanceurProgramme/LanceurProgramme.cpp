/*
 * Launches the program named by m_progExe and reports on it through a status message and signals.
 * In non-blocking mode each launch is a detached process that this object no longer follows. In
 * blocking mode the program runs as m_processus, whose state changes and end are relayed as
 * prog_etatChanged and prog_fin. ligneCommande decides what actually runs, and _argumentsTraces
 * keeps the values given to setValeursMasquees out of the debug trace.
 */
#include "LanceurProgramme.h"

#include <QFileInfo>
#include <QLoggingCategory>

namespace {

Q_LOGGING_CATEGORY(lcLanceur, "jolvo.lanceurprogramme")

// Where text files open: the system's editor on Windows, the desktop's opener elsewhere.
QString editeurTexte()
{
#ifdef Q_OS_WIN
    return QStringLiteral("notepad");
#else
    return QStringLiteral("xdg-open");
#endif
}

} // namespace

LanceurProgramme::LanceurProgramme(const QString& programme, QObject* parent)
    : QObject(parent)
    , m_progExe(programme)
    , m_progMessage(QStringLiteral("sélectionnez une application ..."))
    , m_bloquant(false)
{
    // QProcess::finished is overloaded, so QOverload picks the form that takes an exit code and an
    // exit status.
    connect(&m_processus, QOverload<int, QProcess::ExitStatus>::of(&QProcess::finished),
            this, &LanceurProgramme::_fermetureProcessus);
    connect(&m_processus, &QProcess::stateChanged, this, &LanceurProgramme::_etatProcessus);
}

LanceurProgramme::~LanceurProgramme()
{
    // The child must not outlive its process object, nor report to a half-destroyed one.
    m_processus.disconnect(this);
    FermeExe();
}

void LanceurProgramme::setProgExe(const QString& programme)
{
    m_progExe = programme;
    emit prog_exeChanged();
}

void LanceurProgramme::setProgMessage(const QString& message)
{
    m_progMessage = message;
    emit prog_messageChanged();
}

bool LanceurProgramme::progActif() const
{
    return m_processus.state() == QProcess::Running;
}

QStringList LanceurProgramme::ligneCommande() const
{
    // The suffix is compared in upper case, so "notes.txt" and "NOTES.TXT" both give
    // {editeurTexte(), path}, while "outil.exe" gives {"outil.exe"}.
    if (QFileInfo(m_progExe).suffix().toUpper() == QLatin1String("TXT"))
        return {editeurTexte(), m_progExe};
    return {m_progExe};
}

QStringList LanceurProgramme::_argumentsTraces(const QStringList& arguments) const
{
    QStringList traces;
    for (const QString& a : arguments) {
        bool secret = false;
        for (const QString& m : m_masquees) {
            // A masked value anywhere inside an argument hides the whole argument: with m_masquees
            // {"pw"}, {"-p", "--pass=pw"} traces as {"-p", "********"}. Empty values are skipped,
            // because every string contains the empty one.
            if (!m.isEmpty() && a.contains(m))
                secret = true;
        }
        traces << (secret ? QStringLiteral("********") : a);
    }
    return traces;
}

bool LanceurProgramme::LanceExe(const QStringList& arguments)
{
    // Only the path's existence is checked, for a text file as well, before anything starts.
    if (!QFileInfo::exists(m_progExe)) {
        setProgMessage(QStringLiteral("Programme introuvable: ") + m_progExe);
        return false;
    }

    QStringList commande = ligneCommande();
    // The first item becomes the program, and what remains are the leading arguments from
    // ligneCommande; the detached launch appends the caller's arguments after them.
    const QString programme = commande.takeFirst();
    // The arguments may hold the password: only their masked copy is traced.
    qCDebug(lcLanceur) << Q_FUNC_INFO << programme << commande;
    qCDebug(lcLanceur) << Q_FUNC_INFO << _argumentsTraces(arguments);

    if (!m_bloquant) {
        // A program that cannot be started must not pass for started: the caller
        // would quit in silence.
        if (!QProcess::startDetached(programme, commande + arguments)) {
            setProgMessage(QStringLiteral("Impossible de lancer le programme: ") + m_progExe);
            return false;
        }
        setProgMessage(QStringLiteral("lance exe: ") + m_progExe);
    } else if (m_processus.state() == QProcess::NotRunning) {
        m_processus.start(programme, commande, QIODevice::ReadWrite);
        emit prog_etatChanged();
        emit prog_demarre();
        setProgMessage(QStringLiteral("lance exe BLOQUANT: ") + m_progExe);
        qCDebug(lcLanceur) << Q_FUNC_INFO << "lance exe BLOQUANT: " << m_progExe;
    }
    return true;
}

bool LanceurProgramme::LanceExe()
{
    return LanceExe(QStringList());
}

bool LanceurProgramme::LanceExe(const QString& programme, const QStringList& arguments)
{
    // setProgExe emits prog_exeChanged before the launch, even when that launch then fails.
    setProgExe(programme);
    return LanceExe(arguments);
}

void LanceurProgramme::FermeExe()
{
    m_processus.close();
}

void LanceurProgramme::_fermetureProcessus(int, QProcess::ExitStatus)
{
    emit prog_fin();
}

void LanceurProgramme::_etatProcessus(QProcess::ProcessState)
{
    emit prog_etatChanged();
}
