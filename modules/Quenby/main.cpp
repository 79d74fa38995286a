/*
 * Runs MainWindow_Quenby through MainWindowModule::programmeSeul and returns its result.
 */
#include "MainWindow_Quenby.h"

int main(int argc, char* argv[])
{
    return MainWindowModule::programmeSeul<MainWindow_Quenby>(argc, argv);
}
