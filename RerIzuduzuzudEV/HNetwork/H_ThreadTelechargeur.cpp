#include "H_ThreadTelechargeur.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QPointer>
#include <QSaveFile>

#include <memory>

namespace {

QString texteEcritureImpossible()
{
    return QStringLiteral("Un problème est survenu, erreur d'écriture dans le fichier.");
}

QString texteSilence(int ms)
{
    return QStringLiteral("Le serveur ne répond plus (aucune donnée depuis %1 s).").arg(qMax(1, (ms + 999) / 1000));
}

// Past this many bytes without a start element, a body is no page of any kind.
constexpr int TailleDebutMax = 64 * 1024;

enum class Racine { Inconnue, Html, Autre };

bool blanc(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// The root element of a document, from its first bytes: a byte-order mark, blanks, the
// XML declaration, processing instructions, comments and a DOCTYPE (in any case, as HTML
// pages write it) may come first. `complet`: no more bytes will come.
Racine racineDocument(const QByteArray& d, bool complet)
{
    const Racine manque = complet ? Racine::Autre : Racine::Inconnue;
    const int n = d.size();
    int i = d.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    for (;;) {
        while (i < n && blanc(d[i]))
            ++i;
        if (i >= n)
            return manque;
        if (d[i] != '<')
            return Racine::Autre;
        if (n - i < 4)
            return manque;
        if (d[i + 1] == '?') {
            const int fin = d.indexOf("?>", i + 2);
            if (fin < 0)
                return manque;
            i = fin + 2;
        } else if (d.mid(i, 4) == "<!--") {
            const int fin = d.indexOf("-->", i + 4);
            if (fin < 0)
                return manque;
            i = fin + 3;
        } else if (d[i + 1] == '!') {
            // A DOCTYPE: its internal subset and quoted texts may hold '>'.
            int j = i + 2;
            int crochets = 0;
            char guillemet = 0;
            for (; j < n; ++j) {
                const char c = d[j];
                if (guillemet) {
                    if (c == guillemet)
                        guillemet = 0;
                } else if (c == '"' || c == '\'') {
                    guillemet = c;
                } else if (c == '[') {
                    ++crochets;
                } else if (c == ']') {
                    --crochets;
                } else if (c == '>' && crochets <= 0) {
                    break;
                }
            }
            if (j >= n)
                return manque;
            i = j + 1;
        } else {
            int j = i + 1;
            while (j < n && !blanc(d[j]) && d[j] != '>' && d[j] != '/')
                ++j;
            if (j >= n && !complet)
                return Racine::Inconnue;
            QByteArray nom = d.mid(i + 1, j - i - 1);
            nom = nom.mid(nom.lastIndexOf(':') + 1);
            return nom.compare("html", Qt::CaseInsensitive) == 0 ? Racine::Html : Racine::Autre;
        }
    }
}

int statutHttp(QNetworkReply* reply)
{
    return reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
}

bool redirection(int statut)
{
    return statut >= 300 && statut < 400;
}

bool memeServeur(const QUrl& a, const QUrl& b)
{
    const auto port = [](const QUrl& u) { return u.port(u.scheme() == QLatin1String("https") ? 443 : 80); };
    return a.scheme() == b.scheme() && a.host() == b.host() && port(a) == port(b);
}

// Qt may end a reply whose connection dropped mid-body as a success, with the body cut
// short. A plain body shorter than the length the server announced is a dropped connection.
bool corpsTronque(QNetworkReply* reply, qint64 recu)
{
    if (reply->error() != QNetworkReply::NoError || !reply->hasRawHeader("Content-Length"))
        return false;
    const QByteArray codage = reply->rawHeader("Content-Encoding").trimmed().toLower();
    if (!codage.isEmpty() && codage != "identity")
        return false; // the length counts the compressed bytes
    bool ok = false;
    const qint64 annonce = reply->rawHeader("Content-Length").trimmed().toLongLong(&ok);
    return ok && recu < annonce;
}

} // namespace

// One download, from the request to its end, across the redirects it follows.
struct H_ThreadTelechargeur::Transfert : QObject
{
    using QObject::QObject;

    QUrl demandee;             // as asked: names the download, and the only server allowed
    QString nom;               // file name shown in messages (never from a secret URL)
    QString texteDialogue;
    QNetworkReply* reply = nullptr;
    std::unique_ptr<QSaveFile> fichier; // null: the body stays in memory
    QByteArray corps;
    QByteArray debut;          // first bytes, until the root element is known
    Racine racine = Racine::Inconnue;
    qint64 recus = 0;
    int redirections = 0;
    bool arrete = false;       // stopped by the user or the owner
    bool silencieux = false;   // stopped by the owner: nothing to report
    bool signale = false;      // its failure has been reported
    bool ecriture = false;     // its file could not be written
    QString motif;             // our own reason for failing it
    QNetworkReply::NetworkError codeMotif = QNetworkReply::NoError;

