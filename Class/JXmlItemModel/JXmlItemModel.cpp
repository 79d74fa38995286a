#include "JXmlItemModel.h"

#include "JConfiguration.h"
#include "JFichierServeur.h"

#include <QCoreApplication>
#include <QFile>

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
    // A download stopped by the user or by a close leaves its message as the last word.
    if (!_telecharge() && fichierServeur->telechargementAnnule())
        return;
    _parseXml();
}

void JXmlItemModel::stoppeOperation()
{
    if (xmlDoc)
        xmlDoc->stoppeOperation();
    stop = true;
    fichierServeur->arreter();
}

void JXmlItemModel::_parseXml()
{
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
    if (stop)
        xmlDoc->stoppeOperation();
    // The existence was checked above, so the reader only speaks when it cannot read the
    // copy to its end: say why, and drop that copy so that the next opening downloads it.
    bool illisible = false;
    connect(xmlDoc, &H_XmlDoc::onMessageErreur, this, [this, &illisible](const QString& message) {
        illisible = true;
        emit onMessageErreur(message);
    });
    H_XmlDoc::elementXml racine = xmlDoc->parse();
    xmlDoc->disconnect(this);
    if (illisible && !QFile::remove(chemin) && QFile::exists(chemin))
        emit onMessageErreur(QStringLiteral("Impossible de supprimer le fichier ") + fichier);

    if (stop)
        return;
    if (racine.enfants.isEmpty()) {
        emit onMessageErreur(QStringLiteral("Le fichier ") + fichier + QStringLiteral(" est vide."));
        return;
    }

    _ajouteHeaderHorizontal(racine.enfants.first());
    QCoreApplication::processEvents();

    // Each record leaves the tree once its row is built, so the tree and the table are
    // never both whole in memory; the cell texts are shared with the items, not copied.
    QVector<H_XmlDoc::elementXml> enregistrements;
    enregistrements.swap(racine.enfants);
    const qint64 total = enregistrements.size();
    for (qint64 i = 0; i < total; ++i) {
        if (stop) {
            emit onMessageErreur(QStringLiteral("Opération arrétée par l'utilisateur."));
            break;
        }
        const H_XmlDoc::elementXml enregistrement = std::move(enregistrements[int(i)]);
        if (enregistrement.balise == QLatin1String("donnee"))
            _parseElement(enregistrement);
        if ((i + 1) % 20 == 0)
            QCoreApplication::processEvents();
        emit onProgressionParse(int((i + 1) * 100 / total));
    }
}

void JXmlItemModel::_ajouteHeaderHorizontal(const H_XmlDoc::elementXml& enregistrement)
{
    QStringList labels;
    labels.reserve(enregistrement.enfants.size());
    for (const H_XmlDoc::elementXml& cellule : enregistrement.enfants)
        labels << cellule.balise;
    _ajouteHeaderHorizontalHeader(labels);
}

void JXmlItemModel::_parseElement(const H_XmlDoc::elementXml& enregistrement)
{
    QList<QStandardItem*> ligne;
    ligne.reserve(enregistrement.enfants.size());
    for (const H_XmlDoc::elementXml& cellule : enregistrement.enfants)
        ligne << new QStandardItem(cellule.texte);
    appendRow(ligne);
}
