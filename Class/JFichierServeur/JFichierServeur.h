#ifndef JFICHIERSERVEUR_H
#define JFICHIERSERVEUR_H

#include <QAuthenticator>
#include <QDateTime>
#include <QList>
#include <QNetworkReply>
#include <QObject>
#include <QString>

class H_ThreadTelechargeur;

// One file published by the administration server, with a local copy reused while it
// is younger than `validite` calendar days.
class JFichierServeur : public QObject
{
    Q_OBJECT
public:
    explicit JFichierServeur(QObject* parent = nullptr);
    ~JFichierServeur() override;

    void initialise(const QString& nomFichier, const QString& urlServeur,
                    const QString& dossierLocal, const int& validite);
    bool verifieValidite();
    QDateTime dateFichier() const;
    // Copies the downloaded file to `chemin` (whole or not at all).
    bool enregistrer(const QString& chemin);
    // The last download was stopped by the user or by arreter().
    bool telechargementAnnule() const;

    // Local folder + file name, where the copy lives.
    QString cheminLocal() const { return dossierLocal + nomFichier; }

signals:
    void onMessageErreur(QString texte);
    void onProgressionTelechargement(qint64 recu, qint64 total);
    void onFinTelechargement(QString nomFichier);

public slots:
    // Stops a download under way, without a message.
    void arreter();
    void telecharge();
    bool telechargeSynchrone();
    void _ProvideAuthentication(QNetworkReply* reply, QAuthenticator* authenticator);
    void _finTelechargement(QString);

protected:
    H_ThreadTelechargeur* telechargeur;
    QString urlServeur;
    QString dossierLocal;
    QString nomFichier;
    int validite;

private:
    // One entry per end of download reported by the downloader, read back in order by
    // the queued _finTelechargement.
    struct Fin
    {
        bool synchrone; // a synchronous fetch reports to its caller
        bool reussi;
        bool ecritureEchouee;
    };
    QList<Fin> m_fins;
    bool m_synchroneEnCours;
};

#endif // JFICHIERSERVEUR_H
