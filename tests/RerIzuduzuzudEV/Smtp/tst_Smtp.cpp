/*
 * Runs the Smtp client against FakeSmtpServer, a local relay that plays scripted transcripts. Each
 * exchange pairs the line the client must send (empty for the greeting) with reply pieces written
 * separately and an optional cut of the connection. Every test gets a fresh relay from init() and
 * its client from client(), which wires the status, statusErreur, etat and emailEnvoye signals
 * into member lists that the checks read. The client opens and logs in by itself after initialise.
 * A send through LormetHtml or Lormet waits for that opening when needed and returns only once the
 * send has ended, so counts are checked right after the call. cleanup() scans every trace and text
 * gathered for the password and the encoded login, then destroys the client and after it the
 * relay.
 */
#include "FakeHttpServer.h"
#include "FakeSmtpServer.h"
#include "Smtp.h"

#include <QRegularExpression>
#include <QtTest>

using Transcript = FakeSmtpServer::Transcript;
using Resultat = Smtp::Resultat;
// Registered so transcripts and results can serve as data-table columns and as QCOMPARE values.
Q_DECLARE_METATYPE(FakeSmtpServer::Transcript)
Q_DECLARE_METATYPE(Smtp::Resultat)

namespace {

const QString kRobot = QStringLiteral("robot@jolvo.example");
const QString kMotDePasse = QStringLiteral("mdp-Zq81x");
// The explicit length 30 keeps both NUL bytes of the SASL PLAIN form: an empty authorization name,
// NUL, the user, NUL, the password. Its base64 text is what must follow AUTH PLAIN.
const QByteArray kCredential = QByteArray("\0robot@jolvo.example\0mdp-Zq81x", 30).toBase64();

// Every trace of the test program, to check that no secret gets there.
QStringList& journal()
{
    // A function-local static that capteur fills for the whole run; cleanup empties it after each
    // test's check.
    static QStringList j;
    return j;
}

void capteur(QtMsgType, const QMessageLogContext&, const QString& message)
{
    journal() << message;
}

Transcript accueilEtLogin()
{
    // Greeting, a two-line EHLO reply whose last line starts with "250 ", and an accepted login;
    // every test that logs in starts from these three exchanges, in this order.
    return {
        {"", {"220 relais.example ESMTP\r\n"}},
        {"EHLO jolvo.example", {"250-relais.example\r\n250 AUTH PLAIN\r\n"}},
        {"AUTH PLAIN " + kCredential, {"235 2.7.0 Authentication successful\r\n"}},
    };
}

Transcript transaction(const QByteArray& destinataire)
{
    // One message. The body between the 354 and the lone dot is not a transcript line: the relay
    // keeps it and hands it back through messages().
    return {
        {"MAIL FROM:<robot@jolvo.example>", {"250 OK\r\n"}},
        {"RCPT TO:<" + destinataire + '>', {"250 OK\r\n"}},
        {"DATA", {"354 go\r\n"}},
        {".", {"250 OK: queued\r\n"}},
    };
}

// Text of one header, its folded lines joined.
QByteArray entete(const QByteArray& message, const QByteArray& nom)
{
    // Only the header block is searched: everything before the first blank line.
    const QByteArray tete = message.left(message.indexOf("\r\n\r\n"));
    QByteArray valeur;
    bool dedans = false;
    for (const QByteArray& ligne : tete.split('\n')) {
        const QByteArray l = ligne.endsWith('\r') ? ligne.left(ligne.size() - 1) : ligne;
        // A line starting with a space continues the header found last. It is kept after a newline
        // so a test can tell a folded header from a single line, as messageHtml does.
        if (l.startsWith(' ') && dedans) {
            valeur += "\n" + l;
        } else {
            // Any other line ends the current header; if the name appears again, the later value
            // replaces the earlier one.
            dedans = l.startsWith(nom + ": ");
            if (dedans)
                valeur = l.mid(nom.size() + 2);
        }
    }
    return valeur;
}

// Decodes a run of "=?UTF-8?B?...?=" words; each word must stay within 75 characters.
QString decodeMots(const QByteArray& texte, bool* motsCourts)
{
    QByteArray octets;
    *motsCourts = true;
    // simplified() turns each folding CR LF and space into a single space, so the split yields one
    // encoded word per item.
    const QList<QByteArray> mots = texte.simplified().split(' ');
    for (const QByteArray& mot : mots) {
        // A word that is too long or badly framed only clears the flag; decoding still goes on, so
        // the text comparison and the flag fail separately.
        if (mot.size() > 75 || !mot.startsWith("=?UTF-8?B?") || !mot.endsWith("?="))
            *motsCourts = false;
        // Drops the 10-character prefix "=?UTF-8?B?" and the 2-character "?=", 12 in all. Bytes
        // are joined before UTF-8 decoding, so a character split across two words comes back
        // whole.
        octets += QByteArray::fromBase64(mot.mid(10, mot.size() - 12));
    }
    return QString::fromUtf8(octets);
}

// The process's resident memory, in bytes (Linux).
qint64 memoireResidente()
{
    // Gives -1 when the file cannot be read or has no VmRSS line; reponseDeferlante needs a
    // positive value.
    QFile statut(QStringLiteral("/proc/self/status"));
    if (!statut.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& ligne : statut.readAll().split('\n')) {
        if (ligne.startsWith("VmRSS:"))
            return ligne.mid(6).trimmed().split(' ').first().toLongLong() * 1024;
    }
    return -1;
}

} // namespace

class tst_Smtp : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void ouverture_data();
    void ouverture();
    void ehloInconnu_data();
    void ehloInconnu();
    void deuxMessagesSurUneConnexion();
    void refus_data();
    void refus();
    void authentificationRefusee_data();
    void authentificationRefusee();
    void accueilRefuse();
    void coupure_data();
    void coupure();
    void connexionRefusee();
    void relaisMuet();
    void reponseSansFin_data();
    void reponseSansFin();
    void reponseDeferlante();
    void fermeture_data();
    void fermeture();
    void refusPuisFermeture();
    void quitterPendantUnEnvoi();
    void messageHtml();
    void texteBrut_data();
    void texteBrut();
    void formateDate_data();
    void formateDate();
    void gardes();
    void adresses_data();
    void adresses();