    QString texteNonEnvoye(const QString& raison) const
    {
        return QStringLiteral("Le serveur n'a pas envoyé le fichier %1 : %2").arg(nom, raison);
    }
    QString textePageHtml() const { return texteNonEnvoye(QStringLiteral("il a répondu par une page HTML.")); }
};

H_ThreadTelechargeur::H_ThreadTelechargeur(QObject* parent)
    : H_NetworkAbstract(parent)
    , fini(true)
    , reussi(false)
    , annule(false)
    , ecritureEchouee(false)
    , delaiInactivite(DelaiInactiviteMs)
{
    connect(manager, &QNetworkAccessManager::authenticationRequired,
            this, &H_ThreadTelechargeur::provideAuthentication);
    connect(manager, &QNetworkAccessManager::finished,
            this, &H_ThreadTelechargeur::finichedDownloadElement);
    connect(this, &H_ThreadTelechargeur::onProgressionDownload,
            this, &H_NetworkAbstract::progressionAction);
    // "Annuler" on the progress dialog stops what it shows.
    connect(this, &H_NetworkAbstract::onUserStop, this, [this]() { _arrete(false); });
}

H_ThreadTelechargeur::~H_ThreadTelechargeur()
{
    // Replies torn down with the manager must not come back to a half-destroyed object.
    manager->disconnect(this);
    for (QNetworkReply* reply : transferts.keys())
        reply->disconnect(this);
    transferts.clear();
    buffer.clear();
}

void H_ThreadTelechargeur::arreter()
{
    fini = true;
    _arrete(true);
}

void H_ThreadTelechargeur::_arrete(bool silencieux)
{
    QList<QPointer<Transfert>> enCours;
    for (Transfert* t : transferts)
        enCours << t;
    for (const QPointer<Transfert>& t : enCours) {
        if (!t || t->arrete)
            continue;
        t->arrete = true;
        t->silencieux = silencieux;
        _abandonne(t, QNetworkReply::OperationCanceledError, texteErreur(QNetworkReply::OperationCanceledError));
    }
}

void H_ThreadTelechargeur::telecharger(const QUrl& url)
{
    _telecharger(url, url.toString());
}

void H_ThreadTelechargeur::_telecharger(const QUrl& url, const QString& texte)
{
    const QString chemin = destination;
    destination.clear();
    annule = false;
    ecritureEchouee = false;
    reussi = false;
    // Qt gives no text for an invalid URL: the message shows it as it was given.
    const QString affichee = urlAffichee.isEmpty() ? texte : urlAffichee;
    urlAffichee.clear();
    if (!url.isValid()) {
        emit onMessageErreur(QStringLiteral("Url invalide : ") + affichee);
        return;
    }
    fini = false;

    Transfert* t = new Transfert(this);
    t->demandee = url;
    t->nom = QFileInfo(affichee).fileName();
    t->texteDialogue = QStringLiteral("Téléchargement de l'élément ' ") + affichee + QStringLiteral(" en cours ...");
    if (!chemin.isEmpty()) {
        QDir().mkpath(QFileInfo(chemin).absolutePath());
        t->fichier.reset(new QSaveFile(chemin));
        if (!t->fichier->open(QIODevice::WriteOnly)) {
            // Nothing could be kept: no use asking the server.
            t->ecriture = true;
            t->motif = texteEcritureImpossible() + QStringLiteral(" : ") + chemin;
            _termine(t, nullptr);
            return;
        }
    }
    _afficheProgressionDialog(QStringLiteral("Téléchargement en cours"), t->texteDialogue);
    QPointer<QObject> garde(t);
    _envoie(t, url);

    if (!synchrone || !garde)
        return;
    QEventLoop boucle;
    // The transfer goes at its end, or with its downloader.
    connect(t, &QObject::destroyed, &boucle, &QEventLoop::quit);
    boucle.exec();
}

void H_ThreadTelechargeur::_envoie(Transfert* t, const QUrl& url)
{
    QNetworkRequest requete(url);
    requete.setTransferTimeout(delaiInactivite);
    QNetworkReply* reply = manager->get(requete);
    t->reply = reply;
    transferts.insert(reply, t);
    connect(reply, &QNetworkReply::downloadProgress, this, &H_ThreadTelechargeur::onProgressionDownload);
    connect(reply, &QNetworkReply::readyRead, this, [this, reply]() { _donneesRecues(reply); });
    connect(reply, &QNetworkReply::errorOccurred, this,
            [this, reply](QNetworkReply::NetworkError code) { _erreurReponse(reply, code); });
}

void H_ThreadTelechargeur::_donneesRecues(QNetworkReply* reply)
{
    Transfert* t = transferts.value(reply);
    const QByteArray morceau = reply->readAll();
    const int statut = statutHttp(reply);
    // A redirect's body is never the file; after a failure nothing more is kept.
    if (!t || redirection(statut) || t->arrete || !t->motif.isEmpty())
        return;
    t->recus += morceau.size();
    // Only a body that is meant as the answer is judged (not an error page).
    if (t->racine == Racine::Inconnue && (statut == 0 || (statut >= 200 && statut < 300))) {
        t->debut += morceau.left(TailleDebutMax - t->debut.size());
        t->racine = racineDocument(t->debut, false);
        if (t->racine == Racine::Inconnue && t->debut.size() >= TailleDebutMax)
            t->racine = Racine::Autre;
        if (t->racine != Racine::Inconnue)
            t->debut = QByteArray();
        if (t->racine == Racine::Html) {
            _abandonne(t, QNetworkReply::UnknownContentError, t->textePageHtml());
            return;
        }
    }
    if (!t->fichier) {
        t->corps += morceau;
    } else if (t->fichier->write(morceau) != morceau.size()) {
        t->ecriture = true;
        _abandonne(t, QNetworkReply::NoError, texteEcritureImpossible() + QStringLiteral(" : ") + t->fichier->fileName());
    }
}

void H_ThreadTelechargeur::_abandonne(Transfert* t, QNetworkReply::NetworkError code, const QString& texte)
{
    t->motif = texte;
    t->codeMotif = code;
    // The end of the reply, reached from here at once, finishes the transfer.
    if (t->reply && !t->reply->isFinished())
        t->reply->abort();
}

void H_ThreadTelechargeur::_erreurReponse(QNetworkReply* reply, QNetworkReply::NetworkError code)
{
    Transfert* t = transferts.value(reply);
    if (!t || t->signale)
        return;
    if (t->motif.isEmpty()) {
        t->codeMotif = code;
        // Only Qt's own transfer timeout cancels a reply we did not stop.
        if (code == QNetworkReply::OperationCanceledError)
            t->motif = texteSilence(delaiInactivite);
    }
    _signale(t);
}

void H_ThreadTelechargeur::_signale(Transfert* t)
{
    t->signale = true;
    if (t->silencieux)
        return;
    if (t->motif.isEmpty())
        messageErreur(t->codeMotif);
    else if (t->ecriture)
        emit onMessageErreur(t->motif);
    else
        _signaleErreur(t->codeMotif, t->motif);
}

bool H_ThreadTelechargeur::_suitRedirection(Transfert* t, QNetworkReply* reply)
{
    const int statut = statutHttp(reply);
    if (!redirection(statut))
        return false;
    const QByteArray location = reply->rawHeader("Location").trimmed();
    const QUrl cible = reply->url().resolved(QUrl::fromEncoded(location));
    const QString code = QString::number(statut);
    const bool suivable = statut == 301 || statut == 302 || statut == 303 || statut == 307 || statut == 308;
    if (!suivable || location.isEmpty() || !cible.isValid()) {
        t->motif = t->texteNonEnvoye(QStringLiteral("redirection (HTTP %1) non suivie.").arg(code));
        t->codeMotif = QNetworkReply::ProtocolUnknownError;
        return false;
    }
    // The account's credentials go to the administration server only.
    if (!memeServeur(cible, t->demandee)) {
        const QString serveur = cible.adjusted(QUrl::RemoveUserInfo | QUrl::RemovePath | QUrl::RemoveQuery
                                               | QUrl::RemoveFragment).toString();
        t->motif = t->texteNonEnvoye(
            QStringLiteral("redirection (HTTP %1) vers un autre serveur refusée (%2).").arg(code, serveur));
        t->codeMotif = QNetworkReply::InsecureRedirectError;
        return false;
    }
    if (++t->redirections > RedirectionsMax) {
        t->motif = t->texteNonEnvoye(QStringLiteral("trop de redirections."));
        t->codeMotif = QNetworkReply::TooManyRedirectsError;
        return false;
    }
    // The previous reply's end closed the dialog.
    _afficheProgressionDialog(QStringLiteral("Téléchargement en cours"), t->texteDialogue);
    _envoie(t, cible);
    return true;
}

void H_ThreadTelechargeur::finichedDownloadElement(QNetworkReply* reply)
{
    Transfert* t = transferts.value(reply);
    if (!t) {
        // A reply handed in by a caller: judged like ours, its body kept in memory.
        t = new Transfert(this);
        t->demandee = reply->url();
        t->nom = QFileInfo(reply->url().toString()).fileName();
        transferts.insert(reply, t);
    }
    if (reply->error() == QNetworkReply::NoError)
        _donneesRecues(reply);
    transferts.remove(reply);
    // Ours hold nothing we need any more.
    if (reply->manager() == manager)
        reply->deleteLater();
    t->reply = nullptr;
    if (reply->error() == QNetworkReply::NoError && t->motif.isEmpty() && _suitRedirection(t, reply))
        return;
    _termine(t, reply);
}

void H_ThreadTelechargeur::_termine(Transfert* t, QNetworkReply* reply)
{
    _livre(t, _verdict(t, reply));
}

bool H_ThreadTelechargeur::_verdict(Transfert* t, QNetworkReply* reply)
{
    if (!reply || reply->error() != QNetworkReply::NoError || !t->motif.isEmpty() || t->arrete) {
        // Already failed: Qt's error, or our own reason, has been or is now reported.
        if (!t->motif.isEmpty() && !t->signale)
            _signale(t);
        return false;
    }
    const int statut = statutHttp(reply);
    if (statut != 0 && (statut < 200 || statut >= 300)) {
        t->motif = t->texteNonEnvoye(QStringLiteral("réponse HTTP %1 inattendue.").arg(statut));
        t->codeMotif = QNetworkReply::ProtocolFailure;
    } else if (corpsTronque(reply, t->recus)) {
        t->motif = texteErreur(QNetworkReply::RemoteHostClosedError);
        t->codeMotif = QNetworkReply::RemoteHostClosedError;
    } else if (t->racine == Racine::Inconnue && racineDocument(t->debut, true) == Racine::Html) {
        t->motif = t->textePageHtml();
        t->codeMotif = QNetworkReply::UnknownContentError;
    } else {
        return true;
    }
    _signale(t);
    return false;
}

void H_ThreadTelechargeur::_livre(Transfert* t, bool ok)
{
    if (t->fichier) {
        buffer.clear();
        if (ok && !t->fichier->commit()) {
            ok = false;
            t->ecriture = true;
            emit onMessageErreur(texteEcritureImpossible() + QStringLiteral(" : ") + t->fichier->fileName());
        }
    } else {
        buffer = std::move(t->corps);
    }
    reussi = ok;
    annule = t->arrete;
    ecritureEchouee = t->ecriture;

    const QString url = t->demandee.toString();
    const QString nomFichier = QFileInfo(url).fileName();
    emit onFinTelechargement(buffer, url);
    // Only a body that went into a file is handed out as one.
    if (t->fichier && ok) {
        QFile fichier(t->fichier->fileName());
        emit onFinTelechargement(&fichier, nomFichier, url);
    }
    fini = true;
    delete t;
    emit onFinTelechargement(nomFichier);
}

QByteArray H_ThreadTelechargeur::resultat(const QUrl& url)
{
    telechargerSynchrone(url);
    return buffer;
}

QByteArray H_ThreadTelechargeur::resultat(const QString& url)
{
    telechargerSynchrone(url);
    return buffer;
}

void H_ThreadTelechargeur::telecharger(const QString& url)
{
    synchrone = false;
    _telecharger(QUrl(url, QUrl::TolerantMode), url);
}

void H_ThreadTelechargeur::telechargerSynchrone(const QUrl& url)
{
    synchrone = true;
    _telecharger(url, url.toString());
}

void H_ThreadTelechargeur::telechargerSynchrone(const QString& url)
{
    synchrone = true;
    _telecharger(QUrl(url, QUrl::TolerantMode), url);
}

void H_ThreadTelechargeur::enregistrer(QFile* fichier)
{
    if (!fichier)
        return;
    const QFileInfo info(fichier->fileName());
    QDir().mkpath(info.absolutePath());
    const bool ouvert = fichier->open(QIODevice::WriteOnly | QIODevice::Truncate);
    if (!ouvert || fichier->write(buffer) == -1)
        emit onMessageErreur(texteEcritureImpossible() + QStringLiteral(" : ") + fichier->fileName());
    fichier->close();
}

bool H_ThreadTelechargeur::enregistrer(const QString& chemin)
{
    // Written whole or not at all: a reader never finds half a file, and a failure leaves
    // the previous one as it was.
    QDir().mkpath(QFileInfo(chemin).absolutePath());
    QSaveFile fichier(chemin);
    if (fichier.open(QIODevice::WriteOnly) && fichier.write(buffer) == buffer.size() && fichier.commit())
        return true;
    emit onMessageErreur(texteEcritureImpossible() + QStringLiteral(" : ") + chemin);
    return false;
}

void H_ThreadTelechargeur::provideAuthentication(QNetworkReply* reply, QAuthenticator* authenticator)
{
    emit onProvideAuthentication(reply, authenticator);
}
