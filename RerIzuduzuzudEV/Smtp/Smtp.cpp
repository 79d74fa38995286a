#include "Smtp.h"

#include "HMime.h"

#include <QEventLoop>
#include <QLocale>
#include <QLoggingCategory>
#include <QPointer>
#include <QRandomGenerator>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslSocket>
#include <QTimer>
#include <QUrl>

namespace {

Q_LOGGING_CATEGORY(lcSmtp, "jolvo.smtp")

const QString LoginRefuse = QStringLiteral("Authentification refusée par le serveur SMTP.");

// A send reconnects at most this many times.
const int kEssais = 3;

// RFC 5322 keeps header lines within 78 characters, RFC 2047 encoded words within 75.
const int kLigne = 78;
const int kMot = 75;

// Bytes of text that fit in one encoded word of at most `place` characters:
// "=?UTF-8?B?" + Base64 (4 characters per 3 bytes) + "?=".
int octetsPourMot(int place)
{
    return qMax(0, (qMin(kMot, place) - 12) / 4 * 3);
}

// UTF-8 up to the first NUL byte.
QString texteReponse(const QByteArray& octets)
{
    return QString::fromUtf8(octets.constData());
}

bool offreStartTls(const QByteArray& reponse)
{
    for (const QByteArray& ligne : reponse.split('\n')) {
        if (ligne.mid(4).trimmed().toUpper() == "STARTTLS")
            return true;
    }
    return false;
}

} // namespace

Smtp::Smtp(QObject* parent)
    : QObject(parent)
    , m_socket(new QSslSocket(this))
    , m_delai(new QTimer(this))
{
    m_delai->setSingleShot(true);
    connect(m_delai, &QTimer::timeout, this, &Smtp::_delaiDepasse);
    connect(m_socket, &QSslSocket::readyRead, this, &Smtp::readyRead);
    connect(m_socket, &QSslSocket::errorOccurred, this, &Smtp::errorReceived);
    connect(m_socket, &QSslSocket::stateChanged, this, &Smtp::stateChanged);
    connect(m_socket, &QSslSocket::encrypted, this, &Smtp::_chiffre);
    connect(m_socket, QOverload<const QList<QSslError>&>::of(&QSslSocket::sslErrors), this,
            &Smtp::_erreursSsl);
}

Smtp::~Smtp()
{
    if (m_boucle)
        m_boucle->quit();
    m_socket->disconnect(this);
    delete m_socket;
}

void Smtp::initialise(const QString& hote, quint16 port, const QString& utilisateur,
                      const QString& motDePasse, const Parametres& parametres)
{
    m_hote = hote;
    m_port = port;
    m_loginRefuse = false;
    m_utilisateur = utilisateur;
    m_motDePasse = motDePasse;
    m_parametres = parametres;
    _connexion();
}

QString Smtp::formateDate(const QDateTime& date)
{
    const int decalage = date.offsetFromUtc() / 60;
    const int minutes = qAbs(decalage);
    return QLocale::c().toString(date, QStringLiteral("ddd, d MMM yyyy hh:mm:ss "))
        + QLatin1Char(decalage < 0 ? '-' : '+')
        + QStringLiteral("%1%2").arg(minutes / 60, 2, 10, QLatin1Char('0'))
              .arg(minutes % 60, 2, 10, QLatin1Char('0'));
}

QString Smtp::adresseAscii(const QString& adresse)
{
    const int arobase = adresse.indexOf(QLatin1Char('@'));
    if (arobase <= 0 || arobase == adresse.size() - 1 || adresse.indexOf(QLatin1Char('@'), arobase + 1) >= 0)
        return QString();
    // An address goes alone into RCPT TO and between the angle brackets of To:.
    static const QString ponctuation = QStringLiteral("<>()[]\\,;:\"");
    for (const QChar c : adresse) {
        if (c.isSpace() || c.category() == QChar::Other_Control || ponctuation.contains(c))
            return QString();
    }
    // Without SMTPUTF8 a local part is ASCII only, and a dot only ever stands between
    // two words; the relay cannot be asked to guess another form of it.
    const QString locale = adresse.left(arobase);
    for (const QChar c : locale) {
        if (c.unicode() > 0x7e)
            return QString();
    }
    if (locale.startsWith(QLatin1Char('.')) || locale.endsWith(QLatin1Char('.'))
        || locale.contains(QLatin1String("..")))
        return QString();
    const QString domaine = adresse.mid(arobase + 1);
    const QByteArray ace = domaine.endsWith(QLatin1Char('.')) ? QByteArray() : QUrl::toAce(domaine);
    if (ace.isEmpty())
        return QString();
    return locale + QLatin1Char('@') + QString::fromLatin1(ace);
}

