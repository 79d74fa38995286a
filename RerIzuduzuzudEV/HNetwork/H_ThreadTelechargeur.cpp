#include "H_ThreadTelechargeur.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QPointer>
#include <QTemporaryFile>

namespace {

QString texteEcritureImpossible()
{
    return QStringLiteral("Un problème est survenu, erreur d'écriture dans le fichier.");
}

} // namespace

H_ThreadTelechargeur::H_ThreadTelechargeur(QObject* parent)
    : H_NetworkAbstract(parent)
    , fini(true)
    , reussi(false)
{
    connect(manager, &QNetworkAccessManager::authenticationRequired,
            this, &H_ThreadTelechargeur::provideAuthentication);
    connect(manager, &QNetworkAccessManager::finished,
            this, &H_ThreadTelechargeur::finichedDownloadElement);
    connect(this, &H_ThreadTelechargeur::onProgressionDownload,
            this, &H_NetworkAbstract::progressionAction);
}

H_ThreadTelechargeur::~H_ThreadTelechargeur()
{
    buffer.clear();
}

void H_ThreadTelechargeur::arreter()
{
    fini = true;
}

void H_ThreadTelechargeur::telecharger(const QUrl& url)
{
    if (!url.isValid()) {
        reussi = false;
        emit onMessageErreur(QStringLiteral("Url invalide : ") + url.toString());
        return;
    }
    fini = false;
    reussi = false;
    const QString affichee = urlAffichee.isEmpty() ? url.toString() : urlAffichee;
    urlAffichee.clear();
    _afficheProgressionDialog(QStringLiteral("Téléchargement en cours"),
                              QStringLiteral("Téléchargement de l'élément ' ") + affichee
                                  + QStringLiteral(" en cours ..."));

    QNetworkReply* reply = manager->get(QNetworkRequest(url));
    connect(reply, &QNetworkReply::downloadProgress, this, &H_ThreadTelechargeur::onProgressionDownload);
    connect(reply, &QNetworkReply::errorOccurred, this, &H_NetworkAbstract::messageErreur);

    if (!synchrone)
        return;

    QPointer<QNetworkReply> garde(reply);
    QPointer<H_ThreadTelechargeur> moi(this);
    QEventLoop boucle;
    connect(reply, &QNetworkReply::finished, &boucle, &QEventLoop::quit);
    connect(this, qOverload<>(&H_NetworkAbstract::onMessageErreur), &boucle, &QEventLoop::quit);
    // The owner may be torn down while we wait: never wait on an object that is gone.
    connect(reply, &QObject::destroyed, &boucle, &QEventLoop::quit);
    if (!reply->isFinished())
        boucle.exec();
    if (!moi)
        return;
    // A finished reply has been judged by finichedDownloadElement already.
    reussi = reussi && garde && garde->isFinished();
}

void H_ThreadTelechargeur::telecharger(const QString& url)
{
    synchrone = false;
    telecharger(QUrl(url, QUrl::TolerantMode));
}

void H_ThreadTelechargeur::telechargerSynchrone(const QUrl& url)
{
    synchrone = true;
    telecharger(url);
}

void H_ThreadTelechargeur::telechargerSynchrone(const QString& url)
{
    telechargerSynchrone(QUrl(url, QUrl::TolerantMode));
}

QByteArray H_ThreadTelechargeur::resultat(const QUrl& url)
{
    telechargerSynchrone(url);
    return buffer;
}

void H_ThreadTelechargeur::enregistrer(QFile* fichier)
{
    if (!fichier)
        return;
    const QFileInfo info(fichier->fileName());
    QDir().mkpath(info.absolutePath());
    const bool ouvert = fichier->open(QIODevice::WriteOnly | QIODevice::Truncate);
    if (!ouvert || fichier->write(buffer) == -1)
        emit onMessageErreur(texteEcritureImpossible() + QStringLiteral(" : ") + fichier->fileName());
    fichier->close();
}

bool H_ThreadTelechargeur::enregistrer(const QString& chemin)
{
    {
        QFile fichier(chemin);
        enregistrer(&fichier);
    }
    return QFileInfo::exists(chemin);
}

namespace {

// Qt may end a reply whose connection dropped mid-body as a success, with the body cut
// short. A plain body shorter than the length the server announced is a dropped connection.
bool corpsTronque(QNetworkReply* reply, qint64 recu)
{
    if (reply->error() != QNetworkReply::NoError || !reply->hasRawHeader("Content-Length"))
        return false;
    const QByteArray codage = reply->rawHeader("Content-Encoding").trimmed().toLower();
    if (!codage.isEmpty() && codage != "identity")
        return false; // the length counts the compressed bytes
    bool ok = false;
    const qint64 annonce = reply->rawHeader("Content-Length").trimmed().toLongLong(&ok);
    return ok && recu < annonce;
}

} // namespace

void H_ThreadTelechargeur::finichedDownloadElement(QNetworkReply* reply)
{
    buffer.clear();
    buffer = reply->readAll();
    reussi = reply->error() == QNetworkReply::NoError;
    if (corpsTronque(reply, buffer.size())) {
        reussi = false;
        messageErreur(QNetworkReply::RemoteHostClosedError);
    }
    const QString url = reply->url().toString();
    emit onFinTelechargement(buffer, url);

    const QString nomFichier = QFileInfo(url).fileName();

    // A unique scratch file in the system's temporary folder: a fixed name in the
    // working folder collides between processes and may be a planted link.
    QString cheminTemporaire;
    bool ecrit = false;
    {
        QTemporaryFile temporaire(QDir::temp().filePath(QStringLiteral("jolvo-XXXXXX.tmp")));
        temporaire.setAutoRemove(false);
        if (temporaire.open()) {
            cheminTemporaire = temporaire.fileName();
            ecrit = temporaire.write(buffer) != -1 && temporaire.flush();
            temporaire.close();
        }
    }
    if (!ecrit) {
        emit onMessageErreur(texteEcritureImpossible());
    } else {
        QFile fichier(cheminTemporaire);
        emit onFinTelechargement(&fichier, nomFichier, url);
    }
    if (!cheminTemporaire.isEmpty())
        QFile::remove(cheminTemporaire);

    fini = true;
    emit onFinTelechargement(nomFichier);
}

void H_ThreadTelechargeur::provideAuthentication(QNetworkReply* reply, QAuthenticator* authenticator)
{
    emit onProvideAuthentication(reply, authenticator);
}
