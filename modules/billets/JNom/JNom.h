#ifndef JNOM_H
#define JNOM_H

class QLabel;
class QString;

// The names of the order dialog's cards (park, type, formula), as the server holds them.
namespace JNom {

// Shows the name whole: the label wraps it, and a word too long for the card wraps between
// its letters instead of widening the card, and the dialog, past the screen.
void affiche(QLabel* etiquette, const QString& nom);

} // namespace JNom

#endif // JNOM_H
