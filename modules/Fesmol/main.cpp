/*
 * Hands argc and argv to programmeSeul, instantiated for MainWindow_Fesmol.
 */
#include "MainWindow_Fesmol.h"

int main(int argc, char* argv[])
{
    return MainWindowModule::programmeSeul<MainWindow_Fesmol>(argc, argv);
}
