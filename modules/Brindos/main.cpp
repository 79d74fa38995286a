/*
 * Hands argc and argv to programmeSeul, instantiated for MainWindow_Brindos.
 */
#include "MainWindow_Brindos.h"

int main(int argc, char* argv[])
{
    return MainWindowModule::programmeSeul<MainWindow_Brindos>(argc, argv);
}
