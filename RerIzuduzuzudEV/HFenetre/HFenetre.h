#ifndef HFENETRE_H
#define HFENETRE_H

class QObject;
class QWidget;

// What the components that show a dialog for their owner share.
namespace HFenetre {

// The window of the nearest widget among the owners of `objet`, if any: a dialog made
// for a worker object stays above, and modal to, the window it works for.
QWidget* fenetreProprietaire(QObject* objet);

} // namespace HFenetre

#endif // HFENETRE_H