QByteArray Smtp::genereMessageId(const QString& domaine)
{
    QByteArray aleatoire;
    for (int i = 0; i < 2; ++i)
        aleatoire += QByteArray::number(QRandomGenerator::system()->generate64(), 16).rightJustified(16, '0');
    return '<' + aleatoire + '@' + domaine.toUtf8() + '>';
}

QByteArray Smtp::encodeEntete(const QString& texte, int pris)
{
    // Words are cut between characters, never inside one. The first shares its line
    // with the header's name, the others follow a folding blank.
    QList<QByteArray> mots;
    QByteArray courant;
    int octets = octetsPourMot(kLigne - pris);
    for (int i = 0; i < texte.size();) {
        const int n = (texte.at(i).isHighSurrogate() && i + 1 < texte.size()) ? 2 : 1;
        const QByteArray caractere = texte.mid(i, n).toUtf8();
        if (!courant.isEmpty() && courant.size() + caractere.size() > octets) {
            mots << courant;
            courant.clear();
            octets = octetsPourMot(kLigne - 1);
        }
        courant += caractere;
        i += n;
    }
    mots << courant;

    QByteArray entete;
    for (int i = 0; i < mots.size(); ++i) {
        if (i > 0)
            entete += "\r\n ";
        entete += "=?UTF-8?B?" + mots.at(i).toBase64() + "?=";
    }
    return entete;
}

void Smtp::Lormet(const QString& adresse, const QString& sujet, const QString& corps)
{
    QString de;
    QString a;
    if (!_prepare(adresse, &de, &a))
        return;
    QString texte = QStringLiteral("To: ") + a + QLatin1Char('\n') + QStringLiteral("From: ")
        + de + QLatin1Char('\n') + QStringLiteral("Subject: ") + sujet + QLatin1Char('\n')
        + corps;
    // Line ends become CR LF whether the body had LF or CR LF.
    texte.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    texte.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    QByteArray message = texte.toUtf8();
    if (!message.endsWith("\r\n"))
        message += "\r\n";
    _envoie(de, a, message);
}

void Smtp::LormetHtml(const QString& adresse, const QString& nom, const QString& sujet,
                      const QString& html)
{
    QString de;
    QString a;
    if (!_prepare(adresse, &de, &a))
        return;
    const QByteArray boundary = HMime::genereBoundary(15).toLatin1();
    QByteArray message;
    message += "Subject: " + encodeEntete(sujet, 9) + "\r\n";
    message += "From: <" + de.toLatin1() + ">\r\n";
    QByteArray to = "To: ";
    if (!nom.isEmpty()) {
        to += encodeEntete(nom, 4);
        // The address goes on a line of its own when it does not fit after the name.
        const int ligne = to.size() - (to.lastIndexOf('\n') + 1);
        to += ligne + 2 + a.size() + 1 > kLigne ? "\r\n " : " ";
    }
    message += to + '<' + a.toLatin1() + ">\r\n";
    message += "MIME-Version: 1.0\r\n";
    message += "Content-Type: multipart/mixed; boundary=\"" + boundary + "\"\r\n";
    message += "Date: " + formateDate(QDateTime::currentDateTime()).toLatin1() + "\r\n";
    message += "Message-ID: " + genereMessageId(m_parametres.domaine) + "\r\n";
    message += "\r\n";
    message += "--" + boundary + "\r\n";
    message += "Content-Type: text/html; charset=\"UTF-8\"\r\n";
    message += "Content-Transfer-Encoding: base64\r\n";
    message += "\r\n";
    const QByteArray corps = html.toUtf8().toBase64();
    for (int i = 0; i < corps.size(); i += 76)
        message += corps.mid(i, 76) + "\r\n";
    message += "--" + boundary + "--\r\n";
    _envoie(de, a, message);
}

