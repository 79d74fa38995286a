/*
 * Sends Qt's messages to stderr through one handler that drops any message mentioning
 * propagateSizeHints, and reads this process's user plus system CPU time.
 */
#include "BenchSupport.h"

#include <QString>
#include <QtGlobal>

#include <cstdio>
#include <sys/resource.h>

namespace {

void messages(QtMsgType type, const QMessageLogContext& contexte, const QString& texte)
{
    if (texte.contains(QLatin1String("propagateSizeHints")))
        return;
    std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, contexte, texte)));
}

} // namespace

namespace BenchSupport {

void installeMessages()
{
    qInstallMessageHandler(messages);
}

double tempsCpuMs()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    // Seconds scale by 1e3 and microseconds by 1/1e3; for example 1 s user and 500000 µs system
    // give 1500 ms.
    return (u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1e3 + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e3;
}

} // namespace BenchSupport
