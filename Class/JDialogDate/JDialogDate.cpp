/*
 * Keeps two calendars and their date edits in step. A click copies the day to that calendar's edit
 * and clamps the other calendar, and every click shows OK.
 */
#include "JDialogDate.h"
#include "ui_JDialogDate.h"

JDialogDate::JDialogDate(const QDate& debut, const QDate& fin, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , ui(new Ui_JDialogDate)
{
    ui->setupUi(this);
    // The dialog starts in single-date mode; the caller switches to a period with
    // setDoubleDate(true).
    setDoubleDate(false);

    // The calendars bring dates outside their range to the nearest bound.
    ui->calendarWidget_Debut->setSelectedDate(debut);
    ui->calendarWidget_Fin->setSelectedDate(fin);

    connect(ui->calendarWidget_Debut, &QCalendarWidget::clicked, this, &JDialogDate::changeDateDebut);
    connect(ui->calendarWidget_Fin, &QCalendarWidget::clicked, this, &JDialogDate::changeDateFin);

    // The edits are filled after the selection so they show the clamped dates the calendars
    // actually kept.
    ui->dateEdit_Debut->setDate(ui->calendarWidget_Debut->selectedDate());
    ui->dateEdit_Fin->setDate(ui->calendarWidget_Fin->selectedDate());
}

JDialogDate::~JDialogDate()
{
    delete ui;
}

void JDialogDate::setDoubleDate(bool valeur)
{
    doubleDate = valeur;
    ui->calendarWidget_Fin->setVisible(valeur);
    ui->dateEdit_Fin->setVisible(valeur);
}

QDate JDialogDate::getDateDebut() const
{
    return ui->calendarWidget_Debut->selectedDate();
}

QDate JDialogDate::getDateFin() const
{
    return ui->calendarWidget_Fin->selectedDate();
}

void JDialogDate::changeDateDebut(const QDate& date)
{
    ui->dateEdit_Debut->setDate(date);
    if (doubleDate) {
        // Raising the minimum moves an earlier end date up to it, so the end edit is read again.
        ui->calendarWidget_Fin->setMinimumDate(date);
        ui->dateEdit_Fin->setDate(ui->calendarWidget_Fin->selectedDate());
    }
    _proposeOk();
}

void JDialogDate::changeDateFin(const QDate& date)
{
    ui->dateEdit_Fin->setDate(date);
    // The start is clamped even in single-date mode, although the end calendar is hidden then.
    ui->calendarWidget_Debut->setMaximumDate(date);
    ui->dateEdit_Debut->setDate(ui->calendarWidget_Debut->selectedDate());
    _proposeOk();
}

void JDialogDate::_proposeOk()
{
    // Setting the same buttons again on later clicks changes nothing.
    ui->buttonBox->setStandardButtons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
}
