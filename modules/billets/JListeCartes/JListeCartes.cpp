#include "JListeCartes.h"

#include <QApplication>
#include <QKeyEvent>
#include <QScrollBar>
#include <QStyle>
#include <QWheelEvent>

#include <climits>

namespace {

// Scroll bar steps per card: finer than a pixel for any usual card.
const int UniteMax = 4096;
// An arrow's step, in pixels, as a QScrollArea's.
const int Pas = 20;

} // namespace

JListeCartes::JListeCartes(QWidget* parent)
    : QAbstractScrollArea(parent)
{
    // The dialog's background shows between the cards, as in a QScrollArea.
    viewport()->setBackgroundRole(QPalette::NoRole);
    const QStyle* s = style();
    m_marges = QMargins(s->pixelMetric(QStyle::PM_LayoutLeftMargin, nullptr, this),
                        s->pixelMetric(QStyle::PM_LayoutTopMargin, nullptr, this),
                        s->pixelMetric(QStyle::PM_LayoutRightMargin, nullptr, this),
                        s->pixelMetric(QStyle::PM_LayoutBottomMargin, nullptr, this));
    m_espace = s->pixelMetric(QStyle::PM_LayoutVerticalSpacing, nullptr, this);
    if (m_espace < 0)
        m_espace = s->layoutSpacing(QSizePolicy::DefaultType, QSizePolicy::DefaultType, Qt::Vertical, nullptr, this);
    if (m_espace < 0)
        m_espace = 6;

    QScrollBar* barre = verticalScrollBar();
    barre->installEventFilter(this);
    connect(barre, &QAbstractSlider::actionTriggered, this, &JListeCartes::_action);
    connect(barre, &QAbstractSlider::valueChanged, this, &JListeCartes::_valeurChangee);
}

void JListeCartes::setCartes(int nombre, Fabrique fabrique)
{
    for (QWidget* carte : qAsConst(m_cartes))
        _libere(carte);
    m_cartes.clear();
    m_fabrique = std::move(fabrique);
    m_hauteurs = QVector<int>(qMax(0, nombre), -1);
    m_unite = qMax(1, qMin(UniteMax, (INT_MAX - 1) / qMax(1, nombre)));
    m_largeur = -1;
    m_hauteurVue = -1;
    m_position = m_fin = Position();
    m_maximum = 0;
    _dispose();
}

bool JListeCartes::viewportEvent(QEvent* evenement)
{
    const bool resultat = QAbstractScrollArea::viewportEvent(evenement);
    if (evenement->type() == QEvent::Resize)
        _dispose();
    return resultat;
}

void JListeCartes::showEvent(QShowEvent* evenement)
{
    QAbstractScrollArea::showEvent(evenement);
    _dispose();
}

void JListeCartes::wheelEvent(QWheelEvent* evenement)
{
    const int vue = viewport()->height();
    int pixels = -evenement->pixelDelta().y();
    if (pixels == 0) {
        // As a scroll bar does: a few lines a notch, a page with Ctrl or Shift.
        const bool page = evenement->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier);
        const double crans = evenement->angleDelta().y() / 120.0;
        pixels = -qRound(crans * (page ? vue : QApplication::wheelScrollLines() * Pas));
        if (!page)
            pixels = qBound(-vue, pixels, vue);
    }
    if (pixels == 0 || m_hauteurs.isEmpty()) {
        evenement->ignore();
        return;
    }
    _deplace(pixels);
    evenement->accept();
}

void JListeCartes::keyPressEvent(QKeyEvent* evenement)
{
    const bool seul = (evenement->modifiers() & ~(Qt::ControlModifier | Qt::KeypadModifier)) == 0;
    if (seul && (evenement->key() == Qt::Key_Home || evenement->key() == Qt::Key_End)) {
        verticalScrollBar()->triggerAction(evenement->key() == Qt::Key_Home ? QAbstractSlider::SliderToMinimum
                                                                            : QAbstractSlider::SliderToMaximum);
        evenement->accept();
        return;
    }
    QAbstractScrollArea::keyPressEvent(evenement);
}

bool JListeCartes::eventFilter(QObject* objet, QEvent* evenement)
{
    // The wheel scrolls the list wherever it turns over it: over a card's field that would
    // take it (a read-only amount box does), and over the scroll bar, by the same pixels.
    if (evenement->type() == QEvent::Wheel && objet != viewport()) {
        wheelEvent(static_cast<QWheelEvent*>(evenement));
        return true;
    }
    return QAbstractScrollArea::eventFilter(objet, evenement);
}

