#include "MainWindow_Lormet.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

int main(int argc, char* argv[])
{
    QTranslator traducteur;
    traducteur.load(QStringLiteral("qt_") + QLocale::system().name(),
                    QLibraryInfo::location(QLibraryInfo::TranslationsPath));
    QApplication application(argc, argv);
    application.installTranslator(&traducteur);
    return MainWindow_Lormet::executeSeule(new MainWindow_Lormet(nullptr));
}
