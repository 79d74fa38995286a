#ifndef SMTP_H
#define SMTP_H

#include <QAbstractSocket>
#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QObject>
#include <QSslError>
#include <QString>

#include <functional>

class QSslSocket;
class QTimer;

// SMTP client of the e-mail campaigns. One connection stays open: greeting, EHLO
// (HELO when the relay does not know EHLO), STARTTLS when the relay offers it,
// AUTH PLAIN, then one MAIL FROM / RCPT TO / DATA transaction per message.
// The send slots return once the relay has answered the message (accepted or not),
// waiting in a local event loop; every wait is bounded. resultat() then tells the
// caller whether to go on with the next message.
class Smtp : public QObject
{
    Q_OBJECT
    // Longest wait for a whole reply of the relay, in ms: bytes that never end a reply
    // do not lengthen it.
    Q_PROPERTY(int delaiReponse READ delaiReponse WRITE setDelaiReponse)
public:
    // How the last send ended.
    enum class Resultat {
        Envoye,   // accepted by the relay
        Refuse,   // refused for this recipient or this message only: the next may go
        Differe,  // refused for now (4xx) for this recipient or message: to send again later
        NonEnvoye // the relay failed (unreachable, silent, closing, login or sender refused...)
    };

    // The client's settings beyond the relay and the login.
    struct Parametres
    {
        // Sent in EHLO / HELO, and the domain of the messages' Message-ID.
        QString domaine;
        // Extra PEM certificates trusted for the relay; empty: the system's only.
        QString fichierCa;
    };

    explicit Smtp(QObject* parent = nullptr);
    ~Smtp() override;

    // Stores the relay, the login and the settings, then opens the connection; the
    // greeting and the login go on from the event loop.
    void initialise(const QString& hote, quint16 port, const QString& utilisateur,
                    const QString& motDePasse, const Parametres& parametres);

    // Sender of the messages (MAIL FROM and From:), set by the caller before it sends; the
    // login keeps its own user name.
    QString expediteur;

    // Longest reply taken from the relay, in bytes. RFC 5321 caps a line at 512 octets and
    // an EHLO reply holds a few dozen lines: a relay past this sends a reply without end.
    static constexpr int TailleReponseMax = 64 * 1024;

    int delaiReponse() const { return m_delaiReponse; }
    void setDelaiReponse(int ms) { m_delaiReponse = ms; }

    Resultat resultat() const { return m_resultat; }
    // Why the last send was refused or not sent; empty after a message accepted.
    QString erreur() const { return m_erreur; }

    // The address as the relay gets it, the domain in its ASCII (ACE) form; empty when it
    // cannot go: not a plain addr-spec (one "@" between a local part and a domain, without
    // blanks, controls, quotes, angle brackets, commas or other address punctuation), a
    // local part that is not ASCII, or one whose dots start, end or double it.
    static QString adresseAscii(const QString& adresse);

    // "Tue, 1 Jul 2025 14:03:05 +0200": English names, the date's own UTC offset.
    static QString formateDate(const QDateTime& date);

    // The text as UTF-8 "B" encoded words of at most 75 characters, folded with CR LF +
    // blank so that no line passes 78 characters; the first line already holds `pris`
    // characters (the header's name).
    static QByteArray encodeEntete(const QString& texte, int pris = 0);

    // "<random@domain>", a new one at each call.
    static QByteArray genereMessageId(const QString& domaine);

signals:
    void status(const QString& texte);
    void statusErreur(const QString& texte);
    void etat(bool pret);
    void etatOk();
    void etatNok();
    void emailEnvoye();

public slots:
    void Lormet(const QString& adresse, const QString& sujet, const QString& corps);
    void LormetHtml(const QString& adresse, const QString& nom, const QString& sujet,
                    const QString& html);
    void stateChanged(QAbstractSocket::SocketState etatSocket);
    void errorReceived(QAbstractSocket::SocketError erreur);
    void readyRead();

private slots:
    void _chiffre();
    void _erreursSsl(const QList<QSslError>& erreurs);
    void _delaiDepasse();

private:
    enum Phase {
        Deconnecte,
        Accueil,     // connected, waiting for the greeting
        Ehlo,
        Helo,
        StartTls,
        Chiffrement, // TLS handshake under way
        Auth,
        Pret,        // opening over (login accepted or refused), no transaction
        MailFrom,
        RcptTo,
        Data,
        FinMessage,  // message written, waiting for its acceptance
        Rset
    };
    enum Issue { EnCours, Envoye, Refuse, Differe, Perdu, Echec };

    void _connexion();
    void _traite(const QByteArray& reponse);
    void _videTampon();
    // The socket's reason for a connection gone, in French; `defaut` when it has none.
    QString _texteErreurSocket(const QString& defaut) const;
    // One handler per phase of the dialogue, given the reply's code and its text.
    void _traiteAccueil(const QByteArray& code, const QString& texte);
    void _traiteEhlo(const QByteArray& code, const QString& texte, const QByteArray& reponse);
    void _traiteHelo(const QByteArray& code, const QString& texte);
    void _traiteStartTls(const QByteArray& code, const QString& texte);
    void _traiteAuth(const QByteArray& code);
    void _traiteMailFrom(const QByteArray& code, const QString& texte);
    void _traiteRcptTo(const QByteArray& code, const QString& texte);
    void _traiteData(const QByteArray& code, const QString& texte);
    void _traiteFinMessage(const QByteArray& code, const QString& texte);
    void _demarreChiffrement();
    // The relay failed in the middle of the dialogue: the connection is given up and a
    // transaction under way ends as not sent.
    void _panne(const QString& erreur);
    QString _differe(const QString& texte) const;
    void _authentifie();
    void _commande(const QByteArray& ligne, Phase suivante);
    void _annuleTransaction(const QString& erreur, Issue apres);
    void _passe(Phase phase);
    void _abandonne(bool definitif, const QString& erreur);
    // Reports a failure and keeps it as the reason erreur() gives.
    void _signale(const QString& erreur);
    void _termine(Resultat resultat, const QString& erreur);
    void _perdu();
    void _finTransaction(Issue issue);
    // Checks that a send may start, and gives the sender and the recipient as they go.
    bool _prepare(const QString& adresse, QString* de, QString* a);
    void _envoie(const QString& de, const QString& a, const QByteArray& message);
    bool _attend(const std::function<bool()>& fini);
    QString _masque(const QString& texte) const;
    QByteArray _credential() const;

    Phase m_phase = Deconnecte;
    // Connections opened so far: tells whether an end reported later is the current one's.
    int m_connexions = 0;
    // Kept as the socket reports them.
    int m_etatSocket = 0;
    int m_derniereErreur = -1;
    QByteArray m_tampon;
    // Where the first line of m_tampon not yet looked at begins.
    int m_analyse = 0;
    QByteArray m_message;
    QString m_expediteurEnvoi;
    QString m_destinataire;
    QString m_hote;
    quint16 m_port = 0;
    QString m_utilisateur;
    QString m_motDePasse;
    Parametres m_parametres;
    bool m_chiffre = false;
    bool m_ouvertureDefinitivementRatee = false;
    // The relay refused the login for good (5xx): the same login is not tried again.
    bool m_loginRefuse = false;
    bool m_envoiEnCours = false;
    Issue m_issue = EnCours;
    Issue m_issueApresRset = Refuse;
    int m_delaiReponse = 60000;
    Resultat m_resultat = Resultat::NonEnvoye;
    QString m_erreur;
    QSslSocket* m_socket;
    QTimer* m_delai;
    class QEventLoop* m_boucle = nullptr;
};

#endif // SMTP_H
