#include "MainWindow_Quenby.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    MainWindow_Quenby fenetre(nullptr);
    return MainWindowModule::executeSeule(fenetre);
}
