#ifndef JDIALOGDATE_H
#define JDIALOGDATE_H

#include <QDate>
#include <QDialog>

class Ui_JDialogDate;

// Modal choice of one date or of a period on two calendars. OK is offered only
// once a day has been clicked; in period mode the start never passes the end.
class JDialogDate : public QDialog
{
    Q_OBJECT
public:
    JDialogDate(const QDate& debut, const QDate& fin, QWidget* parent = nullptr);
    ~JDialogDate() override;

    // Period mode: the end calendar and its date are shown.
    void setDoubleDate(bool doubleDate);
    QDate getDateDebut() const;
    QDate getDateFin() const;

public slots:
    void changeDateDebut(const QDate& date);
    void changeDateFin(const QDate& date);

private:
    void _proposeOk();

    Ui_JDialogDate* ui;
    bool doubleDate = false;
};

#endif // JDIALOGDATE_H
