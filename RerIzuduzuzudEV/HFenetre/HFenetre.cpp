/*
 * Finds the top-level window of the nearest widget among an object's owners.
 */
#include "HFenetre.h"

#include <QObject>
#include <QWidget>

namespace HFenetre {

QWidget* fenetreProprietaire(QObject* objet)
{
    while (objet && !objet->isWidgetType())
        objet = objet->parent();
    // Null when no owner up the chain is a widget.
    return objet ? static_cast<QWidget*>(objet)->window() : nullptr;
}

} // namespace HFenetre
