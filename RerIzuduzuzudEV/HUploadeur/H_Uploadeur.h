#ifndef H_UPLOADEUR_H
#define H_UPLOADEUR_H

#include "H_NetworkAbstract.h"

#include <QPointer>
#include <QString>
#include <QUrl>

// Sends one local file as a multipart/form-data POST (a single "upload" field) and
// reports the server's answer on onMessage, a failure on onMessageErreur naming the file.
// Synchronous variants wait in a nested loop.
class H_Uploadeur : public H_NetworkAbstract
{
    Q_OBJECT
public:
    explicit H_Uploadeur(QObject* parent = nullptr);

    // Longest pause of a transfer before it is given up, in ms.
    int delaiTransfert = 60000;

signals:
    void onMessage(QString texte);
    void onProgressionUpload(qlonglong envoye, qlonglong total);

public slots:
    void uploader(const QUrl& url, const QString& chemin);
    void uploader(const QString& url, const QString& chemin);
    void uploaderSynchrone(const QUrl& url, const QString& chemin);
    void uploaderSynchrone(const QString& url, const QString& chemin);
    void finichedUploadElement(QNetworkReply* reply);
    // Stops the upload under way without a message; its end is still reported.
    void arreter();

private:
    QPointer<QNetworkReply> m_reply;
};

#endif // H_UPLOADEUR_H
