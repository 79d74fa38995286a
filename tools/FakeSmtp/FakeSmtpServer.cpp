#include "FakeSmtpServer.h"

#include <QHostAddress>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

namespace {

// Pause between two pieces of one answer, so that they reach the client apart.
const int kPauseMs = 30;

// "MAIL FROM:*" matches "MAIL FROM:<a@b>"; without a final star, the line must be equal.
bool correspond(const QByteArray& attendu, const QByteArray& ligne)
{
    if (attendu.endsWith('*'))
        return ligne.startsWith(attendu.left(attendu.size() - 1));
    return ligne == attendu;
}

} // namespace

FakeSmtpServer::FakeSmtpServer(QObject* parent)
    : QObject(parent)
    , m_serveur(new QTcpServer(this))
{
    connect(m_serveur, &QTcpServer::newConnection, this, &FakeSmtpServer::_nouvelleConnexion);
}

FakeSmtpServer::~FakeSmtpServer()
{
    // Cuts the live sockets off from this object, so their later readyRead or destroyed signals do
    // not reach lambdas that use m_connexions.
    for (Connexion& c : m_connexions) {
        if (c.socket)
            c.socket->disconnect(this);
    }
}

bool FakeSmtpServer::ecouter(quint16 port)
{
    return m_serveur->listen(QHostAddress::LocalHost, port);
}

quint16 FakeSmtpServer::port() const
{
    return m_serveur->serverPort();
}

void FakeSmtpServer::fermer()
{
    m_serveur->close();
}

void FakeSmtpServer::ajouterConnexion(const Transcript& transcript)
{
    m_transcripts.append(transcript);
}

void FakeSmtpServer::definirIdentifiants(const QString& utilisateur, const QString& motDePasse)
{
    m_utilisateur = utilisateur;
    m_motDePasse = motDePasse;
}

QList<QByteArray> FakeSmtpServer::lignes(int connexion) const
{
    // An index past the end gives an empty list rather than an error.
    return connexion < m_connexions.size() ? m_connexions.at(connexion).lignes : QList<QByteArray>();
}

bool FakeSmtpServer::ouverte(int connexion) const
{
    return connexion < m_connexions.size() && m_connexions.at(connexion).socket;
}

qint64 FakeSmtpServer::octetsEcrits(int connexion) const
{
    return connexion < m_connexions.size() ? m_connexions.at(connexion).ecrits : 0;
}

void FakeSmtpServer::_nouvelleConnexion()
{
    while (QTcpSocket* socket = m_serveur->nextPendingConnection()) {
        // Entries are only appended, never removed, so the index stays valid; the lambdas capture
        // it instead of a reference, which an append to the QList could invalidate.
        const int index = m_connexions.size();
        Connexion c;
        c.socket = socket;
        // Transcripts are used in order, one per connection; once none are left, connections get
        // m_comportement.
        if (!m_transcripts.isEmpty()) {
            c.scripte = true;
            c.transcript = m_transcripts.takeFirst();
        }
        m_connexions.append(c);
        connect(socket, &QTcpSocket::readyRead, this, [this, index]() { _lire(index); });
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        // Nulling the socket makes ouverte() report the connection as closed and stops _lire and
        // _pomper from using it.
        connect(socket, &QObject::destroyed, this, [this, index]() { m_connexions[index].socket = nullptr; });

        Connexion& n = m_connexions[index];
        if (!n.scripte) {
            if (m_comportement == FermeAussitot) {
                socket->disconnectFromHost();
            } else if (m_comportement == Intarissable) {
                QList<QByteArray> accueil;
                // 301 pieces, 30 ms apart, means the final "220 " line arrives about 9 s after the
                // first.
                for (int i = 0; i < 300; ++i)
                    accueil << "220-relais.example\r\n";
                accueil << "220 relais.example ESMTP\r\n";
                _repondre(index, accueil, false);
            } else if (m_comportement != Muet) {
                _repondre(index, {"220 relais.example ESMTP\r\n"}, false);
            }
        } else if (!n.transcript.isEmpty() && n.transcript.first().client.isEmpty()) {
            const Echange accueil = n.transcript.at(n.etape++);
            _repondre(index, accueil.reponse, accueil.couper);
        }
    }
}

