// One works council's invoice of many orders, written to PDF the way the user gets it after
// OK in the preview: from exportePdf's call to the file written (layout, pages, copy). The
// document is built and its preview accepted before the clock starts. Two sizes, each
// written a few times in one process after a warm-up; the best run is kept.
//
//   bench_facture [petit grand]      (default 100 and 400 orders)
//
// Prints the figures, then "growth G" (large size / small size, wall-clock time).

#include "BenchSupport.h"
#include "EcriturePhp.h"
#include "JQuenby.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>

namespace php = EcriturePhp;

namespace {

const int Essais = 2;

struct Parc
{
    const char* cle;
    const char* type;
    double adulte, enfant, part;
};

const Parc Parcs[] = {{"VOVEZUVOR", "journee", 12.5, 9.9, 0},
                      {"COMBI", "combi", 25, 19, 15},
                      {"VAROZEDAVIVARE", "nocturne", 11.5, 8.5, 0}};

// The order n: one to three parks, a formula now and then, as the shop writes it.
QString commande(int n)
{
    php::Tableau haut;
    const int parcs = 1 + n % 3;
    for (int p = 0; p < parcs; ++p) {
        const Parc& parc = Parcs[(n + p) % 3];
        php::Tableau prix;
        prix.ajoute("adulte", php::reel(parc.adulte))
            .ajoute("enfant", php::reel(parc.enfant))
            .ajoute("enfant_3", php::reel(0));
        php::Tableau entree;
        entree.ajoute("nbrAdulte", php::entier(1 + n % 4))
            .ajoute("nbrEnfant", php::entier(n % 5))
            .ajoute("nbrEnfant_3", php::entier(n % 7 == 0));
        if (n % 4 == 0) {
            entree.ajoute("FORMULE", php::Tableau()
                                         .ajoute("gouter", php::Tableau()
                                                               .ajoute("nom", php::texte(QStringLiteral("Goûter")))
                                                               .ajoute("valeur", php::entier(1 + n % 3))
                                                               .texte())
                                         .texte());
            const QByteArray gouter =
                php::Tableau().ajoute("prix", php::reel(4.5)).ajoute("tva", php::texte(QStringLiteral("reduit"))).texte();
            prix.ajoute("FORMULE", php::Tableau().ajoute("gouter", gouter).texte());
        }
        if (parc.part > 0)
            prix.ajoute("VOVEZUVOR", php::Tableau().ajoute("adulte", php::reel(parc.part)).texte());
        entree.ajoute("PRIX", prix.texte());
        haut.ajoute(QString::fromLatin1(parc.cle), php::Tableau().ajoute(QString::fromLatin1(parc.type), entree.texte()).texte());
    }
    return QString::fromUtf8(haut.texte());
}

int pages(const QString& fichier)
{
    QProcess p;
    p.start(QStringLiteral("pdfinfo"), {fichier});
    p.waitForFinished();
    const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("^Pages:\\s+(\\d+)$"), QRegularExpression::MultilineOption)
                                          .match(QString::fromUtf8(p.readAllStandardOutput()));
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

struct Mesure
{
    double ms = 0, cpu = 0;
    int pages = 0;
};

bool mesurer(int commandes, const QString& fichier, Mesure* m)
{
    JQuenby facture(7, 19.6);
    facture.setClient(QStringLiteral("CE DE LA FONDERIE\n12 rue des Forges\n38000 Grenoble"));
    facture.setDate(QStringLiteral("Exempleville, le 05 mars 2024"));
    facture.setTitre(QStringLiteral("Facture N°CE-FON001-03-2024"));
    facture.setSsTitre(QStringLiteral("Billetterie vendue du 01 février 2024 au 29 février 2024:"));
    for (int n = 0; n < commandes; ++n)
        facture.ajouteBillets(QStringLiteral("CE5%1").arg(n, 5, 10, QLatin1Char('0')), commande(n), 1000 + 37 * n,
                              QDate(2024, 2, 1 + n % 29));
    QTimer::singleShot(0, &facture, &QDialog::accept);
    if (facture.exec() != 1) {
        std::fprintf(stderr, "bench_facture: aperçu refusé (%s)\n", qPrintable(facture.erreur()));
        return false;
    }
    QElapsedTimer horloge;
    horloge.start();
    const double cpu = BenchSupport::tempsCpuMs();
    const bool ecrit = facture.exportePdf(fichier);
    m->ms = horloge.nsecsElapsed() / 1e6;
    m->cpu = BenchSupport::tempsCpuMs() - cpu;
    m->pages = pages(fichier);
    if (!ecrit)
        std::fprintf(stderr, "bench_facture: %s non écrit\n", qPrintable(fichier));
    return ecrit;
}

} // namespace

int main(int argc, char** argv)
{
    BenchSupport::installeMessages();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir dossier;
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR") && dossier.isValid())
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(dossier.path()));
    QApplication app(argc, argv);
    const int petit = argc > 2 ? QByteArray(argv[1]).toInt() : 100;
    const int grand = argc > 2 ? QByteArray(argv[2]).toInt() : 400;
    if (argc == 2 || argc > 3 || petit <= 0 || grand <= petit || !dossier.isValid()) {
        std::fprintf(stderr, "usage: bench_facture [petit grand]\n");
        return 1;
    }

    Mesure m;
    // Warm-up: fonts, the logo, the printer's one-off costs.
    if (!mesurer(10, dossier.filePath(QStringLiteral("essai.pdf")), &m))
        return 1;
    Mesure meilleurs[2];
    for (int essai = 0; essai < Essais; ++essai) {
        int i = 0;
        for (int commandes : {petit, grand}) {
            if (!mesurer(commandes, dossier.filePath(QStringLiteral("facture-%1.pdf").arg(commandes)), &m))
                return 1;
            std::printf("  essai %d: %d commandes, %.0f ms, %.0f ms cpu, %d pages\n", essai + 1, commandes, m.ms, m.cpu,
                        m.pages);
            std::fflush(stdout);
            if (essai == 0 || m.ms < meilleurs[i].ms)
                meilleurs[i] = m;
            ++i;
        }
    }
    std::printf("%d commandes: %.0f ms, %.0f ms cpu, %d pages\n", petit, meilleurs[0].ms, meilleurs[0].cpu, meilleurs[0].pages);
    std::printf("%d commandes: %.0f ms, %.0f ms cpu, %d pages\n", grand, meilleurs[1].ms, meilleurs[1].cpu, meilleurs[1].pages);
    std::printf("growth %.2f\n", meilleurs[1].ms / meilleurs[0].ms);
    return 0;
}
