#ifndef FAKESMTPSERVER_H
#define FAKESMTPSERVER_H

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

class QTcpServer;
class QTcpSocket;

// An SMTP relay on 127.0.0.1. A connection either follows a
// transcript given by the test, or, without one, gets the relay's behaviour: by
// default a permissive relay that accepts AUTH PLAIN and every message.
class FakeSmtpServer : public QObject
{
    Q_OBJECT
public:
    // One exchange of a conversation.
    struct Echange
    {
        // The client's line, without CR LF; a final '*' matches any rest; empty for
        // the greeting (the relay speaks first). "." stands for the end of DATA.
        QByteArray client;
        // The relay's answer, written in these pieces, a short pause between two;
        // empty: the relay says nothing.
        QList<QByteArray> reponse;
        // Close the connection after the answer.
        bool couper = false;
    };
    using Transcript = QList<Echange>;

    // What a connection without a transcript meets.
    enum Comportement {
        Permissif,     // greets, checks the login, accepts every message
        Muet,          // accepts the connection and never says a word
        FermeAussitot, // closes each connection as soon as it is accepted
        MuetAuLogin,   // permissive, but never answers AUTH
        Intarissable,  // permissive, after a greeting of continuation lines that goes on for 9 s
        Deferlant      // greets, then answers EHLO with continuation lines as fast as it can, for ever
    };

    explicit FakeSmtpServer(QObject* parent = nullptr);
    ~FakeSmtpServer() override;

    // Listens on 127.0.0.1; port 0 picks a free one.
    bool ecouter(quint16 port = 0);
    quint16 port() const;
    // Stops listening: a new connection is refused.
    void fermer();

    // The next connection without a transcript follows this one.
    void ajouterConnexion(const Transcript& transcript);
    // Login the permissive relay accepts (empty: any). Before a login it accepts, it
    // answers MAIL FROM with 530.
    void definirIdentifiants(const QString& utilisateur, const QString& motDePasse);
    void definirComportement(Comportement comportement) { m_comportement = comportement; }
    // The permissive relay answers RCPT TO for these addresses with 550.
    void definirDestinatairesRefuses(const QList<QByteArray>& adresses) { m_refuses = adresses; }

    int connexions() const { return m_connexions.size(); }
    // The connection is still open.
    bool ouverte(int connexion) const;
    // Bytes written to the client on one connection.
    qint64 octetsEcrits(int connexion) const;
    // The client's lines on one connection (CR LF removed, message content left out).
    QList<QByteArray> lignes(int connexion) const;
    // Every message's DATA as received (dot-stuffing kept, final ".\r\n" removed).
    QList<QByteArray> messages() const { return m_messages; }
    // Where the client left its transcript.
    QStringList ecarts() const { return m_ecarts; }

signals:
    void messageRecu(const QByteArray& message);

private:
    struct Connexion
    {
        QTcpSocket* socket = nullptr;
        bool scripte = false;
        Transcript transcript;
        int etape = 0;
        QByteArray entree;
        bool donnees = false;
        QByteArray message;
        QList<QByteArray> lignes;
        QList<QByteArray> aEcrire;
        bool ecritureEnCours = false;
        bool couperApres = false;
        bool authentifie = false;
        qint64 ecrits = 0;
    };

    void _nouvelleConnexion();
    void _lire(int index);
    void _ligne(int index, const QByteArray& ligne);
    void _ligneScriptee(int index, const QByteArray& ligne);
    void _lignePermissive(int index, const QByteArray& ligne);
    void _repondre(int index, const QList<QByteArray>& morceaux, bool couper);
    void _pomper(int index);
    void _deferler(int index);

    QTcpServer* m_serveur;
    QList<Transcript> m_transcripts;
    QList<Connexion> m_connexions;
    QList<QByteArray> m_messages;
    QStringList m_ecarts;
    QString m_utilisateur;
    QString m_motDePasse;
    Comportement m_comportement = Permissif;
    QList<QByteArray> m_refuses;
};

#endif // FAKESMTPSERVER_H
