// Decoding orders: HPhpFonctions::unserialize (building its QVariant tree) on realistic orders
// written by PHP's serialize (fixtures/generer.php), against PHP's own unserialize reading the
// same texts from a file (lire.php); JCaddie's whole decoding is shown for information.
// Each side keeps its best of three passes, taken in turn, both on the one core this program
// starts on (PHP inherits it; choose it with taskset), so that other work on the machine weighs
// on both alike. Needs php-cli.
//
// Goal: a ratio of at most 2.0, with values built through Qt's public API only.
//
//   bench_php [commandes=100000]

#include "HPhpFonctions.h"
#include "JCaddie.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>
#include <functional>
#include <limits>

#include <sched.h>

namespace {

const int Essais = 3;
const double RatioVise = 2.0;

// Keeps this process, and the PHP it starts, on the core it runs on now; -1 when it cannot.
int epinglerAuCoeur()
{
    const int coeur = sched_getcpu();
    if (coeur < 0)
        return -1;
    cpu_set_t ensemble;
    CPU_ZERO(&ensemble);
    CPU_SET(coeur, &ensemble);
    return sched_setaffinity(0, sizeof ensemble, &ensemble) == 0 ? coeur : -1;
}

// Best time of Essais passes, in ms.
double meilleurTemps(const std::function<void()>& passe)
{
    double meilleur = std::numeric_limits<double>::max();
    for (int i = 0; i < Essais; ++i) {
        QElapsedTimer chrono;
        chrono.start();
        passe();
        meilleur = std::min(meilleur, chrono.nsecsElapsed() / 1e6);
    }
    return meilleur;
}

bool lancerPhp(const QStringList& arguments, const QString& sortie, QByteArray* texte)
{
    QProcess php;
    if (!sortie.isEmpty())
        php.setStandardOutputFile(sortie);
    php.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    php.start(QStringLiteral("php"), QStringList{QStringLiteral("-d"), QStringLiteral("memory_limit=-1")} + arguments);
    if (!php.waitForFinished(-1) || php.exitStatus() != QProcess::NormalExit || php.exitCode() != 0) {
        std::fprintf(stderr, "bench_php: php %s a échoué (%s)\n", qPrintable(arguments.join(' ')),
                     qPrintable(php.errorString()));
        return false;
    }
    if (texte)
        *texte = php.readAllStandardOutput();
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int coeur = epinglerAuCoeur();
    if (coeur < 0)
        std::fprintf(stderr, "bench_php: impossible de fixer le cœur, mesures moins stables\n");
    const int nombre = argc > 1 ? QByteArray(argv[1]).toInt() : 100000;
    QTemporaryDir dossier;
    const QString fichier = dossier.filePath(QStringLiteral("commandes.txt"));

    if (!lancerPhp({QStringLiteral(GENERATEUR_PHP), QStringLiteral("commandes"), QString::number(nombre)},
                   fichier, nullptr))
        return 1;
    QFile f(fichier);
    if (!f.open(QIODevice::ReadOnly))
        return 1;
    const QByteArray octets = f.readAll();
    QStringList commandes;
    for (const QByteArray& ligne : octets.split('\n')) {
        if (!ligne.isEmpty())
            commandes << QString::fromUtf8(ligne);
    }
    std::printf("commandes: %d (%.1f Mo), cœur %d\n", int(commandes.size()), octets.size() / 1e6, coeur);

    // Our passes and PHP's alternate, best of each: a busy spell on the machine then spoils one
    // pass of each side rather than all of one side.
    const HPhpFonctions php;
    qint64 valeurs = 0;
    qint64 valeursPhp = -1;
    double nous = std::numeric_limits<double>::max();
    double reference = std::numeric_limits<double>::max();
    for (int essai = 0; essai < Essais; ++essai) {
        QElapsedTimer chrono;
        chrono.start();
        valeurs = 0;
        for (const QString& c : qAsConst(commandes))
            valeurs += php.unserialize(c).value<PhpTableau>().size();
        nous = std::min(nous, chrono.nsecsElapsed() / 1e6);

        QByteArray sortiePhp;
        if (!lancerPhp({QStringLiteral(LECTEUR_PHP), fichier, QStringLiteral("1")}, QString(), &sortiePhp))
            return 1;
        double ms = 0;
        for (const QByteArray& ligne : sortiePhp.split('\n')) {
            if (ligne.startsWith("ns "))
                ms = ligne.mid(3).toDouble() / 1e6;
            else if (ligne.startsWith("valeurs "))
                valeursPhp = ligne.mid(8).toLongLong();
        }
        if (ms <= 0 || valeursPhp != valeurs) {
            std::fprintf(stderr, "bench_php: PHP a lu %lld valeurs, nous %lld\n", valeursPhp, valeurs);
            return 1;
        }
        reference = std::min(reference, ms);
    }
    qint64 lignes = 0;
    const double caddies = meilleurTemps([&] {
        lignes = 0;
        for (const QString& c : qAsConst(commandes))
            lignes += JCaddie(c).billets.size();
    });

    std::printf("HPhpFonctions::unserialize: %.1f ms (%lld entrées de premier niveau)\n", nous, valeurs);
    std::printf("JCaddie, décodage complet:  %.1f ms (%lld lignes)\n", caddies, lignes);
    std::printf("PHP unserialize:            %.1f ms\n", reference);
    const double ratio = nous / reference;
    std::printf("ratio %.2f (objectif : au plus %.1f, %s)\n", ratio, RatioVise,
                ratio <= RatioVise ? "atteint" : "manqué");
    return 0;
}
