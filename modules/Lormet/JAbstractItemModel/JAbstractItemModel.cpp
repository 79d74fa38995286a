/*
 * Holds the shared state of server-file models: the file name, the local and server folders, the
 * search fields and the downloader. The stop flag, raised by stoppeTelechargement or a download
 * error, tells later loading to end. _FinTelechargement places a downloaded file in the local
 * folder after checking its name.
 */
#include "JAbstractItemModel.h"

#include "H_ThreadTelechargeur.h"
#include "JConfiguration.h"

#include <QDir>

JAbstractItemModel::JAbstractItemModel(const QString& nomFichier, const QString& dossierLocal,
                                       const QString& dossierServeur, QObject* parent)
    : QAbstractItemModel(parent)
    , nomFichier(nomFichier)
    , dossierLocal(dossierLocal)
    , dossierServeur(dossierServeur)
    , curseurRecherche(0)
    , telechargeur(nullptr)
    , stop(false)
{
}

JAbstractItemModel::~JAbstractItemModel()
{
    delete telechargeur;
}

bool JAbstractItemModel::nomFichierValide(const QString& nom)
{
    // Rejecting "/", "\\", "." and ".." keeps dossierLocal + nom inside the local folder.
    return !nom.isEmpty() && nom != QLatin1String(".") && nom != QLatin1String("..")
        && !nom.contains(QLatin1Char('/')) && !nom.contains(QLatin1Char('\\'));
}

void JAbstractItemModel::stoppeTelechargement()
{
    stop = true;
    _supprTelechargement();
}

void JAbstractItemModel::_supprTelechargement()
{
    // Often called from one of the downloader's own signals.
    if (telechargeur)
        telechargeur->deleteLater();
    // The pointer is cleared at once, so a second call or the destructor never reaches that
    // downloader again.
    telechargeur = nullptr;
}

void JAbstractItemModel::_messageErreurTelechargement(QString texte)
{
    // stop is raised before the signal, so anything reacting to it already sees loading ended.
    stop = true;
    _supprTelechargement();
    emit onMessageErreur(texte);
}

void JAbstractItemModel::_ProvideAuthentication(QNetworkReply*, QAuthenticator* authenticator)
{
    // The credentials are read from the configuration at each request.
    authenticator->setUser(JConfiguration::utilisateur());
    authenticator->setPassword(JConfiguration::motDePasse());
}

void JAbstractItemModel::_FinTelechargement(QFile* fichier, QString, QString)
{
    if (!nomFichierValide(nomFichier)) {
        emit onMessageErreur(QStringLiteral("Nom de liste invalide : ") + nomFichier);
        return;
    }
    const QString echec = QStringLiteral("Problème d'autorisation: le fichier ") + nomFichier
        + QStringLiteral(" n'a pu être écrasé.");
    if (!fichier) {
        emit onMessageErreur(echec);
        return;
    }
    const QString destination = dossierLocal + nomFichier;
    // QFile::copy never overwrites a file, so any old copy is removed first. If that removal
    // fails, the copy fails and the permission message is sent.
    if (QFile::exists(destination))
        QFile::remove(destination);
    else
        QDir().mkpath(dossierLocal);
    if (!fichier->copy(destination))
        emit onMessageErreur(echec);
}
