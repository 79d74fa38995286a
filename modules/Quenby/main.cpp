#include "MainWindow_Quenby.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    MainWindow_Quenby fenetre(nullptr);
    // Without a launcher to act on prog_close(), the window would refuse every close.
    QObject::connect(&fenetre, &MainWindowModule::prog_close, &application, &QCoreApplication::quit);
    fenetre.show();
    return application.exec();
}
