#ifndef JMENUITEM_H
#define JMENUITEM_H

#include "accesJolvo.h"

#include <QPushButton>

// The main window's button for one granted module; reports its access id when released.
class JMenuItem : public QPushButton
{
    Q_OBJECT
public:
    JMenuItem(const QString& libelle, const QString& infoBulle, const QString& icone,
              accesJolvo acces, QWidget* parent = nullptr);

    accesJolvo acces() const { return m_acces; }

public slots:
    void appuisBouton();

signals:
    void onAppuisBouton(accesJolvo acces);

private:
    accesJolvo m_acces;
};

#endif // JMENUITEM_H
