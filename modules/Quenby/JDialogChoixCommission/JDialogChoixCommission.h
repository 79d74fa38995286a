#ifndef JDIALOGCHOIXCOMMISSION_H
#define JDIALOGCHOIXCOMMISSION_H

#include <QDialog>

class Ui_JDialogChoixCommission;

// Edits the commission percentage granted to a works council.
class JDialogChoixCommission : public QDialog
{
    Q_OBJECT
public:
    JDialogChoixCommission(const double& commission, QWidget* parent = nullptr);
    ~JDialogChoixCommission() override;

    double commission() const;
    void _setCommission(const double& commission);

private:
    Ui_JDialogChoixCommission* ui;
};

#endif // JDIALOGCHOIXCOMMISSION_H