private:
    // A client of the relay on that port, waiting at most `delai` ms for a reply.
    Smtp* client(quint16 port, int delai = 60000);
    bool attendOuverture(Smtp* smtp);

    // Replaced in init() for every test and data row, so each one starts with fresh transcripts
    // and counters.
    QScopedPointer<FakeSmtpServer> m_relais;
    // Held here so client() can replace it and cleanup() can delete it before the relay it talks
    // to.
    QScopedPointer<Smtp> m_smtp;
    // Texts of status and statusErreur and values of etat, appended in order by the connections
    // made in client(). deuxMessagesSurUneConnexion shows etat going false at a send's start and
    // true at its end.
    QStringList m_status;
    QStringList m_erreurs;
    QList<bool> m_etats;
    int m_envoyes = 0;
};

void tst_Smtp::initTestCase()
{
    // Installed once and never removed, so journal() gets the traces of every test, the Smtp
    // client's included.
    qInstallMessageHandler(capteur);
}

void tst_Smtp::init()
{
    m_relais.reset(new FakeSmtpServer);
    // A relay that cannot listen fails the test before any client is built.
    QVERIFY(m_relais->ecouter());
    m_status.clear();
    m_erreurs.clear();
    m_etats.clear();
    m_envoyes = 0;
}

void tst_Smtp::cleanup()
{
    // The login never shows: not in a trace, not in a status text.
    const QStringList textes = journal() + m_status + m_erreurs;
    // Both the clear password and its base64 login line are looked for, since either could leak
    // through a trace of the AUTH exchange.
    for (const QString& t : textes) {
        QVERIFY2(!t.contains(kMotDePasse), qPrintable(t));
        QVERIFY2(!t.contains(QString::fromLatin1(kCredential)), qPrintable(t));
    }
    journal().clear();
    // The client goes before the relay it is connected to.
    m_smtp.reset();
    m_relais.reset();
}

Smtp* tst_Smtp::client(quint16 port, int delai)
{
    // Replacing the scoped pointer deletes any client built earlier in the same test, and its
    // connections go with it.
    m_smtp.reset(new Smtp);
    m_smtp->setDelaiReponse(delai);
    connect(m_smtp.data(), &Smtp::status, this, [this](const QString& t) { m_status << t; });
    connect(m_smtp.data(), &Smtp::statusErreur, this, [this](const QString& t) { m_erreurs << t; });
    connect(m_smtp.data(), &Smtp::etat, this, [this](bool e) { m_etats << e; });
    connect(m_smtp.data(), &Smtp::emailEnvoye, this, [this]() { ++m_envoyes; });
    // Set before initialise, after which the client opens on its own; adresses changes it later,
    // once the opening is done.
    m_smtp->expediteur = kRobot;
    m_smtp->initialise(QStringLiteral("127.0.0.1"), port, kRobot, kMotDePasse,
                       {QStringLiteral("jolvo.example"), QString()});
    return m_smtp.data();
}

bool tst_Smtp::attendOuverture(Smtp* smtp)
{
    // The spy is made after client() has returned, so this relies on etatOk arriving later through
    // the event loop and not inside initialise.
    QSignalSpy ok(smtp, &Smtp::etatOk);
    return ok.wait(10000);
}

// The same greeting and EHLO reply, cut four ways: whole, one line per piece, pieces that break
// lines and even the reply code, and a greeting of three lines. The client must join pieces into
// lines and treat a reply as ended only at a line whose code is followed by a space.
void tst_Smtp::ouverture_data()
{
    QTest::addColumn<QList<QByteArray>>("accueil");
    QTest::addColumn<QList<QByteArray>>("ehlo");
    const QList<QByteArray> accueil{"220 relais.example ESMTP\r\n"};
    QTest::newRow("réponses d'une pièce")
        << accueil << QList<QByteArray>{"250-relais.example\r\n250-AUTH PLAIN\r\n250 8BITMIME\r\n"};
    QTest::newRow("une ligne par pièce") << accueil
        << QList<QByteArray>{"250-relais.example\r\n", "250-AUTH PLAIN\r\n", "250 8BITMIME\r\n"};
    QTest::newRow("pièces coupées en pleine ligne")
        << QList<QByteArray>{"22", "0 relais.exa", "mple ESMTP\r\n"}
        << QList<QByteArray>{"250-rel", "ais.example\r\n250-AUTH PL", "AIN\r\n250 8BIT", "MIME\r\n"};
    QTest::newRow("accueil sur plusieurs lignes")
        << QList<QByteArray>{"220-relais.example\r\n220-bienvenue\r\n", "220 ESMTP\r\n"}
        << QList<QByteArray>{"250 relais.example\r\n"};
}

void tst_Smtp::ouverture()
{
    QFETCH(QList<QByteArray>, accueil);
    QFETCH(QList<QByteArray>, ehlo);
    // A reply judged twice would send one line too many, out of step with the transcript.
    m_relais->ajouterConnexion(Transcript{
        {"", accueil},
        {"EHLO jolvo.example", ehlo},
        {"AUTH PLAIN " + kCredential, {"235 2.7.0 ok\r\n"}},
    } + transaction("a@clients.example"));
    Smtp* smtp = client(m_relais->port());
    QVERIFY(attendOuverture(smtp));
    // The opening gives just these two texts, none per piece and none per continuation line.
    QCOMPARE(m_status, (QStringList{"Authentification au serveur", "Serveur prêt pour envois"}));
    smtp->LormetHtml("a@clients.example", "Anne", "Bonjour", "<p>un</p>");
    QCOMPARE(m_envoyes, 1);
    // An empty ecarts() means the client sent the scripted lines and no other.
    QCOMPARE(m_relais->ecarts(), QStringList());
}

void tst_Smtp::ehloInconnu_data()
{
    QTest::addColumn<QByteArray>("refus");
    QTest::newRow("500") << QByteArray("500 Error: command \"EHLO\" not recognized\r\n");
    QTest::newRow("502") << QByteArray("502 5.5.2 Command not implemented\r\n");
}

void tst_Smtp::ehloInconnu()
{
    QFETCH(QByteArray, refus);
    // A 500 or a 502 in answer to EHLO must lead the client to HELO with the same name and then to
    // AUTH.
    m_relais->ajouterConnexion({
        {"", {"220 relais.example SMTP\r\n"}},
        {"EHLO jolvo.example", {refus}},
        {"HELO jolvo.example", {"250 relais.example\r\n"}},
        {"AUTH PLAIN " + kCredential, {"235 ok\r\n"}},
    });
    QVERIFY(attendOuverture(client(m_relais->port())));
    QCOMPARE(m_relais->ecarts(), QStringList());
}

