#include "BenchSupport.h"

#include <QString>
#include <QtGlobal>

#include <cstdio>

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

} // namespace BenchSupport