void JListeCartes::_dispose(bool depuisBarre)
{
    // Showing or hiding the scroll bar resizes the view, which comes back here: a few rounds
    // settle it.
    if (m_enCours) {
        m_aRefaire = true;
        return;
    }
    if (!isVisible() || m_hauteurs.isEmpty()) {
        // Nothing to place: no scroll bar.
        if (m_hauteurs.isEmpty()) {
            m_reglage = true;
            verticalScrollBar()->setRange(0, 0);
            m_reglage = false;
        }
        return;
    }
    m_enCours = true;
    for (int tour = 0; tour < 4; ++tour) {
        m_aRefaire = false;
        _disposeUneFois(depuisBarre && tour == 0);
        if (!m_aRefaire)
            break;
    }
    m_enCours = false;
}

void JListeCartes::_disposeUneFois(bool depuisBarre)
{
    const int largeur = _largeurCarte();
    const int hauteurVue = viewport()->height();
    if (largeur != m_largeur || hauteurVue != m_hauteurVue) {
        // A new size: the view stays on its card, or at the end if it was there.
        const bool enFin = m_hauteurVue >= 0 && m_maximum > 0 && m_position == m_fin;
        if (largeur != m_largeur) {
            // The cards wrap otherwise: the view keeps the same share of its top card above it.
            const int item = m_position.item;
            const double part = m_hauteurs.at(item) >= 0 ? double(m_position.decalage) / _bloc(item) : 0;
            m_hauteurs.fill(-1);
            m_largeur = largeur;
            m_position.decalage = qMin(_bloc(item) - 1, int(part * _bloc(item)));
        }
        m_hauteurVue = hauteurVue;
        m_fin = _calculeFin();
        m_maximum = _valeurDe(m_fin);
        if (enFin)
            m_position = m_fin;
        depuisBarre = false;
    }
    // Never beyond the end: no blank after the last card.
    if (m_fin.avant(m_position)) {
        m_position = m_fin;
        depuisBarre = false;
    }
    _place();
    _reglerBarre(depuisBarre);

    // Room for the widest card beside the scroll bar, which would otherwise hide its totals.
    const int minimum = m_largeurCartes + m_marges.left() + m_marges.right() + verticalScrollBar()->sizeHint().width()
                        + 2 * frameWidth();
    if (minimum > minimumWidth())
        setMinimumWidth(minimum);
    if (_largeurCarte() != m_largeur)
        m_aRefaire = true;
}

void JListeCartes::_place()
{
    const int bas = viewport()->height();
    int y = -m_position.decalage;
    int item = m_position.item;
    double enVue = 0;
    m_premier = item;
    for (; item < nombre() && y < bas; ++item) {
        QWidget* carte = _carte(item);
        const int bloc = _bloc(item);
        carte->setGeometry(m_marges.left(), y + _dessus(item), m_largeur, _hauteur(item));
        if (carte->isHidden())
            carte->show();
        enVue += double(qMin(y + bloc, bas) - qMax(y, 0)) / bloc;
        y += bloc;
    }
    m_dernier = item - 1;
    m_pageStep = qMax(1, int(enVue * m_unite));

    // The cards out of view are hidden, and released once well away from it.
    const int garde = 2 * (m_dernier - m_premier + 1) + 2;
    for (auto it = m_cartes.begin(); it != m_cartes.end();) {
        const int i = it.key();
        if (i >= m_premier && i <= m_dernier) {
            ++it;
            continue;
        }
        if (i < m_premier - garde || i > m_dernier + garde) {
            _libere(it.value());
            it = m_cartes.erase(it);
            continue;
        }
        if (!it.value()->isHidden())
            it.value()->hide();
        ++it;
    }
}

void JListeCartes::_reglerBarre(bool depuisBarre)
{
    QScrollBar* barre = verticalScrollBar();
    m_reglage = true;
    barre->setRange(0, m_maximum);
    // The handle keeps its length while it is dragged.
    if (!barre->isSliderDown())
        barre->setPageStep(m_pageStep);
    barre->setSingleStep(qMax(1, m_unite / 10));
    if (!depuisBarre)
        barre->setValue(_valeurDe(m_position));
    m_reglage = false;
}