void FakeSmtpServer::_lire(int index)
{
    Connexion& c = m_connexions[index];
    if (!c.socket)
        return;
    c.entree += c.socket->readAll();
    for (;;) {
        Connexion& courante = m_connexions[index];
        const int nl = courante.entree.indexOf('\n');
        if (nl < 0)
            return;
        QByteArray ligne = courante.entree.left(nl + 1);
        courante.entree.remove(0, nl + 1);
        // DATA lines go into the message as received, CR LF and dot-stuffing kept, and are not
        // recorded; only the end reaches _ligne, as ".", to match the transcript's "." or the
        // permissive "." branch.
        if (courante.donnees) {
            if (ligne == ".\r\n" || ligne == ".\n") {
                courante.donnees = false;
                m_messages.append(courante.message);
                emit messageRecu(courante.message);
                courante.message.clear();
                _ligne(index, ".");
            } else {
                courante.message += ligne;
            }
            continue;
        }
        // Removes the LF and then a CR, so both "\r\n" and a bare "\n" end a line.
        ligne.chop(1);
        if (ligne.endsWith('\r'))
            ligne.chop(1);
        _ligne(index, ligne);
    }
}

void FakeSmtpServer::_ligne(int index, const QByteArray& ligne)
{
    m_connexions[index].lignes.append(ligne);
    if (m_connexions.at(index).scripte)
        _ligneScriptee(index, ligne);
    else if (m_comportement != Muet)
        _lignePermissive(index, ligne);
}

void FakeSmtpServer::_ligneScriptee(int index, const QByteArray& ligne)
{
    Connexion& c = m_connexions[index];
    // etape does not advance on a mismatch, so the next line is compared with the same exchange.
    if (c.etape >= c.transcript.size()) {
        m_ecarts << QStringLiteral("connexion %1 : ligne en trop « %2 »")
                        .arg(index).arg(QString::fromUtf8(ligne));
        _repondre(index, {"500 5.5.1 inattendu\r\n"}, false);
        return;
    }
    const Echange echange = c.transcript.at(c.etape);
    if (!correspond(echange.client, ligne)) {
        m_ecarts << QStringLiteral("connexion %1, échange %2 : attendu « %3 », reçu « %4 »")
                        .arg(index).arg(c.etape)
                        .arg(QString::fromUtf8(echange.client), QString::fromUtf8(ligne));
        _repondre(index, {"500 5.5.1 inattendu\r\n"}, false);
        return;
    }
    ++c.etape;
    // A 354 answer switches the connection into DATA, as the permissive DATA branch does.
    if (!echange.reponse.isEmpty() && echange.reponse.first().startsWith("354"))
        c.donnees = true;
    _repondre(index, echange.reponse, echange.couper);
}

