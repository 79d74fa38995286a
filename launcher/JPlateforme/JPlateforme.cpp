/*
 * Answers the launcher's operating-system questions. Each value first looks in JConfiguration and
 * falls back to a built-in default when the setting is empty. hoteJoignable runs the ping program
 * that programmePing and argumentsPing describe, and cheminMiseAJour builds on dossierProgramme.
 */
#include "JPlateforme.h"

#include "JConfiguration.h"

#include <QCoreApplication>
#include <QProcess>
#include <QUrl>

namespace JPlateforme {

namespace {
// A ping that neither answers nor gives up must not hold the launcher forever.
const int attentePingMs = 30000;
} // namespace

QString hoteSeul(const QString& hote)
{
    const QString seul = QUrl(QStringLiteral("http://") + hote).host();
    return seul.isEmpty() ? hote : seul;
}

QString programmePing()
{
    const QString programme = JConfiguration::texte(JConfiguration::Cle::PlateformePing);
    return programme.isEmpty() ? QStringLiteral("ping") : programme;
}

QStringList argumentsPing(const QString& hote)
{
#ifdef Q_OS_WIN
    // Windows ping sends one echo with -n 1; elsewhere -c 1 sends one and -W 2 waits at most two
    // seconds for its reply.
    return {hoteSeul(hote), QStringLiteral("-n"), QStringLiteral("1")};
#else
    return {QStringLiteral("-c"), QStringLiteral("1"), QStringLiteral("-W"), QStringLiteral("2"), hoteSeul(hote)};
#endif
}

bool hoteJoignable(const QString& hote)
{
    QProcess ping;
    ping.setProcessChannelMode(QProcess::MergedChannels);
    ping.start(programmePing(), argumentsPing(hote), QIODevice::ReadOnly);
    // A program that cannot start counts as unreachable.
    if (!ping.waitForStarted())
        return false;
    if (!ping.waitForFinished(attentePingMs)) {
        // After the timeout the process is killed and then reaped, so no ping is left behind.
        ping.kill();
        ping.waitForFinished();
        return false;
    }
    // A crash counts as unreachable even if it left a zero code.
    return ping.exitStatus() == QProcess::NormalExit && ping.exitCode() == 0;
}

QString dossierProgramme()
{
    const QString dossier = JConfiguration::texte(JConfiguration::Cle::PlateformeDossierProgramme);
    return dossier.isEmpty() ? QCoreApplication::applicationDirPath() : dossier;
}

QString cheminMiseAJour()
{
#ifdef Q_OS_WIN
    // The update program's name takes ".exe" only on Windows.
    return dossierProgramme() + QStringLiteral("/updater.exe");
#else
    return dossierProgramme() + QStringLiteral("/updater");
#endif
}

QString nomExecutable()
{
#ifdef Q_OS_WIN
    return QCoreApplication::applicationName() + QStringLiteral(".exe");
#else
    return QCoreApplication::applicationName();
#endif
}

} // namespace JPlateforme
