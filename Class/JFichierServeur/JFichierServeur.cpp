#include "JFichierServeur.h"

#include "H_ThreadTelechargeur.h"
#include "JConfiguration.h"

#include <QAuthenticator>
#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QPointer>

JFichierServeur::JFichierServeur(QObject* parent)
    : QObject(parent)
    , telechargeur(new H_ThreadTelechargeur(this))
    , validite(0)
    , m_synchroneEnCours(false)
{
    connect(telechargeur, qOverload<QString>(&H_NetworkAbstract::onMessageErreur),
            this, &JFichierServeur::onMessageErreur);
    connect(telechargeur, &H_ThreadTelechargeur::onProgressionDownload,
            this, &JFichierServeur::onProgressionTelechargement);
    connect(telechargeur, qOverload<QString>(&H_ThreadTelechargeur::onFinTelechargement), this,
            [this](const QString&) {
                m_fins.append({m_synchroneEnCours, telechargeur->telechargementReussi()});
            });
    connect(telechargeur, qOverload<QString>(&H_ThreadTelechargeur::onFinTelechargement),
            this, &JFichierServeur::_finTelechargement, Qt::QueuedConnection);
    connect(telechargeur, &H_ThreadTelechargeur::onProvideAuthentication,
            this, &JFichierServeur::_ProvideAuthentication);
}

JFichierServeur::~JFichierServeur()
{
    delete telechargeur;
}

void JFichierServeur::initialise(const QString& nomFichier, const QString& urlServeur,
                                 const QString& dossierLocal, const int& validite)
{
    this->nomFichier = nomFichier;
    this->urlServeur = urlServeur;
    this->dossierLocal = dossierLocal;
    this->validite = validite;
}

bool JFichierServeur::verifieValidite()
{
    const QFileInfo info(cheminLocal());
    if (!info.exists())
        return false;
    // Calendar days, not 24-hour periods: a one-day copy is good until midnight.
    if (info.size() > 0 && info.lastModified().date().daysTo(QDate::currentDate()) < validite)
        return true;
    if (!QFile::remove(cheminLocal()))
        emit onMessageErreur(QStringLiteral("Impossible de supprimer le fichier ") + nomFichier);
    return false;
}

QDateTime JFichierServeur::dateFichier() const
{
    const QFileInfo info(cheminLocal());
    return info.exists() ? info.lastModified() : QDateTime();
}

bool JFichierServeur::enregistrer(const QString& chemin)
{
    return telechargeur->enregistrer(chemin);
}

void JFichierServeur::telecharge()
{
    if (verifieValidite()) {
        emit onFinTelechargement(nomFichier);
        return;
    }
    telechargeur->telecharger(urlServeur + nomFichier);
}

bool JFichierServeur::telechargeSynchrone()
{
    if (verifieValidite())
        return true;
    QPointer<JFichierServeur> moi(this);
    m_synchroneEnCours = true;
    telechargeur->telechargerSynchrone(urlServeur + nomFichier);
    if (!moi)
        return false;
    m_synchroneEnCours = false;
    // A failed reply holds an error page or nothing: it never becomes the local copy.
    if (!telechargeur->telechargementReussi())
        return false;
    return enregistrer(cheminLocal());
}

void JFichierServeur::_ProvideAuthentication(QNetworkReply*, QAuthenticator* authenticator)
{
    authenticator->setUser(JConfiguration::utilisateur());
    authenticator->setPassword(JConfiguration::motDePasse());
}

void JFichierServeur::_finTelechargement(QString)
{
    const Fin fin = m_fins.isEmpty() ? Fin{false, telechargeur->telechargementReussi()} : m_fins.takeFirst();
    // A synchronous fetch has written its copy already, and its caller may be reading it.
    if (fin.synchrone || !fin.reussi)
        return;
    const QString chemin = cheminLocal();
    if (QFile::exists(chemin))
        QFile::remove(chemin);
    if (enregistrer(chemin))
        emit onFinTelechargement(nomFichier);
    else
        emit onMessageErreur(QStringLiteral("Impossible d'écrire le fichier ") + nomFichier);
}
