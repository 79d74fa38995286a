/*
 * Declares the tray helper. Its Q_INVOKABLE methods can also be called by name through Qt's
 * meta-object system.
 */
#ifndef BIBLIOVISUEL_H
#define BIBLIOVISUEL_H

#include <QIcon>
#include <QObject>
#include <QString>

class QAction;
class QMenu;
class QSystemTrayIcon;

// A system-tray icon with its context menu: one program-specific entry (action 1) and
// "Fermer tout", turned into signals.
class biblioVisuel : public QObject
{
    Q_OBJECT
public:
    explicit biblioVisuel(QObject* parent = nullptr);
    ~biblioVisuel() override;

    // Sets the application-wide override cursor by name. Nothing here restores it.
    Q_INVOKABLE void AfficheCurseur(const QString& nom);
    Q_INVOKABLE void CreerIconeTaskBar(const QString& icone, const QString& infoBulle = QString());
    Q_INVOKABLE void AjouterActionTaskBar(const QString& texte, const QString& icone = QString());
    Q_INVOKABLE void FinCreationIconeTaskBar(const QString& icone);
    Q_INVOKABLE void ShowIconeTaskBar();
    Q_INVOKABLE void ShowMessageTaskBar(const QString& titre, const QString& texte);
    Q_INVOKABLE void HideIconeTaskBar();
    // Safe to call repeatedly; the destructor calls it too.
    Q_INVOKABLE void DetruitIconeTaskBar();

    // Both getters return nullptr before creation and after destruction.
    QSystemTrayIcon* iconeTaskBar() const { return m_icone; }
    QMenu* menuTaskBar() const { return m_menu; }

public slots:
    void SlotShowIconeTaskBar();
    void SlotHideIconeTaskBar();
    void SlotFermeTout();
    void SlotAction1();
    void SlotChangeIconeAction1(const QString& icone);
    void SlotChangeIconeAction1(const QIcon& icone);

signals:
    void SignalFermeTout();
    void SignalAction1();

private:
    QSystemTrayIcon* m_icone;
    QMenu* m_menu;
    // The latest action added by AjouterActionTaskBar; it is nullptr until then.
    QAction* m_action1;
};

#endif // BIBLIOVISUEL_H