void tst_Smtp::deuxMessagesSurUneConnexion()
{
    m_relais->ajouterConnexion(accueilEtLogin() + transaction("a@clients.example")
                               + transaction("b@clients.example"));
    // The first send does not wait for the login to be over: it waits for it.
    Smtp* smtp = client(m_relais->port());
    smtp->LormetHtml("a@clients.example", "Anne", "Bonjour", "<p>un</p>");
    QCOMPARE(m_envoyes, 1);
    smtp->LormetHtml("b@clients.example", "Bruno", "Bonjour", "<p>deux</p>");
    QCOMPARE(m_envoyes, 2);
    QCOMPARE(smtp->resultat(), Resultat::Envoye);
    QCOMPARE(smtp->erreur(), QString());
    QCOMPARE(m_relais->ecarts(), QStringList());
    QCOMPARE(m_relais->connexions(), 1);
    QCOMPARE(m_relais->messages().size(), 2);
    // Each send brackets its work with etat false then true; the opening adds no etat value of its
    // own.
    QCOMPARE(m_etats, (QList<bool>{false, true, false, true}));
    QCOMPARE(m_erreurs, QStringList());
    // The first send's texts enclose the opening's two, because that send began before the login
    // was over.
    QCOMPARE(m_status, (QStringList{"Envois du email en cours ...", "Authentification au serveur",
                                    "Serveur prêt pour envois", "Email envoyé avec succès",
                                    "Envois du email en cours ...", "Email envoyé avec succès"}));
}

void tst_Smtp::refus_data()
{
    QTest::addColumn<Transcript>("echec");
    QTest::addColumn<QString>("erreur");
    QTest::addColumn<Resultat>("resultat");
    // rset is the RSET the client must send after a refusal inside a transaction. The two rows
    // refused at the final dot have none, because the transaction is already over there.
    const FakeSmtpServer::Echange rset{"RSET", {"250 OK\r\n"}};
    const FakeSmtpServer::Echange mail{"MAIL FROM:<robot@jolvo.example>", {"250 OK\r\n"}};
    const FakeSmtpServer::Echange rcpt{"RCPT TO:<x@clients.example>", {"250 OK\r\n"}};
    // A refused sender gives NonEnvoye and a refused recipient or message gives Refuse. For DATA
    // and the message, erreur holds the relay's reply as sent, with its CR LF and continuation
    // lines.
    QTest::newRow("expéditeur")
        << Transcript{{"MAIL FROM:<robot@jolvo.example>", {"553 5.7.1 Sender rejected\r\n"}}, rset}
        << "Expediteur non valide: robot@jolvo.example" << Resultat::NonEnvoye;
    QTest::newRow("destinataire")
        << Transcript{mail, {"RCPT TO:<x@clients.example>", {"550 5.1.1 No such user\r\n"}}, rset}
        << "Destinataire non valide: x@clients.example" << Resultat::Refuse;
    QTest::newRow("DATA")
        << Transcript{mail, rcpt, {"DATA", {"554 5.5.1 No valid recipients\r\n"}}, rset}
        << "554 5.5.1 No valid recipients\r\n" << Resultat::Refuse;
    QTest::newRow("message")
        << Transcript{mail, rcpt, {"DATA", {"354 go\r\n"}}, {".", {"552-5.3.4 Message\r\n", "552 5.3.4 too big\r\n"}}}
        << "552-5.3.4 Message\r\n552 5.3.4 too big\r\n" << Resultat::Refuse;
    // Refused for now (greylisting, a full queue...): the contact is to be sent again.
    const QString pourLInstant = QStringLiteral("Envoi à x@clients.example refusé pour l'instant par le serveur SMTP : ");
    // A 4xx reply to the recipient, DATA or the message gives Differe, with the reply stripped of
    // its CR LF after the fixed text.
    QTest::newRow("destinataire, refus temporaire")
        << Transcript{mail, {"RCPT TO:<x@clients.example>", {"450 4.2.0 Greylisted, try again later\r\n"}}, rset}
        << pourLInstant + "450 4.2.0 Greylisted, try again later" << Resultat::Differe;
    QTest::newRow("DATA, refus temporaire")
        << Transcript{mail, rcpt, {"DATA", {"451 4.3.0 Try later\r\n"}}, rset}
        << pourLInstant + "451 4.3.0 Try later" << Resultat::Differe;
    QTest::newRow("message, refus temporaire")
        << Transcript{mail, rcpt, {"DATA", {"354 go\r\n"}}, {".", {"452 4.3.1 Queue full\r\n"}}}
        << pourLInstant + "452 4.3.1 Queue full" << Resultat::Differe;
    // The same sender goes with every message: the caller stops, on the relay's words.
    QTest::newRow("expéditeur, refus temporaire")
        << Transcript{{"MAIL FROM:<robot@jolvo.example>", {"451 4.3.0 Local error\r\n"}}, rset}
        << "Refus temporaire du serveur SMTP : 451 4.3.0 Local error" << Resultat::NonEnvoye;
}

void tst_Smtp::refus()
{
    QFETCH(Transcript, echec);
    QFETCH(QString, erreur);
    QFETCH(Resultat, resultat);
    // One scripted connection holds both the refused attempt and the next good transaction, and
    // connexions() must stay at 1.
    m_relais->ajouterConnexion(accueilEtLogin() + echec + transaction("y@clients.example"));
    Smtp* smtp = client(m_relais->port());
    QVERIFY(attendOuverture(smtp));
    smtp->LormetHtml("x@clients.example", "X", "Sujet", "<p>x</p>");
    QCOMPARE(m_envoyes, 0);
    QCOMPARE(m_erreurs, QStringList{erreur});
    // A refused sender would be refused for every message: the caller stops.
    QCOMPARE(smtp->resultat(), resultat);
    QCOMPARE(smtp->erreur(), erreur);
    // The send ends with etat back to true even when it is refused.
    QCOMPARE(m_etats.last(), true);
    // The connection is still good for the next contact.
    smtp->LormetHtml("y@clients.example", "Y", "Sujet", "<p>y</p>");
    QCOMPARE(m_envoyes, 1);
    QCOMPARE(m_relais->ecarts(), QStringList());
    QCOMPARE(m_relais->connexions(), 1);
}

