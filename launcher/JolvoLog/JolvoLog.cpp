/*
 * Builds the main window from the granted module entries. One button per entry calls
 * JLanceurLog::LanceLogiciel. The launcher's prog_debut hides this window and shows the tray icon,
 * and prog_fin does the reverse. The tray's first action closes the running module, and its
 * "Fermer tout" closes everything through fermeTout. A version menu lists the history read from a
 * resource file.
 */
#include "JolvoLog.h"
#include "ui_JolvoLog.h"

#include "JLanceurLog.h"
#include "JMenuItem.h"
#include "biblioVisuel.h"

#include <QAction>
#include <QFile>
#include <QMenu>

JolvoLog::JolvoLog(const QList<MenuEntry>& entrees, QWidget* parent)
    : QMainWindow(parent)
    , ui(new Ui::JolvoLog)
{
    ui->setupUi(this);

    QMenu* menuVersion = ui->menuBar->addMenu(QStringLiteral("Version ") + QLatin1String(Version));
    // Each history line becomes a menu entry: the version is its text, and the description is its
    // tooltip and status tip.
    for (const auto& ligne : lireHistorique(QStringLiteral(":/versions/versions"))) {
        QAction* action = menuVersion->addAction(ligne.first);
        action->setToolTip(ligne.second);
        action->setStatusTip(ligne.second);
    }

    m_visuel = new biblioVisuel(this);
    // The order is required: CreerIconeTaskBar makes the menu, AjouterActionTaskBar fills action
    // 1, and only FinCreationIconeTaskBar attaches the menu to the icon.
    m_visuel->CreerIconeTaskBar(QStringLiteral(":/images/logo"), QStringLiteral("Logiciel de gestion Jolvo"));
    m_visuel->AjouterActionTaskBar(QStringLiteral("Fermer le programme courant"), QStringLiteral(":/images/logo"));
    m_visuel->FinCreationIconeTaskBar(QStringLiteral(":/images/fermer"));
    connect(m_visuel, &biblioVisuel::SignalFermeTout, this, &JolvoLog::fermeTout);

    m_lanceur = new JLanceurLog(this);
    // Action 1 in the tray closes only the running module, while the window stays hidden until
    // prog_fin shows it again.
    connect(m_visuel, &biblioVisuel::SignalAction1, m_lanceur, &JLanceurLog::FermeTout);
    connect(m_lanceur, &JLanceurLog::prog_debut, m_visuel, &biblioVisuel::SlotShowIconeTaskBar);
    connect(m_lanceur, &JLanceurLog::prog_debut, this, &QWidget::hide);
    connect(m_lanceur, &JLanceurLog::prog_fin, m_visuel, &biblioVisuel::SlotHideIconeTaskBar);
    connect(m_lanceur, &JLanceurLog::prog_fin, this, &QWidget::show);
    // The slot is overloaded, so QOverload picks the QIcon one, which matches the signal's
    // argument.
    connect(m_lanceur, &JLanceurLog::change_icon,
            m_visuel, QOverload<const QIcon&>::of(&biblioVisuel::SlotChangeIconeAction1));

    // The buttons stack from the top: the space they leave stays above the credit line.
    ui->verticalLayout_boutons->setAlignment(Qt::AlignTop);
    for (const MenuEntry& entree : entrees) {
        // The layout reparents each button to the window, which then owns it.
        JMenuItem* bouton = new JMenuItem(entree.libelle, entree.infoBulle, entree.icone, entree.acces);
        connect(bouton, &JMenuItem::onAppuisBouton, m_lanceur, &JLanceurLog::LanceLogiciel);
        ui->verticalLayout_boutons->addWidget(bouton);
    }
}

JolvoLog::~JolvoLog()
{
    delete m_lanceur;
    delete m_visuel;
    delete ui;
}

QList<QPair<QString, QString>> JolvoLog::lireHistorique(const QString& chemin)
{
    QList<QPair<QString, QString>> lignes;
    QFile fichier(chemin);
    if (!fichier.open(QIODevice::ReadOnly | QIODevice::Text))
        return lignes;
    // With a missing or unreadable file, the empty list is returned. Extra fields are ignored, so
    // "a;b;c" gives ("a", "b").
    while (!fichier.atEnd()) {
        const QStringList parties = QString::fromUtf8(fichier.readLine()).trimmed().split(QLatin1Char(';'));
        if (parties.size() >= 2)
            lignes.append(qMakePair(parties.at(0), parties.at(1)));
    }
    return lignes;
}

void JolvoLog::fermeTout()
{
    // The module window is closed before the launcher window itself.
    m_lanceur->FermeTout();
    close();
}
