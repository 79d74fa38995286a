#ifndef MAINWINDOWMODULE_H
#define MAINWINDOWMODULE_H

#include <QList>
#include <QMainWindow>
#include <QPointer>

#include <functional>

class QAction;
class QCloseEvent;
class QDialog;
class QProgressBar;

// Base of every module window. A close request is refused and reported with
// prog_close(): the window's owner tears it down with deferred deletion.
class MainWindowModule : public QMainWindow
{
    Q_OBJECT
public:
    explicit MainWindowModule(QWidget* parent = nullptr);

    // The owner asked for the window's deletion while it waited: work in progress stops at
    // its next step.
    bool suppressionDemandee() const { return m_suppressionDemandee; }

    // A module's stand-alone program, whole: Qt's own texts in the user's language, the
    // application, then the window's event loop.
    static int programmeSeul(int& argc, char** argv, const std::function<MainWindowModule*()>& fabrique);
    template <class Fenetre>
    static int programmeSeul(int& argc, char** argv)
    {
        return programmeSeul(argc, argv, [] { return new Fenetre(nullptr); });
    }

    // The event loop of a stand-alone program, once the application exists. The window is the
    // program's own: deleted later when it is closed, and the loop ends once it is gone.
    static int executeSeule(MainWindowModule* fenetre);

signals:
    void prog_close();

protected:
    // Every nested event loop of the window's code (a modal dialog, a menu, a download, a send,
    // a read) runs through here: a deferred deletion asked meanwhile is done once the last one
    // has ended and control is back in an event loop.
    template <class Attente>
    auto attendre(Attente&& attente) -> decltype(attente())
    {
        const GardeSuppression garde(this);
        return attente();
    }
    int attendre(QDialog& dialogue);

    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

    // Once the form is set up: the version as the last entry of the menu bar, an action that
    // does nothing, and the status bar's widgets from left to right, the first one taking the
    // spare width.
    void installeStatut(const QString& version, const QList<QWidget*>& widgets);

    // The house look of a module's progress bar: hidden, 0 to 100, text centred.
    static void preparerBarreProgression(QProgressBar* barre);
    // 0 shows the bar at 0; any other value is set on it, and from 100 on the bar hides.
    static void avanceProgression(QProgressBar* barre, int valeur);

    // Taken around a wait whose dialog blocks no window, so that the window's close still
    // reaches it: until destroyed, the window's central widget and the actions of its tool
    // bars are disabled; then those that were enabled are enabled again.
    class SaisiesSuspendues
    {
    public:
        explicit SaisiesSuspendues(QMainWindow* fenetre);
        ~SaisiesSuspendues();

    private:
        QList<QPointer<QAction>> m_actions;
        QPointer<QWidget> m_centre;
        Q_DISABLE_COPY(SaisiesSuspendues)
    };

private:
    class GardeSuppression
    {
    public:
        explicit GardeSuppression(MainWindowModule* fenetre);
        ~GardeSuppression();

    private:
        MainWindowModule* m_fenetre;
        Q_DISABLE_COPY(GardeSuppression)
    };

    int m_gardes = 0;
    bool m_suppressionDemandee = false;
};

#endif // MAINWINDOWMODULE_H
