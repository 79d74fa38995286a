/*
 * Runs MainWindow_Wexmar through MainWindowModule::programmeSeul and returns its result.
 */
#include "MainWindow_Wexmar.h"

int main(int argc, char* argv[])
{
    return MainWindowModule::programmeSeul<MainWindow_Wexmar>(argc, argv);
}
