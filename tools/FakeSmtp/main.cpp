/*
 * Takes a port and a folder from the command line, creates the folder, and starts a FakeSmtpServer
 * whose accepted login is the configured sender and password. Each message it emits through
 * messageRecu is written to its own file, and the recipient is printed. Exit code 2 marks bad
 * arguments and 1 a folder or listening failure. The counter n is shared with the slot and numbers
 * files in arrival order.
 */
#include "FakeSmtpServer.h"
#include "JConfiguration.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QSaveFile>

#include <cstdio>

// The demo's SMTP sink: accepts the programs' login and every message, and keeps each
// message as a .eml file. Nothing is relayed.
int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QCommandLineParser options;
    options.setApplicationDescription(QStringLiteral(
        "Relais SMTP de démonstration sur 127.0.0.1 : garde chaque message reçu dans un fichier .eml, "
        "n'envoie rien. L'identifiant accepté est celui de la configuration ($JOLVO_CONFIG)."));
    options.addHelpOption();
    const QCommandLineOption port(QStringLiteral("port"),
                                  QStringLiteral("Port d'écoute (0 : un port libre choisi par le système)."),
                                  QStringLiteral("port"),
                                  QStringLiteral("8625"));
    options.addOption(port);
    options.addPositionalArgument(QStringLiteral("dossier"), QStringLiteral("Dossier où garder les messages."));
    options.process(app);

    if (options.positionalArguments().size() != 1) {
        std::fprintf(stderr, "%s\n", qUtf8Printable(options.helpText()));
        return 2;
    }
    bool ok = false;
    // toUInt rejects text such as "-1". The 65535 bound keeps the later quint16 cast from
    // wrapping: 70000 would become 4464.
    const uint numero = options.value(port).toUInt(&ok);
    if (!ok || numero > 65535) {
        std::fprintf(stderr, "Port invalide : %s\n", qUtf8Printable(options.value(port)));
        return 2;
    }
    const QDir dossier(QDir(options.positionalArguments().first()).absolutePath());
    // mkpath(".") creates the folder and any missing parents, and also succeeds when the folder
    // already exists.
    if (!dossier.mkpath(QStringLiteral("."))) {
        std::fprintf(stderr, "Impossible de créer le dossier %s\n", qUtf8Printable(dossier.path()));
        return 1;
    }

    FakeSmtpServer relais;
    relais.definirIdentifiants(JConfiguration::texte(JConfiguration::Cle::SmtpExpediteur), JConfiguration::motDePasse());
    if (!relais.ecouter(quint16(numero))) {
        std::fprintf(stderr, "Impossible d'écouter sur 127.0.0.1:%u (port déjà utilisé ?)\n", numero);
        return 1;
    }
    int n = 0;
    QObject::connect(&relais, &FakeSmtpServer::messageRecu, [&](const QByteArray& message) {
        const QString chemin = dossier.filePath(
            QStringLiteral("%1-%2.eml").arg(QCoreApplication::applicationPid()).arg(++n, 4, 10, QLatin1Char('0')));
        QSaveFile fichier(chemin);
        // QSaveFile only replaces the target on commit, so a failed step leaves no partial .eml.
        const bool ecrit = fichier.open(QIODevice::WriteOnly) && fichier.write(message) == message.size() && fichier.commit();
        QByteArray destinataire;
        // Long headers are folded: "To: =?UTF-8?B?...?=\r\n <address>".
        QByteArray entetes = message.left(message.indexOf("\r\n\r\n"));
        // Unfolding puts the folded address back on its To: line.
        entetes.replace("\r\n ", " ");
        for (const QByteArray& ligne : entetes.split('\n')) {
            // When several To: lines exist, the last one wins.
            if (ligne.startsWith("To: "))
                destinataire = ligne.mid(ligne.lastIndexOf('<') + 1).split('>').first();
        }
        if (ecrit)
            std::printf("Message %d pour %s gardé dans %s\n", n, destinataire.constData(), qUtf8Printable(chemin));
        else
            std::fprintf(stderr, "Message %d non gardé : %s\n", n, qUtf8Printable(fichier.errorString()));
        // Flushes so each line shows at once even when stdout is a pipe.
        std::fflush(stdout);
    });
    std::printf("Relais SMTP de démonstration à l'écoute sur 127.0.0.1:%u (messages : %s)\n",
                unsigned(relais.port()), qUtf8Printable(dossier.path()));
    std::fflush(stdout);
    return app.exec();
}
