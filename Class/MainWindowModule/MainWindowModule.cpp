#include "MainWindowModule.h"

#include <QApplication>
#include <QCloseEvent>
#include <QProgressBar>

MainWindowModule::MainWindowModule(QWidget* parent)
    : QMainWindow(parent)
{
}

int MainWindowModule::executeSeule(MainWindowModule& fenetre)
{
    connect(&fenetre, &MainWindowModule::prog_close, qApp, &QCoreApplication::quit);
    fenetre.show();
    return QApplication::exec();
}

void MainWindowModule::closeEvent(QCloseEvent* event)
{
    event->ignore();
    emit prog_close();
}

void MainWindowModule::preparerBarreProgression(QProgressBar* barre)
{
    barre->hide();
    barre->setTextVisible(true);
    barre->setAlignment(Qt::AlignCenter);
    barre->setStyleSheet(QStringLiteral(
        "QProgressBar{border:1px solid black;padding:1px;border-radius:4px;background:QLinearGradient( x1: 0, "
        "y1: 0, x2: 1, y2: 0, stop:0 #eee, stop:0.5 #ddd, stop:1 #eee);color:white;height:14px;}"
        "QProgressBar::chunk{background:QLinearGradient( x1: 0, y1: 0, x2: 1, y2: 0,stop: 0 #46a,stop: 0.5 "
        "#78d,stop: 1 #A2B3D4);border-radius:3px;border:1px solid black;}"));
    barre->setRange(0, 100);
    barre->setValue(0);
}
