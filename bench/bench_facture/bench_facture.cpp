// One works council's invoice of many orders, written to PDF the way the user gets it after
// OK in the preview: from exportePdf's call to the file written (layout, pages, copy). The
// document is built and its preview accepted before the clock starts. Two sizes, each
// written a few times in one process after a warm-up; the best run is kept.
//
//   bench_facture [petit grand]      (default 100 and 400 orders)
//
// Prints the figures, "growth G" (large size / small size, wall-clock time), then whether the
// large invoice's PDF is whole: every order read once, its amount under the "Total" title of
// its page's header.

#include "BenchSupport.h"
#include "JQuenby.h"
#include "OutilsFacture.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>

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
    QList<OutilsFacture::Ligne> lignes;
    for (int p = 0; p < 1 + n % 3; ++p) {
        const Parc& parc = Parcs[(n + p) % 3];
        OutilsFacture::Ligne ligne{parc.cle, parc.type, 1 + n % 4, n % 5, n % 7 == 0, parc.adulte, parc.enfant, 0,
                                   parc.part};
        if (n % 4 == 0)
            ligne.formules << OutilsFacture::Formule{"gouter", QStringLiteral("Goûter"), 1 + n % 3, 4.5, "reduit"};
        lignes << ligne;
    }
    return OutilsFacture::commande(lignes);
}

QString idCommande(int n)
{
    return QStringLiteral("CE5%1").arg(n, 5, 10, QLatin1Char('0'));
}

QString montantCommande(int n)
{
    return QString::number((1000 + 37 * n) / 100.0, 'f', 2);
}

// How many of the orders read whole in the PDF: their id once, on a page whose order
// header stands above it, and on its line the amount nearest under "Total" is its own.
int commandesEntieres(const QString& fichier, int commandes)
{
    QMap<QString, int> vues;
    int entieres = 0;
    for (int p = 1, pages = OutilsFacture::pagesPdf(fichier); p <= pages; ++p) {
        const QList<OutilsFacture::Mot> mots = OutilsFacture::motsPage(fichier, p);
        const QMap<QString, QRectF> entete = OutilsFacture::enteteCommandes(mots);
        for (const OutilsFacture::Mot& id : mots) {
            if (!id.texte.startsWith(QLatin1String("CE5")) || ++vues[id.texte] > 1 || entete.isEmpty()
                || entete.value(QStringLiteral("N°")).bottom() >= id.boite.top())
                continue;
            const qreal x = entete.value(QStringLiteral("Total")).center().x();
            const OutilsFacture::Mot* proche = nullptr;
            for (const OutilsFacture::Mot& m : mots) {
                if (qAbs(m.boite.top() - id.boite.top()) < 2 && m.texte != QStringLiteral("€")
                    && (!proche || qAbs(m.boite.center().x() - x) < qAbs(proche->boite.center().x() - x)))
                    proche = &m;
            }
            if (proche && proche->texte == montantCommande(id.texte.mid(3).toInt()))
                ++entieres;
        }
    }
    for (int n = 0; n < commandes; ++n) {
        if (vues.value(idCommande(n)) != 1)
            return qMin(entieres, n);
    }
    return entieres;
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
        facture.ajouteBillets(idCommande(n), commande(n), 1000 + 37 * n,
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
    m->pages = OutilsFacture::pagesPdf(fichier);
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
    const int entieres = commandesEntieres(dossier.filePath(QStringLiteral("facture-%1.pdf").arg(grand)), grand);
    std::printf("whole %s (%d of %d orders read once, their amount under \"Total\")\n",
                entieres == grand ? "yes" : "no", entieres, grand);
    return entieres == grand ? 0 : 1;
}
