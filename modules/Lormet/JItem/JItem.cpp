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
