#ifndef JOLVOLOG_H
#define JOLVOLOG_H

#include "accesJolvo.h"

#include <QList>
#include <QMainWindow>
#include <QPair>

class JLanceurLog;
class biblioVisuel;

namespace Ui {
class JolvoLog;
}

// The launcher's main window: one button per granted module, the version history,
// and the tray icon that stands for the launcher while a module window is open.
class JolvoLog : public QMainWindow
{
    Q_OBJECT
public:
    static constexpr const char* Version = "1.0.1.6";

    explicit JolvoLog(const QList<MenuEntry>& entrees, QWidget* parent = nullptr);
    ~JolvoLog() override;

    // Version history lines "version;description"; lines without ";" are skipped.
    static QList<QPair<QString, QString>> lireHistorique(const QString& chemin);

public slots:
    void fermeTout();

private:
    Ui::JolvoLog* ui;
    JLanceurLog* m_lanceur;
    biblioVisuel* m_visuel;
};

#endif // JOLVOLOG_H
