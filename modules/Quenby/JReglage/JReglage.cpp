/*
 * Reads and writes the module's stored percentages through QSettings, each call opening its own
 * store under the setting's organisation and application; the three constants say where each
 * percentage is kept and what it reads as while unset.
 */
#include "JReglage.h"

#include "JCalculFacture.h"

#include <QSettings>

// Values in percent, matching the defaults the dialogs start from.
const JReglage JReglage::TvaNormale = {"tva", "Quenby", "normal", 19.6};
const JReglage JReglage::TvaReduite = {"tva", "Quenby", "reduite", 7};
const JReglage JReglage::Commission = {"commission", "Quenby", "pourcentage", 0};

double JReglage::lire() const
{
    const QSettings reglages(QString::fromLatin1(organisation), QString::fromLatin1(application));
    bool nombre = false;
    const double valeur = reglages.value(QString::fromLatin1(cle), defaut).toDouble(&nombre);
    // An edited file may hold anything: only what the dialogs allow is taken.
    return nombre && JCalculFacture::pourcentageValide(valeur) ? valeur : defaut;
}

void JReglage::ecrire(double valeur) const
{
    QSettings reglages(QString::fromLatin1(organisation), QString::fromLatin1(application));
    reglages.setValue(QString::fromLatin1(cle), valeur);
}
