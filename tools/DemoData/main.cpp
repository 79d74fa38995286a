/*
 * Command-line entry point: reads one target folder and an optional row count, then has
 * DemoDonnees write the whole demo data set there. Exit code 2 means bad arguments and 1 a write
 * failure, with the message on standard error; success prints the folder and row count.
 */
#include "DemoDonnees.h"

#include <QCommandLineParser>
#include <QDir>
#include <QGuiApplication>

#include <cstdio>

int main(int argc, char* argv[])
{
    // The parks' pictures are drawn with fonts: a graphical application, that needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // The platform variable is set above, before this constructor, because the application picks
    // its platform when it is built.
    QGuiApplication app(argc, argv);
    QCommandLineParser options;
    options.setApplicationDescription(QStringLiteral("Écrit les données du serveur de démonstration."));
    options.addHelpOption();
    const QCommandLineOption lignes(QStringLiteral("lignes"), QStringLiteral("Nombre de lignes par base."),
                                    QStringLiteral("nombre"), QString::number(DemoDonnees::LignesParDefaut));
    options.addOption(lignes);
    options.addPositionalArgument(QStringLiteral("dossier"), QStringLiteral("Dossier des données à écrire."));
    options.process(app);

    if (options.positionalArguments().size() != 1) {
        std::fprintf(stderr, "%s\n", qUtf8Printable(options.helpText()));
        return 2;
    }
    bool ok = false;
    const int n = options.value(lignes).toInt(&ok);
    // Zero rows is accepted; a negative or non-numeric value is refused.
    if (!ok || n < 0) {
        std::fprintf(stderr, "Nombre de lignes invalide : %s\n", qUtf8Printable(options.value(lignes)));
        return 2;
    }
    // Made absolute so that the final message shows the full folder path.
    const QString dossier = QDir(options.positionalArguments().first()).absolutePath();
    QString erreur;
    if (!DemoDonnees::ecrire(dossier, n, &erreur)) {
        std::fprintf(stderr, "%s\n", qUtf8Printable(erreur));
        return 1;
    }
    std::printf("Données de démonstration écrites dans %s (%d lignes par base).\n", qUtf8Printable(dossier), n);
    return 0;
}
