/*
 * Hands argc and argv to programmeSeul, instantiated for MainWindow_Dravik.
 */
#include "MainWindow_Dravik.h"

int main(int argc, char* argv[])
{
    return MainWindowModule::programmeSeul<MainWindow_Dravik>(argc, argv);
}
