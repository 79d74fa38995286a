#ifndef DIALOGUTILISATEUR_H
#define DIALOGUTILISATEUR_H

#include <QDialog>

namespace Ui {
class DialogUtilisateur;
}

// Asks the administrator's name and password at log-in. What was typed stays between
// runs of the dialog.
class DialogUtilisateur : public QDialog
{
    Q_OBJECT
public:
    explicit DialogUtilisateur(QWidget* parent = nullptr);
    ~DialogUtilisateur() override;

    QString nom() const;
    QString motDePasse() const;

private:
    Ui::DialogUtilisateur* ui;
};

#endif // DIALOGUTILISATEUR_H
