#include "MainWindow_Dravik.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    MainWindow_Dravik fenetre(nullptr);
    return MainWindowModule::executeSeule(fenetre);
}
