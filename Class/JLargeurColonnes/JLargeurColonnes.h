#ifndef JLARGEURCOLONNES_H
#define JLARGEURCOLONNES_H

#include <QObject>
#include <QPointer>
#include <QVector>

class QAbstractItemModel;
class QTableView;

// Sizes a table's columns to their header and to a sample of their cells taken over the whole
// table, up to a width limit; the user still resizes them. A slice of columns is measured per
// event-loop turn, so that a table of thousands of columns leaves its window responsive.
class JLargeurColonnes : public QObject
{
    Q_OBJECT
public:
    // Starts sizing the table's columns (a sizing already under way on it gives way); a table
    // of few cells is sized before this returns. The work is a child of the table.
    static void ajuste(QTableView* table, int lignesEchantillon, int largeurMax);
    // True while the table's columns are being sized.
    static bool enCours(const QTableView* table);
    // The rows measured out of `total`: every one when they are `taille` or fewer; else the
    // first ones, the last ones and rows evenly spaced between, `taille` in all, increasing.
    static QVector<int> echantillon(int total, int taille);

    // Cells measured per event-loop turn.
    static constexpr int CellulesParTour = 4000;
    // About the most cells measured in all: a table of many columns samples fewer rows ...
    static constexpr int CellulesMax = 100000;
    // ... but never fewer than these.
    static constexpr int LignesMin = 12;

private:
    JLargeurColonnes(QTableView* table, int lignesEchantillon, int largeurMax);
    // Sizes the next slice of columns; false once there is none left.
    bool _tranche();
    void _suite();

    QTableView* m_table; // the parent
    QPointer<QAbstractItemModel> m_modele;
    int m_lignesEchantillon;
    int m_largeurMax;
    int m_colonne = 0;
    bool m_fini = false;
};

#endif // JLARGEURCOLONNES_H
