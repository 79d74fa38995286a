// A big order in its detail dialog, the way a ticket window opens it on a double click:
// - show: from the order's PHP text to the dialog painted and the event loop idle (the order
//   decoded, the dialog built and filled, run with exec());
// - close: from a click on its Close button to the dialog and the order deleted and the
//   event loop idle.
// Both at two sizes of order, alternately, in one process after a warm-up; the best of a few
// runs is kept (wall-clock time, which is what the user waits, and CPU time). The cards differ
// in height: their park names wrap to 1 to 21 lines. Once shown, before the close, End is
// pressed in the ticket list, as a user goes to the last ticket: whether the last card then
// ends at the bottom of the view is noted (not timed).
//
//   bench_billets [petit grand]      (default 2,000 and 20,000 ticket lines)
//
// Prints the figures, then "growth show S close C" (large size / small size) and
// "last in view yes|no" (in every run of both sizes).

#include "BenchSupport.h"
#include "EcriturePhp.h"
#include "JCaddie.h"
#include "JDialogBillet.h"
#include "JFormBillet.h"
#include "JListeCartes.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QDateTime>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QMainWindow>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest/QTest>

#include <algorithm>
#include <cstdio>

namespace php = EcriturePhp;

namespace {

const int Essais = 3;

const char* const Types[] = {"journee", "nocturne", "anniversaire", "semaine", "vacances"};

struct Formule
{
    const char* identifiant;
    const char* nom;
    double prix;
};

const Formule Formules[] = {
    {"gouter", "Goûter", 4.5},           {"boisson", "Boisson", 2.5},
    {"photo", "Photo souvenir", 6},      {"chaussettes", "Chaussettes antidérapantes", 2},
    {"gateau", "Gâteau d'anniversaire", 15},
};

// An order of `lignes` ticket lines, five types per park, with varied counts and zero to
// three formulas per line, as the shop writes it; the parks' names wrap to 1 to 21 lines.
QByteArray commande(int lignes)
{
    quint32 graine = 4242;
    auto hasard = [&graine](quint32 n) {
        graine = graine * 1103515245u + 12345u;
        return (graine >> 8) % n;
    };
    php::Tableau parcs;
    php::Tableau parc;
    for (int l = 0; l < lignes; ++l) {
        php::Tableau entree, choisies, prixFormules;
        entree.ajoute("nbrAdulte", php::entier(1 + hasard(4)))
            .ajoute("nbrEnfant", php::entier(hasard(6)))
            .ajoute("nbrEnfant_3", php::entier(hasard(3) == 0 ? 1 : 0));
        const quint32 nombre = hasard(4);
        for (quint32 i = 0; i < nombre; ++i) {
            const Formule& f = Formules[(l + i) % 5];
            choisies.ajoute(f.identifiant, php::Tableau()
                                               .ajoute("nom", php::texte(QString::fromUtf8(f.nom)))
                                               .ajoute("valeur", php::entier(1 + hasard(5)))
                                               .texte());
            prixFormules.ajoute(f.identifiant, php::Tableau().ajoute("prix", php::reel(f.prix)).texte());
        }
        if (!choisies.vide())
            entree.ajoute("FORMULE", choisies.texte());
        php::Tableau prix;
        prix.ajoute("adulte", php::reel(12.5)).ajoute("enfant", php::reel(9.9)).ajoute("enfant_3", php::reel(0));
        if (!prixFormules.vide())
            prix.ajoute("FORMULE", prixFormules.texte());
        entree.ajoute("PRIX", prix.texte());
        parc.ajoute(Types[l % 5], entree.texte());
        if (l % 5 == 4 || l == lignes - 1) {
            const int n = l / 5 + 1;
            parcs.ajoute(QStringLiteral("PARC%1").arg(n) + QStringLiteral(" du grand complexe de loisirs").repeated(n * 7 % 21),
                         parc.texte());
            parc = php::Tableau();
        }
    }
    return parcs.texte();
}

// Runs what is pending (posted events, zero timers, repaints) until nothing is left.
void attendreRepos()
{
    QAbstractEventDispatcher* d = QAbstractEventDispatcher::instance();
    for (int i = 0; i < 10000 && d->processEvents(QEventLoop::AllEvents); ++i) {
    }
}

struct Mesure
{
    double montreMs = 0, montreCpu = 0;
    double fermeMs = 0, fermeCpu = 0;
    int cartes = 0; // ticket cards that existed once shown
    bool derniereEnVue = false; // after End in the list
};

// Notes the dialog's first paint.
class Peinture : public QObject
{
public:
    bool peint = false;
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::Paint)
            peint = true;
        return QObject::eventFilter(o, e);
    }
};

// End pressed in the ticket list: does the last card then end at the bottom of the view (a card
// taller than the view shows its end), with no blank after it?
bool derniereEnVue(QDialog* dialogue, int lignes)
{
    auto* liste = dialogue->findChild<JListeCartes*>();
    QTest::keyClick(liste, Qt::Key_End);
    attendreRepos();
    const QWidget* carte = liste->carte(lignes - 1);
    if (!carte || !carte->isVisible())
        return false;
    const int bas = carte->mapTo(liste->viewport(), QPoint(0, carte->height())).y();
    const int vue = liste->viewport()->height();
    return bas <= vue && bas >= vue - 20;
}

