#ifndef ECRITUREPHP_H
#define ECRITUREPHP_H

#include <QByteArray>
#include <QString>

// PHP's serialize() for the values the shop's orders hold, to write orders the way the shop
// does: for the demo data and for the tests.
namespace EcriturePhp {

QByteArray texte(const QString& texte); // its length counted in UTF-8 bytes, as PHP does
QByteArray entier(qint64 n);
QByteArray reel(double d); // the shortest form that reads back the same: "12", "9.9"

// An array, its entries in the order they are added.
class Tableau
{
public:
    Tableau& ajoute(const QString& cle, const QByteArray& valeur);
    Tableau& ajoute(qint64 cle, const QByteArray& valeur);
    QByteArray texte() const;
    bool vide() const { return m_taille == 0; }

private:
    QByteArray m_corps;
    int m_taille = 0;
};

} // namespace EcriturePhp

#endif // ECRITUREPHP_H
