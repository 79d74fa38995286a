/*
 * Sends one local file to a URL as a multipart/form-data POST whose whole body is built in memory,
 * and relays the server's reply text on onMessage. The constructor ties the manager's finished
 * signal to finichedUploadElement, so every reply of that manager ends there. uploader keeps the
 * current reply in m_reply, which both arreter and the dialog's stop abort. The synchronous
 * variants set synchrone, then take the same path and wait in a nested event loop after the post.
 */
#include "H_Uploadeur.h"

#include "HMime.h"

#include <QEventLoop>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QPointer>

H_Uploadeur::H_Uploadeur(QObject* parent)
    : H_NetworkAbstract(parent)
{
    connect(manager, &QNetworkAccessManager::finished, this, &H_Uploadeur::finichedUploadElement);
    connect(this, &H_Uploadeur::onProgressionUpload, this, &H_NetworkAbstract::progressionAction);
    // "Annuler" on the progress dialog stops the upload it shows.
    connect(this, &H_NetworkAbstract::onUserStop, this, [this]() {
        // m_reply is a QPointer, so once the reply has been deleted after its end it reads null
        // and a late stop does nothing.
        if (m_reply)
            m_reply->abort();
    });
}

void H_Uploadeur::uploader(const QUrl& url, const QString& chemin)
{
    if (!url.isValid()) {
        emit onMessageErreur(QStringLiteral("Url invalide : ") + url.toString());
        return;
    }
    QFile fichier(chemin);
    if (!fichier.exists()) {
        emit onMessageErreur(QStringLiteral("Fichier introuvable : ") + chemin);
        return;
    }
    if (!fichier.open(QIODevice::ReadOnly)) {
        emit onMessageErreur(QStringLiteral("Impossible de lire le fichier : ") + chemin);
        return;
    }
    // The boundary separates the parts' headers from the file's bytes, and the same boundary
    // followed by "--" closes the body.
    const QByteArray boundary = HMime::genereBoundary(27).toLatin1();
    QByteArray corps;
    corps += "--" + boundary;
    corps += "\r\nContent-Disposition: form-data; name=\"upload\"; filename=\"" + chemin.toUtf8() + "\";\r\n";
    corps += "Content-Type: image/jpeg\r\n\r\n";
    corps += fichier.readAll();
    corps += "\r\n--" + boundary + "--\r\n";
    fichier.close();

    QNetworkRequest requete(url);
    requete.setHeader(QNetworkRequest::ContentTypeHeader, "multipart/form-data; boundary=" + boundary);
    requete.setHeader(QNetworkRequest::ContentLengthHeader, corps.size());
    // A server that stops answering must not hold the window's send for ever.
    requete.setTransferTimeout(delaiTransfert);

    _afficheProgressionDialog(QStringLiteral("Upload en cours"),
                              QStringLiteral("Envois de l'élément ' ") + chemin + QStringLiteral(" en cours ..."));
    QNetworkReply* reply = manager->post(requete, corps);
    m_reply = reply;
    connect(reply, &QNetworkReply::uploadProgress, this, &H_Uploadeur::onProgressionUpload);
    // The network's text alone would not say which file failed.
    connect(reply, &QNetworkReply::errorOccurred, this, [this, chemin](QNetworkReply::NetworkError code) {
        _signaleErreur(code, texteErreur(code) + QStringLiteral(" : ") + chemin);
    });
    if (!synchrone)
        return;

    QEventLoop boucle;
    // Either the reply's finished signal or its destruction ends the wait. A reply already
    // finished before the loop starts has emitted finished already, so without the isFinished
    // check exec would never return.
    connect(reply, &QNetworkReply::finished, &boucle, &QEventLoop::quit);
    connect(reply, &QObject::destroyed, &boucle, &QEventLoop::quit);
    if (!reply->isFinished())
        boucle.exec();
}

void H_Uploadeur::uploader(const QString& url, const QString& chemin)
{
    uploader(QUrl(url, QUrl::TolerantMode), chemin);
}

void H_Uploadeur::uploaderSynchrone(const QUrl& url, const QString& chemin)
{
    synchrone = true;
    uploader(url, chemin);
}

void H_Uploadeur::uploaderSynchrone(const QString& url, const QString& chemin)
{
    uploaderSynchrone(QUrl(url, QUrl::TolerantMode), chemin);
}

// Every reply of the manager arrives here. The answer is read before deleteLater, which only
// deletes on a later pass of the event loop, so reply stays usable to the end of this slot.
void H_Uploadeur::finichedUploadElement(QNetworkReply* reply)
{
    const QByteArray reponse = reply->readAll();
    reply->deleteLater();
    // A failed upload has told why, naming its file: an empty error page adds nothing.
    if (reply->error() != QNetworkReply::NoError && reponse.isEmpty())
        return;
    // UTF-8 up to the first NUL byte.
    emit onMessage(QString::fromUtf8(reponse.constData()));
}

void H_Uploadeur::arreter()
{
    if (!m_reply || m_reply->isFinished())
        return;
    // Cutting the reply's links to this object drops its progress and its error message, but the
    // manager's finished signal still reaches finichedUploadElement.
    m_reply->disconnect(this);
    m_reply->abort();
}
