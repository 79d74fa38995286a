#ifndef H_NETWORKABSTRACT_H
#define H_NETWORKABSTRACT_H

#include <QNetworkReply>
#include <QObject>
#include <QPointer>
#include <QString>

class QNetworkAccessManager;
class QProgressDialog;

// Common base of the HTTP clients: the access manager, one progress dialog per transfer, and the French text of every network error.
class H_NetworkAbstract : public QObject
{
    Q_OBJECT
public:
    explicit H_NetworkAbstract(QObject* parent = nullptr);
    ~H_NetworkAbstract() override;

    // A transfer with no data moving for this long is given up.
    static constexpr int DelaiInactiviteMs = 60000;

    // The French sentence shown to the user for a network error code.
    static QString texteErreur(QNetworkReply::NetworkError code);

signals:
    void onMessageErreur(QNetworkReply::NetworkError code);
    void onMessageErreur(QString texte);
    void onMessageErreur();
    void onUserStop();

public slots:
    void messageErreur(QNetworkReply::NetworkError code);
    void progressionAction(qint64 recu, qint64 total);
    void _finichedAction(QNetworkReply* reply);

protected:
    void _afficheProgressionDialog(const QString& titre, const QString& texte);
    void _deleteProgression();
    // Reports a failure the way messageErreur does, with the given text.
    void _signaleErreur(QNetworkReply::NetworkError code, const QString& texte);

    bool synchrone;
    QNetworkAccessManager* manager;
    QPointer<QProgressDialog> progression;
};

#endif // H_NETWORKABSTRACT_H
