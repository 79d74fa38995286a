// Opening a big base: times JXmlItemModel::initialise() on a valid local copy of
// 100,000 records of 26 cells, against the floor (one bare QXmlStreamReader pass
// building a plain QStandardItemModel of the same texts). Each side runs in its
// own child process so that its peak resident memory is its own.
//
//   bench_base [lignes]          runs the whole comparison
//   bench_base --modele          child: the model (data folder from $JOLVO_CONFIG)
//   bench_base --plancher <file> child: the floor

#include "FakeHttpServer.h"
#include "JXmlItemModel.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <cstdio>
#include <sys/resource.h>

namespace {

const char* const NomBase = "bench";
const int Colonnes = 26;
const int Essais = 3;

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

long picMemoireKo()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

// Child: the model on its valid local copy (no network).
int modele(int argc, char** argv)
{
    QApplication app(argc, argv);
    JXmlItemModel m(QString::fromLatin1(NomBase));
    QElapsedTimer t;
    t.start();
    m.initialise();
    const qint64 ms = t.elapsed();
    if (m.rowCount() == 0 || m.columnCount() != Colonnes) {
        std::fprintf(stderr, "modele: %d lignes, %d colonnes\n", m.rowCount(), m.columnCount());
        return 2;
    }
    std::printf("%lld %ld %d\n", static_cast<long long>(ms), picMemoireKo(), m.rowCount());
    return 0;
}

// Child: the floor.
int plancher(int argc, char** argv, const QString& chemin)
{
    QApplication app(argc, argv);
    QElapsedTimer t;
    t.start();
    QFile f(chemin);
    if (!f.open(QIODevice::ReadOnly))
        return 2;
    QXmlStreamReader xml(&f);
    QStandardItemModel m;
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
                m.setHorizontalHeaderLabels(labels);
                entete = true;
            }
            m.appendRow(ligne);
        }
    }
    const qint64 ms = t.elapsed();
    if (xml.hasError()) {
        std::fprintf(stderr, "plancher: %s\n", qPrintable(xml.errorString()));
        return 2;
    }
    std::printf("%lld %ld %d\n", static_cast<long long>(ms), picMemoireKo(), m.rowCount());
    return 0;
}

struct Mesure
{
    double ms = 0;
    double ko = 0;
    int lignes = 0;
};

bool lancer(const QStringList& arguments, const QProcessEnvironment& env, Mesure* mesure)
{
    QProcess p;
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start(QCoreApplication::applicationFilePath(), arguments);
    if (!p.waitForFinished(300000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return false;
    const QList<QByteArray> champs = p.readAllStandardOutput().simplified().split(' ');
    if (champs.size() != 3)
        return false;
    mesure->ms = champs.at(0).toDouble();
    mesure->ko = champs.at(1).toDouble();
    mesure->lignes = champs.at(2).toInt();
    return true;
}

int comparer(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int lignes = argc > 1 ? QByteArray(argv[1]).toInt() : 100000;
    if (lignes <= 0) {
        std::fprintf(stderr, "usage: bench_base [lignes]\n");
        return 1;
    }

    QTemporaryDir dossier;
    if (!dossier.isValid() || !QDir(dossier.path()).mkpath(QStringLiteral("bde")))
        return 1;
    const QString base = dossier.filePath(QStringLiteral("bde/%1.xml").arg(QLatin1String(NomBase)));
    QElapsedTimer t;
    t.start();
    if (!generer(base, lignes)) {
        std::fprintf(stderr, "bench_base: impossible d'écrire %s\n", qPrintable(base));
        return 1;
    }
    std::printf("base: %d enregistrements de %d cellules, %.1f Mo, générée en %lld ms\n", lignes, Colonnes,
                QFile(base).size() / 1e6, static_cast<long long>(t.elapsed()));

    // A private configuration: the data folder is ours, and a server that cannot be
    // reached would show at once if the copy were not taken as valid.
    const QString ini = dossier.filePath(QStringLiteral("jolvo.ini"));
    {
        QSettings s(ini, QSettings::IniFormat);
        s.setValue(QStringLiteral("donnees/dossier"), dossier.path());
        s.setValue(QStringLiteral("serveur/hote"),
                   QStringLiteral("127.0.0.1:%1").arg(FakeHttpServer::portFerme()));
    }
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("JOLVO_CONFIG"), ini);
    if (!env.contains(QStringLiteral("QT_QPA_PLATFORM")))
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));

    // Alternate runs, best of each: the machine's own noise is then least.
    Mesure plancherM, modeleM;
    for (int essai = 0; essai < Essais; ++essai) {
        Mesure p, m;
        if (!lancer({QStringLiteral("--plancher"), base}, env, &p)) {
            std::fprintf(stderr, "bench_base: le plancher a échoué\n");
            return 1;
        }
        if (!lancer({QStringLiteral("--modele")}, env, &m)) {
            std::fprintf(stderr, "bench_base: le modèle a échoué\n");
            return 1;
        }
        if (m.lignes != lignes || p.lignes != lignes) {
            std::fprintf(stderr, "bench_base: %d lignes lues par le modèle, %d par le plancher, %d attendues\n",
                         m.lignes, p.lignes, lignes);
            return 1;
        }
        std::printf("essai %d: plancher %.0f ms %.0f Mo, modèle %.0f ms %.0f Mo\n", essai + 1, p.ms, p.ko / 1024,
                    m.ms, m.ko / 1024);
        std::fflush(stdout);
        plancherM = essai == 0 ? p : Mesure{qMin(plancherM.ms, p.ms), qMin(plancherM.ko, p.ko), p.lignes};
        modeleM = essai == 0 ? m : Mesure{qMin(modeleM.ms, m.ms), qMin(modeleM.ko, m.ko), m.lignes};
    }

    const double ratioTemps = modeleM.ms / plancherM.ms;
    const double ratioMemoire = modeleM.ko / plancherM.ko;
    std::printf("meilleur de %d essais\n", Essais);
    std::printf("plancher (QXmlStreamReader + QStandardItemModel): %.0f ms, pic %.0f Mo\n", plancherM.ms,
                plancherM.ko / 1024);
    std::printf("JXmlItemModel::initialise():                     %.0f ms, pic %.0f Mo\n", modeleM.ms,
                modeleM.ko / 1024);
    std::printf("ratio time %.2f memory %.2f\n", ratioTemps, ratioMemoire);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 2 && QByteArray(argv[1]) == "--modele")
        return modele(argc, argv);
    if (argc == 3 && QByteArray(argv[1]) == "--plancher")
        return plancher(argc, argv, QString::fromLocal8Bit(argv[2]));
    return comparer(argc, argv);
}
