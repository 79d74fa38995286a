/*
 * Parses the command line, builds a DemoServeur on the data folder with the programs' account from
 * the configuration, starts it, and runs the Qt event loop, which serves requests until the
 * process ends. Usage errors exit with 2 and a failed start exits with 1.
 */
#include "DemoServeur.h"
#include "JConfiguration.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>

#include <cstdio>

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QCommandLineParser options;
    options.setApplicationDescription(QStringLiteral(
        "Serveur d'administration de démonstration sur 127.0.0.1. Le compte des programmes "
        "est celui de la configuration ($JOLVO_CONFIG)."));
    options.addHelpOption();
    const QCommandLineOption port(QStringLiteral("port"),
                                  QStringLiteral("Port d'écoute (0 : un port libre choisi par le système)."),
                                  QStringLiteral("port"),
                                  QString::number(DemoServeur::PortParDefaut));
    options.addOption(port);
    options.addPositionalArgument(QStringLiteral("dossier"),
                                  QStringLiteral("Dossier des données (écrit par jolvo-demo-data)."));
    options.process(app);

    // Exactly one data folder is needed; otherwise the help text goes to stderr and the exit code
    // is 2, the same as for a bad port.
    if (options.positionalArguments().size() != 1) {
        std::fprintf(stderr, "%s\n", qUtf8Printable(options.helpText()));
        return 2;
    }
    bool ok = false;
    // toUInt accepts any unsigned value, so "70000" converts and is then caught by the 65535
    // check, while "abc" or "-1" fail with ok false.
    const uint numero = options.value(port).toUInt(&ok);
    if (!ok || numero > 65535) {
        std::fprintf(stderr, "Port invalide : %s\n", qUtf8Printable(options.value(port)));
        return 2;
    }

    // Made absolute so that the path shown in the banner stays the same whatever the working
    // directory.
    const QString dossier = QDir(options.positionalArguments().first()).absolutePath();
    DemoServeur serveur(dossier, JConfiguration::utilisateur(), JConfiguration::motDePasse());
    QString erreur;
    if (!serveur.demarrer(quint16(numero), &erreur)) {
        std::fprintf(stderr, "%s\n", qUtf8Printable(erreur));
        return 1;
    }
    std::printf("Serveur de démonstration à l'écoute sur http://%s (données : %s)\n",
                qUtf8Printable(serveur.http().hote()), qUtf8Printable(dossier));
    // Flushed so that the listening address shows at once, even through a pipe, before exec()
    // blocks in the event loop.
    std::fflush(stdout);
    return app.exec();
}
