// Choosing dates over a big ticket base: how long the web-ticket window takes, from the click on
// the date dialog's OK to the table repainted and the event loop idle, to keep the orders of
// 1-31 July 2024 out of 200,000 demo web orders; against the floor, a plain QSortFilterProxyModel
// keeping the rows whose creation time lies in the same range, on the same model and in the same
// table view, in the same run. Each side goes back to every row before each of its runs
// (untimed); runs alternate after a warm-up and the best of a few is kept.
//
//   bench_dates [lignes]      (default 200,000 orders)
//
// Prints the figures, the rows kept by each side (which must agree), then
// "ratio time T" (window / floor, CPU time).

#include "BenchSupport.h"
#include "DemoDonnees.h"
#include "FakeHttpServer.h"
#include "JConfiguration.h"
#include "MainWindow_Dravik.h"

#include <QAbstractEventDispatcher>
#include <QAction>
#include <QApplication>
#include <QCalendarWidget>
#include <QDateTime>
#include <QDialogButtonBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>

namespace {

const int Essais = 3;
const int ColonneCreation = 25;
const QDate Debut(2024, 7, 1);
const QDate Fin(2024, 7, 31);
// Every demo order lies in this period.
const QDate Tout0(2000, 1, 1);
const QDate Tout1(2030, 12, 31);

// Runs what is pending (posted events, zero timers, repaints) until nothing is left.
void attendreRepos()
{
    QAbstractEventDispatcher* d = QAbstractEventDispatcher::instance();
    for (int i = 0; i < 100000 && d->processEvents(QEventLoop::AllEvents); ++i) {
    }
}

quint32 secondes(const QDate& date, const QTime& heure)
{
    return quint32(QDateTime(date, heure, Qt::LocalTime).toSecsSinceEpoch());
}

// The floor: the rows whose creation time, read as an unsigned number, lies in the range (the
// rows without a number stay, as in the window). A new range maps the rows afresh, in one pass:
// QSortFilterProxyModel's invalidate(). Its invalidateFilter() instead removes or inserts the
// rows that change, one run of rows at a time, each run announced to the view: with the 8,000
// runs of July's orders scattered among 200,000, it takes six times as long.
class Plancher : public QSortFilterProxyModel
{
public:
    void periode(const QDate& debut, const QDate& fin)
    {
        m_debut = secondes(debut, QTime(0, 0));
        m_fin = secondes(fin, QTime(23, 59, 59));
        invalidate();
    }

protected:
    bool filterAcceptsRow(int ligne, const QModelIndex& parent) const override
    {
        bool ok = false;
        const uint t = sourceModel()->index(ligne, ColonneCreation, parent).data().toUInt(&ok);
        return !ok || (m_debut <= t && t <= m_fin);
    }

private:
    quint32 m_debut = 0;
    quint32 m_fin = 0xFFFFFFFFu;
};

struct Mesure
{
    double ms = 0, cpu = 0;
    int lignes = 0;
};

// The user chooses the period in the window's date dialog; measured from the click on OK.
Mesure choisir(QMainWindow* fenetre, QTableView* vue, const QDate& debut, const QDate& fin)
{
    Mesure m;
    QElapsedTimer horloge;
    double cpu = 0;
    QTimer sonde;
    sonde.setInterval(0);
    QObject::connect(&sonde, &QTimer::timeout, [&]() {
        QWidget* dialogue = QApplication::activeModalWidget();
        if (!dialogue || !dialogue->isVisible())
            return;
        sonde.stop();
        auto* calDebut = dialogue->findChild<QCalendarWidget*>(QStringLiteral("calendarWidget_Debut"));
        auto* calFin = dialogue->findChild<QCalendarWidget*>(QStringLiteral("calendarWidget_Fin"));
        calDebut->setSelectedDate(debut);
        QMetaObject::invokeMethod(calDebut, "clicked", Q_ARG(QDate, debut));
        calFin->setSelectedDate(fin);
        QMetaObject::invokeMethod(calFin, "clicked", Q_ARG(QDate, fin));
        horloge.start();
        cpu = BenchSupport::tempsCpuMs();
        dialogue->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
    });
    sonde.start();
    fenetre->findChild<QAction*>(QStringLiteral("actionS_lection_des_dates"))->trigger();
    attendreRepos();
    m.ms = horloge.nsecsElapsed() / 1e6;
    m.cpu = BenchSupport::tempsCpuMs() - cpu;
    m.lignes = vue->model()->rowCount();
    return m;
}

Mesure plancher(Plancher* proxy, QTableView* vue, const QDate& debut, const QDate& fin)
{
    Mesure m;
    QElapsedTimer horloge;
    horloge.start();
    const double cpu = BenchSupport::tempsCpuMs();
    proxy->periode(debut, fin);
    attendreRepos();
    m.ms = horloge.nsecsElapsed() / 1e6;
    m.cpu = BenchSupport::tempsCpuMs() - cpu;
    m.lignes = vue->model()->rowCount();
    return m;
}

struct Serie
{
    Mesure meilleur;
    double pire = 0;

