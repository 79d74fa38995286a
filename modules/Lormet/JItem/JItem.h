#ifndef JITEM_H
#define JITEM_H

#include <QList>
#include <QVariant>

// One node of the contact tree: the root, a contact list or a contact. A node owns
// its children; marks hold Qt::CheckState values (1, partly checked, only on lists).
class JItem
{
public:
    enum Type { Racine = 0, Liste = 1, Contact = 2 };

    JItem(int type, JItem* parent);
    ~JItem();

    // Checks or unchecks the node and everything below it.
    void setCoche(bool coche);
    // Gives a list the mark of its contacts: checked when all are, unchecked when none
    // is, partly checked otherwise. True when the mark changed.
    bool suitSesEnfants();
    // Replaces a column's value, or adds it when the node has no such column yet.
    void setValeur(int colonne, const QVariant& valeur);
    // Place of the node among its parent's children (0 for the root).
    int ligne() const;

    int coche;
    int type;
    JItem* parent;
    QList<QVariant> colonnes;
    QList<JItem*> enfants;

private:
    Q_DISABLE_COPY(JItem)
};

#endif // JITEM_H
