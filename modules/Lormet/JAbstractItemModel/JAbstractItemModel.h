#ifndef JABSTRACTITEMMODEL_H
#define JABSTRACTITEMMODEL_H

#include <QAbstractItemModel>
#include <QAuthenticator>
#include <QFile>
#include <QModelIndexList>
#include <QNetworkReply>
#include <QString>
#include <QStringList>

class H_ThreadTelechargeur;

// Base of the tree models that stand for a file of the administration server, kept in
// a local folder. Derived models give the tree itself.
class JAbstractItemModel : public QAbstractItemModel
{
    Q_OBJECT
public:
    JAbstractItemModel(const QString& nomFichier, const QString& dossierLocal,
                       const QString& dossierServeur, QObject* parent = nullptr);
    ~JAbstractItemModel() override;

    // A name from the server may only name a file inside the local folder.
    static bool nomFichierValide(const QString& nom);

signals:
    void onProgressionParse(int pourcent);
    void onMessageErreur(QString texte);
    void onTrouve(QModelIndex index);

public slots:
    // Stops the download under way, and the loading after it.
    virtual void stoppeTelechargement();
    void _supprTelechargement();
    void _messageErreurTelechargement(QString texte);
    void _ProvideAuthentication(QNetworkReply* reply, QAuthenticator* authenticator);
    void _FinTelechargement(QFile* fichier, QString nom, QString url);

protected:
    QString nomFichier;
    QString dossierLocal;
    QString dossierServeur;
    QStringList colonnes;
    int curseurRecherche;
    QString texteRecherche;
    QString colonneRecherche;
    QModelIndexList trouves;
    H_ThreadTelechargeur* telechargeur;
    bool stop;
};

#endif // JABSTRACTITEMMODEL_H
