/*
 * Builds PHP serialize() strings piece by piece: scalars are formatted directly, and a Tableau
 * accumulates its key/value pairs and counts them, so that texte() can write the "a:<count>:{...}"
 * header.
 */
#include "EcriturePhp.h"

#include <QLocale>

namespace EcriturePhp {

QByteArray texte(const QString& texte)
{
    const QByteArray u = texte.toUtf8();
    // For example, "é" gives s:2:"é"; because its UTF-8 form has two bytes.
    return "s:" + QByteArray::number(u.size()) + ":\"" + u + "\";";
}

QByteArray entier(qint64 n)
{
    return "i:" + QByteArray::number(n) + ';';
}

QByteArray reel(double d)
{
    return "d:" + QString::number(d, 'g', QLocale::FloatingPointShortest).toLatin1() + ';';
}

Tableau& Tableau::ajoute(const QString& cle, const QByteArray& valeur)
{
    m_corps += EcriturePhp::texte(cle) + valeur;
    ++m_taille;
    return *this;
}

Tableau& Tableau::ajoute(qint64 cle, const QByteArray& valeur)
{
    m_corps += entier(cle) + valeur;
    ++m_taille;
    return *this;
}

QByteArray Tableau::texte() const
{
    return "a:" + QByteArray::number(m_taille) + ":{" + m_corps + '}';
}

} // namespace EcriturePhp
