#ifndef DIALOGTELECHARGEMENT_H
#define DIALOGTELECHARGEMENT_H

#include <QByteArray>
#include <QDialog>
#include <QString>

class H_ThreadTelechargeur;
class QAuthenticator;
class QFile;
class QNetworkReply;

namespace Ui {
class DialogTelechargement;
}

// Fetches one URL and hands its body back as if the call were synchronous, while
// showing a title, a text and a progress bar.
class DialogTelechargement : public QDialog
{
    Q_OBJECT
public:
    DialogTelechargement(const QString& titre, const QString& texte, QWidget* parent = nullptr);
    explicit DialogTelechargement(QWidget* parent = nullptr);
    ~DialogTelechargement() override;

    void setTextes(const QString& titre, const QString& texte);

    // Blocks the caller, not the event loop, until the download ends. A failed download
    // gives an empty result. urlAffichee, when given, is shown in place of a URL that
    // carries a secret.
    QByteArray telecharge(const QString& url, const QString& urlAffichee = QString());

signals:
    void onMessageErreur(QString message);
    void onProvideAuthentication(QNetworkReply* reply, QAuthenticator* authenticator);
    void onFinTelechargement(QFile* fichier, QString nomFichier, QString url);

private slots:
    void _ProvideAuthentication(QNetworkReply* reply, QAuthenticator* authenticator);
    void _MessageErreur(const QString& message);
    void _ProgressionDownload(qint64 recu, qint64 total);
    void _FinTelechargement(const QByteArray& donnees, const QString& url);

private:
    void _initialise(const QString& titre, const QString& texte);

    Ui::DialogTelechargement* ui;
    H_ThreadTelechargeur* m_telechargeur;
    bool m_fini;
    QByteArray m_buffer;
    QString m_urlAffichee;
};

#endif // DIALOGTELECHARGEMENT_H
