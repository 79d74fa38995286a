#ifndef H_THREADTELECHARGEUR_H
#define H_THREADTELECHARGEUR_H

#include "H_NetworkAbstract.h"

#include <QAuthenticator>
#include <QByteArray>
#include <QFile>
#include <QString>
#include <QUrl>

// Fetches one URL with a GET and keeps the whole body in memory. Asynchronous, or
// synchronous through a nested event loop on the GUI thread (no thread is started).
// Authentication requests are relayed to the owner, who fills in the credentials.
class H_ThreadTelechargeur : public H_NetworkAbstract
{
    Q_OBJECT
public:
    explicit H_ThreadTelechargeur(QObject* parent = nullptr);
    ~H_ThreadTelechargeur() override;

    // True when the last download ended without a network or HTTP error. A synchronous
    // call that returned on an error, or an invalid URL, leaves it false.
    bool telechargementReussi() const { return reussi; }

    // Text shown in place of the URL in the progress dialog of the next download, for
    // a URL that carries a secret.
    void definirUrlAffichee(const QString& texte) { urlAffichee = texte; }

signals:
    void onProvideAuthentication(QNetworkReply* reply, QAuthenticator* authenticator);
    void onProgressionDownload(qint64 recu, qint64 total);
    void onFinTelechargement(QFile* fichier, QString nomFichier, QString url);
    void onFinTelechargement(QString nomFichier);
    void onFinTelechargement(QByteArray donnees, QString url);
    void onImageProblemeCharge(QString);

public slots:
    void arreter();
    void telecharger(const QUrl& url);
    void telecharger(const QString& url);
    void telechargerSynchrone(const QUrl& url);
    void telechargerSynchrone(const QString& url);
    QByteArray resultat(const QUrl& url);
    void enregistrer(QFile* fichier);
    bool enregistrer(const QString& chemin);
    void finichedDownloadElement(QNetworkReply* reply);
    void provideAuthentication(QNetworkReply* reply, QAuthenticator* authenticator);

protected:
    bool fini;
    QByteArray buffer;
    bool reussi;
    QString urlAffichee;
};

#endif // H_THREADTELECHARGEUR_H