bool mesurer(QWidget* fenetre, const QString& texte, int lignes, Mesure* m)
{
    QElapsedTimer horloge;
    horloge.start();
    double cpu = BenchSupport::tempsCpuMs();
    {
        JCaddie caddie(texte);
        if (caddie.billets.size() != lignes) {
            std::fprintf(stderr, "bench_billets: %d lignes décodées, %d attendues\n", int(caddie.billets.size()), lignes);
            return false;
        }
        caddie.idCommande = QStringLiteral("CE510042");
        caddie.dateCreation = QDate(2024, 3, 9);
        caddie.prix = 12345.67;
        JDialogBillet dialogue(caddie, fenetre);
        dialogue.setEmailClient(QStringLiteral("aurelie-charlotte.saint-martin-de-la-roche@orange.example"));
        dialogue.setDetails(QStringLiteral("actif"));
        dialogue.setDateUtilisation(QDateTime(QDate(2024, 7, 1), QTime(14, 3, 5)));
        Peinture peinture;
        dialogue.installEventFilter(&peinture);
        QPushButton* fermer = dialogue.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Close);
        // Polled from the dialog's own loop: once it has painted, let it settle, then close it.
        QTimer sonde;
        sonde.setInterval(0);
        QObject::connect(&sonde, &QTimer::timeout, [&]() {
            if (!peinture.peint)
                return;
            sonde.stop();
            attendreRepos();
            m->montreMs = horloge.nsecsElapsed() / 1e6;
            m->montreCpu = BenchSupport::tempsCpuMs() - cpu;
            m->cartes = dialogue.findChildren<JFormBillet*>().size();
            m->derniereEnVue = derniereEnVue(&dialogue, lignes);
            horloge.restart();
            cpu = BenchSupport::tempsCpuMs();
            fermer->click();
        });
        sonde.start();
        dialogue.exec();
    }
    attendreRepos();
    m->fermeMs = horloge.nsecsElapsed() / 1e6;
    m->fermeCpu = BenchSupport::tempsCpuMs() - cpu;
    return true;
}

struct Serie
{
    Mesure meilleur;
    double pireMontre = 0, pireFerme = 0;
    bool derniereEnVue = true; // in every run

    void ajoute(const Mesure& m, bool premier)
    {
        derniereEnVue = derniereEnVue && m.derniereEnVue;
        if (premier) {
            meilleur = m;
            pireMontre = m.montreMs;
            pireFerme = m.fermeMs;
            return;
        }
        meilleur.montreMs = std::min(meilleur.montreMs, m.montreMs);
        meilleur.montreCpu = std::min(meilleur.montreCpu, m.montreCpu);
        meilleur.fermeMs = std::min(meilleur.fermeMs, m.fermeMs);
        meilleur.fermeCpu = std::min(meilleur.fermeCpu, m.fermeCpu);
        pireMontre = std::max(pireMontre, m.montreMs);
        pireFerme = std::max(pireFerme, m.fermeMs);
    }
};

void afficher(int lignes, const Serie& s)
{
    std::printf("%d billets, meilleur de %d essais (pire):\n", lignes, Essais);
    std::printf("  affichage: %.0f ms (%.0f), %.0f ms cpu, %d cartes construites\n", s.meilleur.montreMs,
                s.pireMontre, s.meilleur.montreCpu, s.meilleur.cartes);
    std::printf("  fermeture: %.0f ms (%.0f), %.0f ms cpu\n", s.meilleur.fermeMs, s.pireFerme, s.meilleur.fermeCpu);
    std::printf("  dernière carte en vue après Fin: %s\n", s.derniereEnVue ? "oui" : "non");
}

} // namespace

int main(int argc, char** argv)
{
    BenchSupport::installeMessages();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir execution;
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR") && execution.isValid())
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(execution.path()));
    QApplication app(argc, argv);
    const int petit = argc > 2 ? QByteArray(argv[1]).toInt() : 2000;
    const int grand = argc > 2 ? QByteArray(argv[2]).toInt() : 20000;
    if (argc == 2 || argc > 3 || petit <= 0 || grand <= petit) {
        std::fprintf(stderr, "usage: bench_billets [petit grand]\n");
        return 1;
    }

    // The module window the dialog belongs to.
    QMainWindow fenetre;
    fenetre.resize(666, 524);
    fenetre.show();
    attendreRepos();

    const QString textePetit = QString::fromUtf8(commande(petit));
    const QString texteGrand = QString::fromUtf8(commande(grand));
    Mesure m;
    // Warm-up: fonts, style sheets and the first dialog's one-off costs.
    if (!mesurer(&fenetre, QString::fromUtf8(commande(50)), 50, &m))
        return 1;

    Serie sPetit, sGrand;
    for (int essai = 0; essai < Essais; ++essai) {
        Mesure p, g;
        if (!mesurer(&fenetre, textePetit, petit, &p) || !mesurer(&fenetre, texteGrand, grand, &g))
            return 1;
        std::printf("  essai %d: %d billets %.0f ms + %.0f ms, %d billets %.0f ms + %.0f ms, dernière en vue %s %s\n",
                    essai + 1, petit, p.montreMs, p.fermeMs, grand, g.montreMs, g.fermeMs,
                    p.derniereEnVue ? "oui" : "non", g.derniereEnVue ? "oui" : "non");
        std::fflush(stdout);
        sPetit.ajoute(p, essai == 0);
        sGrand.ajoute(g, essai == 0);
    }
    afficher(petit, sPetit);
    afficher(grand, sGrand);
    std::printf("growth show %.2f close %.2f\n", sGrand.meilleur.montreMs / sPetit.meilleur.montreMs,
                sGrand.meilleur.fermeMs / sPetit.meilleur.fermeMs);
    std::printf("last in view %s\n", sPetit.derniereEnVue && sGrand.derniereEnVue ? "yes" : "no");
    return 0;
}
