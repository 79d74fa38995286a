#ifndef JDATEFILTERPROXYMODEL_H
#define JDATEFILTERPROXYMODEL_H

#include <QDate>
#include <QSortFilterProxyModel>
#include <QStringList>

// Sorting proxy of the module tables. A row is kept when its date column
// (a QDate or a time stamp in seconds) lies in the period; when no date
// column is set, or its cell holds no number, the text column decides.
class JDateFilterProxyModel : public QSortFilterProxyModel
{
    Q_OBJECT
public:
    explicit JDateFilterProxyModel(QObject* parent = nullptr);

    void setFilterDate(const QDate& debut, const QDate& fin);
    void setFilterString(const QString& chaine);
    void setFilterStringList(const QStringList& liste);

    // Read by the owners as the starting dates of their date dialog.
    QDate dateDebut;
    QDate dateFin;

private:
    // Until a period is set, a time-stamp column keeps every row.
    quint32 debutTimestamp = 0;
    quint32 finTimestamp = 0xFFFFFFFFu;

public:
    // Set directly by the owner, then applied by the next setter.
    int colonneDate = -1;
    bool dateEstQDate = false;

private:
    QString filtreChaine;
    QStringList filtreListe;

public:
    int colonneChaine = -1;

protected:
    bool filterAcceptsRow(int ligne, const QModelIndex& parent) const override;

private:
    void _refiltre();
};

#endif // JDATEFILTERPROXYMODEL_H
