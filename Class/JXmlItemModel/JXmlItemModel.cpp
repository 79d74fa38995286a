#include "JXmlItemModel.h"

#include "JConfiguration.h"
#include "JFichierServeur.h"

#include <QCoreApplication>
#include <QFile>
#include <QSignalBlocker>

#include <algorithm>
#include <utility>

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

    Lecture lue;
    const bool illisible = !_lit(chemin, &lue);
    if (illisible && !QFile::remove(chemin) && QFile::exists(chemin))
        emit onMessageErreur(QStringLiteral("Impossible de supprimer le fichier ") + fichier);

    // A closed window wants nothing more; a closed reading dialog keeps what was read.
    if (stop) {
        for (const QList<QStandardItem*>& ligne : qAsConst(lue.lignes))
            qDeleteAll(ligne);
        _signaleArret();
        return;
    }
    const bool lectureArretee = xmlDoc->estArrete();
    const bool sansEnregistrement = std::none_of(lue.estEnregistrement.cbegin(), lue.estEnregistrement.cend(),
                                                 [](bool enregistrement) { return enregistrement; });
    if (sansEnregistrement && !lectureArretee && !illisible) {
        // Not a base (a maintenance page, an empty answer): not kept as the day's copy, so
        // that the next opening asks the server again.
        QFile::remove(chemin);
        emit onMessageErreur(lue.estEnregistrement.isEmpty()
                                 ? QStringLiteral("Le fichier ") + fichier + QStringLiteral(" est vide.")
                                 : QStringLiteral("Le serveur n'a envoyé aucun enregistrement dans le fichier ")
                                       + fichier + QLatin1Char('.'));
    }
    if (lue.estEnregistrement.isEmpty()) {
        // The reader's own message, when it could not read, is the reason.
        if (lectureArretee)
            _signaleArret();
        return;
    }

    _ajouteHeaderHorizontal(lue.premier);
    QCoreApplication::processEvents();
    _ajouteLignes(&lue);
    if (lectureArretee)
        _signaleArret();
}

bool JXmlItemModel::_lit(const QString& chemin, Lecture* lue)
{
    if (xmlDoc)
        xmlDoc->deleteLater();
    xmlDoc = new H_XmlDoc(chemin, this);
    // The existence was checked before, so the reader only speaks when it cannot read the
    // copy to its end: say why.
    bool lisible = true;
    connect(xmlDoc, &H_XmlDoc::onMessageErreur, this, [this, &lisible](const QString& message) {
        lisible = false;
        emit onMessageErreur(message);
    });
    // Each record is made into its row as soon as it is read: the whole tree of the file is
    // never kept.
    xmlDoc->lire([this, lue](H_XmlDoc::elementXml& enfant) {
        if (lue->estEnregistrement.isEmpty())
            lue->premier = enfant;
        const bool enregistrement = enfant.balise == QLatin1String("donnee");
        lue->estEnregistrement << enregistrement;
        if (enregistrement)
            lue->lignes << _parseElement(enfant);
    });
    xmlDoc->disconnect(this);
    return lisible;
}

QList<QStandardItem*> JXmlItemModel::_parseElement(const H_XmlDoc::elementXml& enregistrement) const
{
    QList<QStandardItem*> ligne;
    ligne.reserve(enregistrement.enfants.size());
    for (const H_XmlDoc::elementXml& cellule : enregistrement.enfants)
        ligne << new QStandardItem(cellule.texte);
    return ligne;
}

void JXmlItemModel::_ajouteLignes(Lecture* lue)
{
    // The rows between two pumps go in as one reset: a proxy over the model then rebuilds
    // its mapping once when asked, instead of once per row (which made the load grow with
    // the square of the rows). Every child of the root counts in the progress.
    const int total = lue->estEnregistrement.size();
    int ligne = 0;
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
                if (lue->estEnregistrement.at(k))
                    appendRow(std::exchange(lue->lignes[ligne++], {}));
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
    for (int l = ligne; l < lue->lignes.size(); ++l)
        qDeleteAll(lue->lignes.at(l));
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
