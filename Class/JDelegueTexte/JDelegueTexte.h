#ifndef JDELEGUETEXTE_H
#define JDELEGUETEXTE_H

#include <QStyledItemDelegate>

// Shows a cell's text cut to what a cell can hold: laying out megabytes of text at every
// paint froze the window. The model keeps the whole text, for the search.
class JDelegueTexte : public QStyledItemDelegate
{
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // A character is at least a pixel wide: no screen shows more of them on a line.
    static constexpr int CaracteresMax = 8192;

    QString displayText(const QVariant& valeur, const QLocale& locale) const override;
};

#endif // JDELEGUETEXTE_H
