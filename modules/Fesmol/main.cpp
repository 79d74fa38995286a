#include "MainWindow_Fesmol.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    MainWindow_Fesmol fenetre(nullptr);
    return MainWindowModule::executeSeule(fenetre);
}
