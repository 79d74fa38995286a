// Opening a big base: what a module window costs to open a valid local copy of a base
// (CPU time until the window is idle, peak resident memory), against the floor of the
// same work done plainly: one bare QXmlStreamReader pass building a QStandardItemModel
// of the same cells, then a QSortFilterProxyModel and a QTableView attached once loaded.
// Both sides run at two sizes, each run in its own child process so that its peak
// memory is its own; the best of a few alternate runs is kept.
//
//   bench_base [petit grand]      the whole comparison (50,000 and 200,000 records)
//   bench_base --larges           the wide cases alone
//   bench_base --fenetre <base>   child: a module window (data folder from $JOLVO_CONFIG)
//   bench_base --plancher <file>  child: the floor
//
// Prints the figures, then "growth G" (window at the large size / at the small size)
// and "ratio time T memory M" (window / floor at the large size). Last come the wide
// cases, a base of 5,000 cells per record and a base holding a 10 MB cell: each prints
// "gap S" (goal at most 0.2 s), the window's longest wait between two event-loop turns
// from its construction until its columns are sized.
//
//   bench_base --ecart <base>      child: a module window, its longest gap

#include "BenchSupport.h"
#include "FakeHttpServer.h"
#include "JConfiguration.h"
#include "JLargeurColonnes.h"
#include "JMainWindowBde.h"
#include "JXmlItemModel.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QMainWindow>
#include <QProcess>
#include <QProgressBar>
#include <QSettings>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QStatusBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <QXmlStreamReader>

#include <algorithm>
#include <cstdio>
#include <sys/resource.h>

