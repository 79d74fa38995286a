/*
 * Draws its text on one line, cut with an ellipsis to the label's width, and gives it a tool tip
 * holding the whole text only while the text is cut.
 */
#include "JLabelStatut.h"

#include <QEvent>
#include <QPainter>
#include <QStyle>

JLabelStatut::JLabelStatut(const QString& texte, QWidget* parent)
    : QLabel(texte, parent)
{
    setTextFormat(Qt::PlainText);
}

QSize JLabelStatut::minimumSizeHint() const
{
    // A few characters: the layout may then give the label less than its text.
    QSize taille = QLabel::minimumSizeHint();
    // Caps the minimum at eight average characters, for example 56 px with a 7 px average.
    taille.setWidth(qMin(taille.width(), fontMetrics().averageCharWidth() * 8));
    return taille;
}

bool JLabelStatut::event(QEvent* e)
{
    // Refreshes the tool tip before QLabel shows it, so it matches the width the label has now.
    if (e->type() == QEvent::ToolTip)
        texteVisible();
    return QLabel::event(e);
}

void JLabelStatut::paintEvent(QPaintEvent* e)
{
    const QString visible = texteVisible();
    if (visible == text()) {
        QLabel::paintEvent(e);
        return;
    }
    QPainter peintre(this);
    drawFrame(&peintre);
    style()->drawItemText(&peintre, zoneTexte(), QStyle::visualAlignment(layoutDirection(), alignment()), palette(),
                          isEnabled(), visible, foregroundRole());
}

QRect JLabelStatut::zoneTexte() const
{
    return contentsRect().adjusted(margin(), margin(), -margin(), -margin());
}

QString JLabelStatut::texteVisible()
{
    QString ligne = text();
    // Newlines become spaces so that elidedText measures a single line.
    ligne.replace(QLatin1Char('\n'), QLatin1Char(' '));
    const QString visible = fontMetrics().elidedText(ligne, Qt::ElideRight, zoneTexte().width());
    const QString infobulle = visible == ligne ? QString() : text();
    // The tool tip is set only when it changes, since this also runs on every paint.
    if (toolTip() != infobulle)
        setToolTip(infobulle);
    return visible;
}
