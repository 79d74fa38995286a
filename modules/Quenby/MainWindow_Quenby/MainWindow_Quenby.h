#ifndef MAINWINDOW_QUENBY_H
#define MAINWINDOW_QUENBY_H

#include "JMainWindowBde.h"

#include <QPoint>
#include <QSet>
#include <QStringList>

#ifdef QUENBY_LIBRARY
#define QUENBY_EXPORT Q_DECL_EXPORT
#else
#define QUENBY_EXPORT Q_DECL_IMPORT
#endif

class JDateFilterProxyModel;
class JQuenby;
class JXmlItemModel;
class QDate;

namespace Ui {
class MainWindow_Quenby;
}

// Monthly invoicing of the works councils: the councils on the left, the tickets sold to
// them on the right; the period chosen keeps the councils that bought in it, and each one
// gets its invoice as a PDF file in the data folder's facture/.
class QUENBY_EXPORT MainWindow_Quenby : public JMainWindowBde
{
    Q_OBJECT
public:
    explicit MainWindow_Quenby(QWidget* parent = nullptr);
    ~MainWindow_Quenby() override;

private slots:
    void _initialise();
    void _tableCeContextMenuRequested(QPoint pos);
    void _fabriqueFactureSelectedCe();
    void _fabriqueFactureCommissionSelectedCe();

public slots:
    void changeTva();
    double changeCommission();
    void filtreDates();
    void filtreCe();
    void fabriqueFacture();
    void fabriqueFacture(const int& row, const double& commission = 0);

private:
    // What became of one invoice: its number and outcome ("écrite", "non faite", ...), the
    // status's message, and for an invoice not made its line in the series' report.
    struct Issue
    {
        QString numero;
        QString etat;
        QString message;
        QString echec;
    };

    // The text of a column of the council shown at that row of the council table.
    QString _celluleCe(int row, int colonne) const;
    // The council's address as the envelope window shows it.
    QString _adresseCe(int row) const;
    // Gives the invoice its parts and the council's orders, behind a wait dialog.
    void _prepareFacture(JQuenby& facture, int row, const QString& numero, const QDate& aujourdhui);
    void _ajouteCommandes(JQuenby& facture, const QString& cle);
    // Writes the accepted invoice, once the user let it replace an existing one.
    void _enregistreFacture(JQuenby& facture, const QString& numero, const QString& cle);
    // Tells in the status what became of an invoice: its message alone, or, in a series, the
    // summaries of the series so far. A failure shows in red until the next outcome.
    void _noteFacture(const Issue& issue);
    // A series that left invoices undone ends with the report of every invoice.
    void _bilanSerie();

    Ui::MainWindow_Quenby* ui;
    JXmlItemModel* modeleBillets;
    JDateFilterProxyModel* proxyBillets;
    // While "Créer les factures" runs: the files the user let it replace, once each.
    bool enSerie = false;
    QSet<QString> remplacementsAccordes;
    // What became of each invoice of the series so far, or of the one just made.
    QList<Issue> issuesSerie;
};

#endif // MAINWINDOW_QUENBY_H
