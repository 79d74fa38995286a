#include "JDemarrage.h"

#include "DialogTelechargement.h"
#include "DialogUtilisateur.h"
#include "JAccesLogiciels.h"
#include "JConfiguration.h"
#include "JDialoguesStandard.h"
#include "JPlateforme.h"
#include "JolvoLog.h"
#include "LanceurProgramme.h"

#include <QApplication>
#include <QUrl>

#include <memory>

namespace JDemarrage {

namespace {

const int tentativesConnexion = 4;
const QString refus = QStringLiteral("NULL");

// A box of the start-up: no parent, one button.
void avertir(QMessageBox::Icon icone, const QString& titre, const QString& texte, QMessageBox::StandardButton bouton)
{
    JDialoguesStandard::Message boite;
    boite.icone = icone;
    boite.titre = titre;
    boite.texte = texte;
    boite.boutons = {bouton};
    JDialoguesStandard::montrerMessage(boite);
}

// Versions differ: the update program takes over, or the user learns why it cannot.
int routeMiseAJour()
{
    if (!JPlateforme::hoteJoignable(JConfiguration::hote())) {
        avertir(QMessageBox::Warning, QStringLiteral("Aucune connection internet"),
                QStringLiteral("Vous ne disposez pas de connection internet, Le logiciel ne peut "
                               "recevoir vos autorisations, il va se fermer."),
                QMessageBox::Close);
        return 1;
    }

    const QString url = JConfiguration::urlServeur();
    LanceurProgramme miseAJour(JPlateforme::cheminMiseAJour());
    miseAJour.setValeursMasquees({JConfiguration::motDePasse()});
    const QStringList arguments = {
        url + QStringLiteral("/logiciel/"),
        url + QStringLiteral("/logiciel/") + QStringLiteral("windows"),
        JConfiguration::utilisateur(),
        JConfiguration::motDePasse(),
        JPlateforme::nomExecutable(),
    };
    if (!miseAJour.LanceExe(arguments)) {
        avertir(QMessageBox::Critical, QStringLiteral("Logiciel de mise à jour introuvable"),
                QStringLiteral("Votre logiciel n'est pas à jour et le programme de mise à jour est "
                               "introuvable.\nRéinstallez le logiciel ou contactez Hobrel.")
                    + miseAJour.progMessage(),
                QMessageBox::Ok);
    }
    return 1;
}

} // namespace

QString texteReponse(const QByteArray& corps)
{
    return QString::fromUtf8(corps.constData());
}

QString requeteDroits(const QString& nom, const QString& motDePasse)
{
    // "." and ".." stay dot segments however they are encoded, and the path is
    // normalised on the way: they cannot be sent as a name or a password.
    for (const QString& segment : {nom, motDePasse}) {
        if (segment == QLatin1String(".") || segment == QLatin1String(".."))
            return QString();
    }
    // Each typed text is one path segment: a "/" or "?" in it must not change the path.
    return JConfiguration::urlServeur() + QStringLiteral("/qt") + QStringLiteral("/utilisateur/")
        + QString::fromLatin1(QUrl::toPercentEncoding(nom)) + QLatin1Char('/')
        + QString::fromLatin1(QUrl::toPercentEncoding(motDePasse));
}

int executer()
{
    std::unique_ptr<DialogTelechargement> telechargement(new DialogTelechargement(
        QStringLiteral("Vérification de la version du logiciel"),
        QStringLiteral("Téléchargement de la version en cours ...")));
    const QString version = texteReponse(telechargement->telecharge(
        JConfiguration::urlServeur() + QStringLiteral("/qt") + QStringLiteral("/version")));

    if (version != QLatin1String(JolvoLog::Version)) {
        telechargement.reset();
        return routeMiseAJour();
    }

    std::unique_ptr<JAccesLogiciels> acces(new JAccesLogiciels);
    std::unique_ptr<DialogUtilisateur> utilisateur(new DialogUtilisateur);
    telechargement->setTextes(QStringLiteral("Interrogation admin"),
                              QStringLiteral("Demande de vos accès au site d'administration des applications Jolvo."));

    bool connecte = false;
    for (int restantes = tentativesConnexion; restantes > 0 && !connecte; --restantes) {
        if (utilisateur->exec() != QDialog::Accepted) {
            avertir(QMessageBox::Warning, QStringLiteral("Utilisateur inconnu"),
                    QStringLiteral("Vous devez vous identifier pour utiliser ce logiciel."), QMessageBox::Ok);
            return 1;
        }
        const QString motDePasse = utilisateur->motDePasse();
        const QString nom = utilisateur->nom();
        const QString requete = requeteDroits(nom, motDePasse);
        QString reponse;
        // The password travels in the path; the dialog shows the query without it.
        if (!requete.isEmpty())
            reponse = texteReponse(telechargement->telecharge(
                requete, requeteDroits(nom, QString()) + QStringLiteral("********")));
        // Ids read before the fault of a refused answer must not add to a later log-in.
        acces.reset(new JAccesLogiciels);
        connecte = reponse != refus && acces->setAcces(reponse);
    }
    if (!connecte)
        return 1;

    telechargement.reset();
    utilisateur.reset();
    const QList<MenuEntry> entrees = acces->listeMenu();
    acces.reset();

    JolvoLog fenetre(entrees);
    fenetre.setWindowTitle(QStringLiteral("Logiciel de gestion Jolvo"));
    fenetre.show();
    return QApplication::exec();
}

} // namespace JDemarrage
