/*
 * A dialog that edits one commission percentage. The constructor puts the given value in the spin
 * box. commission() reads the spin box, so the caller reads it after exec() to get the edited
 * value.
 */
#include "JDialogChoixCommission.h"
#include "ui_JDialogChoixCommission.h"

JDialogChoixCommission::JDialogChoixCommission(const double& commission, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , ui(new Ui_JDialogChoixCommission)
{
    ui->setupUi(this);
    // setupUi must run first, since it creates the spin box written here.
    _setCommission(commission);
}

JDialogChoixCommission::~JDialogChoixCommission()
{
    delete ui;
}

double JDialogChoixCommission::commission() const
{
    return ui->commissionDoubleSpinBox->value();
}

void JDialogChoixCommission::_setCommission(const double& commission)
{
    ui->commissionDoubleSpinBox->setValue(commission);
}
