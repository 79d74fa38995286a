/*
 * A tree node that holds its column values, its children and a check mark. setCoche pushes a mark
 * down the subtree, and suitSesEnfants pulls a list's mark up from its children.
 */
#include "JItem.h"

JItem::JItem(int type, JItem* parent)
    : coche(Qt::Unchecked)
    , type(type)
    , parent(parent)
{
    setCoche(false);
}

JItem::~JItem()
{
    // Deletes the whole subtree, since each child deletes its own children in turn.
    qDeleteAll(enfants);
    enfants.clear();
    colonnes.clear();
}

void JItem::setCoche(bool etat)
{
    coche = etat ? Qt::Checked : Qt::Unchecked;
    for (JItem* enfant : qAsConst(enfants))
        enfant->setCoche(etat);
}

bool JItem::suitSesEnfants()
{
    int cochees = 0;
    for (const JItem* enfant : qAsConst(enfants))
        cochees += enfant->coche == Qt::Checked ? 1 : 0;
    // Example: 2 of 3 children checked gives PartiallyChecked, and a node without children gets
    // Unchecked.
    const int marque = cochees == 0 ? Qt::Unchecked : cochees == enfants.size() ? Qt::Checked : Qt::PartiallyChecked;
    const bool change = marque != coche;
    coche = marque;
    return change;
}

void JItem::setValeur(int colonne, const QVariant& valeur)
{
    if (colonne < 0)
        return;
    if (colonne < colonnes.size())
        colonnes[colonne] = valeur;
    else
        colonnes.append(valeur);
}

int JItem::ligne() const
{
    return parent ? parent->enfants.indexOf(const_cast<JItem*>(this)) : 0;
}
