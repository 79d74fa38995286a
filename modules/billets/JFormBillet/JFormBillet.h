#ifndef JFORMBILLET_H
#define JFORMBILLET_H

#include <QList>
#include <QSharedPointer>
#include <QWidget>

class JBillet;
class JFormule;
class QDoubleSpinBox;
class QLabel;
class Ui_JFormBillet;

// The card of one ticket line: park and type, the three counts with unit prices and totals,
// and one formula card per formula.
class JFormBillet : public QWidget
{
    Q_OBJECT
public:
    // The line belongs to the order, which outlives the card.
    explicit JFormBillet(JBillet* billet, QWidget* parent = nullptr);
    ~JFormBillet() override;

    void setFormules(const QList<QSharedPointer<JFormule>>& formules);

private:
    static void _ligne(QLabel* libelle, QDoubleSpinBox* unitaire, QDoubleSpinBox* total, quint64 nombre,
                       double prix);

    Ui_JFormBillet* ui;
    JBillet* billet;
};

#endif // JFORMBILLET_H
