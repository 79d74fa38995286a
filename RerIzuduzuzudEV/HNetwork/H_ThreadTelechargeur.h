#ifndef H_THREADTELECHARGEUR_H
#define H_THREADTELECHARGEUR_H

#include "H_NetworkAbstract.h"

#include <QAuthenticator>
#include <QByteArray>
#include <QFile>
#include <QHash>
#include <QString>
#include <QUrl>

// Fetches one URL with a GET. The body is kept in memory, or streamed into a file given
// beforehand. Asynchronous, or synchronous through a nested event loop on the GUI thread
// (no thread is started). Authentication requests are relayed to the owner, who fills in
// the credentials. Redirects are followed to the same server only; a body whose root
// element is "html" (an error or maintenance page) is a failure.
class H_ThreadTelechargeur : public H_NetworkAbstract
{
    Q_OBJECT
public:
    explicit H_ThreadTelechargeur(QObject* parent = nullptr);
    ~H_ThreadTelechargeur() override;

    // Redirects followed for one download before it is given up.
    static constexpr int RedirectionsMax = 10;

    // True when the last download ended without a network or HTTP error (and, for a
    // download into a file, with the file written). A synchronous call that returned on
    // an error, or an invalid URL, leaves it false.
    bool telechargementReussi() const { return reussi; }
    // The last download was stopped by the user ("Annuler") or by arreter().
    bool telechargementAnnule() const { return annule; }
    // The last download came in but its file could not be written.
    bool erreurEcriture() const { return ecritureEchouee; }

    // Text shown in place of the URL in the progress dialog of the next download, for
    // a URL that carries a secret.
    void definirUrlAffichee(const QString& texte) { urlAffichee = texte; }

    // The next download streams its body into this file instead of memory. The file is
    // replaced whole once the download has succeeded, and left as it was otherwise.
    void definirDestination(const QString& chemin) { destination = chemin; }

    // Silence after which a transfer is given up (DelaiInactiviteMs by default).
    void definirDelaiInactivite(int ms) { delaiInactivite = ms; }

signals:
    void onProvideAuthentication(QNetworkReply* reply, QAuthenticator* authenticator);
    void onProgressionDownload(qint64 recu, qint64 total);
    // A download into a file (definirDestination) that succeeded: the file, closed.
    void onFinTelechargement(QFile* fichier, QString nomFichier, QString url);
    void onFinTelechargement(QString nomFichier);
    void onFinTelechargement(QByteArray donnees, QString url);
    void onImageProblemeCharge(QString);

public slots:
    // Stops the downloads under way without a message; their ends are still reported.
    void arreter();
    void telecharger(const QUrl& url);
    void telecharger(const QString& url);
    void telechargerSynchrone(const QUrl& url);
    void telechargerSynchrone(const QString& url);
    QByteArray resultat(const QUrl& url);
    // From a URL as text: an invalid one is named as it was given.
    QByteArray resultat(const QString& url);
    void enregistrer(QFile* fichier);
    bool enregistrer(const QString& chemin);
    void finichedDownloadElement(QNetworkReply* reply);
    void provideAuthentication(QNetworkReply* reply, QAuthenticator* authenticator);

protected:
    bool fini;
    QByteArray buffer;
    bool reussi;
    bool annule;
    bool ecritureEchouee;
    QString urlAffichee;
    QString destination;
    int delaiInactivite;

private:
    struct Transfert;

    // `texte`: the URL as the caller gave it, for the messages.
    void _telecharger(const QUrl& url, const QString& texte);
    void _envoie(Transfert* t, const QUrl& url);
    void _donneesRecues(QNetworkReply* reply);
    void _erreurReponse(QNetworkReply* reply, QNetworkReply::NetworkError code);
    void _signale(Transfert* t);
    void _arrete(bool silencieux);
    bool _suitRedirection(Transfert* t, QNetworkReply* reply);
    void _abandonne(Transfert* t, QNetworkReply::NetworkError code, const QString& texte);
    void _termine(Transfert* t, QNetworkReply* reply);
    // Whether the transfer succeeded; a failure is reported here, once.
    bool _verdict(Transfert* t, QNetworkReply* reply);
    // The body to its place (memory or file), the state, and the end signals.
    void _livre(Transfert* t, bool ok);

    QHash<QNetworkReply*, Transfert*> transferts;
};

#endif // H_THREADTELECHARGEUR_H
