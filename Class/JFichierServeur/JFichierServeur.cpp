/*
 * Keeps one server file as a local copy, reused while it is fresh and otherwise deleted and
 * fetched again by an H_ThreadTelechargeur. telecharge fetches in the background and ends with
 * onFinTelechargement, while telechargeSynchrone blocks and answers through its return value. Each
 * end of download is first recorded in m_fins with the downloader's state at that moment. The
 * queued _finTelechargement then reads those entries back in order and stays silent for
 * synchronous fetches.
 */
#include "JFichierServeur.h"

#include "H_ThreadTelechargeur.h"
#include "JConfiguration.h"

#include <QAuthenticator>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QSaveFile>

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
                // Runs as the signal is emitted, ahead of the queued slot, so the recorded state
                // is the state of this download even if another one starts before that slot runs.
                m_fins.append({m_synchroneEnCours, telechargeur->telechargementReussi(),
                               telechargeur->erreurEcriture()});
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
    // Reached for an empty copy or a stale one. With validite 1, a copy modified yesterday gives
    // daysTo 1, which is not below 1, so it is removed; a copy from today gives 0 and is kept.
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
    // The downloaded body went straight into the local copy: saving it elsewhere copies it.
    if (QFileInfo(chemin) == QFileInfo(cheminLocal()))
        return QFile::exists(chemin);
    QFile source(cheminLocal());
    QDir().mkpath(QFileInfo(chemin).absolutePath());
    QSaveFile copie(chemin);
    // QSaveFile writes to a temporary file and replaces chemin only on commit, so a failed open,
    // read or write leaves any earlier file at chemin as it was.
    bool ok = source.open(QIODevice::ReadOnly) && copie.open(QIODevice::WriteOnly);
    while (ok && !source.atEnd()) {
        const QByteArray morceau = source.read(1 << 16);
        ok = !morceau.isEmpty() && copie.write(morceau) == morceau.size();
    }
    return ok && copie.commit();
}

void JFichierServeur::arreter()
{
    telechargeur->arreter();
}

bool JFichierServeur::telechargementAnnule() const
{
    return telechargeur->telechargementAnnule();
}

void JFichierServeur::telecharge()
{
    if (verifieValidite()) {
        emit onFinTelechargement(nomFichier);
        return;
    }
    telechargeur->definirDestination(cheminLocal());
    // The URL is urlServeur and nomFichier joined as they are, so urlServeur must end with its
    // separator.
    telechargeur->telecharger(urlServeur + nomFichier);
}

bool JFichierServeur::telechargeSynchrone()
{
    if (verifieValidite())
        return true;
    // Becomes null if this object is destroyed during the blocking download, and then no member
    // may be touched afterwards.
    QPointer<JFichierServeur> moi(this);
    m_synchroneEnCours = true;
    // The body goes into the local copy as it comes, replacing it only once whole.
    telechargeur->definirDestination(cheminLocal());
    telechargeur->telechargerSynchrone(urlServeur + nomFichier);
    if (!moi)
        return false;
    m_synchroneEnCours = false;
    return telechargeur->telechargementReussi() && QFile::exists(cheminLocal());
}

void JFichierServeur::_ProvideAuthentication(QNetworkReply*, QAuthenticator* authenticator)
{
    authenticator->setUser(JConfiguration::utilisateur());
    authenticator->setPassword(JConfiguration::motDePasse());
}

void JFichierServeur::_finTelechargement(QString)
{
    // With no recorded entry, the downloader's current state stands in, treated as an asynchronous
    // end.
    const Fin fin = m_fins.isEmpty()
        ? Fin{false, telechargeur->telechargementReussi(), telechargeur->erreurEcriture()}
        : m_fins.takeFirst();
    // A synchronous fetch reports to its caller; a failed one has said why already.
    if (fin.synchrone)
        return;
    // A failure that is not a write error emits nothing here; the downloader's own message already
    // came through the constructor's connection.
    if (fin.reussi)
        emit onFinTelechargement(nomFichier);
    else if (fin.ecritureEchouee)
        emit onMessageErreur(QStringLiteral("Impossible d'écrire le fichier ") + nomFichier);
}
