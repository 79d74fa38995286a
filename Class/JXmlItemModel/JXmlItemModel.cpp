#include "JXmlItemModel.h"

#include "JConfiguration.h"
#include "JFichierServeur.h"

#include <QCoreApplication>
#include <QFile>
#include <QSignalBlocker>

#include <algorithm>

JXmlItemModel::JXmlItemModel(const QString& nom, QObject* parent)
    : JStandardItemModel(nom + QStringLiteral(".xml"), JConfiguration::dossierDonnees() + QStringLiteral("/bde/"),
                         JConfiguration::urlServeur() + QStringLiteral("/bde/"), parent)
    , nomBase(nom)
{
}

JXmlItemModel::~JXmlItemModel()
{
    stoppeOperation();
    if (xmlDoc)
        xmlDoc->deleteLater();
}

void JXmlItemModel::initialise()
{
    // A failed download has said why, and that stays the last word: there is no copy to
    // read after it. One stopped by a close says that the operation was stopped, like a
    // stopped reading.
    if (!_telecharge()) {
        if (stop)
            _signaleArret();
        return;
    }
    _parseXml();
}

void JXmlItemModel::stoppeOperation()
{
    if (xmlDoc)
        xmlDoc->stoppeOperation();
    stop = true;
    fichierServeur->arreter();
}

namespace {

// Rows built between two pumps of the event loop.
const int LignesParPompe = 20;

// The records of a base as they are read, made into cells at once: the whole tree of the
// file is never kept.
struct Enregistrements
{
    H_XmlDoc::elementXml premier;     // the first child of the root, which heads the columns
    QVector<int> tailles;             // per child of the root: its number of cells, -1 if not a record
    QVector<QStandardItem*> cellules; // the cells of the records, one after the other

    void ajoute(const H_XmlDoc::elementXml& enfant)
    {
        if (tailles.isEmpty())
            premier = enfant;
        if (enfant.balise != QLatin1String("donnee")) {
            tailles << -1;
            return;
        }
        tailles << enfant.enfants.size();
        for (const H_XmlDoc::elementXml& cellule : enfant.enfants)
            cellules << new QStandardItem(cellule.texte);
    }
};

} // namespace

void JXmlItemModel::_parseXml()
{
    if (stop) {
        _signaleArret();
        return;
    }
    const QString fichier = nomBase + QStringLiteral(".xml");
    const QString chemin = fichierServeur->cheminLocal();
    if (!QFile::exists(chemin)) {
        emit onMessageErreur(QStringLiteral("Problème de lecture: le fichier ") + fichier
                             + QStringLiteral(" n'existe pas."));
        return;
    }

    if (xmlDoc)
        xmlDoc->deleteLater();
    xmlDoc = new H_XmlDoc(chemin, this);
    // The existence was checked above, so the reader only speaks when it cannot read the
    // copy to its end: say why, and drop that copy so that the next opening downloads it.
    bool illisible = false;
    connect(xmlDoc, &H_XmlDoc::onMessageErreur, this, [this, &illisible](const QString& message) {
        illisible = true;
        emit onMessageErreur(message);
    });
    Enregistrements lus;
    xmlDoc->lire([&lus](H_XmlDoc::elementXml& enfant) { lus.ajoute(enfant); });
    xmlDoc->disconnect(this);
    if (illisible && !QFile::remove(chemin) && QFile::exists(chemin))
        emit onMessageErreur(QStringLiteral("Impossible de supprimer le fichier ") + fichier);

    // A closed window wants nothing more; a closed reading dialog keeps what was read.
    if (stop) {
        qDeleteAll(lus.cellules);
        _signaleArret();
        return;
    }
    const bool lectureArretee = xmlDoc->estArrete();
    const bool sansEnregistrement =
        std::all_of(lus.tailles.cbegin(), lus.tailles.cend(), [](int taille) { return taille < 0; });
    if (sansEnregistrement && !lectureArretee && !illisible) {
        // Not a base (a maintenance page, an empty answer): not kept as the day's copy, so
        // that the next opening asks the server again.
        QFile::remove(chemin);
        emit onMessageErreur(lus.tailles.isEmpty()
                                 ? QStringLiteral("Le fichier ") + fichier + QStringLiteral(" est vide.")
                                 : QStringLiteral("Le serveur n'a envoyé aucun enregistrement dans le fichier ")
                                       + fichier + QLatin1Char('.'));
    }
    if (lus.tailles.isEmpty()) {
        // The reader's own message, when it could not read, is the reason.
        if (lectureArretee)
            _signaleArret();
        return;
    }

    _ajouteHeaderHorizontal(lus.premier);
    QCoreApplication::processEvents();

    // The rows between two pumps go in as one reset: a proxy over the model then rebuilds
    // its mapping once when asked, instead of once per row (which made the load grow with
    // the square of the rows).
    const int total = lus.tailles.size();
    int cellule = 0;
    for (int i = 0; i < total;) {
        if (stop) {
            _signaleArret();
            break;
        }
        const int fin = qMin(total, i + LignesParPompe);
        beginResetModel();
        {
            const QSignalBlocker silence(this);
            for (int k = i; k < fin; ++k) {
                const int taille = lus.tailles.at(k);
                if (taille < 0)
                    continue;
                QList<QStandardItem*> ligne;
                ligne.reserve(taille);
                for (int c = 0; c < taille; ++c)
                    ligne << lus.cellules.at(cellule + c);
                cellule += taille;
                appendRow(ligne);
            }
        }
        endResetModel();
        for (int k = i; k < fin; ++k)
            emit onProgressionParse(int(qint64(k + 1) * 100 / total));
        i = fin;
        if (i % LignesParPompe == 0)
            QCoreApplication::processEvents();
    }
    // Cells of the records not shown after a stop.
    for (int c = cellule; c < lus.cellules.size(); ++c)
        delete lus.cellules.at(c);
    if (lectureArretee)
        _signaleArret();
}

void JXmlItemModel::_signaleArret()
{
    if (arretSignale)
        return;
    arretSignale = true;
    emit onMessageErreur(QStringLiteral("Opération arrétée par l'utilisateur."));
}

void JXmlItemModel::_ajouteHeaderHorizontal(const H_XmlDoc::elementXml& enregistrement)
{
    QStringList labels;
    labels.reserve(enregistrement.enfants.size());
    for (const H_XmlDoc::elementXml& cellule : enregistrement.enfants)
        labels << cellule.balise;
    _ajouteHeaderHorizontalHeader(labels);
}