namespace {

const int Colonnes = 26;
const int Essais = 3;
const QSize Taille(900, 600);

const char* const Balises[Colonnes] = {"id",    "civ",  "nom",   "prenom", "email", "tel",  "gsm",
                                      "rue",   "cp",   "ville", "pays",   "nais",  "enf",  "parc",
                                      "carte", "pts",  "insc",  "vis",    "mont",  "rem",  "news",
                                      "orig",  "stat", "code",  "note",   "maj"};

// Writes the base record by record: about 55 MB for 100,000 records.
bool generer(const QString& chemin, int lignes)
{
    QFile f(chemin);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    QByteArray bloc;
    bloc.reserve(1 << 20);
    bloc += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<base>\n";
    quint32 graine = 12345;
    auto hasard = [&graine]() {
        graine = graine * 1103515245u + 12345u;
        return (graine >> 8) % 100000u;
    };
    for (int l = 0; l < lignes; ++l) {
        bloc += "<donnee>\n";
        for (int c = 0; c < Colonnes; ++c) {
            bloc += '<';
            bloc += Balises[c];
            bloc += '>';
            if (c == 0)
                bloc += QByteArray::number(l + 1);
            else if (c % 2 == 0)
                bloc += "\xc3\xa9t\xc3\xa9 " + QByteArray::number(hasard() % 100);
            else
                bloc += QByteArray::number(hasard());
            bloc += "</";
            bloc += Balises[c];
            bloc += ">\n";
        }
        bloc += "</donnee>\n";
        if (bloc.size() > (1 << 20) - 4096) {
            if (f.write(bloc) != bloc.size())
                return false;
            bloc.clear();
        }
    }
    bloc += "</base>\n";
    return f.write(bloc) == bloc.size() && f.flush();
}

// A base of `cellules` cells per record, each holding a number; with `geante`, the second
// record's second cell holds that many bytes.
bool genererLarge(const QString& chemin, int lignes, int cellules, int geante = 0)
{
    QFile f(chemin);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    QByteArray bloc = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<base>\n";
    for (int l = 0; l < lignes; ++l) {
        bloc += "<donnee>";
        for (int c = 0; c < cellules; ++c) {
            const QByteArray balise = "c" + QByteArray::number(c);
            bloc += '<' + balise + '>';
            if (geante > 0 && l == 1 && c == 1)
                bloc += QByteArray(geante, 'x');
            else
                bloc += QByteArray::number(l * 7 + c);
            bloc += "</" + balise + '>';
        }
        bloc += "</donnee>\n";
        if (f.write(bloc) != bloc.size())
            return false;
        bloc.clear();
    }
    bloc += "</base>\n";
    return f.write(bloc) == bloc.size() && f.flush();
}

long picMemoireKo()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

// Lets the window paint what it was given, then prints the child's figures and quits.
void finir(double debutCpu, const QElapsedTimer& horloge, int lignes)
{
    QTimer::singleShot(0, qApp, [debutCpu, horloge, lignes]() {
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
        std::printf("%.0f %lld %ld %d\n", BenchSupport::tempsCpuMs() - debutCpu,
                    static_cast<long long>(horloge.elapsed()), picMemoireKo(), lignes);
        std::fflush(stdout);
        QCoreApplication::quit();
    });
}

// A module window as the modules build theirs: status line and progress bar in the
// status bar, the table in the middle.
class FenetreBench : public JMainWindowBde
{
public:
    explicit FenetreBench(const QString& base)
        : JMainWindowBde(base, nullptr)
    {
        statusBar()->addPermanentWidget(labelMessage, 1);
        statusBar()->addPermanentWidget(barreProgression, 0);
        setCentralWidget(tableView);
    }
    int lignes() const { return tableView->model() ? tableView->model()->rowCount() : 0; }
    QTableView* table() const { return tableView; }
    int colonnes() const { return modele->columnCount(); }
};

// Child: the window, from its construction until it is idle with the base shown.
int fenetre(int argc, char** argv, const QString& base)
{
    QApplication app(argc, argv);
    const double debut = BenchSupport::tempsCpuMs();
    QElapsedTimer horloge;
    horloge.start();
    FenetreBench f(base);
    f.resize(Taille);
    QObject::connect(&f, &JMainWindowBde::onMessageErreur, [](const QString& m) {
        std::fprintf(stderr, "fenetre: %s\n", qPrintable(m));
    });
    QObject::connect(&f, &JMainWindowBde::onInitialiseFinish, [&]() {
        if (f.colonnes() != Colonnes)
            std::fprintf(stderr, "fenetre: %d colonnes\n", f.colonnes());
        finir(debut, horloge, f.lignes());
    });
    f.show();
    return app.exec();
}

// Child: the window's longest gap between two event-loop turns, from its construction until
// the base is shown and its columns sized.
int ecart(int argc, char** argv, const QString& base)
{
    QApplication app(argc, argv);
    QElapsedTimer horloge;
    horloge.start();
    qint64 dernier = 0;
    qint64 pire = 0;
    bool charge = false;
    FenetreBench f(base);
    f.resize(Taille);
    QObject::connect(&f, &JMainWindowBde::onMessageErreur, [](const QString& m) {
        std::fprintf(stderr, "fenetre: %s\n", qPrintable(m.left(200)));
    });
    QObject::connect(&f, &JMainWindowBde::onInitialiseFinish, [&charge]() { charge = true; });
    QTimer tour;
    tour.setTimerType(Qt::PreciseTimer);
    QObject::connect(&tour, &QTimer::timeout, [&]() {
        const qint64 maintenant = horloge.elapsed();
        pire = qMax(pire, maintenant - dernier);
        dernier = maintenant;
        if (charge && !JLargeurColonnes::enCours(f.table())) {
            tour.stop();
            std::printf("%.3f %lld %d %d\n", pire / 1e3, static_cast<long long>(maintenant), f.lignes(), f.colonnes());
            std::fflush(stdout);
            QCoreApplication::quit();
        }
    });
    tour.start(5);
    f.show();
    return app.exec();
}

// Child: the floor.
int plancher(int argc, char** argv, const QString& chemin)
{
    QApplication app(argc, argv);
    const double debut = BenchSupport::tempsCpuMs();
    QElapsedTimer horloge;
    horloge.start();
    QMainWindow fenetre;
    QTableView* vue = new QTableView;
    vue->setSortingEnabled(true);
    vue->setSelectionBehavior(QAbstractItemView::SelectRows);
    vue->horizontalHeader()->setStretchLastSection(true);
    vue->verticalHeader()->hide();
    fenetre.setCentralWidget(vue);
    fenetre.resize(Taille);
    fenetre.show();
    QCoreApplication::processEvents();

    QFile f(chemin);
    if (!f.open(QIODevice::ReadOnly))
        return 2;
    QXmlStreamReader xml(&f);
    QStandardItemModel modele;
    QList<QStandardItem*> ligne;
    bool entete = false;
    QStringList labels;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == QLatin1String("donnee")) {
            ligne.clear();
            while (xml.readNextStartElement()) {
                if (!entete)
                    labels << xml.name().toString();
                ligne << new QStandardItem(xml.readElementText());
            }
            if (!entete) {
                modele.setHorizontalHeaderLabels(labels);
                entete = true;
            }
            modele.appendRow(ligne);
        }
    }
    if (xml.hasError()) {
        std::fprintf(stderr, "plancher: %s\n", qPrintable(xml.errorString()));
        return 2;
    }
    QSortFilterProxyModel proxy;
    proxy.setSourceModel(&modele);
    vue->setModel(&proxy);
    finir(debut, horloge, proxy.rowCount());
    return app.exec();
}

