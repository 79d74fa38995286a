#ifndef JCSVITEMMODEL_H
#define JCSVITEMMODEL_H

#include "JAbstractItemModel.h"

#include <QList>
#include <QPointer>
#include <QStringList>

class JFichierServeur;
class JItem;

// The contact tree: one node per contact list fetched from the server's "/csv/"
// folder, one child per contact, columns "Nom", "Email", "Infos", a mark on every node.
class JCsvItemModel : public JAbstractItemModel
{
    Q_OBJECT
public:
    explicit JCsvItemModel(const QStringList& listes, QObject* parent = nullptr);
    ~JCsvItemModel() override;

    // Fetches (or reuses for the day) and reads every list; returns when all are in the tree.
    void initialise();

    JItem* racine() const { return m_racine; }

    // The list under way stops, and no other is fetched.
    void stoppeTelechargement() override;

    QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex& index) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

private:
    JItem* _item(const QModelIndex& index) const;
    void _litFichier();
    static void _ajouteContacts(JItem* liste, const QList<QStringList>& lignes);

    QStringList m_listes;
    JItem* m_racine;
    QPointer<JFichierServeur> m_fichier; // while initialise() runs
};

#endif // JCSVITEMMODEL_H
