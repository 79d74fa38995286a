#include "H_NetworkAbstract.h"

#include "HFenetre.h"

#include <QLoggingCategory>
#include <QNetworkAccessManager>
#include <QProgressDialog>

namespace {

Q_LOGGING_CATEGORY(lcReseau, "jolvo.reseau")

} // namespace

H_NetworkAbstract::H_NetworkAbstract(QObject* parent)
    : QObject(parent)
    , synchrone(false)
    , manager(new QNetworkAccessManager(this))
    , progression(nullptr)
{
    // Connected first, so the dialog is gone before any subclass handles the reply.
    connect(manager, &QNetworkAccessManager::finished, this, &H_NetworkAbstract::_finichedAction);
    // A server that accepts the connection and then stays silent must not hold a
    // synchronous transfer (and its window) for ever: the reply ends as cancelled.
    manager->setTransferTimeout(DelaiInactiviteMs);
}

H_NetworkAbstract::~H_NetworkAbstract()
{
    _deleteProgression();
    delete manager;
}

QString H_NetworkAbstract::texteErreur(QNetworkReply::NetworkError code)
{
    switch (code) {
    case QNetworkReply::NoError: return QStringLiteral("Pas d'erreur");
    case QNetworkReply::ConnectionRefusedError: return QStringLiteral("Connection refusée");
    case QNetworkReply::RemoteHostClosedError: return QStringLiteral("Hôte fermé");
    case QNetworkReply::HostNotFoundError: return QStringLiteral("Hôte introuvable");
    case QNetworkReply::TimeoutError: return QStringLiteral("Temps écoulé");
    case QNetworkReply::OperationCanceledError: return QStringLiteral("Opération annulée");
    case QNetworkReply::SslHandshakeFailedError: return QStringLiteral("Erreur de contrat SSL");
    case QNetworkReply::TemporaryNetworkFailureError: return QStringLiteral("Défaillance serveur");
    case QNetworkReply::UnknownNetworkError: return QStringLiteral("Serveur inconnu");
    case QNetworkReply::ProxyConnectionRefusedError: return QStringLiteral("Proxy refusé");
    case QNetworkReply::ProxyConnectionClosedError: return QStringLiteral("Proxy fermé");
    case QNetworkReply::ProxyNotFoundError: return QStringLiteral("Proxy introuvable");
    case QNetworkReply::ProxyTimeoutError: return QStringLiteral("Proxy temps écoulé");
    case QNetworkReply::ProxyAuthenticationRequiredError: return QStringLiteral("Proxy autehntification erreur");
    case QNetworkReply::UnknownProxyError: return QStringLiteral("Proxy inconnu");
    case QNetworkReply::ContentAccessDenied: return QStringLiteral("Acces contenu refusé");
    case QNetworkReply::ContentOperationNotPermittedError: return QStringLiteral("Opération contenu non permise");
    case QNetworkReply::ContentNotFoundError: return QStringLiteral("Contenu introuvable");
    case QNetworkReply::AuthenticationRequiredError: return QStringLiteral("Erreur authentification contenu ");
    case QNetworkReply::ContentReSendError: return QStringLiteral("Erreur de réenvois du contenu");
    case QNetworkReply::UnknownContentError: return QStringLiteral("Contenu inconnu");
    case QNetworkReply::ProtocolUnknownError: return QStringLiteral("Protocole inconnu");
    case QNetworkReply::ProtocolInvalidOperationError: return QStringLiteral("Opération protocole invalide");
    case QNetworkReply::ProtocolFailure: return QStringLiteral("Echec de protocole");
    default: return QStringLiteral("Erreur de connection inconnue");
    }
}

void H_NetworkAbstract::messageErreur(QNetworkReply::NetworkError code)
{
    qCDebug(lcReseau) << Q_FUNC_INFO << int(code);
    _signaleErreur(code, texteErreur(code));
}

void H_NetworkAbstract::_signaleErreur(QNetworkReply::NetworkError code, const QString& texte)
{
    emit onMessageErreur();
    emit onMessageErreur(code);
    emit onMessageErreur(texte);
    _deleteProgression();
}

void H_NetworkAbstract::progressionAction(qint64 recu, qint64 total)
{
    if (progression && total > 0)
        progression->setValue(int(recu * 100 / total));
}

void H_NetworkAbstract::_finichedAction(QNetworkReply*)
{
    _deleteProgression();
}

void H_NetworkAbstract::_afficheProgressionDialog(const QString& titre, const QString& texte)
{
    // A dialog left from an earlier transfer would stay on screen for ever.
    _deleteProgression();
    // Above the window it works for, but blocking none: Qt drops a close request aimed at a
    // window that a modal dialog blocks, and the window's close must be able to stop it.
    progression = new QProgressDialog(texte, QStringLiteral("Annuler"), 0, 100, HFenetre::fenetreProprietaire(this),
                                      Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    progression->setWindowTitle(titre);
    progression->setMinimumDuration(100);
    // What a cancel stops is the subclass's business.
    connect(progression, &QProgressDialog::canceled, this, &H_NetworkAbstract::onUserStop);
}

void H_NetworkAbstract::_deleteProgression()
{
    if (!progression)
        return;
    // Hiding is not enough: a progress dialog shows itself once its minimum duration has
    // passed, and where no event loop gets round to the deletion (the launcher's start-up)
    // it would come back over whatever follows. A reset stops that for good.
    progression->reset();
    progression->hide();
    progression->deleteLater();
    progression = nullptr;
}
