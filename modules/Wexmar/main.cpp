#include "MainWindow_Wexmar.h"

int main(int argc, char* argv[])
{
    return JFenetreListe::programmeSeul<MainWindow_Wexmar>(argc, argv);
}
