/*
 * Runs MainWindow_Lormet alone through MainWindowModule::programmeSeul, returning its exit code.
 */
#include "MainWindow_Lormet.h"

int main(int argc, char* argv[])
{
    return MainWindowModule::programmeSeul<MainWindow_Lormet>(argc, argv);
}