void Smtp::stateChanged(QAbstractSocket::SocketState etatSocket)
{
    m_etatSocket = etatSocket;
    qCDebug(lcSmtp) << Q_FUNC_INFO << "stateChanged" << etatSocket;
    // Qt may tell the error that ended a connection only after this (a refused connection):
    // the end is judged once it is known, and only if no new connection has begun since.
    if (etatSocket == QAbstractSocket::UnconnectedState && m_phase != Deconnecte) {
        const int connexion = m_connexions;
        QMetaObject::invokeMethod(
            this,
            [this, connexion]() {
                if (connexion == m_connexions)
                    _perdu();
            },
            Qt::QueuedConnection);
    }
}

void Smtp::errorReceived(QAbstractSocket::SocketError erreur)
{
    // Told once, with the connection's end that follows it (_perdu): one failure, one line.
    m_derniereErreur = erreur;
}

QString Smtp::_texteErreurSocket(const QString& defaut) const
{
    switch (m_derniereErreur) {
    case QAbstractSocket::ConnectionRefusedError:
        return QStringLiteral("Connexion refusée par le serveur SMTP.");
    case QAbstractSocket::RemoteHostClosedError:
        return QStringLiteral("Le serveur SMTP a fermé la connexion.");
    case QAbstractSocket::HostNotFoundError:
        return QStringLiteral("Serveur SMTP introuvable : ") + m_hote;
    case QAbstractSocket::SocketTimeoutError:
        return QStringLiteral("Délai dépassé sur la connexion au serveur SMTP.");
    case QAbstractSocket::NetworkError:
        return QStringLiteral("Erreur du réseau vers le serveur SMTP.");
    case QAbstractSocket::SslHandshakeFailedError:
        return QStringLiteral("Échec du chiffrement avec le serveur SMTP.");
    case QAbstractSocket::UnknownSocketError: // also "none yet" (-1)
        return defaut;
    default:
        return QStringLiteral("Erreur de connexion au serveur SMTP (") + m_socket->errorString()
            + QStringLiteral(").");
    }
}

void Smtp::readyRead()
{
    // The wait, started with the command, is for the whole reply: bytes that never end
    // it do not lengthen it.
    m_tampon += m_socket->readAll();
    // A reply is complete at its last line ("250 ..."); "250-..." lines announce more.
    for (;;) {
        int fin = -1;
        for (;;) {
            const int nl = m_tampon.indexOf('\n', m_analyse);
            if (nl < 0)
                break;
            const bool suite = nl - m_analyse > 3 && m_tampon.at(m_analyse + 3) == '-';
            m_analyse = nl + 1;
            if (!suite) {
                fin = m_analyse;
                break;
            }
        }
        // Bounded in size as in time: a relay flooding its reply fills no memory.
        if ((fin < 0 ? m_tampon.size() : fin) > TailleReponseMax) {
            _videTampon();
            _panne(QStringLiteral("Le serveur SMTP envoie une réponse sans fin."));
            return;
        }
        if (fin < 0)
            return;
        const QByteArray reponse = m_tampon.left(fin);
        m_tampon.remove(0, fin);
        m_analyse = 0;
        qCDebug(lcSmtp).noquote() << Q_FUNC_INFO
                                  << _masque(texteReponse(reponse)).remove(QLatin1Char('\r')).trimmed();
        _traite(reponse);
        // Nothing read before the TLS handshake may count as an encrypted reply.
        if (m_phase == Chiffrement || m_phase == Deconnecte) {
            _videTampon();
            return;
        }
    }
}

void Smtp::_videTampon()
{
    m_tampon.clear();
    m_analyse = 0;
}

void Smtp::_traite(const QByteArray& reponse)
{
    const QByteArray code = reponse.left(3);
    const QString texte = _masque(texteReponse(reponse));
    // 421: the relay is closing (overloaded, rate limit...), whatever was asked.
    if (code == "421" && m_phase != Pret && m_phase != Deconnecte && m_phase != Chiffrement) {
        _panne(QStringLiteral("Le serveur SMTP ferme la connexion : ") + texte.trimmed());
        return;
    }
    switch (m_phase) {
    case Deconnecte:
    case Chiffrement:
        return;
    case Accueil:
        _traiteAccueil(code, texte);
        return;
    case Ehlo:
        _traiteEhlo(code, texte, reponse);
        return;
    case Helo:
        _traiteHelo(code, texte);
        return;
    case StartTls:
        _traiteStartTls(code, texte);
        return;
    case Auth:
        _traiteAuth(code);
        return;
    case Pret:
        // Unasked, e.g. "421" before the relay closes an idle connection.
        emit statusErreur(texte);
        return;
    case MailFrom:
        _traiteMailFrom(code, texte);
        return;
    case RcptTo:
        _traiteRcptTo(code, texte);
        return;
    case Data:
        _traiteData(code, texte);
        return;
    case FinMessage:
        _traiteFinMessage(code, texte);
        return;
    case Rset:
        _passe(Pret);
        _finTransaction(m_issueApresRset);
        return;
    }
}

