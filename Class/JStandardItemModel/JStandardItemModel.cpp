/*
 * Table model whose rows come from one server file, fetched synchronously and reused for a day,
 * with a search that collects the matching cells of one column and steps through them. recherche
 * fills resultats and resets the cursor, and rechercheSuivant emits each hit through onTrouve and
 * wraps around. Any change of rows, in this model or in the proxy given to rechercheDans, clears
 * that state, so the next search looks afresh.
 */
#include "JStandardItemModel.h"

#include "JFichierServeur.h"

#include <QAbstractProxyModel>

#include <algorithm>

JStandardItemModel::JStandardItemModel(const QString& fichier, const QString& dossierLocal,
                                       const QString& urlServeur, QObject* parent)
    : QStandardItemModel(parent)
    , fichierServeur(new JFichierServeur(this))
{
    // A validity of 1 means a copy is reused only on the calendar day it was written.
    fichierServeur->initialise(fichier, urlServeur, dossierLocal, 1);
    connect(fichierServeur, &JFichierServeur::onMessageErreur, this, &JStandardItemModel::onMessageErreur);
    connect(fichierServeur, &JFichierServeur::onProgressionTelechargement, this,
            &JStandardItemModel::onProgressionTelechargement);
    // The hits of a search are items of the rows as they were: once rows come or go,
    // the same search asked again must look afresh (and never touch a removed item).
    connect(this, &QAbstractItemModel::rowsInserted, this, &JStandardItemModel::_oublieRecherche);
    connect(this, &QAbstractItemModel::rowsRemoved, this, &JStandardItemModel::_oublieRecherche);
    connect(this, &QAbstractItemModel::modelReset, this, &JStandardItemModel::_oublieRecherche);
}

void JStandardItemModel::_oublieRecherche()
{
    curseur = 0;
    rechercheTexte = QString();
    rechercheColonne = QString();
    resultats.clear();
}

qint64 JStandardItemModel::recherche(const int& colonne, const QString& texte)
{
    curseur = 0;
    rechercheTexte = texte;
    resultats.clear();
    if (colonne >= 0 && colonne < columnCount())
        resultats = findItems(texte, Qt::MatchContains | Qt::MatchCaseSensitive, colonne);
    if (vueRecherche) {
        const QAbstractProxyModel* vue = vueRecherche;
        resultats.erase(std::remove_if(resultats.begin(), resultats.end(),
                                       [vue](const QStandardItem* item) {
                                           // Drops the cells of rows the proxy filters out, since
                                           // mapFromSource gives an invalid index for them.
                                           return !vue->mapFromSource(item->index()).isValid();
                                       }),
                        resultats.end());
    }
    if (!resultats.isEmpty())
        rechercheSuivant();
    return resultats.size();
}

qint64 JStandardItemModel::recherche(const QString& colonne, const QString& texte)
{
    // When the last search is asked again, there is no new findItems, only the next hit.
    // _oublieRecherche empties rechercheColonne, so after a change of rows this test fails and the
    // search runs again.
    if (colonne == rechercheColonne && texte == rechercheTexte) {
        rechercheSuivant();
        return resultats.size();
    }
    rechercheColonne = colonne;
    return recherche(int(headerLabels.indexOf(colonne)), texte);
}

QModelIndex JStandardItemModel::rechercheSuivant()
{
    if (resultats.isEmpty())
        return QModelIndex();
    if (curseur >= resultats.size())
        curseur = 0;
    // With three hits, successive calls show hits 0, 1 and 2, then 0 again.
    const QModelIndex index = resultats.at(curseur)->index();
    emit onTrouve(index);
    ++curseur;
    if (curseur >= resultats.size())
        curseur = 0;
    return index;
}

void JStandardItemModel::rechercheDans(const QAbstractProxyModel* vue)
{
    // Removes every connection from the former view to this object, including the lambda below,
    // since its context is this.
    if (vueRecherche)
        disconnect(vueRecherche, nullptr, this, nullptr);
    vueRecherche = vue;
    _oublieRecherche();
    if (!vue)
        return;
    // A filter that hides or shows rows changes the hits; a new sort order does not. A filter
    // may also map the rows afresh, as a layout change that is not a sort.
    connect(vue, &QAbstractItemModel::rowsInserted, this, &JStandardItemModel::_oublieRecherche);
    connect(vue, &QAbstractItemModel::rowsRemoved, this, &JStandardItemModel::_oublieRecherche);
    connect(vue, &QAbstractItemModel::modelReset, this, &JStandardItemModel::_oublieRecherche);
    connect(vue, &QAbstractItemModel::layoutChanged, this,
            [this](const QList<QPersistentModelIndex>&, QAbstractItemModel::LayoutChangeHint sorte) {
                // A vertical sort only reorders the same rows, so the hits still hold.
                if (sorte != QAbstractItemModel::VerticalSortHint)
                    _oublieRecherche();
            });
}

bool JStandardItemModel::_telecharge()
{
    return fichierServeur->telechargeSynchrone();
}

void JStandardItemModel::_ajouteHeaderHorizontalHeader(const QStringList& labels)
{
    // Kept so that recherche can look up a column by its header name.
    headerLabels = labels;
    setHorizontalHeaderLabels(labels);
}
