/*
 * Builds the contact tree from CSV lists on the server. initialise walks the list names in order.
 * Each valid name is downloaded synchronously by a JFichierServeur into the local folder, and
 * _litFichier then parses the file and appends a list node that _ajouteContacts fills. The stop
 * flag ends the walk, and the model methods read the JItem nodes under m_racine.
 */
#include "JCsvItemModel.h"

#include "H_CsvDoc.h"
#include "JConfiguration.h"
#include "JFichierServeur.h"
#include "JItem.h"

#include <QPointer>

// The first list name seeds nomFichier, and is empty when there is none. The root node is owned
// here.
JCsvItemModel::JCsvItemModel(const QStringList& listes, QObject* parent)
    : JAbstractItemModel(listes.value(0), JConfiguration::dossierDonnees() + QStringLiteral("/csv/"),
                         JConfiguration::urlServeur() + QStringLiteral("/csv/"), parent)
    , m_listes(listes)
    , m_racine(new JItem(JItem::Racine, nullptr))
{
}

JCsvItemModel::~JCsvItemModel()
{
    delete m_racine;
}

void JCsvItemModel::initialise()
{
    // The download runs synchronously, so the model can be destroyed meanwhile. The guard then
    // returns at once, and the file object, a child of the model, goes with it.
    QPointer<JCsvItemModel> garde(this);
    JFichierServeur* fichier = new JFichierServeur(this);
    m_fichier = fichier;
    // A failed download is told by the downloader's own reason, not by the reading after it.
    connect(fichier, &JFichierServeur::onMessageErreur, this, &JAbstractItemModel::onMessageErreur);
    const int n = m_listes.size();
    for (int i = 0; i < n && !stop; ++i) {
        // Progress is the share of lists begun: with four lists, the second reports 1 * 100 / 4 =
        // 25. With none, the loop never divides.
        emit onProgressionParse(i * 100 / n);
        nomFichier = m_listes.at(i);
        if (!nomFichierValide(nomFichier)) {
            emit onMessageErreur(QStringLiteral("Nom de liste invalide : ") + nomFichier);
            continue;
        }
        fichier->initialise(nomFichier, dossierServeur, dossierLocal, 1);
        const bool telecharge = fichier->telechargeSynchrone();
        if (!garde)
            return;
        // A list is read only if its download succeeded and no stop arrived during it.
        if (telecharge && !stop)
            _litFichier();
    }
    emit onProgressionParse(100);
    delete fichier;
}

void JCsvItemModel::_litFichier()
{
    H_CsvDoc lecteur(dossierLocal + nomFichier);
    connect(&lecteur, &H_CsvDoc::onMessageErreur, this, &JAbstractItemModel::onMessageErreur);
    const QList<QStringList> lignes = lecteur.parse();

    JItem* liste = new JItem(JItem::Liste, m_racine);
    liste->setValeur(0, nomFichier);
    _ajouteContacts(liste, lignes);
    // A list without a single contact would only be an empty box to tick.
    if (liste->enfants.isEmpty()) {
        delete liste;
        return;
    }
    // The list goes in as the root's last row, so only that row is announced.
    const int ligne = m_racine->enfants.size();
    beginInsertRows(QModelIndex(), ligne, ligne);
    m_racine->enfants.append(liste);
    endInsertRows();
}

void JCsvItemModel::_ajouteContacts(JItem* liste, const QList<QStringList>& lignes)
{
    for (const QStringList& champs : lignes) {
        // The address is the first field after the name holding "@", else the last one.
        int position = champs.size() - 1;
        // Field 0, the name, is never taken as the address. For name, city, address, note,
        // position is 2 and infos is the city.
        for (int i = 1; i < champs.size(); ++i) {
            if (champs.at(i).contains(QLatin1Char('@'))) {
                position = i;
                break;
            }
        }
        // An empty row gives position -1, and value() then yields an empty string.
        const QString adresse = champs.value(position).trimmed();
        if (position < 1 || !adresse.contains(QLatin1Char('@')))
            continue; // a header line, or a row without an address
        QString infos;
        for (int i = 1; i < position; ++i)
            infos += champs.at(i).trimmed();
        JItem* contact = new JItem(JItem::Contact, liste);
        contact->setValeur(0, champs.first().trimmed());
        contact->setValeur(1, adresse);
        contact->setValeur(2, infos);
        liste->enfants.append(contact);
    }
}

void JCsvItemModel::stoppeTelechargement()
{
    // The base raises stop and drops its downloader; arreter halts initialise's download.
    // m_fichier is null when no initialise is running.
    JAbstractItemModel::stoppeTelechargement();
    if (m_fichier)
        m_fichier->arreter();
}

JItem* JCsvItemModel::_item(const QModelIndex& index) const
{
    // An invalid index stands for the root, so top-level queries reach the list nodes.
    return index.isValid() ? static_cast<JItem*>(index.internalPointer()) : m_racine;
}

QModelIndex JCsvItemModel::index(int row, int column, const QModelIndex& parent) const
{
    if (!hasIndex(row, column, parent))
        return QModelIndex();
    return createIndex(row, column, _item(parent)->enfants.at(row));
}

QModelIndex JCsvItemModel::parent(const QModelIndex& index) const
{
    if (!index.isValid())
        return QModelIndex();
    JItem* parent = _item(index)->parent;
    // List nodes get an invalid parent. A contact's parent index carries its list's row, as
    // ligne() gives it.
    if (!parent || parent == m_racine)
        return QModelIndex();
    return createIndex(parent->ligne(), 0, parent);
}

int JCsvItemModel::rowCount(const QModelIndex& parent) const
{
    return _item(parent)->enfants.size();
}

int JCsvItemModel::columnCount(const QModelIndex&) const
{
    return 3;
}

QVariant JCsvItemModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return QVariant();
    const JItem* item = _item(index);
    if (role == Qt::DisplayRole)
        return item->colonnes.value(index.column());
    // Only column 0 carries the node's check state.
    if (role == Qt::CheckStateRole && index.column() == 0)
        return item->coche;
    return QVariant();
}

QVariant JCsvItemModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    static const QStringList titres{QStringLiteral("Nom"), QStringLiteral("Email"), QStringLiteral("Infos")};
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < titres.size())
        return titres.at(section);
    return QVariant();
}