void tst_Smtp::authentificationRefusee_data()
{
    QTest::addColumn<QByteArray>("refus");
    QTest::addColumn<int>("connexions"); // after one send
    QTest::newRow("535, pour de bon") << QByteArray("535 5.7.8 Authentication credentials invalid\r\n") << 1;
    QTest::newRow("454, pour l'instant") << QByteArray("454 4.7.0 Temporary authentication failure\r\n") << 2;
}

void tst_Smtp::authentificationRefusee()
{
    QFETCH(QByteArray, refus);
    QFETCH(int, connexions);
    const QString texte = QStringLiteral("Authentification refusée par le serveur SMTP.");
    const Transcript refusee{
        {"", {"220 relais.example ESMTP\r\n"}},
        {"EHLO jolvo.example", {"250-relais.example\r\n250 AUTH PLAIN\r\n"}},
        {"AUTH PLAIN " + kCredential, {refus}},
    };
    // Two identical scripts, so that a second login, if one is made, meets the same refusal.
    m_relais->ajouterConnexion(refusee);
    m_relais->ajouterConnexion(refusee);
    Smtp* smtp = client(m_relais->port());
    QSignalSpy nok(smtp, &Smtp::etatNok);
    // The opening alone fails and reports through etatNok with one error text.
    QVERIFY(nok.wait(10000));
    QCOMPARE(m_erreurs, QStringList{texte});

    // Refused for good, the same login is not tried again: the send ends on that refusal,
    // told once. Refused for now, a send logs in again once.
    smtp->LormetHtml("x@clients.example", "X", "Sujet", "<p>x</p>");
    QCOMPARE(m_envoyes, 0);
    QCOMPARE(smtp->resultat(), Resultat::NonEnvoye);
    QCOMPARE(smtp->erreur(), texte);
    // With 535 only the opening's error is there, because the send adds no line and opens nothing.
    // With 454 one new connection is refused again and adds one more identical text.
    QCOMPARE(m_erreurs.size(), connexions);
    QCOMPARE(m_erreurs.count(texte), connexions);
    QCOMPARE(m_relais->connexions(), connexions);
    QCOMPARE(m_relais->ecarts(), QStringList());
}

void tst_Smtp::accueilRefuse()
{
    const Transcript refus{{"", {"554 5.3.2 Pas de service\r\n"}}};
    // Four refused greetings: one for the opening and three for the send's attempts.
    for (int i = 0; i < 4; ++i)
        m_relais->ajouterConnexion(refus);
    Smtp* smtp = client(m_relais->port());
    QSignalSpy erreur(smtp, &Smtp::statusErreur);
    QVERIFY(erreur.wait(10000));
    QCOMPARE(erreur.first().first().toString(), QStringLiteral("554 5.3.2 Pas de service\r\n"));
    // After a refused greeting the client writes nothing, not even EHLO.
    QCOMPARE(m_relais->lignes(0), QList<QByteArray>());

    // A send tries three connections, then gives up.
    smtp->LormetHtml("x@clients.example", "X", "Sujet", "<p>x</p>");
    QCOMPARE(m_relais->connexions(), 4);
    QCOMPARE(m_envoyes, 0);
    QCOMPARE(m_erreurs.last(),
             QStringLiteral("Email non envoyé à x@clients.example : pas de connexion au serveur SMTP."));
    QCOMPARE(smtp->resultat(), Resultat::NonEnvoye);
    // erreur() keeps the relay's last words, while the final status text names the recipient.
    QCOMPARE(smtp->erreur(), QStringLiteral("554 5.3.2 Pas de service\r\n"));
    QCOMPARE(m_etats.last(), true);
    for (int i = 0; i < 4; ++i)
        QCOMPARE(m_relais->lignes(i), QList<QByteArray>());
}

void tst_Smtp::coupure_data()
{
    QTest::addColumn<QList<Transcript>>("connexions");
    QTest::addColumn<int>("envoyes");
    QTest::addColumn<int>("messages");

    Transcript avant = accueilEtLogin();
    // The relay takes MAIL, then drops the connection on RCPT without a reply. Nothing was handed
    // over, so a second connection sends the message.
    avant << FakeSmtpServer::Echange{"MAIL FROM:<robot@jolvo.example>", {"250 OK\r\n"}}
          << FakeSmtpServer::Echange{"RCPT TO:<x@clients.example>", {}, true};
    QTest::newRow("avant le message")
        << QList<Transcript>{avant, accueilEtLogin() + transaction("x@clients.example")} << 1 << 1;

    Transcript auRepos = accueilEtLogin();
    // The last exchange of accueilEtLogin is AUTH: its reply goes out, then the relay closes while
    // the client is idle.
    auRepos.last().couper = true;
    QTest::newRow("connexion fermée au repos")
        << QList<Transcript>{auRepos, accueilEtLogin() + transaction("x@clients.example")} << 1 << 1;

    // The relay may hold the message: no second copy.
    Transcript apres = accueilEtLogin() + transaction("x@clients.example");
    // The final dot gets no reply and the connection is cut, yet the relay has the data: one
    // message received, none counted as sent, no second connection.
    apres.last().reponse.clear();
    apres.last().couper = true;
    QTest::newRow("après le message") << QList<Transcript>{apres} << 0 << 1;
}

void tst_Smtp::coupure()
{
    QFETCH(QList<Transcript>, connexions);
    QFETCH(int, envoyes);
    QFETCH(int, messages);
    for (const Transcript& t : connexions)
        m_relais->ajouterConnexion(t);
    Smtp* smtp = client(m_relais->port());
    QVERIFY(attendOuverture(smtp));
    QTest::qWait(100); // lets a closing relay be noticed
    smtp->LormetHtml("x@clients.example", "X", "Sujet", "<p>x</p>");
    QCOMPARE(m_envoyes, envoyes);
    // Lost after the message: nobody knows whether it went, so it counts as not sent.
    QCOMPARE(smtp->resultat(), envoyes ? Resultat::Envoye : Resultat::NonEnvoye);
    QCOMPARE(m_relais->connexions(), connexions.size());
    // Counts the data the relay received, so a resend after a cut before the message still shows a
    // single copy.
    QCOMPARE(m_relais->messages().size(), messages);
    QCOMPARE(m_relais->ecarts(), QStringList());
    QCOMPARE(m_etats.last(), true);
}

