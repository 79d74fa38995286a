#include "MainWindowModule.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QLibraryInfo>
#include <QLocale>
#include <QMenuBar>
#include <QPointer>
#include <QProgressBar>
#include <QStatusBar>
#include <QToolBar>
#include <QTranslator>

MainWindowModule::MainWindowModule(QWidget* parent)
    : QMainWindow(parent)
{
}

MainWindowModule::GardeSuppression::GardeSuppression(MainWindowModule* fenetre)
    : m_fenetre(fenetre)
{
    ++m_fenetre->m_gardes;
}

MainWindowModule::GardeSuppression::~GardeSuppression()
{
    if (--m_fenetre->m_gardes > 0 || !m_fenetre->m_suppressionDemandee)
        return;
    // Qt remembers a deferred deletion that event() ate, and drops a later deleteLater() for
    // the window whenever other events are queued for it: the deletion that waited is not
    // posted again but done from the event loop, unless a new wait has begun by then.
    MainWindowModule* fenetre = m_fenetre;
    QMetaObject::invokeMethod(
        fenetre,
        [fenetre]() {
            if (fenetre->m_gardes == 0)
                delete fenetre;
        },
        Qt::QueuedConnection);
}

int MainWindowModule::attendre(QDialog& dialogue)
{
    return attendre([&dialogue] { return dialogue.exec(); });
}

bool MainWindowModule::event(QEvent* e)
{
    // The owner deletes the window later once it is closed. Asked from inside a nested event
    // loop (the tray's menu while a dialog is open), Qt delivers the deletion in that same
    // loop, with the window's code still waiting on the stack: it then waits for the window's
    // last wait to end.
    if (e->type() == QEvent::DeferredDelete && m_gardes > 0) {
        m_suppressionDemandee = true;
        return true;
    }
    return QMainWindow::event(e);
}

int MainWindowModule::programmeSeul(int& argc, char** argv, const std::function<MainWindowModule*()>& fabrique)
{
    QTranslator traducteur;
    traducteur.load(QStringLiteral("qt_") + QLocale::system().name(),
                    QLibraryInfo::location(QLibraryInfo::TranslationsPath));
    QApplication application(argc, argv);
    application.installTranslator(&traducteur);
    return executeSeule(fabrique());
}

int MainWindowModule::executeSeule(MainWindowModule* fenetre)
{
    const QPointer<MainWindowModule> garde(fenetre);
    connect(fenetre, &MainWindowModule::prog_close, fenetre, &QObject::deleteLater);
    const QMetaObject::Connection fin = connect(fenetre, &QObject::destroyed, qApp, &QCoreApplication::quit);
    fenetre->show();
    const int code = QApplication::exec();
    // A loop ended otherwise leaves the window, which must go before the application; a quit
    // asked now would end the next event loop at once.
    disconnect(fin);
    delete garde.data();
    return code;
}

void MainWindowModule::closeEvent(QCloseEvent* event)
{
    event->ignore();
    emit prog_close();
}

void MainWindowModule::installeStatut(const QString& version, const QList<QWidget*>& widgets)
{
    menuBar()->addAction(version);
    for (int i = 0; i < widgets.size(); ++i)
        statusBar()->addPermanentWidget(widgets.at(i), i == 0 ? 1 : 0);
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

void MainWindowModule::avanceProgression(QProgressBar* barre, int valeur)
{
    if (valeur == 0) {
        barre->setValue(0);
        barre->show();
        return;
    }
    barre->setValue(valeur);
    if (valeur >= 100)
        barre->hide();
}

MainWindowModule::SaisiesSuspendues::SaisiesSuspendues(QMainWindow* fenetre)
{
    // The tool bars hold the tools that work on the window's data; the menus' other entries
    // (close, settings) stay usable.
    for (const QToolBar* barre : fenetre->findChildren<QToolBar*>()) {
        for (QAction* action : barre->actions()) {
            if (action->isEnabled() && !m_actions.contains(action)) {
                m_actions << action;
                action->setEnabled(false);
            }
        }
    }
    QWidget* centre = fenetre->centralWidget();
    if (centre && centre->isEnabled()) {
        m_centre = centre;
        centre->setEnabled(false);
    }
}

MainWindowModule::SaisiesSuspendues::~SaisiesSuspendues()
{
    for (const QPointer<QAction>& action : qAsConst(m_actions)) {
        if (action)
            action->setEnabled(true);
    }
    if (m_centre)
        m_centre->setEnabled(true);
}