void FakeSmtpServer::_lignePermissive(int index, const QByteArray& ligne)
{
    // Upper-casing the first word lets "ehlo" count as EHLO.
    const QByteArray verbe = ligne.split(' ').first().toUpper();
    if (verbe == "EHLO" && m_comportement == Deferlant) {
        _deferler(index);
    } else if (verbe == "EHLO") {
        _repondre(index, {"250-relais.example\r\n250 AUTH PLAIN\r\n"}, false);
    } else if (verbe == "HELO") {
        _repondre(index, {"250 relais.example\r\n"}, false);
    } else if (verbe == "AUTH") {
        if (m_comportement == MuetAuLogin)
            return;
        // "AUTH PLAIN " has 11 characters; the rest decodes to authzid NUL user NUL password,
        // which gives three fields.
        const QList<QByteArray> champs = QByteArray::fromBase64(ligne.mid(11)).split('\0');
        const bool libre = m_utilisateur.isEmpty() && m_motDePasse.isEmpty();
        const bool bon = champs.size() == 3 && champs.at(1) == m_utilisateur.toUtf8()
            && champs.at(2) == m_motDePasse.toUtf8();
        // Only AUTH PLAIN with its payload on the same line can pass; with no identifiers set, any
        // such line passes, and a failed attempt sets authentifie back to false.
        m_connexions[index].authentifie = ligne.left(11).toUpper() == "AUTH PLAIN " && (libre || bon);
        if (m_connexions.at(index).authentifie)
            _repondre(index, {"235 2.7.0 Authentication successful\r\n"}, false);
        else
            _repondre(index, {"535 5.7.8 Authentication failed\r\n"}, false);
    } else if (verbe == "MAIL" && !m_connexions.at(index).authentifie) {
        _repondre(index, {"530 5.7.0 Authentication required\r\n"}, false);
    } else if (verbe == "RCPT" && m_refuses.contains(ligne.mid(ligne.indexOf('<') + 1).split('>').first())) {
        _repondre(index, {"550 5.1.1 Mailbox unavailable\r\n"}, false);
    } else if (verbe == "MAIL" || verbe == "RCPT" || verbe == "RSET" || verbe == "NOOP") {
        _repondre(index, {"250 OK\r\n"}, false);
    } else if (verbe == "DATA") {
        m_connexions[index].donnees = true;
        _repondre(index, {"354 End data with <CR><LF>.<CR><LF>\r\n"}, false);
    } else if (ligne == ".") {
        _repondre(index, {"250 OK: queued\r\n"}, false);
    } else if (verbe == "QUIT") {
        _repondre(index, {"221 Bye\r\n"}, true);
    } else {
        _repondre(index, {"500 Unknown command\r\n"}, false);
    }
}

void FakeSmtpServer::_repondre(int index, const QList<QByteArray>& morceaux, bool couper)
{
    Connexion& c = m_connexions[index];
    c.aEcrire += morceaux;
    // Once set, couperApres stays set; while a write is in progress, new pieces wait in the queue
    // behind it.
    c.couperApres = c.couperApres || couper;
    if (!c.ecritureEnCours)
        _pomper(index);
}

void FakeSmtpServer::_pomper(int index)
{
    Connexion& c = m_connexions[index];
    if (!c.socket)
        return;
    if (c.aEcrire.isEmpty()) {
        c.ecritureEnCours = false;
        if (c.couperApres)
            c.socket->disconnectFromHost();
        return;
    }
    // Each piece is flushed at once so that it leaves separately from the next one.
    c.ecrits += c.socket->write(c.aEcrire.takeFirst());
    c.socket->flush();
    // After the last piece, recursion reaches the empty-queue branch, which clears ecritureEnCours
    // and closes when asked.
    if (c.aEcrire.isEmpty()) {
        _pomper(index);
        return;
    }
    c.ecritureEnCours = true;
    QPointer<QTcpSocket> socket(c.socket);
    // The QPointer skips the next piece if the socket was deleted during the pause.
    QTimer::singleShot(kPauseMs, this, [this, index, socket]() {
        if (socket)
            _pomper(index);
    });
}

void FakeSmtpServer::_deferler(int index)
{
    QTcpSocket* socket = m_connexions.at(index).socket;
    // 37 bytes repeated 2000 times make a 74000-byte block of continuation lines, and no final
    // "250 " line ever follows them.
    static const QByteArray bloc = QByteArray("250-relais.example encore une ligne\r\n").repeated(2000);
    // A new block as soon as the last one is nearly gone: the client gets what it can read,
    // and this side holds no more than two blocks.
    auto ecrire = [this, index, socket]() {
        // Writes only while this connection still owns that socket and less than one block is
        // still queued, so at most two blocks wait in the buffer.
        if (m_connexions.at(index).socket == socket && socket->bytesToWrite() < bloc.size())
            m_connexions[index].ecrits += socket->write(bloc);
    };
    // Each bytesWritten signal runs the check again, so the flood keeps pace with the client's
    // reading.
    connect(socket, &QTcpSocket::bytesWritten, this, ecrire);
    ecrire();
}
