#ifndef JDIALOGCHOIXTVA_H
#define JDIALOGCHOIXTVA_H

#include <QDialog>

class Ui_JDialogChoixTva;

// Edits the normal and reduced VAT rates (percentages); reads them from the settings.
class JDialogChoixTva : public QDialog
{
    Q_OBJECT
public:
    JDialogChoixTva(const double& tvaReduite, const double& tvaNormale, QWidget* parent = nullptr);
    ~JDialogChoixTva() override;

    double tvaReduite() const;
    double tvaNormale() const;
    void _setTvaReduite(const double& taux);
    void _setTvaNormale(const double& taux);

    // The stored rates, or their defaults when none is stored. The reduced rate comes first.
    static void recupereTauxTva(double& tvaReduite, double& tvaNormale);

private:
    Ui_JDialogChoixTva* ui;
};

#endif // JDIALOGCHOIXTVA_H
