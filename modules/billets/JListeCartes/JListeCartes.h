#ifndef JLISTECARTES_H
#define JLISTECARTES_H

#include <QHash>
#include <QObject>
#include <QSet>
#include <QVector>

#include <functional>

class QScrollArea;
class QVBoxLayout;
class QWidget;

// A column of cards in a scroll area, one per item, made only near what the user sees: a card
// is made as it comes within a view's height of the view and released once it is three views
// away, and a space of its expected height stands for it meanwhile. So a list of thousands of
// items opens and closes as fast as a short one, and the scroll bar still spans them all.
// The cards go into the vertical layout of the scroll area's widget, item i at place i.
class JListeCartes : public QObject
{
    Q_OBJECT
public:
    // Makes the card of an item, without a parent: the list's widget takes it.
    using Fabrique = std::function<QWidget*(int item)>;
    // Items of the same shape are expected to have cards of the same height.
    using Forme = std::function<int(int item)>;

    // Belongs to the scroll area, whose widget must have a QVBoxLayout. The cards that the
    // screen's height can show are made at once.
    JListeCartes(QScrollArea* zone, int nombre, Fabrique fabrique, Forme forme);

protected:
    bool eventFilter(QObject* objet, QEvent* evenement) override;

private:
    int nombre() const { return m_cartes.size(); }
    void _miseAJour();
    // Lays the cards out now rather than on the posted request, so that the view can be kept on
    // the same card before anything is painted.
    void _disposeMaintenant();
    void _fait(int item);
    void _defait(int item);
    // Measures the cards made, and gives the spaces of the items of their shapes their height;
    // false when no space changed.
    bool _mesure();
    void _moyenne();
    // A card's own height once measured, else that of its shape, else the average.
    int _hauteurPrevue(int item) const;
    int _haut(int item) const;
    int _bas(int item) const;
    // The first item whose place reaches below y.
    int _itemA(int y) const;
    void _elargit();

    QScrollArea* m_zone;
    // The area's viewport and contents, compared by address only: the filter also hears them
    // while the area is being taken apart.
    QWidget* m_vue;
    QWidget* m_contenu;
    QVBoxLayout* m_disposition;
    Fabrique m_fabrique;
    Forme m_forme;
    QVector<QWidget*> m_cartes;
    QVector<int> m_mesurees; // -1: never measured
    QHash<int, int> m_hauteurs; // by shape; from a card's size hint until one is laid out
    QSet<int> m_formesMesurees;
    int m_moyenne = 0;
    bool m_enCours = false;
};

#endif // JLISTECARTES_H