void JListeCartes::_action(int action)
{
    if (m_reglage || m_hauteurs.isEmpty())
        return;
    Position cible;
    switch (action) {
    case QAbstractSlider::SliderSingleStepAdd:
        cible = _positionDecalee(m_position, Pas);
        break;
    case QAbstractSlider::SliderSingleStepSub:
        cible = _positionDecalee(m_position, -Pas);
        break;
    case QAbstractSlider::SliderPageStepAdd:
        cible = _positionDecalee(m_position, viewport()->height());
        break;
    case QAbstractSlider::SliderPageStepSub:
        cible = _positionDecalee(m_position, -viewport()->height());
        break;
    case QAbstractSlider::SliderToMinimum:
        break;
    case QAbstractSlider::SliderToMaximum:
        cible = m_fin;
        break;
    default:
        // A drag: the value says where.
        return;
    }
    // The steps move the view by pixels, not by the bar's units; the bar follows.
    m_position = cible;
    _dispose();
}

void JListeCartes::_valeurChangee(int valeur)
{
    if (m_reglage || m_hauteurs.isEmpty() || valeur == _valeurDe(m_position))
        return;
    m_position = _positionDe(valeur);
    _dispose(true);
}

void JListeCartes::_deplace(int pixels)
{
    m_position = _positionDecalee(m_position, pixels);
    _dispose();
}

JListeCartes::Position JListeCartes::_positionDecalee(Position p, int pixels)
{
    int decalage = p.decalage + pixels;
    if (pixels > 0) {
        while (p.item < nombre() - 1 && decalage >= _bloc(p.item)) {
            decalage -= _bloc(p.item);
            ++p.item;
        }
        p.decalage = decalage;
        return m_fin.avant(p) ? m_fin : p;
    }
    while (decalage < 0 && p.item > 0) {
        --p.item;
        decalage += _bloc(p.item);
    }
    p.decalage = qMax(0, decalage);
    return p;
}

JListeCartes::Position JListeCartes::_positionDe(int valeur)
{
    if (valeur >= m_maximum)
        return m_fin;
    Position p;
    p.item = qBound(0, valeur / m_unite, nombre() - 1);
    const int bloc = _bloc(p.item);
    // Rounded up: the value of a position gives that position back.
    p.decalage = qMin(bloc - 1, int((qint64(valeur - p.item * m_unite) * bloc + m_unite - 1) / m_unite));
    return p;
}

int JListeCartes::_valeurDe(const Position& p)
{
    return p.item * m_unite + int(qint64(p.decalage) * m_unite / _bloc(p.item));
}

JListeCartes::Position JListeCartes::_calculeFin()
{
    int reste = m_hauteurVue;
    for (int item = nombre() - 1; item >= 0; --item) {
        const int bloc = _bloc(item);
        if (bloc >= reste)
            return {item, bloc - reste};
        reste -= bloc;
    }
    return {};
}

QWidget* JListeCartes::_carte(int item)
{
    QWidget* carte = m_cartes.value(item);
    if (carte)
        return carte;
    // Made in the view, hidden until placed: measured with the dialog's style.
    carte = m_fabrique(item, viewport());
    carte->ensurePolished();
    for (QWidget* champ : carte->findChildren<QWidget*>())
        champ->installEventFilter(this);
    m_largeurCartes = qMax(m_largeurCartes, carte->minimumSizeHint().width());
    m_cartes.insert(item, carte);
    return carte;
}

void JListeCartes::_libere(QWidget* carte)
{
    // It may be in the middle of handling an event (the wheel over one of its fields).
    carte->hide();
    carte->deleteLater();
}

int JListeCartes::_hauteur(int item)
{
    if (m_hauteurs.at(item) < 0) {
        QWidget* carte = _carte(item);
        int h = carte->hasHeightForWidth() ? carte->heightForWidth(m_largeur) : -1;
        if (h < 0)
            h = carte->sizeHint().height();
        m_hauteurs[item] = qMax(1, h);
    }
    return m_hauteurs.at(item);
}

int JListeCartes::_bloc(int item)
{
    return _dessus(item) + _hauteur(item) + (item == nombre() - 1 ? m_marges.bottom() : m_espace);
}

int JListeCartes::_largeurCarte() const
{
    return qMax(viewport()->width() - m_marges.left() - m_marges.right(), qMax(1, m_largeurCartes));
}