void Smtp::_traiteAccueil(const QByteArray& code, const QString& texte)
{
    if (code == "220")
        _commande("EHLO " + m_parametres.domaine.toUtf8(), Ehlo);
    else
        _abandonne(false, texte);
}

void Smtp::_traiteEhlo(const QByteArray& code, const QString& texte, const QByteArray& reponse)
{
    if (code == "250") {
        if (!m_chiffre && offreStartTls(reponse))
            _commande("STARTTLS", StartTls);
        else
            _authentifie();
    } else if (code == "500" || code == "502") {
        _commande("HELO " + m_parametres.domaine.toUtf8(), Helo);
    } else {
        _abandonne(false, texte);
    }
}

void Smtp::_traiteHelo(const QByteArray& code, const QString& texte)
{
    if (code == "250")
        _authentifie();
    else
        _abandonne(false, texte);
}

void Smtp::_traiteStartTls(const QByteArray& code, const QString& texte)
{
    if (code == "220")
        _demarreChiffrement();
    else
        _abandonne(true, QStringLiteral("Le serveur SMTP refuse le chiffrement : ") + texte);
}

void Smtp::_demarreChiffrement()
{
    _passe(Chiffrement);
    QSslConfiguration configuration = m_socket->sslConfiguration();
    QList<QSslCertificate> autorites = QSslConfiguration::systemCaCertificates();
    const QString& fichierCa = m_parametres.fichierCa;
    if (!fichierCa.isEmpty()) {
        const QList<QSslCertificate> propres = QSslCertificate::fromPath(fichierCa);
        if (propres.isEmpty())
            emit statusErreur(QStringLiteral("Aucun certificat lisible dans le fichier ") + fichierCa);
        autorites += propres;
    }
    configuration.setCaCertificates(autorites);
    configuration.setPeerVerifyMode(QSslSocket::VerifyPeer);
    m_socket->setSslConfiguration(configuration);
    m_socket->startClientEncryption();
}

void Smtp::_traiteAuth(const QByteArray& code)
{
    if (code == "235") {
        _passe(Pret);
        emit status(QStringLiteral("Serveur prêt pour envois"));
        // A send waiting for this login keeps the client busy until its own end.
        if (!m_envoiEnCours)
            emit etat(true);
        emit etatOk();
    } else {
        // Without a login every message would be refused: the connection is closed
        // and the send waiting for it ends here. Refused for good, the same login would
        // only be refused again (and some relays lock an account that insists).
        m_loginRefuse = code.startsWith('5');
        _abandonne(true, LoginRefuse);
        emit etatNok();
    }
}

void Smtp::_traiteMailFrom(const QByteArray& code, const QString& texte)
{
    if (code.startsWith('2')) {
        _commande("RCPT TO:<" + m_destinataire.toLatin1() + '>', RcptTo);
    } else if (code.startsWith('4')) {
        // The same sender goes with every message: no use trying the next one now.
        _annuleTransaction(QStringLiteral("Refus temporaire du serveur SMTP : ") + texte.trimmed(), Echec);
    } else {
        _annuleTransaction(QStringLiteral("Expediteur non valide: ") + m_expediteurEnvoi, Echec);
    }
}

void Smtp::_traiteRcptTo(const QByteArray& code, const QString& texte)
{
    if (code.startsWith('2'))
        _commande("DATA", Data);
    else if (code.startsWith('4'))
        _annuleTransaction(_differe(texte), Differe);
    else
        _annuleTransaction(QStringLiteral("Destinataire non valide: ") + m_destinataire, Refuse);
}

void Smtp::_traiteData(const QByteArray& code, const QString& texte)
{
    if (code == "354") {
        QByteArray donnees = m_message;
        if (donnees.startsWith('.'))
            donnees.prepend('.');
        donnees.replace("\r\n.", "\r\n..");
        m_socket->write(donnees);
        m_socket->write(".\r\n");
        m_socket->flush();
        _passe(FinMessage);
    } else if (code.startsWith('4')) {
        _annuleTransaction(_differe(texte), Differe);
    } else {
        _annuleTransaction(texte, Refuse);
    }
}

