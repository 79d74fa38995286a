#include "JReglage.h"

#include <QSettings>

const JReglage JReglage::TvaNormale = {"tva", "Quenby", "normal", 19.6};
const JReglage JReglage::TvaReduite = {"tva", "Quenby", "reduite", 7};
const JReglage JReglage::Commission = {"commission", "Quenby", "pourcentage", 0};

double JReglage::lire() const
{
    const QSettings reglages(QString::fromLatin1(organisation), QString::fromLatin1(application));
    return reglages.value(QString::fromLatin1(cle), defaut).toDouble();
}

void JReglage::ecrire(double valeur) const
{
    QSettings reglages(QString::fromLatin1(organisation), QString::fromLatin1(application));
    reglages.setValue(QString::fromLatin1(cle), valeur);
}
