#include "JDemarrage.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QSharedMemory>
#include <QTranslator>

int main(int argc, char* argv[])
{
    // $JOLVO_INSTANCE only lets tests run beside a real instance.
    QSharedMemory instance(QStringLiteral("{PROGRAMME-VOVEZUVOR-2013}") + qEnvironmentVariable("JOLVO_INSTANCE"));
    // On Unix the block of a killed instance outlives it; attaching and detaching
    // removes it when no live instance holds it.
    if (instance.attach())
        instance.detach();
    if (!instance.create(4, QSharedMemory::ReadWrite))
        return 1;

    QTranslator traducteur;
    traducteur.load(QStringLiteral("qt_") + QLocale::system().name(),
                    QLibraryInfo::location(QLibraryInfo::TranslationsPath));
    QApplication application(argc, argv);
    application.installTranslator(&traducteur);

    return JDemarrage::executer();
}