void tst_Smtp::connexionRefusee()
{
    // No opening is waited for: the send itself meets the refused connection.
    Smtp* smtp = client(FakeHttpServer::portFerme());
    smtp->LormetHtml("x@clients.example", "X", "Sujet", "<p>x</p>");
    QCOMPARE(m_envoyes, 0);
    // One failure, one line, in the socket's words; nobody listens there: no use trying again.
    QCOMPARE(m_erreurs, QStringList{"Connexion refusée par le serveur SMTP."});
    QCOMPARE(smtp->resultat(), Resultat::NonEnvoye);
    QCOMPARE(smtp->erreur(), QStringLiteral("Connexion refusée par le serveur SMTP."));
    // Only the send's own pair of etat values; the failed opening emits none.
    QCOMPARE(m_etats, (QList<bool>{false, true}));
}

void tst_Smtp::relaisMuet()
{
    Transcript muet = accueilEtLogin();
    muet << FakeSmtpServer::Echange{"MAIL FROM:<robot@jolvo.example>", {}};
    m_relais->ajouterConnexion(muet);
    Smtp* smtp = client(m_relais->port());
    // Lowered to 300 ms so the unanswered MAIL ends the send quickly; connexions() then shows that
    // a silent relay is not tried again.
    smtp->setDelaiReponse(300);
    QVERIFY(attendOuverture(smtp));
    smtp->LormetHtml("x@clients.example", "X", "Sujet", "<p>x</p>");
    QCOMPARE(m_envoyes, 0);
    QCOMPARE(m_erreurs, QStringList{"Le serveur SMTP ne répond pas."});
    QCOMPARE(smtp->resultat(), Resultat::NonEnvoye);
    QCOMPARE(m_relais->connexions(), 1);
    QCOMPARE(m_etats.last(), true);
}

void tst_Smtp::reponseSansFin_data()
{
    QTest::addColumn<Transcript>("transcript");
    // A relay that keeps sending without ending its reply: here for 9 s, then it goes on
    // as if nothing were wrong. The client waits 300 ms for a whole reply.
    QList<QByteArray> accueil{"220 "};
    // 300 one-byte pieces follow "220 " before the CR LF ends the greeting.
    for (int i = 0; i < 300; ++i)
        accueil << "x";
    accueil << "\r\n";
    QList<QByteArray> suite;
    for (int i = 0; i < 300; ++i)
        suite << "250-encore\r\n";
    const Transcript login = accueilEtLogin();
    const Transcript envoi = transaction("x@clients.example");

    // login.mid(1) drops the scripted greeting so the dripping one takes its place.
    QTest::newRow("accueil, un octet à la fois") << (Transcript{{"", accueil}} + login.mid(1) + envoi);
    QTest::newRow("EHLO, lignes de suite sans fin")
        << (Transcript{login.at(0), {"EHLO jolvo.example", suite + QList<QByteArray>{"250 AUTH PLAIN\r\n"}}, login.at(2)}
            + envoi);
    Transcript mail = login + envoi;
    // Index 3 is MAIL FROM: indexes 0 to 2 are the greeting, EHLO and AUTH from login, then envoi
    // starts.
    mail[3].reponse = suite + QList<QByteArray>{"250 OK\r\n"};
    QTest::newRow("MAIL FROM") << mail;
    Transcript fin = login + envoi;
    // last() is the final dot's exchange, so the flood hits the reply to the message itself.
    fin.last().reponse = suite + QList<QByteArray>{"250 OK: queued\r\n"};
    QTest::newRow("fin du message") << fin;
}

// Every wait bounds the whole reply: a relay that drips bytes is a silent relay.
void tst_Smtp::reponseSansFin()
{
    QFETCH(Transcript, transcript);
    m_relais->ajouterConnexion(transcript);
    // 300 ms bounds each whole reply. Whichever step drips, every row ends with one connection and
    // NonEnvoye.
    Smtp* smtp = client(m_relais->port(), 300);
    // The send waits for the opening under way.
    smtp->LormetHtml("x@clients.example", "X", "Sujet", "<p>x</p>");
    QCOMPARE(m_envoyes, 0);
    QCOMPARE(smtp->resultat(), Resultat::NonEnvoye);
    QCOMPARE(smtp->erreur(), QStringLiteral("Le serveur SMTP ne répond pas."));
    QCOMPARE(m_relais->connexions(), 1);
    QCOMPARE(m_etats.last(), true);
}

// A relay that floods its reply with continuation lines, as fast as it can and for ever: the
// client stops at its bound on a reply's size, long before its wait for the reply would end,
// and its memory stays where it was.
void tst_Smtp::reponseDeferlante()
{
    // Deferlant makes the relay flood on its own, with no transcript added.
    m_relais->definirComportement(FakeSmtpServer::Deferlant);
    const qint64 avant = memoireResidente();
    QVERIFY(avant > 0);
    // A ten-minute wait, so only the client's bound on a reply's size can end the send in time.
    Smtp* smtp = client(m_relais->port(), 10 * 60000);
    smtp->LormetHtml("x@clients.example", "X", "Sujet", "<p>x</p>");
    const QString sansFin = QStringLiteral("Le serveur SMTP envoie une réponse sans fin.");
    QCOMPARE(m_erreurs, QStringList{sansFin});
    QCOMPARE(smtp->resultat(), Resultat::NonEnvoye);
    QCOMPARE(smtp->erreur(), sansFin);
    QCOMPARE(m_relais->connexions(), 1);
    // The client closes the connection itself, and the relay sees it shut.
    QTRY_VERIFY(!m_relais->ouverte(0));
    // More than 64 KiB written shows the flood was well under way when the client stopped.
    QVERIFY2(m_relais->octetsEcrits(0) > 64 * 1024, qPrintable(QString::number(m_relais->octetsEcrits(0))));
    const qint64 apres = memoireResidente();
    // Resident memory may grow by less than 32 MiB across the whole flood.
    QVERIFY2(apres - avant < 32 * 1024 * 1024, qPrintable(QStringLiteral("%1 -> %2").arg(avant).arg(apres)));
    QCOMPARE(m_etats.last(), true);
}

