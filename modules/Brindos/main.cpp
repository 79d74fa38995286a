#include "MainWindow_Brindos.h"

int main(int argc, char* argv[])
{
    return JFenetreListe::programmeSeul<MainWindow_Brindos>(argc, argv);
}