    void ajoute(const Mesure& m, bool premier)
    {
        if (premier) {
            meilleur = m;
            pire = m.cpu;
            return;
        }
        meilleur.ms = std::min(meilleur.ms, m.ms);
        meilleur.cpu = std::min(meilleur.cpu, m.cpu);
        pire = std::max(pire, m.cpu);
    }
};

} // namespace

int main(int argc, char** argv)
{
    BenchSupport::installeMessages();
    const int lignes = argc > 1 ? QByteArray(argv[1]).toInt() : 200000;
    if (argc > 2 || lignes <= 0) {
        std::fprintf(stderr, "usage: bench_dates [lignes]\n");
        return 1;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir dossier;
    if (!dossier.isValid() || !QDir(dossier.path()).mkpath(QStringLiteral("bde")))
        return 1;
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR"))
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(dossier.path()));
    // A private configuration: the data folder is ours, and a server that cannot be reached
    // would show at once if today's copy were not taken as valid.
    const QString ini = dossier.filePath(QStringLiteral("jolvo.ini"));
    {
        QSettings s(ini, QSettings::IniFormat);
        s.setValue(JConfiguration::nom(JConfiguration::Cle::DonneesDossier), dossier.path());
        s.setValue(JConfiguration::nom(JConfiguration::Cle::ServeurHote),
                   QStringLiteral("127.0.0.1:%1").arg(FakeHttpServer::portFerme()));
    }
    qputenv("JOLVO_CONFIG", QFile::encodeName(ini));
    QApplication app(argc, argv);

    QElapsedTimer t;
    t.start();
    {
        QFile base(dossier.filePath(QStringLiteral("bde/paiement_jolvo.xml")));
        if (!base.open(QIODevice::WriteOnly) || base.write(DemoDonnees::baseBilletsWeb(lignes)) < 0) {
            std::fprintf(stderr, "bench_dates: impossible d'écrire la base\n");
            return 1;
        }
        std::printf("base: %d commandes web de démonstration, %.1f Mo, générée en %lld ms\n", lignes,
                    base.size() / 1e6, static_cast<long long>(t.elapsed()));
    }

    MainWindow_Dravik fenetre(nullptr);
    fenetre.resize(900, 600);
    bool charge = false;
    QObject::connect(&fenetre, &JMainWindowBde::onInitialiseFinish, [&charge]() { charge = true; });
    QObject::connect(&fenetre, &JMainWindowBde::onMessageErreur,
                     [](const QString& m) { std::fprintf(stderr, "fenetre: %s\n", qPrintable(m)); });
    fenetre.show();
    t.restart();
    while (!charge)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    attendreRepos();
    auto* vue = fenetre.findChild<QTableView*>();
    QAbstractItemModel* proxy = vue->model();
    auto* modele = qobject_cast<QSortFilterProxyModel*>(proxy)->sourceModel();
    if (modele->rowCount() != lignes) {
        std::fprintf(stderr, "bench_dates: %d lignes lues, %d attendues\n", modele->rowCount(), lignes);
        return 1;
    }
    std::printf("fenêtre chargée en %lld ms\n", static_cast<long long>(t.elapsed()));
    Plancher sol;
    sol.setSourceModel(modele);

    Serie sFenetre, sPlancher;
    for (int essai = -1; essai < Essais; ++essai) {
        // Every row first, untimed.
        vue->setModel(proxy);
        choisir(&fenetre, vue, Tout0, Tout1);
        const Mesure f = choisir(&fenetre, vue, Debut, Fin);
        vue->setModel(&sol);
        plancher(&sol, vue, Tout0, Tout1);
        const Mesure p = plancher(&sol, vue, Debut, Fin);
        if (f.lignes != p.lignes || f.lignes == 0 || f.lignes == lignes) {
            std::fprintf(stderr, "bench_dates: %d lignes gardées par la fenêtre, %d par le plancher\n", f.lignes,
                         p.lignes);
            return 1;
        }
        if (essai < 0)
            continue; // warm-up
        std::printf("  essai %d: fenêtre %.0f ms cpu (%.0f ms), plancher %.0f ms cpu (%.0f ms), %d lignes gardées\n",
                    essai + 1, f.cpu, f.ms, p.cpu, p.ms, f.lignes);
        std::fflush(stdout);
        sFenetre.ajoute(f, essai == 0);
        sPlancher.ajoute(p, essai == 0);
    }
    vue->setModel(proxy);
    std::printf("%d commandes, du %s au %s, meilleur de %d essais (pire en cpu):\n", lignes,
                qPrintable(Debut.toString(Qt::ISODate)), qPrintable(Fin.toString(Qt::ISODate)), Essais);
    std::printf("  fenêtre:  %.0f ms cpu (%.0f), %.0f ms\n", sFenetre.meilleur.cpu, sFenetre.pire, sFenetre.meilleur.ms);
    std::printf("  plancher: %.0f ms cpu (%.0f), %.0f ms\n", sPlancher.meilleur.cpu, sPlancher.pire,
                sPlancher.meilleur.ms);
    std::printf("ratio time %.2f\n", sFenetre.meilleur.cpu / sPlancher.meilleur.cpu);
    return 0;
}
