#ifndef JCADDIE_H
#define JCADDIE_H

#include "JBillet.h"
#include "PhpTableau.h"

#include <QDate>
#include <QVariant>
#include <QList>
#include <QSharedPointer>
#include <QString>

// One order, decoded from the PHP-serialized text of a ticket base row. Copied by value:
// copies share their ticket lines. The creator fills in idCommande, dateCreation and prix.
class JCaddie
{
public:
    explicit JCaddie(const QString& serialise = QString());

    // The price and every line usable (JFormule's rule).
    bool valide() const;

    // A whole-number cell of a ticket base (a price in cents, a Unix time), read on 64 bits:
    // Qt 5's toUInt() on a text reports success with the value wrapped to 32 bits.
    static qint64 entier(const QVariant& cellule, bool* ok = nullptr);

    QString idCommande;
    QDate dateCreation;
    QList<QSharedPointer<JBillet>> billets;
    double prix = 0.0;

private:
    void _ajouteBillet(const QString& parc, const PhpTableau& entreeParc);
    void _ajouteTypeBillet(const PhpTableau& entreeType, JBillet* billet);
    void _ajouteVieuxBillet(const PhpTableau& panier);
};

#endif // JCADDIE_H
