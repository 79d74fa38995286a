#ifndef JLISTECARTES_H
#define JLISTECARTES_H

#include <QAbstractScrollArea>
#include <QMap>
#include <QMargins>
#include <QVector>

#include <functional>

// A column of cards, one per item, that scrolls: only the cards in view exist, placed by hand
// one below the other, so that a list of any length opens and closes as fast as a short one
// and depends on no layout's or widget's height limit. The scroll bar counts in cards, as
// Qt's item views do: its handle says which card is at the top of the view, whatever the
// heights of the others; the arrows, the pages and the wheel move the view by pixels, and
// Home and End go to the first and last card.
class JListeCartes : public QAbstractScrollArea
{
    Q_OBJECT
public:
    // Makes the card of an item as a child of `parent`; the list keeps it while it is near the view.
    using Fabrique = std::function<QWidget*(int item, QWidget* parent)>;

    explicit JListeCartes(QWidget* parent = nullptr);

    // The list's items: `nombre` cards, made by `fabrique` as they come into view.
    void setCartes(int nombre, Fabrique fabrique);
    int nombre() const { return m_hauteurs.size(); }
    // The card of an item if it is made at present, else null.
    QWidget* carte(int item) const { return m_cartes.value(item); }

protected:
    bool viewportEvent(QEvent* evenement) override;
    void showEvent(QShowEvent* evenement) override;
    void wheelEvent(QWheelEvent* evenement) override;
    void keyPressEvent(QKeyEvent* evenement) override;
    bool eventFilter(QObject* objet, QEvent* evenement) override;
    // The cards are placed by hand, never moved by the area.
    void scrollContentsBy(int, int) override {}

private:
    // Where the view is: the item at its top, and how many pixels of that item's block (the
    // card with the space after it) are above the view.
    struct Position
    {
        int item = 0;
        int decalage = 0;
        bool operator==(const Position& p) const { return item == p.item && decalage == p.decalage; }
        bool avant(const Position& p) const { return item < p.item || (item == p.item && decalage < p.decalage); }
    };

    // Places the cards of the view from the position, makes and releases cards, sets the scroll
    // bar. `depuisBarre`: the position comes from the bar's value, which stays as it is.
    void _dispose(bool depuisBarre = false);
    void _disposeUneFois(bool depuisBarre);
    void _place();
    void _reglerBarre(bool depuisBarre);
    void _action(int action);
    void _valeurChangee(int valeur);
    // Moves the view by pixels (down when positive), within the list.
    void _deplace(int pixels);
    Position _positionDecalee(Position p, int pixels);
    Position _positionDe(int valeur);
    int _valeurDe(const Position& p);
    // The position that shows the end of the list at the bottom of the view.
    Position _calculeFin();

    QWidget* _carte(int item);
    static void _libere(QWidget* carte);
    int _hauteur(int item);
    // The card with the margin above the first and the space (or the margin) below it.
    int _bloc(int item);
    int _dessus(int item) const { return item == 0 ? m_marges.top() : 0; }
    int _largeurCarte() const;

    Fabrique m_fabrique;
    QMap<int, QWidget*> m_cartes;  // the cards made, by item
    QVector<int> m_hauteurs;       // per item at m_largeur; -1: not measured
    int m_largeur = -1;            // the cards' width the heights were measured at
    int m_hauteurVue = -1;         // the view's height the end was found for
    QMargins m_marges;
    int m_espace = 0;
    int m_largeurCartes = 0;       // the widest card's minimum
    int m_unite = 1;               // scroll bar steps per card
    int m_maximum = 0;
    Position m_position;
    Position m_fin;
    int m_premier = 0, m_dernier = -1; // the items in view
    int m_pageStep = 1;
    bool m_enCours = false;
    bool m_aRefaire = false;
    bool m_reglage = false;        // the list itself is setting the bar
};

#endif // JLISTECARTES_H