void Smtp::_traiteFinMessage(const QByteArray& code, const QString& texte)
{
    _passe(Pret);
    if (code.startsWith('2')) {
        emit emailEnvoye();
        emit status(QStringLiteral("Email envoyé avec succès"));
        _finTransaction(Envoye);
    } else if (code.startsWith('4')) {
        _signale(_differe(texte));
        _finTransaction(Differe);
    } else {
        _signale(texte);
        _finTransaction(Refuse);
    }
}

QString Smtp::_differe(const QString& texte) const
{
    return QStringLiteral("Envoi à ") + m_destinataire + QStringLiteral(" refusé pour l'instant par le serveur SMTP : ")
        + texte.trimmed();
}

void Smtp::_panne(const QString& erreur)
{
    const Phase phase = m_phase;
    _abandonne(true, erreur);
    // After a refusal, only the RSET was left: the refusal stands.
    if (phase == Rset)
        _finTransaction(m_issueApresRset);
    else if (phase >= MailFrom)
        _finTransaction(Echec);
}

void Smtp::_authentifie()
{
    emit status(QStringLiteral("Authentification au serveur"));
    // SASL mechanism names are upper case; relays compare them as such.
    _commande("AUTH PLAIN " + _credential(), Auth);
}

QByteArray Smtp::_credential() const
{
    QByteArray brut;
    brut += '\0';
    brut += m_utilisateur.toUtf8();
    brut += '\0';
    brut += m_motDePasse.toUtf8();
    return brut.toBase64();
}

QString Smtp::_masque(const QString& texte) const
{
    QString masque = texte;
    masque.replace(QString::fromLatin1(_credential()), QStringLiteral("****"));
    if (!m_motDePasse.isEmpty())
        masque.replace(m_motDePasse, QStringLiteral("****"));
    return masque;
}

void Smtp::_commande(const QByteArray& ligne, Phase suivante)
{
    const bool secret = ligne.startsWith("AUTH PLAIN ");
    qCDebug(lcSmtp).noquote() << Q_FUNC_INFO
                              << (secret ? QStringLiteral("AUTH PLAIN ****") : QString::fromUtf8(ligne));
    m_socket->write(ligne + "\r\n");
    m_socket->flush();
    _passe(suivante);
}

void Smtp::_annuleTransaction(const QString& erreur, Issue apres)
{
    _signale(erreur);
    m_issueApresRset = apres;
    _commande("RSET", Rset);
}

void Smtp::_passe(Phase phase)
{
    m_phase = phase;
    if (phase == Deconnecte || phase == Pret)
        m_delai->stop();
    else
        m_delai->start(m_delaiReponse);
    if (m_boucle)
        m_boucle->quit();
}

void Smtp::_connexion()
{
    ++m_connexions;
    m_etatSocket = 0;
    m_derniereErreur = -1;
    m_chiffre = false;
    m_ouvertureDefinitivementRatee = false;
    _passe(Deconnecte);
    m_socket->abort();
    _videTampon();
    _passe(Accueil);
    m_socket->connectToHost(m_hote, m_port);
}

void Smtp::_abandonne(bool definitif, const QString& erreur)
{
    _signale(erreur);
    m_ouvertureDefinitivementRatee = definitif;
    _passe(Deconnecte);
    m_socket->abort();
}

void Smtp::_perdu()
{
    const Phase phase = m_phase;
    switch (phase) {
    case Deconnecte:
        return;
    case Pret:
        // An idle connection closed by the relay: the next send reconnects.
        _passe(Deconnecte);
        return;
    case Rset:
        _passe(Deconnecte);
        _finTransaction(m_issueApresRset);
        return;
    case Accueil:
        _signale(_texteErreurSocket(QStringLiteral("Connexion au serveur SMTP impossible.")));
        // Nobody listens there, or no such host: trying again at once would not change that.
        m_ouvertureDefinitivementRatee = m_derniereErreur == QAbstractSocket::ConnectionRefusedError
            || m_derniereErreur == QAbstractSocket::HostNotFoundError;
        _passe(Deconnecte);
        return;
    default:
        _signale(_texteErreurSocket(QStringLiteral("Connexion au serveur SMTP perdue.")));
        _passe(Deconnecte);
        if (phase == FinMessage)
            _finTransaction(Echec); // the relay may have the message: no second copy
        else if (phase == MailFrom || phase == RcptTo || phase == Data)
            _finTransaction(Perdu);
        return;
    }
}

