#include "MainWindowModule.h"

#include <QCloseEvent>

MainWindowModule::MainWindowModule(QWidget* parent)
    : QMainWindow(parent)
{
}

void MainWindowModule::closeEvent(QCloseEvent* event)
{
    event->ignore();
    emit prog_close();
}
