/*
 * Builds a push button with a 32-pixel icon, bold label and tooltip, and turns each release into
 * onAppuisBouton carrying the access id fixed at construction.
 */
#include "JMenuItem.h"

JMenuItem::JMenuItem(const QString& libelle, const QString& infoBulle, const QString& icone,
                     accesJolvo acces, QWidget* parent)
    : QPushButton(parent)
    , m_acces(acces)
{
    setIconSize(QSize(32, 32));
    setIcon(QIcon(icone));
    setText(libelle);
    setToolTip(infoBulle);
    setStatusTip(infoBulle);
    setStyleSheet(QStringLiteral("font-weight:bold;font-size:12px;"));
    connect(this, &QPushButton::released, this, &JMenuItem::appuisBouton);
}

void JMenuItem::appuisBouton()
{
    emit onAppuisBouton(m_acces);
}
