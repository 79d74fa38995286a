#ifndef DEMOSERVEUR_H
#define DEMOSERVEUR_H

#include "FakeHttpServer.h"

#include <QHash>
#include <QObject>
#include <QString>

// A stand-in for the company's administration server, serving a demo data folder
// (see DemoDonnees): the version, the users' access ids, the XML bases and the e-mail
// module's lists, images and park sites (see DemoServeurEmails).
class DemoServeur : public QObject
{
    Q_OBJECT
public:
    static constexpr quint16 PortParDefaut = 8642;

    // robot/motDePasse: the account that the programs answer authentication with.
    DemoServeur(const QString& dossierDonnees, const QString& robot, const QString& motDePasse,
                QObject* parent = nullptr);

    // Reads <dossier>/utilisateurs.txt and listens on 127.0.0.1 (port 0: a free one).
    // False with a French message on failure.
    bool demarrer(quint16 port, QString* erreur = nullptr);

    FakeHttpServer& http() { return m_http; }

private:
    struct Utilisateur
    {
        QString motDePasse;
        QByteArray acces;
    };

    bool _lireUtilisateurs(QString* erreur);
    FakeHttpServer::Reponse _acces(const FakeHttpServer::Requete& requete) const;
    FakeHttpServer::Reponse _base(const FakeHttpServer::Requete& requete) const;

    FakeHttpServer m_http;
    QString m_dossier;
    QString m_robot;
    QString m_motDePasse;
    QHash<QString, Utilisateur> m_utilisateurs;
};

#endif // DEMOSERVEUR_H
