#include "JListeCartes.h"

#include <QCoreApplication>
#include <QEvent>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QSpacerItem>
#include <QVBoxLayout>

#include <numeric>

namespace {

// In view heights: how far from the view cards are made, and how far they are kept.
const int Avance = 1;
const int Retrait = 3;

// The place of a card not made. Not empty, unlike a plain spacer, so that the layout puts the
// same spacing around it as around a card.
class Place : public QSpacerItem
{
public:
    explicit Place(int hauteur)
        : QSpacerItem(0, hauteur, QSizePolicy::Minimum, QSizePolicy::Fixed)
    {
    }
    bool isEmpty() const override { return false; }
};

} // namespace

JListeCartes::JListeCartes(QScrollArea* zone, int nombre, Fabrique fabrique, Forme forme)
    : QObject(zone)
    , m_zone(zone)
    , m_vue(zone->viewport())
    , m_contenu(zone->widget())
    , m_disposition(qobject_cast<QVBoxLayout*>(zone->widget()->layout()))
    , m_fabrique(std::move(fabrique))
    , m_forme(std::move(forme))
    , m_cartes(nombre, nullptr)
    , m_mesurees(nombre, -1)
{
    Q_ASSERT(m_disposition);
    // What the screen can show is made at once, as every card of a short list always was.
    const int ecran = zone->screen()->availableGeometry().height();
    int i = 0;
    for (int hauteur = 0; i < nombre && hauteur < ecran; ++i) {
        m_cartes[i] = m_fabrique(i);
        m_disposition->addWidget(m_cartes.at(i));
        const int h = m_cartes.at(i)->sizeHint().height();
        m_hauteurs.insert(m_forme(i), h);
        hauteur += h;
    }
    _moyenne();
    for (; i < nombre; ++i)
        m_disposition->addSpacerItem(new Place(_hauteurPrevue(i)));
    _elargit();

    m_contenu->installEventFilter(this);
    m_vue->installEventFilter(this);
    connect(m_zone->verticalScrollBar(), &QScrollBar::valueChanged, this, &JListeCartes::_miseAJour);
}

bool JListeCartes::eventFilter(QObject* objet, QEvent* evenement)
{
    const QEvent::Type type = evenement->type();
    // The layout has placed the cards when its widget hears of its new size.
    if ((objet == m_vue && (type == QEvent::Show || type == QEvent::Resize))
        || (objet == m_contenu && type == QEvent::Resize))
        _miseAJour();
    return QObject::eventFilter(objet, evenement);
}

void JListeCartes::_miseAJour()
{
    if (m_enCours || m_cartes.isEmpty() || !m_zone->viewport()->isVisible())
        return;
    m_enCours = true;
    QScrollBar* barre = m_zone->verticalScrollBar();
    // Each round's cards may move the places that the next one sees; a few rounds settle it.
    for (int tour = 0; tour < 10; ++tour) {
        _disposeMaintenant();
        const int vue = qMax(1, m_zone->viewport()->height());
        const int haut = barre->value();
        const bool enBas = haut > 0 && haut == barre->maximum();
        // The view stays on the card at its top, whatever the heights above it turn out to be.
        const int ancre = _itemA(haut);
        const int decalage = haut - _haut(ancre);

        QVector<int> aFaire, aDefaire;
        for (int i = _itemA(haut - Avance * vue); i < nombre() && _haut(i) <= haut + vue + Avance * vue; ++i) {
            if (!m_cartes.at(i))
                aFaire << i;
        }
        for (int i = 0; i < nombre(); ++i) {
            if (m_cartes.at(i) && (_bas(i) < haut - Retrait * vue || _haut(i) > haut + vue + Retrait * vue))
                aDefaire << i;
        }
        for (int i : aDefaire)
            _defait(i);
        for (int i : aFaire)
            _fait(i);
        _disposeMaintenant();
        // The first round also measures the cards made before the dialog showed.
        if (!_mesure() && aFaire.isEmpty() && aDefaire.isEmpty())
            break;
        _disposeMaintenant();
        barre->setValue(enBas ? barre->maximum() : _haut(ancre) + decalage);
    }
    _elargit();
    m_enCours = false;
}

void JListeCartes::_disposeMaintenant()
{
    m_disposition->activate();
    QEvent demande(QEvent::LayoutRequest);
    QCoreApplication::sendEvent(m_zone, &demande);
}

void JListeCartes::_fait(int item)
{
    QWidget* carte = m_fabrique(item);
    delete m_disposition->takeAt(item);
    m_disposition->insertWidget(item, carte);
    // Added to a widget already shown, it would show only once the event loop comes round.
    if (m_contenu->isVisible())
        carte->show();
    m_cartes[item] = carte;
}

void JListeCartes::_defait(int item)
{
    QWidget* carte = m_cartes.at(item);
    m_mesurees[item] = carte->height();
    delete m_disposition->takeAt(item);
    m_disposition->insertSpacerItem(item, new Place(m_mesurees.at(item)));
    m_cartes[item] = nullptr;
    // It may be in the middle of handling an event.
    carte->hide();
    carte->deleteLater();
}

bool JListeCartes::_mesure()
{
    QSet<int> changees;
    for (int i = 0; i < nombre(); ++i) {
        if (!m_cartes.at(i))
            continue;
        const int h = m_cartes.at(i)->height();
        m_mesurees[i] = h;
        // The first card of a shape laid out gives its height, kept since: the scroll bar stays
        // still when cards of one shape differ (a name that wraps).
        const int forme = m_forme(i);
        if (!m_formesMesurees.contains(forme)) {
            m_formesMesurees.insert(forme);
            m_hauteurs.insert(forme, h);
            changees.insert(forme);
        }
    }
    if (changees.isEmpty())
        return false;
    _moyenne();
    for (int i = 0; i < nombre(); ++i) {
        if (m_cartes.at(i) || m_mesurees.at(i) >= 0)
            continue;
        auto* place = static_cast<QSpacerItem*>(m_disposition->itemAt(i));
        const int h = _hauteurPrevue(i);
        if (place->sizeHint().height() != h)
            place->changeSize(0, h, QSizePolicy::Minimum, QSizePolicy::Fixed);
    }
    m_disposition->invalidate();
    return true;
}

void JListeCartes::_moyenne()
{
    m_moyenne = m_hauteurs.isEmpty() ? 0 : std::accumulate(m_hauteurs.cbegin(), m_hauteurs.cend(), 0) / m_hauteurs.size();
}

int JListeCartes::_hauteurPrevue(int item) const
{
    if (m_mesurees.at(item) >= 0)
        return m_mesurees.at(item);
    return m_hauteurs.value(m_forme(item), m_moyenne);
}

int JListeCartes::_haut(int item) const
{
    return m_disposition->itemAt(item)->geometry().top();
}

int JListeCartes::_bas(int item) const
{
    return m_disposition->itemAt(item)->geometry().bottom();
}

int JListeCartes::_itemA(int y) const
{
    // The places go down the list in order.
    int debut = 0, fin = nombre() - 1;
    while (debut < fin) {
        const int milieu = (debut + fin) / 2;
        if (_bas(milieu) < y)
            debut = milieu + 1;
        else
            fin = milieu;
    }
    return debut;
}

void JListeCartes::_elargit()
{
    // Room for the widest card beside the vertical scroll bar, which would otherwise hide its totals.
    const int largeur = m_contenu->minimumSizeHint().width() + m_zone->verticalScrollBar()->sizeHint().width();
    if (largeur > m_zone->minimumWidth())
        m_zone->setMinimumWidth(largeur);
}
