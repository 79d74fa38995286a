#ifndef JMAINWINDOWBDE_H
#define JMAINWINDOWBDE_H

#include "MainWindowModule.h"

#include <QModelIndex>

class JDateFilterProxyModel;
class JXmlItemModel;
class QLabel;
class QProgressBar;
class QTableView;

// Module window showing one server base: owns its model and filter proxy, a
// table, a status label and a progress bar, which the derived window places.
// The base is downloaded and read 100 ms after construction.
class JMainWindowBde : public MainWindowModule
{
    Q_OBJECT
public:
    explicit JMainWindowBde(const QString& nomBase, QWidget* parent = nullptr);
    ~JMainWindowBde() override;

signals:
    void onProgressionParse(int valeur);
    void onMessage(QString texte);
    void onMessageErreur(QString texte);
    void onTrouve(QModelIndex index);
    void onInitialiseFinish();

protected slots:
    void _initialise();
    void _progressionParse(int valeur);
    void _message(const QString& texte);
    void _messageErreur(const QString& texte);

public slots:
    void rechercheModel(const QString& colonne, const QString& texte);
    void trouve(const QModelIndex& index);

protected:
    // Downloads (or reuses) and reads a base, and ends with a true status: the number of
    // rows read, or the last error when there was one.
    void chargeBase(JXmlItemModel* base);
    // Columns as wide as their header and rows sampled over the whole table, at most
    // LargeurMaxColonne pixels; a wide table is sized over a few event-loop turns.
    static void ajusteColonnes(QTableView* table);
    // The house look of a table of records: read-only, whole rows selected one at a time,
    // sortable, dotted grid, the last column stretched, no row numbers, long texts cut.
    static void preparerTable(QTableView* table);

    static constexpr int LignesEchantillon = 100;
    static constexpr int LargeurMaxColonne = 300;

    JXmlItemModel* modele;
    JDateFilterProxyModel* proxy;
    QLabel* labelMessage;
    QProgressBar* barreProgression;
    QTableView* tableView;
};

#endif // JMAINWINDOWBDE_H
