#ifndef MAINWINDOWMODULE_H
#define MAINWINDOWMODULE_H

#include <QMainWindow>

class QCloseEvent;

// Base of every module window. A close request is refused and reported with
// prog_close(): the window's owner tears it down with deferred deletion.
class MainWindowModule : public QMainWindow
{
    Q_OBJECT
public:
    explicit MainWindowModule(QWidget* parent = nullptr);

signals:
    void prog_close();

protected:
    void closeEvent(QCloseEvent* event) override;
};

#endif // MAINWINDOWMODULE_H
