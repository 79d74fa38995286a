/*
 * A dialog that edits the two VAT rates. The constructor loads both spin boxes, and the getters
 * read them back after the user's edits. recupereTauxTva instead reads the stored settings and
 * uses no dialog.
 */
#include "JDialogChoixTva.h"
#include "ui_JDialogChoixTva.h"

#include "JReglage.h"

JDialogChoixTva::JDialogChoixTva(const double& tvaReduite, const double& tvaNormale, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , ui(new Ui_JDialogChoixTva)
{
    ui->setupUi(this);
    // The spin boxes exist only once setupUi has run.
    _setTvaReduite(tvaReduite);
    _setTvaNormale(tvaNormale);
}

JDialogChoixTva::~JDialogChoixTva()
{
    delete ui;
}

double JDialogChoixTva::tvaReduite() const
{
    return ui->tauxDeTVARDuitDoubleSpinBox->value();
}

double JDialogChoixTva::tvaNormale() const
{
    return ui->tauxDeTVANormalDoubleSpinBox->value();
}

void JDialogChoixTva::_setTvaReduite(const double& taux)
{
    ui->tauxDeTVARDuitDoubleSpinBox->setValue(taux);
}

void JDialogChoixTva::_setTvaNormale(const double& taux)
{
    ui->tauxDeTVANormalDoubleSpinBox->setValue(taux);
}

void JDialogChoixTva::recupereTauxTva(double& tvaReduite, double& tvaNormale)
{
    // Both out parameters are overwritten from JReglage; their incoming values are ignored.
    tvaNormale = JReglage::TvaNormale.lire();
    tvaReduite = JReglage::TvaReduite.lire();
}
