#include "JDateFilterProxyModel.h"

#include <QDateTime>

namespace {

// Seconds since 1970 of a local date and time, held in the unsigned 32 bits of the bases.
quint32 secondes(const QDate& date, const QTime& heure)
{
    const qint64 s = QDateTime(date, heure, Qt::LocalTime).toMSecsSinceEpoch() / 1000;
    if (s < 0)
        return 0;
    if (s > 0xFFFFFFFFLL)
        return 0xFFFFFFFFu;
    return quint32(s);
}

} // namespace

JDateFilterProxyModel::JDateFilterProxyModel(QObject* parent)
    : QSortFilterProxyModel(parent)
{
}

void JDateFilterProxyModel::setFilterDate(const QDate& debut, const QDate& fin)
{
    dateDebut = debut;
    debutTimestamp = secondes(debut, QTime(0, 0, 0, 0));
    dateFin = fin;
    finTimestamp = secondes(fin, QTime(23, 59, 59, 999));
    _refiltre();
}

void JDateFilterProxyModel::setFilterString(const QString& chaine)
{
    filtreListe.clear();
    filtreChaine = chaine;
    _refiltre();
}

void JDateFilterProxyModel::setFilterStringList(const QStringList& liste)
{
    filtreChaine.clear();
    filtreListe = liste;
    _refiltre();
}

void JDateFilterProxyModel::_refiltre()
{
    // The rows are mapped afresh in one pass. invalidateFilter() would remove (or insert) the
    // rows that change one run at a time, each run announced to the view: a period kept out of
    // a large base, its orders scattered among the others, made thousands of runs and froze
    // the window for seconds.
    invalidate();
}

bool JDateFilterProxyModel::filterAcceptsRow(int ligne, const QModelIndex& parent) const
{
    const QAbstractItemModel* source = sourceModel();
    if (!source)
        return true;

    if (colonneDate >= 0) {
        const QVariant valeur = source->index(ligne, colonneDate, parent).data(Qt::DisplayRole);
        if (dateEstQDate) {
            const QDate date = valeur.toDate();
            return dateDebut <= date && date <= dateFin;
        }
        bool ok = false;
        const uint stamp = valeur.toUInt(&ok);
        if (ok)
            return debutTimestamp <= stamp && stamp <= finTimestamp;
        // An empty or non-numeric stamp falls through to the text test.
    }

    if (colonneChaine < 0)
        return true;
    const QString texte = source->index(ligne, colonneChaine, parent).data(Qt::DisplayRole).toString();
    if (!filtreChaine.isEmpty())
        return texte == filtreChaine;
    if (filtreListe.isEmpty())
        return true;
    return filtreListe.contains(texte, Qt::CaseSensitive);
}