void tst_Smtp::fermeture_data()
{
    QTest::addColumn<Transcript>("transcript");
    const QByteArray ferme = "421 4.7.0 Trop de messages, réessayez plus tard\r\n";
    const Transcript login = accueilEtLogin();
    const Transcript envoi = transaction("x@clients.example");
    QTest::newRow("accueil") << Transcript{{"", {ferme}, true}};
    QTest::newRow("EHLO") << Transcript{login.at(0), {"EHLO jolvo.example", {ferme}, true}};
    QTest::newRow("AUTH") << Transcript{login.at(0), login.at(1), {"AUTH PLAIN " + kCredential, {ferme}, true}};
    // One row per transaction step: i = 0 keeps only MAIL FROM, and i = 3 goes up to the final
    // dot. The last exchange kept gets the 421 and a cut, and the names follow envoi's four steps.
    const char* etapes[] = {"MAIL FROM", "RCPT TO", "DATA", "fin du message"};
    for (int i = 0; i < envoi.size(); ++i) {
        Transcript t = login + envoi.mid(0, i + 1);
        t.last().reponse = {ferme};
        t.last().couper = true;
        QTest::newRow(etapes[i]) << t;
    }
}

// A 421 at any step: the relay is closing. The send ends as a relay failure, in the
// relay's words, without trying again.
void tst_Smtp::fermeture()
{
    QFETCH(Transcript, transcript);
    m_relais->ajouterConnexion(transcript);
    Smtp* smtp = client(m_relais->port());
    smtp->LormetHtml("x@clients.example", "X", "Sujet", "<p>x</p>");
    QCOMPARE(m_envoyes, 0);
    QCOMPARE(smtp->resultat(), Resultat::NonEnvoye);
    // The fixed text followed by the 421 reply without its CR LF.
    QCOMPARE(smtp->erreur(),
             QStringLiteral("Le serveur SMTP ferme la connexion : 421 4.7.0 Trop de messages, réessayez plus tard"));
    QCOMPARE(m_relais->connexions(), 1);
    QCOMPARE(m_relais->ecarts(), QStringList());
    // Every text is words, never a bare error number.
    for (const QString& e : qAsConst(m_erreurs))
        QVERIFY2(!QRegularExpression(QStringLiteral("^\\d+$")).match(e).hasMatch(), qPrintable(e));
    QCOMPARE(m_etats.last(), true);
}

// The relay closes in answer to the RSET after refusing the recipient: the refusal stands,
// the contact is not taken for one the relay failed to serve.
void tst_Smtp::refusPuisFermeture()
{
    const FakeSmtpServer::Echange mail{"MAIL FROM:<robot@jolvo.example>", {"250 OK\r\n"}};
    m_relais->ajouterConnexion(accueilEtLogin()
                               + Transcript{mail,
                                            {"RCPT TO:<x@clients.example>", {"550 5.1.1 No such user\r\n"}},
                                            {"RSET", {"421 4.7.0 Au revoir\r\n"}, true}});
    Smtp* smtp = client(m_relais->port());
    smtp->LormetHtml("x@clients.example", "X", "Sujet", "<p>x</p>");
    QCOMPARE(m_envoyes, 0);
    // The 550 refusal decides the result: Refuse, not the NonEnvoye of a closing relay.
    QCOMPARE(smtp->resultat(), Resultat::Refuse);
    QCOMPARE(m_relais->connexions(), 1);
    QCOMPARE(m_relais->ecarts(), QStringList());
}

// Quitting the application while a send waits on a silent relay ends the send (and the
// application's loop) instead of spinning.
void tst_Smtp::quitterPendantUnEnvoi()
{
    Transcript muet = accueilEtLogin();
    muet << FakeSmtpServer::Echange{"MAIL FROM:<robot@jolvo.example>", {}};
    m_relais->ajouterConnexion(muet);
    Smtp* smtp = client(m_relais->port());
    QVERIFY(attendOuverture(smtp));
    bool envoiRevenu = false;
    // The send starts inside exec(), the loop that the exit below ends. With 60 s to wait for the
    // MAIL reply, it must return on the exit and not on its timeout.
    QTimer::singleShot(0, smtp, [smtp, &envoiRevenu]() {
        smtp->LormetHtml("x@clients.example", "X", "Sujet", "<p>x</p>");
        envoiRevenu = true;
    });
    QTimer::singleShot(200, qApp, []() { QCoreApplication::exit(0); });
    // A return of 0 here, with envoiRevenu true, shows that both the loop and the send ended.
    QCOMPARE(QCoreApplication::exec(), 0);
    QVERIFY(envoiRevenu);
    QCOMPARE(m_envoyes, 0);
}

void tst_Smtp::messageHtml()
{
    // No transcript is added: the relay is left to its default behaviour, under which a whole send
    // is expected to succeed.
    Smtp* smtp = client(m_relais->port());
    QVERIFY(attendOuverture(smtp));
    // Long and holding a 4-byte UTF-8 character, so the Subject must be folded into several
    // encoded words.
    const QString sujet = QStringLiteral("Offre spéciale été : entrées à moitié prix pour les "
                                         "anniversaires de vos enfants, réservez vite ! \U0001F389");
    const QString nom = QStringLiteral("Zoé Dupont-Ébrard");
    QString html = QStringLiteral("<html><body><p>Bonjour à tous,</p>");
    for (int i = 0; i < 40; ++i)
        html += QStringLiteral("<p>Ligne %1 : fête, gâteau, château.</p>").arg(i);
    html += QStringLiteral("</body></html>");
    smtp->LormetHtml("zoe@clients.example", nom, sujet, html);
    QCOMPARE(m_envoyes, 1);
    const QByteArray message = m_relais->messages().first();

    bool motsCourts = false;
    QCOMPARE(decodeMots(entete(message, "Subject"), &motsCourts), sujet);
    QVERIFY(motsCourts);
    QVERIFY(entete(message, "Subject").contains('\n'));
    // The sender goes with no display name.
    QCOMPARE(entete(message, "From"), QByteArray("<robot@jolvo.example>"));
    const QByteArray to = entete(message, "To");
    QVERIFY2(to.endsWith(" <zoe@clients.example>"), to.constData());
    // The display name before the last space is encoded too; decodeMots resets motsCourts, which
    // is not checked again here.
    QCOMPARE(decodeMots(to.left(to.lastIndexOf(' ')), &motsCourts), nom);
    QVERIFY(QRegularExpression(QStringLiteral(
        "^(Mon|Tue|Wed|Thu|Fri|Sat|Sun), \\d{1,2} (Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec) "
        "\\d{4} \\d\\d:\\d\\d:\\d\\d [+-]\\d{4}$")).match(QString::fromLatin1(entete(message, "Date"))).hasMatch());

    const QByteArray type = entete(message, "Content-Type");
    // Takes what follows boundary=" and drops the last character, the closing quote.
    const QByteArray boundary = type.mid(type.indexOf("boundary=\"") + 10).chopped(1);
    QVERIFY(!boundary.isEmpty());
    QVERIFY(message.endsWith("\r\n--" + boundary + "--\r\n"));
    // 37 is the length of "Content-Transfer-Encoding: base64" with its CR LF plus the blank line's
    // CR LF (33 + 4), so debut is the first base64 character.
    const int debut = message.indexOf("Content-Transfer-Encoding: base64\r\n\r\n") + 37;
    const QByteArray corps = message.mid(debut, message.lastIndexOf("--" + boundary + "--") - debut);
    for (const QByteArray& ligne : corps.split('\n'))
        QVERIFY(ligne.size() <= 77); // 76 + CR
    // QByteArray::fromBase64 skips the CR LF between lines, so the whole body decodes back to the
    // HTML.
    QCOMPARE(QString::fromUtf8(QByteArray::fromBase64(corps)), html);
}