void Smtp::_finTransaction(Issue issue)
{
    m_issue = issue;
    if (m_boucle)
        m_boucle->quit();
}

void Smtp::_chiffre()
{
    m_chiffre = true;
    _commande("EHLO " + m_parametres.domaine.toUtf8(), Ehlo);
}

void Smtp::_erreursSsl(const QList<QSslError>& erreurs)
{
    QStringList textes;
    for (const QSslError& erreur : erreurs)
        textes << erreur.errorString();
    _signale(QStringLiteral("Certificat du serveur SMTP refusé : ") + textes.join(QStringLiteral("; ")));
    // The socket drops the handshake itself; the password is never sent.
    m_ouvertureDefinitivementRatee = true;
    _passe(Deconnecte);
}

void Smtp::_delaiDepasse()
{
    _panne(QStringLiteral("Le serveur SMTP ne répond pas."));
}

bool Smtp::_attend(const std::function<bool()>& fini)
{
    QPointer<Smtp> garde(this);
    while (!fini()) {
        QEventLoop boucle;
        m_boucle = &boucle;
        const int code = boucle.exec();
        if (!garde)
            return false;
        m_boucle = nullptr;
        // Once the application is quitting every new loop returns at once (with -1):
        // waiting on would spin for ever, so the send is given up.
        if (code < 0) {
            m_envoiEnCours = false;
            return false;
        }
    }
    return true;
}

void Smtp::_signale(const QString& erreur)
{
    m_erreur = erreur;
    emit statusErreur(erreur);
}

void Smtp::_termine(Resultat resultat, const QString& erreur)
{
    m_resultat = resultat;
    _signale(erreur);
}

bool Smtp::_prepare(const QString& adresse, QString* de, QString* a)
{
    if (m_envoiEnCours) {
        _termine(Resultat::NonEnvoye, QStringLiteral("Un envoi est déjà en cours."));
        return false;
    }
    if (m_loginRefuse) {
        // Told when the relay refused it: the send ends on that reason, without a new line.
        m_resultat = Resultat::NonEnvoye;
        m_erreur = LoginRefuse;
        return false;
    }
    // A bad sender spoils every message, a bad recipient only its own.
    *de = adresseAscii(expediteur);
    if (de->isEmpty()) {
        _termine(Resultat::NonEnvoye, QStringLiteral("Adresse invalide : ") + expediteur);
        return false;
    }
    *a = adresseAscii(adresse);
    if (a->isEmpty()) {
        _termine(Resultat::Refuse, QStringLiteral("Adresse invalide : ") + adresse);
        return false;
    }
    return true;
}

void Smtp::_envoie(const QString& de, const QString& a, const QByteArray& message)
{
    m_envoiEnCours = true;
    m_resultat = Resultat::NonEnvoye;
    m_erreur.clear();
    emit status(QStringLiteral("Envois du email en cours ..."));
    emit etat(false);

    Issue issue = Perdu;
    for (int essai = 0; essai < kEssais; ++essai) {
        // A connection whose end is not judged yet is gone all the same.
        if (m_phase == Deconnecte || m_socket->state() == QAbstractSocket::UnconnectedState)
            _connexion();
        if (!_attend([this] { return m_phase == Pret || m_phase == Deconnecte; }))
            return;
        if (m_phase == Deconnecte) {
            if (m_ouvertureDefinitivementRatee)
                break;
            continue;
        }
        m_expediteurEnvoi = de;
        m_destinataire = a;
        m_message = message;
        m_issue = EnCours;
        _commande("MAIL FROM:<" + de.toLatin1() + '>', MailFrom);
        if (!_attend([this] { return m_issue != EnCours; }))
            return;
        issue = m_issue;
        if (issue != Perdu)
            break;
    }
    if (issue == Envoye) {
        m_resultat = Resultat::Envoye;
        m_erreur.clear();
    } else if (issue == Refuse) {
        m_resultat = Resultat::Refuse;
    } else if (issue == Differe) {
        m_resultat = Resultat::Differe;
    } else if (issue == Perdu && !m_ouvertureDefinitivementRatee) {
        // Out of attempts; a definite failure has told its own reason.
        emit statusErreur(QStringLiteral("Email non envoyé à ") + a
                          + QStringLiteral(" : pas de connexion au serveur SMTP."));
    }
    m_envoiEnCours = false;
    emit etat(true);
}
