#ifndef JFORMFORMULE_H
#define JFORMFORMULE_H

#include <QWidget>

class JFormule;
class Ui_JFormFormule;

// The card of one formula of a ticket: its name, count and unit price, and its total.
class JFormFormule : public QWidget
{
    Q_OBJECT
public:
    // The formula belongs to the order, which outlives the card.
    explicit JFormFormule(JFormule* formule, QWidget* parent = nullptr);
    ~JFormFormule() override;

private:
    Ui_JFormFormule* ui;
    JFormule* formule;
};

#endif // JFORMFORMULE_H