void tst_Smtp::texteBrut_data()
{
    QTest::addColumn<QString>("corps");
    QTest::addColumn<QByteArray>("recu");
    // Plain messages carry a bare header of To, From and Subject. The body gets CR LF line ends
    // and a final CR LF, and every line starting with a dot gets a second dot. A lone dot or a
    // RSET line therefore stays message data.
    const QByteArray tete = "To: x@clients.example\r\nFrom: robot@jolvo.example\r\nSubject: Infos\r\n";
    QTest::newRow("fins de ligne LF") << "Bonjour\nà bientôt" << tete + "Bonjour\r\nà bientôt\r\n";
    QTest::newRow("fins de ligne CR LF") << "Bonjour\r\nà bientôt\r\n" << tete + "Bonjour\r\nà bientôt\r\n";
    QTest::newRow("un point seul") << "a\n.\nb" << tete + "a\r\n..\r\nb\r\n";
    QTest::newRow("deux points de suite") << "a\n.\n.\nRSET\n" << tete + "a\r\n..\r\n..\r\nRSET\r\n";
    QTest::newRow("ligne commençant par un point") << ".net\n" << tete + "..net\r\n";
}

void tst_Smtp::texteBrut()
{
    QFETCH(QString, corps);
    QFETCH(QByteArray, recu);
    Smtp* smtp = client(m_relais->port());
    QVERIFY(attendOuverture(smtp));
    smtp->Lormet("x@clients.example", "Infos", corps);
    QCOMPARE(m_envoyes, 1);
    QCOMPARE(m_relais->messages().first(), recu);
}

void tst_Smtp::formateDate_data()
{
    QTest::addColumn<QDateTime>("date");
    QTest::addColumn<QString>("texte");
    const QDate juillet(2025, 7, 1);
    // 7200 s east of UTC prints +0200; the day is not padded, the time is.
    QTest::newRow("été, +2 h") << QDateTime(juillet, QTime(14, 3, 5), Qt::OffsetFromUTC, 7200)
                               << "Tue, 1 Jul 2025 14:03:05 +0200";
    QTest::newRow("hiver, +1 h") << QDateTime(QDate(2024, 12, 25), QTime(9, 0), Qt::OffsetFromUTC, 3600)
                                 << "Wed, 25 Dec 2024 09:00:00 +0100";
    QTest::newRow("UTC") << QDateTime(juillet, QTime(0, 0, 59), Qt::UTC) << "Tue, 1 Jul 2025 00:00:59 +0000";
    // -16200 s is minus 4 h 30, printed -0430.
    QTest::newRow("négatif, demi-heure") << QDateTime(juillet, QTime(23, 59), Qt::OffsetFromUTC, -16200)
                                         << "Tue, 1 Jul 2025 23:59:00 -0430";
}

void tst_Smtp::formateDate()
{
    QFETCH(QDateTime, date);
    QFETCH(QString, texte);
    // Names stay English whatever the user's language.
    const QLocale avant;
    // The French default locale is set only around the call and restored before the check.
    QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
    const QString obtenu = Smtp::formateDate(date);
    QLocale::setDefault(avant);
    QCOMPARE(obtenu, texte);
}

void tst_Smtp::gardes()
{
    Smtp* smtp = client(m_relais->port());
    QVERIFY(attendOuverture(smtp));

    // An address cannot carry a second command.
    smtp->LormetHtml("x@clients.example>\r\nRCPT TO:<y@ailleurs.example", "X", "Sujet", "<p>x</p>");
    // The CR LF in the address is refused before any command, so the relay saw just its two
    // opening lines from the client.
    QCOMPARE(m_erreurs.size(), 1);
    QVERIFY(m_erreurs.first().startsWith(QStringLiteral("Adresse invalide : x@clients.example>")));
    QCOMPARE(m_relais->lignes(0).size(), 2);

    // A send asked for while another waits is refused, the first one goes on.
    bool imbrique = false;
    // The slot reacts to the first send's status text, which comes while that send is under way,
    // and starts the nested send only once.
    connect(smtp, &Smtp::status, this, [&](const QString& t) {
        if (t.startsWith(QStringLiteral("Envois")) && !imbrique) {
            imbrique = true;
            smtp->LormetHtml("z@clients.example", "Z", "Sujet", "<p>z</p>");
        }
    });
    smtp->LormetHtml("x@clients.example", "X", "Sujet", "<p>x</p>");
    QCOMPARE(m_erreurs.last(), QStringLiteral("Un envoi est déjà en cours."));
    // Only the outer send went through.
    QCOMPARE(m_envoyes, 1);
    QCOMPARE(m_relais->messages().size(), 1);
}

