#ifndef JSTANDARDITEMMODEL_H
#define JSTANDARDITEMMODEL_H

#include <QList>
#include <QModelIndex>
#include <QPointer>
#include <QStandardItemModel>
#include <QStringList>

class JFichierServeur;
class QAbstractProxyModel;

// Table model tied to one server file, with a column search that steps
// through its hits one call after the other.
class JStandardItemModel : public QStandardItemModel
{
    Q_OBJECT
public:
    JStandardItemModel(const QString& fichier, const QString& dossierLocal, const QString& urlServeur,
                       QObject* parent = nullptr);

    // Number of cells of the column containing the text (case-sensitive); shows the first.
    qint64 recherche(const int& colonne, const QString& texte);
    // Same by header name; the same search asked again steps to its next hit.
    qint64 recherche(const QString& colonne, const QString& texte);
    // Emits and returns the next hit of the last search (wrapping), or an invalid index.
    QModelIndex rechercheSuivant();
    // From now on a search finds only the rows that `vue` (a proxy over this model) shows,
    // and starts afresh when the rows it shows change.
    void rechercheDans(const QAbstractProxyModel* vue);

signals:
    void onProgressionTelechargement(qlonglong recu, qlonglong total);
    void onMessageErreur(QString message);
    void onTrouve(QModelIndex index);

private slots:
    void _oublieRecherche();

protected:
    bool _telecharge();
    void _ajouteHeaderHorizontalHeader(const QStringList& labels);

    QStringList headerLabels;
    int curseur = 0;
    QString rechercheTexte;
    QString rechercheColonne;
    QList<QStandardItem*> resultats;
    JFichierServeur* fichierServeur;

private:
    QPointer<const QAbstractProxyModel> vueRecherche;
};

#endif // JSTANDARDITEMMODEL_H
