/*
 * Keeps a tray icon and its context menu, both owned by raw pointers. CreerIconeTaskBar,
 * AjouterActionTaskBar and FinCreationIconeTaskBar must run in that order, because the menu is
 * attached only at the end. Menu actions reach the outside only through SignalAction1 and
 * SignalFermeTout. DetruitIconeTaskBar, also run by the destructor, frees everything and nulls all
 * three pointers, so any call can repeat.
 */
#include "biblioVisuel.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QMenu>
#include <QSystemTrayIcon>

biblioVisuel::biblioVisuel(QObject* parent)
    : QObject(parent)
    , m_icone(nullptr)
    , m_menu(nullptr)
    , m_action1(nullptr)
{
}

biblioVisuel::~biblioVisuel()
{
    DetruitIconeTaskBar();
}

void biblioVisuel::AfficheCurseur(const QString& nom)
{
    // The name is compared case-insensitively: "hand" gives the pointing hand and anything else
    // the arrow. Each call pushes one more override cursor onto Qt's stack.
    const bool main = nom.toUpper() == QLatin1String("HAND");
    QApplication::setOverrideCursor(QCursor(main ? Qt::PointingHandCursor : Qt::ArrowCursor));
}

void biblioVisuel::CreerIconeTaskBar(const QString& icone, const QString& infoBulle)
{
    // A second call must not leave the first icon in the tray.
    DetruitIconeTaskBar();
    m_icone = new QSystemTrayIcon(QIcon(icone));
    m_icone->setToolTip(infoBulle);
    // The menu has no parent, so DetruitIconeTaskBar must delete it itself.
    m_menu = new QMenu;
}

void biblioVisuel::AjouterActionTaskBar(const QString& texte, const QString& icone)
{
    if (texte.isEmpty() || !m_menu)
        return;
    // The action is a child of the menu. A second call adds another entry, and m_action1 then
    // points to the newest one, the only one SlotChangeIconeAction1 reaches.
    m_action1 = new QAction(texte, m_menu);
    if (!icone.isEmpty())
        m_action1->setIcon(QIcon(icone));
    m_action1->setToolTip(texte);
    m_menu->addAction(m_action1);
    connect(m_action1, &QAction::triggered, this, &biblioVisuel::SlotAction1);
}

void biblioVisuel::FinCreationIconeTaskBar(const QString& icone)
{
    if (!m_menu)
        return;
    QAction* fermer = new QAction(QStringLiteral("Fermer tout"), m_menu);
    if (!icone.isEmpty())
        fermer->setIcon(QIcon(icone));
    fermer->setToolTip(QStringLiteral("Fermer tout"));
    m_menu->addAction(fermer);
    connect(fermer, &QAction::triggered, this, &biblioVisuel::SlotFermeTout);
    // This dereferences m_icone, so CreerIconeTaskBar must have run first.
    m_icone->setContextMenu(m_menu);
}

void biblioVisuel::ShowIconeTaskBar()
{
    if (!m_icone)
        return;
    m_icone->show();
    // The balloon uses the tooltip as its title and lasts three seconds. ShowMessageTaskBar's
    // lasts ten.
    m_icone->showMessage(m_icone->toolTip(), QStringLiteral("Ouverture de votre menu en cours ..."),
                         QSystemTrayIcon::Information, 3000);
}

void biblioVisuel::ShowMessageTaskBar(const QString& titre, const QString& texte)
{
    if (m_icone)
        m_icone->showMessage(titre, texte, QSystemTrayIcon::Information, 10000);
}

void biblioVisuel::HideIconeTaskBar()
{
    if (m_icone)
        m_icone->hide();
}

void biblioVisuel::DetruitIconeTaskBar()
{
    if (!m_icone)
        return;
    if (m_icone->isVisible())
        m_icone->hide();
    // Deleting the menu also deletes its actions, which is why m_action1 is nulled too.
    delete m_menu;
    delete m_icone;
    m_menu = nullptr;
    m_icone = nullptr;
    m_action1 = nullptr;
}

void biblioVisuel::SlotShowIconeTaskBar()
{
    ShowIconeTaskBar();
}

void biblioVisuel::SlotHideIconeTaskBar()
{
    HideIconeTaskBar();
}

void biblioVisuel::SlotFermeTout()
{
    emit SignalFermeTout();
}

void biblioVisuel::SlotAction1()
{
    emit SignalAction1();
}

void biblioVisuel::SlotChangeIconeAction1(const QString& icone)
{
    SlotChangeIconeAction1(QIcon(icone));
}

void biblioVisuel::SlotChangeIconeAction1(const QIcon& icone)
{
    if (m_action1)
        m_action1->setIcon(icone);
}