void tst_Smtp::adresses_data()
{
    QTest::addColumn<QString>("expediteur");
    QTest::addColumn<QString>("adresse");
    QTest::addColumn<Resultat>("resultat");
    QTest::addColumn<QByteArray>("de"); // as the relay gets them, when sent
    QTest::addColumn<QByteArray>("a");
    const QString robot = kRobot;
    const QByteArray r = kRobot.toUtf8();
    // Rows that are sent give de and a as MAIL FROM and RCPT TO must carry them; refused rows
    // leave both empty.
    QTest::newRow("simple") << robot << "zoe.martin+ete@clients.example" << Resultat::Envoye << r
                            << QByteArray("zoe.martin+ete@clients.example");
    // Domains go in their ASCII form; a local part has none, the relay offering no SMTPUTF8.
    QTest::newRow("domaine accentué") << robot << QStringLiteral("idn@exämple.example") << Resultat::Envoye << r
                                      << QByteArray("idn@xn--exmple-cua.example");
    QTest::newRow("expéditeur au domaine accentué") << QStringLiteral("ventes@jolvö.example") << "zoe@clients.example"
                                                  << Resultat::Envoye << QByteArray("ventes@xn--jolv-8qa.example")
                                                  << QByteArray("zoe@clients.example");
    // From here on, the recipient is refused before any command: Refuse, with no line sent beyond
    // EHLO and AUTH.
    QTest::newRow("accents") << robot << QStringLiteral("zoé@clients.example") << Resultat::Refuse
                             << QByteArray() << QByteArray();
    QTest::newRow("caractère de remplacement") << robot << QStringLiteral("j\ufffdr\ufffdme@x.example")
                                               << Resultat::Refuse << QByteArray() << QByteArray();
    QTest::newRow("point au début") << robot << ".point@x.example" << Resultat::Refuse << QByteArray() << QByteArray();
    QTest::newRow("point à la fin") << robot << "point.@x.example" << Resultat::Refuse << QByteArray() << QByteArray();
    QTest::newRow("deux points de suite") << robot << "a..b@x.example" << Resultat::Refuse << QByteArray()
                                          << QByteArray();
    QTest::newRow("domaine invalide") << robot << "zoe@clients..example" << Resultat::Refuse << QByteArray()
                                      << QByteArray();
    QTest::newRow("domaine fini par un point") << robot << "zoe@clients.example." << Resultat::Refuse << QByteArray()
                                               << QByteArray();
    QTest::newRow("chevron fermant") << robot << "zoe@clients.example>" << Resultat::Refuse << QByteArray()
                                     << QByteArray();
    QTest::newRow("chevron ouvrant") << robot << "Zoé <zoe@clients.example" << Resultat::Refuse << QByteArray()
                                     << QByteArray();
    QTest::newRow("espace") << robot << "zoe @clients.example" << Resultat::Refuse << QByteArray() << QByteArray();
    QTest::newRow("espace insécable") << robot << QStringLiteral("zoe\u00a0@clients.example") << Resultat::Refuse
                                      << QByteArray() << QByteArray();
    QTest::newRow("virgule") << robot << "zoe@clients.example,bob@clients.example" << Resultat::Refuse
                             << QByteArray() << QByteArray();
    QTest::newRow("guillemets") << robot << "\"zoe\"@clients.example" << Resultat::Refuse << QByteArray()
                                << QByteArray();
    QTest::newRow("tabulation") << robot << "zoe@clients.example\t" << Resultat::Refuse << QByteArray() << QByteArray();
    QTest::newRow("point-virgule") << robot << "zoe@clients.example;" << Resultat::Refuse << QByteArray() << QByteArray();
    QTest::newRow("sans @") << robot << "zoe.clients.example" << Resultat::Refuse << QByteArray() << QByteArray();
    QTest::newRow("deux @") << robot << "zoe@bob@clients.example" << Resultat::Refuse << QByteArray() << QByteArray();
    QTest::newRow("partie locale vide") << robot << "@clients.example" << Resultat::Refuse << QByteArray()
                                        << QByteArray();
    QTest::newRow("domaine vide") << robot << "zoe@" << Resultat::Refuse << QByteArray() << QByteArray();
    // A bad sender would spoil every message: the caller is told to stop.
    QTest::newRow("expéditeur avec un nom") << "Jolvo <contact@jolvo.example>" << "zoe@clients.example"
                                           << Resultat::NonEnvoye << QByteArray() << QByteArray();
    QTest::newRow("expéditeur accentué") << QStringLiteral("contàct@jolvo.example") << "zoe@clients.example"
                                         << Resultat::NonEnvoye << QByteArray() << QByteArray();
}

void tst_Smtp::adresses()
{
    QFETCH(QString, expediteur);
    QFETCH(QString, adresse);
    QFETCH(Resultat, resultat);
    QFETCH(QByteArray, de);
    QFETCH(QByteArray, a);
    Smtp* smtp = client(m_relais->port());
    QVERIFY(attendOuverture(smtp));
    // The sender is changed after the opening, so only MAIL FROM and the From header show it.
    smtp->expediteur = expediteur;
    smtp->LormetHtml(adresse, "Zoé", "Sujet", "<p>x</p>");
    QCOMPARE(smtp->resultat(), resultat);
    if (resultat == Resultat::Envoye) {
        // Items 0 and 1 from the client are EHLO and AUTH, so 2 and 3 are MAIL FROM and RCPT TO;
        // value() gives an empty array if one is missing.
        QCOMPARE(m_relais->lignes(0).value(2), "MAIL FROM:<" + de + '>');
        QCOMPARE(m_relais->lignes(0).value(3), "RCPT TO:<" + a + '>');
        const QByteArray message = m_relais->messages().value(0);
        QCOMPARE(entete(message, "From"), '<' + de + '>');
        QVERIFY2(entete(message, "To").endsWith(" <" + a + '>'), message.constData());
        // Nothing of 8 bits in the header.
        const QByteArray tete = message.left(message.indexOf("\r\n\r\n"));
        for (const char c : tete)
            QVERIFY2(uchar(c) < 0x80, tete.constData());
        return;
    }
    // A refused recipient names the address; any other refusal here names the sender.
    const QString fautive = resultat == Resultat::Refuse ? adresse : expediteur;
    QCOMPARE(m_erreurs, QStringList{"Adresse invalide : " + fautive});
    QCOMPARE(smtp->erreur(), m_erreurs.first());
    QCOMPARE(m_relais->lignes(0).size(), 2); // EHLO and AUTH only
}

QTEST_MAIN(tst_Smtp)
#include "tst_Smtp.moc"
