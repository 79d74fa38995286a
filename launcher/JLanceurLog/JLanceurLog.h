#ifndef JLANCEURLOG_H
#define JLANCEURLOG_H

#include "MainWindowModule.h"
#include "accesJolvo.h"

#include <QIcon>
#include <QObject>
#include <QPointer>

#include <functional>

// Opens the module window of an access id, one at a time, and tears it down when the
// window reports its close.
class JLanceurLog : public QObject
{
    Q_OBJECT
public:
    using Fabrique = std::function<MainWindowModule*()>;

    explicit JLanceurLog(QObject* parent = nullptr);
    ~JLanceurLog() override;

    MainWindowModule* fenetreCourante() const { return m_fenetre; }

    // Puts a window constructor in place of the built-in one of an id (an empty one
    // removes it) and returns the one it replaces. Lets the tests open a window of their own.
    static Fabrique definirFabrique(accesJolvo acces, const Fabrique& fabrique);

public slots:
    void LanceLogiciel(accesJolvo acces);
    void FermeLogiciel();
    void FermeTout();

signals:
    void prog_debut();
    void prog_fin();
    void change_icon(QIcon icone);

private:
    QPointer<MainWindowModule> m_fenetre;
};

#endif // JLANCEURLOG_H
