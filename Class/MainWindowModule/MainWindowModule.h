#ifndef MAINWINDOWMODULE_H
#define MAINWINDOWMODULE_H

#include <QMainWindow>

class QCloseEvent;
class QProgressBar;

// Base of every module window. A close request is refused and reported with
// prog_close(): the window's owner tears it down with deferred deletion.
class MainWindowModule : public QMainWindow
{
    Q_OBJECT
public:
    explicit MainWindowModule(QWidget* parent = nullptr);

    // A module's stand-alone program: shows the window and runs the event loop until the
    // window is closed. With no launcher to act on prog_close(), the window would refuse
    // every close, so here prog_close() quits.
    static int executeSeule(MainWindowModule& fenetre);

signals:
    void prog_close();

protected:
    void closeEvent(QCloseEvent* event) override;

    // The house look of a module's progress bar: hidden, 0 to 100, text centred.
    static void preparerBarreProgression(QProgressBar* barre);
};

#endif // MAINWINDOWMODULE_H