struct Mesure
{
    double cpu = 0;
    double mur = 0;
    double ko = 0;
    int lignes = 0;
};

bool lancer(const QStringList& arguments, const QProcessEnvironment& env, Mesure* mesure)
{
    QProcess p;
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start(QCoreApplication::applicationFilePath(), arguments);
    if (!p.waitForFinished(600000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return false;
    const QList<QByteArray> champs = p.readAllStandardOutput().simplified().split(' ');
    if (champs.size() != 4)
        return false;
    mesure->cpu = champs.at(0).toDouble();
    mesure->mur = champs.at(1).toDouble();
    mesure->ko = champs.at(2).toDouble();
    mesure->lignes = champs.at(3).toInt();
    return true;
}

// Best (least) of the runs of one side at one size, and the worst time, for the spread.
struct Serie
{
    Mesure meilleur;
    double pireCpu = 0;

    void ajoute(const Mesure& m, bool premier)
    {
        if (premier) {
            meilleur = m;
            pireCpu = m.cpu;
            return;
        }
        meilleur.cpu = std::min(meilleur.cpu, m.cpu);
        meilleur.mur = std::min(meilleur.mur, m.mur);
        meilleur.ko = std::min(meilleur.ko, m.ko);
        pireCpu = std::max(pireCpu, m.cpu);
    }
};

struct Resultat
{
    Serie plancher;
    Serie fenetre;
};

bool mesurer(const QTemporaryDir& dossier, const QProcessEnvironment& env, int lignes, Resultat* r)
{
    const QString nom = QStringLiteral("bench%1").arg(lignes);
    const QString base = dossier.filePath(QStringLiteral("bde/%1.xml").arg(nom));
    QElapsedTimer t;
    t.start();
    if (!generer(base, lignes)) {
        std::fprintf(stderr, "bench_base: impossible d'écrire %s\n", qPrintable(base));
        return false;
    }
    std::printf("base: %d enregistrements de %d cellules, %.1f Mo, générée en %lld ms\n", lignes, Colonnes,
                QFile(base).size() / 1e6, static_cast<long long>(t.elapsed()));

    // Alternate runs: the machine's own noise then falls on both sides alike.
    for (int essai = 0; essai < Essais; ++essai) {
        Mesure p, f;
        if (!lancer({QStringLiteral("--plancher"), base}, env, &p)) {
            std::fprintf(stderr, "bench_base: le plancher a échoué\n");
            return false;
        }
        if (!lancer({QStringLiteral("--fenetre"), nom}, env, &f)) {
            std::fprintf(stderr, "bench_base: la fenêtre a échoué\n");
            return false;
        }
        if (f.lignes != lignes || p.lignes != lignes) {
            std::fprintf(stderr, "bench_base: %d lignes dans la fenêtre, %d dans le plancher, %d attendues\n",
                         f.lignes, p.lignes, lignes);
            return false;
        }
        std::printf("  essai %d: plancher %.0f ms cpu (%.0f ms) %.0f Mo, fenêtre %.0f ms cpu (%.0f ms) %.0f Mo\n",
                    essai + 1, p.cpu, p.mur, p.ko / 1024, f.cpu, f.mur, f.ko / 1024);
        std::fflush(stdout);
        r->plancher.ajoute(p, essai == 0);
        r->fenetre.ajoute(f, essai == 0);
    }
    // Removed at once: the large base is big.
    QFile::remove(base);
    return true;
}

void afficher(int lignes, const Resultat& r)
{
    std::printf("%d enregistrements, meilleur de %d essais (pire en cpu):\n", lignes, Essais);
    std::printf("  plancher: %.0f ms cpu (%.0f), pic %.0f Mo\n", r.plancher.meilleur.cpu, r.plancher.pireCpu,
                r.plancher.meilleur.ko / 1024);
    std::printf("  fenêtre:  %.0f ms cpu (%.0f), pic %.0f Mo\n", r.fenetre.meilleur.cpu, r.fenetre.pireCpu,
                r.fenetre.meilleur.ko / 1024);
}

// The wide cases: the worst gap of a few runs of each.
bool mesurerEcarts(const QTemporaryDir& dossier, const QProcessEnvironment& env)
{
    struct Cas
    {
        const char* nom;
        const char* titre;
        int lignes;
        int cellules;
        int geante;
    };
    const Cas cas[] = {{"large", "5000 cellules par enregistrement", 200, 5000, 0},
                       {"geante", "une cellule de 10 Mo", 1000, Colonnes, 10 * 1000 * 1000}};
    for (const Cas& c : cas) {
        const QString base = dossier.filePath(QStringLiteral("bde/%1.xml").arg(QLatin1String(c.nom)));
        if (!genererLarge(base, c.lignes, c.cellules, c.geante)) {
            std::fprintf(stderr, "bench_base: impossible d'écrire %s\n", qPrintable(base));
            return false;
        }
        std::printf("base %s: %d enregistrements, %.1f Mo\n", c.titre, c.lignes, QFile(base).size() / 1e6);
        double pire = 0;
        for (int essai = 0; essai < Essais; ++essai) {
            QProcess p;
            p.setProcessEnvironment(env);
            p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
            p.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--ecart"), QLatin1String(c.nom)});
            const QList<QByteArray> champs =
                p.waitForFinished(600000) && p.exitCode() == 0 ? p.readAllStandardOutput().simplified().split(' ')
                                                               : QList<QByteArray>();
            if (champs.size() != 4 || champs.at(2).toInt() != c.lignes || champs.at(3).toInt() != c.cellules) {
                std::fprintf(stderr, "bench_base: la fenêtre a échoué sur la base %s\n", c.nom);
                return false;
            }
            std::printf("  essai %d: écart %s s, fenêtre prête en %s ms\n", essai + 1, champs.at(0).constData(),
                        champs.at(1).constData());
            std::fflush(stdout);
            pire = std::max(pire, champs.at(0).toDouble());
        }
        std::printf("gap %s %.3f\n", c.nom, pire);
        QFile::remove(base);
    }
    return true;
}

int comparer(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const bool largesSeuls = argc == 2 && QByteArray(argv[1]) == "--larges";
    const int petit = argc > 2 ? QByteArray(argv[1]).toInt() : 50000;
    const int grand = argc > 2 ? QByteArray(argv[2]).toInt() : 200000;
    if ((argc == 2 && !largesSeuls) || argc > 3 || petit <= 0 || grand <= petit) {
        std::fprintf(stderr, "usage: bench_base [petit grand | --larges]\n");
        return 1;
    }

    QTemporaryDir dossier;
    if (!dossier.isValid() || !QDir(dossier.path()).mkpath(QStringLiteral("bde")))
        return 1;
    // A private configuration: the data folder is ours, and a server that cannot be
    // reached would show at once if the copy were not taken as valid.
    const QString ini = dossier.filePath(QStringLiteral("jolvo.ini"));
    {
        QSettings s(ini, QSettings::IniFormat);
        s.setValue(JConfiguration::nom(JConfiguration::Cle::DonneesDossier), dossier.path());
        s.setValue(JConfiguration::nom(JConfiguration::Cle::ServeurHote), QStringLiteral("127.0.0.1:%1").arg(FakeHttpServer::portFerme()));
    }
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("JOLVO_CONFIG"), ini);
    if (!env.contains(QStringLiteral("QT_QPA_PLATFORM")))
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("qt.qpa.*=false"));
    if (!env.contains(QStringLiteral("XDG_RUNTIME_DIR")))
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), dossier.path());

    if (largesSeuls)
        return mesurerEcarts(dossier, env) ? 0 : 1;
    Resultat rPetit, rGrand;
    if (!mesurer(dossier, env, petit, &rPetit) || !mesurer(dossier, env, grand, &rGrand))
        return 1;
    afficher(petit, rPetit);
    afficher(grand, rGrand);
    std::printf("growth %.2f\n", rGrand.fenetre.meilleur.cpu / rPetit.fenetre.meilleur.cpu);
    std::printf("ratio time %.2f memory %.2f\n", rGrand.fenetre.meilleur.cpu / rGrand.plancher.meilleur.cpu,
                rGrand.fenetre.meilleur.ko / rGrand.plancher.meilleur.ko);
    return mesurerEcarts(dossier, env) ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    BenchSupport::installeMessages();
    if (argc == 3 && QByteArray(argv[1]) == "--fenetre")
        return fenetre(argc, argv, QString::fromLocal8Bit(argv[2]));
    if (argc == 3 && QByteArray(argv[1]) == "--ecart")
        return ecart(argc, argv, QString::fromLocal8Bit(argv[2]));
    if (argc == 3 && QByteArray(argv[1]) == "--plancher")
        return plancher(argc, argv, QString::fromLocal8Bit(argv[2]));
    return comparer(argc, argv);
}
