#ifndef JSTANDARDITEMMODEL_H
#define JSTANDARDITEMMODEL_H

#include <QList>
#include <QModelIndex>
#include <QStandardItemModel>
#include <QStringList>

class JFichierServeur;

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
};

#endif // JSTANDARDITEMMODEL_H
