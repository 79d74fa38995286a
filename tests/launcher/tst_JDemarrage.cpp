#include "JDemarrage.h"
#include "JDialoguesStandard.h"
#include "JLanceurLog.h"
#include "JMenuItem.h"
#include "JolvoLog.h"
#include "MainWindowModule.h"
#include "biblioVisuel.h"

#include "FakeHttpServer.h"
#include "TestSupport.h"

#include "DialogTelechargement.h"
#include "DialogUtilisateur.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QProgressDialog>
#include <QTimer>
#include <QVBoxLayout>
#include <QtTest>

#include <functional>

namespace {

// Filled by capturer only while executer() runs in miseAJourLancee, so that test can check the log
// text.
QStringList traces;

// Keeps only the message text; type and context are ignored.
void capturer(QtMsgType, const QMessageLogContext&, const QString& message)
{
    traces << message;
}

// Plays the user during the start-up: types the credentials at the first log-in dialog,
// accepts it (or rejects it at a given appearance), answers the message box (the start-up
// shows one at most) with Escape, and hands the main window to a function (by default it
// notes the buttons and closes it).
class Pilote : public QObject
{
public:
    // Typed at the first log-in dialog only; connexion checks that every rights query path is
    // built from these two values.
    QString nom = QStringLiteral("jean");
    QString motDePasse = QStringLiteral("motsecret");
    // Appearance number, counted from 1, at which the dialog is rejected; apparitions is raised
    // before the comparison, so 0 never matches and every appearance is accepted.
    int rejeterA = 0;
    // When set, it takes the main window instead of the default close, and whatever it does must
    // end the start-up; fermerToutTermine goes through the tray menu.
    std::function<void(JolvoLog*)> surFenetre;
    // Called once, at the first appearance, after the fields are filled and before accept().
    std::function<void()> avantPremiereAcceptation;
    // Before answering a box (shown for real), or the log-in dialog from its second
    // appearance on, leaves it up long enough for a progress dialog left behind to show
    // itself, and notes the texts of those shown.
    bool guetter = false;
    // Label texts of progress dialogs still visible when a wait ends; progressionTerminee expects
    // none.
    QStringList progressionsVues;
    QStringList titresBoites; // of the boxes shown for real

    // Number of log-in dialog appearances answered; 0 means the start-up never asked for a log-in.
    int apparitions = 0;
    QStringList textesTelechargement; // the download dialog's text at each log-in dialog
    // Texts of the main window's buttons, in the order of their layout.
    QStringList boutons;
    QString titreFenetre;
    // Set on the first sighting so _fenetre runs once even if the window stays visible over later
    // ticks.
    bool fenetreVue = false;

    // Clears what JDialoguesStandard has recorded and presets Escape as the reply. The timer
    // starts at once, so a Pilote must exist before executer() is called; the dialogs' own event
    // loops then deliver its ticks.
    Pilote()
    {
        JDialoguesStandard::reinitialiser();
        JDialoguesStandard::repondreMessage(JDialoguesStandard::Reponse::echap());
        m_chrono.start();
        connect(&m_minuterie, &QTimer::timeout, this, [this]() { _tic(); });
        m_minuterie.start(10);
    }
    // Resets again so a preset reply does not carry over into the next test.
    ~Pilote() override { JDialoguesStandard::reinitialiser(); }

    // The message boxes shown, as "title|text|icon|buttons|parent".
    static QStringList boites()
    {
        QStringList l;
        for (const JDialoguesStandard::Demande& d : JDialoguesStandard::demandes()) {
            int standard = 0;
            for (const JDialoguesStandard::Bouton& b : d.message.boutons)
                standard |= b.standard;
            l << QStringList({d.message.titre, d.message.texte, QString::number(d.message.icone),
                              QString::number(standard), d.parent ? QStringLiteral("parent") : QString()})
                     .join(QLatin1Char('|'));
        }
        return l;
    }

private:
    void _tic()
    {
        // A scenario that goes wrong must fail, not hang.
        if (m_chrono.elapsed() > 60000) {
            // Closing each top-level window ends any dialog waiting in its own loop before the
            // application is told to exit.
            for (QWidget* w : QApplication::topLevelWidgets())
                w->close();
            QApplication::exit(99);
            return;
        }
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (!w->isVisible())
                continue;
            // While a wait runs the box is left up; once the wait ends, its title is noted and it
            // is rejected, the same outcome as Escape.
            if (auto* b = qobject_cast<QMessageBox*>(w)) {
                if (!_attendre()) {
                    titresBoites << b->windowTitle();
                    b->reject();
                }
            } else if (auto* d = qobject_cast<DialogUtilisateur*>(w)) {
                // The first appearance is answered at once. Later ones are held while guetter is
                // set: in the "arret" row the second appearance stays up for the wait before being
                // rejected.
                if (apparitions == 0 || !_attendre())
                    _identification(d);
            }
            else if (auto* f = qobject_cast<JolvoLog*>(w); f && !fenetreVue)
                _fenetre(f);
        }
    }

    // True while the wait goes on.
    bool _attendre()
    {
        // Without guetter nothing is held.
        if (!guetter)
            return false;
        // The clock starts at the first held dialog and is never restarted, since guetter is
        // cleared below; only that one dialog is held.
        if (!m_guet.isValid())
            m_guet.start();
        // A progress dialog shows itself 4 s after its creation unless reset or deleted.
        if (m_guet.elapsed() < 5000)
            return true;
        // After 5 s a progress dialog left behind would have shown itself, so any visible one is
        // recorded.
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (auto* p = qobject_cast<QProgressDialog*>(w); p && p->isVisible())
                progressionsVues << p->labelText();
        }
        // Tests check guetter is false to prove the wait ran to its end.
        guetter = false;
        return false;
    }

    void _identification(DialogUtilisateur* d)
    {
        ++apparitions;
        // Credentials are typed only at the first appearance; later attempts send what is still in
        // the fields, which connexion relies on.
        if (apparitions == 1) {
            d->findChild<QLineEdit*>(QStringLiteral("votreNomDAdministrateurLineEdit"))->setText(nom);
            d->findChild<QLineEdit*>(QStringLiteral("motDePasseLineEdit"))->setText(motDePasse);
            if (avantPremiereAcceptation)
                avantPremiereAcceptation();
        }
        // The download dialog's label is read at each appearance so connexion can check it never
        // holds the password.
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (qobject_cast<DialogTelechargement*>(w))
                textesTelechargement << w->findChild<QLabel*>(QStringLiteral("labelTexte"))->text();
        }
        // With rejeterA 2, for example, the first appearance is accepted and the second rejected.
        if (apparitions == rejeterA)
            d->reject();
        else
            d->accept();
    }

    void _fenetre(JolvoLog* f)
    {
        fenetreVue = true;
        titreFenetre = f->windowTitle();
        // Buttons are read from this layout rather than through findChildren so their order is the
        // displayed one.
        const QVBoxLayout* colonne = f->findChild<QVBoxLayout*>(QStringLiteral("verticalLayout_boutons"));
        for (int i = 0; i < colonne->count(); ++i)
            boutons << qobject_cast<JMenuItem*>(colonne->itemAt(i)->widget())->text();
        if (surFenetre)
            surFenetre(f);
        else
            f->close();
    }

    // Drives _tic every 10 ms from the constructor on.
    QTimer m_minuterie;
    // Watchdog clock, started when the Pilote is constructed.
    QElapsedTimer m_chrono;
    // Invalid until the first held dialog; it then times the 5 s wait.
    QElapsedTimer m_guet;
};

// A box with no parent and one button.
QString boite(const QString& titre, const QString& texte, QMessageBox::Icon icone, QMessageBox::StandardButton bouton)
{
    // Same five fields as boites(), with an empty parent field, so the two compare directly.
    return QStringList({titre, texte, QString::number(icone), QString::number(bouton), QString()})
        .join(QLatin1Char('|'));
}

// The box the start-up shows when the ping check fails.
const QString sansInternet = boite(
    QStringLiteral("Aucune connection internet"),
    QStringLiteral("Vous ne disposez pas de connection internet, Le logiciel ne peut recevoir vos autorisations, il va se fermer."),
    QMessageBox::Warning, QMessageBox::Close);

} // namespace

class tst_JDemarrage : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void routeMiseAJour_data();
    void routeMiseAJour();
    void miseAJourImpossible_data();
    void miseAJourImpossible();
    void miseAJourLancee_data();
    void miseAJourLancee();
    void annulation();
    void connexion_data();
    void connexion();
    void cheminDeLaRequete_data();
    void cheminDeLaRequete();
    void fermerToutTermine();
    void progressionTerminee_data();
    void progressionTerminee();

private:
    // Tests call this after init's default to change the version answer or its status.
    void versionServeur(const QByteArray& corps, int statut = 200);
    void ping(int code);
    QString cheminMiseAJour() const { return m_env->chemin(QStringLiteral("programme/updater")); }
    // Number of rights queries the server received; the version query is not counted.
    int requetesDroits() const;

    QScopedPointer<TestSupport::Environnement> m_env;
    QScopedPointer<FakeHttpServer> m_serveur;
    // Consumed front first, one per rights query.
    QStringList m_reponses; // "NULL", "22,23", or "500:<body>"
};

void tst_JDemarrage::init()
{
    m_env.reset(new TestSupport::Environnement);
    m_serveur.reset(new FakeHttpServer);
    QVERIFY(m_serveur->ecouter());
    // The host string includes the port of the fake server.
    m_env->definirHote(m_serveur->hote());
    m_env->definir(JConfiguration::Cle::PlateformeDossierProgramme, m_env->chemin(QStringLiteral("programme")));
    QDir().mkpath(m_env->chemin(QStringLiteral("programme")));
    // The ping script exits 0, so the reachability check passes unless a test calls ping(1).
    ping(0);
    // The same version as the running build, so by default the start-up skips the update path and
    // asks for a log-in.
    versionServeur("1.0.1.6");
    m_reponses.clear();
    m_serveur->routePrefixe("/qt/utilisateur/", [this](const FakeHttpServer::Requete&) {
        // Once the list is empty every query is refused with "NULL". "500:22", for example,
        // answers body "22" with status 500.
        const QString r = m_reponses.isEmpty() ? QStringLiteral("NULL") : m_reponses.takeFirst();
        if (r.startsWith(QLatin1String("500:")))
            return FakeHttpServer::Reponse::texte(r.mid(4).toUtf8(), 500);
        return FakeHttpServer::Reponse::texte(r.toUtf8());
    });
}

void tst_JDemarrage::cleanup()
{
    m_serveur.reset();
    m_env.reset();
}

void tst_JDemarrage::versionServeur(const QByteArray& corps, int statut)
{
    m_serveur->route("/qt/version", FakeHttpServer::Reponse::texte(corps, statut));
}

void tst_JDemarrage::ping(int code)
{
    // ping is replaced by a script that writes its arguments, one per line, to ping-arguments and
    // exits with code.
    m_env->definir(JConfiguration::Cle::PlateformePing,
                   TestSupport::ecrireScript(m_env->chemin(QStringLiteral("ping")),
                                QStringLiteral("printf '%s\\n' \"$@\" > '%1'; exit %2")
                                    .arg(m_env->chemin(QStringLiteral("ping-arguments")))
                                    .arg(code)));
}

int tst_JDemarrage::requetesDroits() const
{
    int n = 0;
    for (const auto& r : m_serveur->requetes())
        n += r.cheminBrut.startsWith("/qt/utilisateur/") ? 1 : 0;
    return n;
}

void tst_JDemarrage::routeMiseAJour_data()
{
    QTest::addColumn<QByteArray>("corps");
    QTest::addColumn<int>("statut");
    QTest::addColumn<bool>("serveurFerme");
    QTest::newRow("autre version") << QByteArray("1.0.1.5") << 200 << false;
    QTest::newRow("saut de ligne") << QByteArray("1.0.1.6\n") << 200 << false;
    QTest::newRow("blanc devant") << QByteArray(" 1.0.1.6") << 200 << false;
    QTest::newRow("réponse vide") << QByteArray() << 200 << false;
    QTest::newRow("page d'erreur") << QByteArray("1.0.1.6") << 404 << false;
    QTest::newRow("serveur injoignable") << QByteArray() << 200 << true;
}

// Any difference takes the update road; here ping fails, so the user is told and the
// launcher ends without asking for a log-in.
void tst_JDemarrage::routeMiseAJour()
{
    QFETCH(QByteArray, corps);
    QFETCH(int, statut);
    QFETCH(bool, serveurFerme);
    versionServeur(corps, statut);
    // ping fails, so the update path stops at the no-internet box.
    ping(1);
    // A port with nothing listening makes the version query fail outright.
    const QString hote = serveurFerme ? QStringLiteral("127.0.0.1:%1").arg(FakeHttpServer::portFerme())
                                      : m_serveur->hote();
    m_env->definirHote(hote);

    Pilote pilote;
    QCOMPARE(JDemarrage::executer(), 1);
    QCOMPARE(pilote.boites(), QStringList({sansInternet}));
    QCOMPARE(pilote.apparitions, 0);
    // No log-in took place, so no rights were asked.
    QCOMPARE(requetesDroits(), 0);
    // ping gets the host alone: no port.
    QCOMPARE(TestSupport::lignesFichier(m_env->chemin(QStringLiteral("ping-arguments"))),
             QStringList({"-c", "1", "-W", "2", "127.0.0.1"}));
}

void tst_JDemarrage::miseAJourImpossible_data()
{
    QTest::addColumn<bool>("present");
    QTest::addColumn<QString>("message");
    // Nothing is written at the updater path.
    QTest::newRow("absent") << false << QStringLiteral("Programme introuvable: ");
    // The file is written with ecrireFichier, not ecrireScript, so it exists but cannot be
    // launched.
    QTest::newRow("non exécutable") << true << QStringLiteral("Impossible de lancer le programme: ");
}

void tst_JDemarrage::miseAJourImpossible()
{
    QFETCH(bool, present);
    QFETCH(QString, message);
    // A different version with ping succeeding sends the start-up to launch the updater.
    versionServeur("1.0.1.5");
    if (present)
        QVERIFY(m_env->ecrireFichier(QStringLiteral("programme/updater"), "#!/bin/sh\n"));

    Pilote pilote;
    QCOMPARE(JDemarrage::executer(), 1);
    // The row's message is followed by the updater's full path.
    QCOMPARE(pilote.boites(),
             QStringList({boite(QStringLiteral("Logiciel de mise à jour introuvable"),
                                QStringLiteral("Votre logiciel n'est pas à jour et le programme de mise à jour est "
                                               "introuvable.\nRéinstallez le logiciel ou contactez Hobrel.")
                                    + message + cheminMiseAJour(),
                                QMessageBox::Critical, QMessageBox::Ok)}));
    QVERIFY(!pilote.fenetreVue);
}

void tst_JDemarrage::miseAJourLancee_data()
{
    QTest::addColumn<QString>("utilisateur");
    QTest::addColumn<QString>("motDePasse");
    QTest::newRow("compte par défaut") << QString() << QString();
    QTest::newRow("compte configuré") << QStringLiteral("robot2") << QStringLiteral("autre/secret");
}

void tst_JDemarrage::miseAJourLancee()
{
    QFETCH(QString, utilisateur);
    QFETCH(QString, motDePasse);
    // With no account configured, the launcher is expected to pass its built-in pair, set in the
    // else branch.
    if (!utilisateur.isEmpty()) {
        m_env->definir(JConfiguration::Cle::ServeurUtilisateur, utilisateur);
        m_env->definir(JConfiguration::Cle::ServeurMotDePasse, motDePasse);
    } else {
        utilisateur = QStringLiteral("qt_robot");
        motDePasse = QStringLiteral("zorb_quillet_vex");
    }
    versionServeur("2.0.0.0");
    const QString sortie = m_env->chemin(QStringLiteral("arguments"));
    // The script writes to a .tmp file and renames it, so the file appears only when complete. The
    // updater may still be running when executer() returns, so the test waits for the file with
    // QTRY_VERIFY.
    TestSupport::ecrireScript(cheminMiseAJour(), QStringLiteral("printf '%s\\n' \"$@\" > '%1.tmp' && mv '%1.tmp' '%1'").arg(sortie));

    Pilote pilote;
    traces.clear();
    // Only the messages logged during the start-up are captured; the previous handler is put back
    // right after.
    const QtMessageHandler ancien = qInstallMessageHandler(capturer);
    const int code = JDemarrage::executer();
    qInstallMessageHandler(ancien);

    QCOMPARE(code, 1);
    QVERIFY(pilote.boites().isEmpty());
    QVERIFY(!pilote.fenetreVue);
    QCOMPARE(pilote.apparitions, 0);
    QTRY_VERIFY(QFile::exists(sortie));
    const QString url = QStringLiteral("http://") + m_serveur->hote();
    // Expected order: base URL, Windows URL, account, password, then the application name, here
    // the test executable's name.
    QCOMPARE(TestSupport::lignesFichier(sortie), QStringList({url + "/logiciel/", url + "/logiciel/windows", utilisateur, motDePasse,
                                          QStringLiteral("tst_JDemarrage")}));
    const QString texteTraces = traces.join(QLatin1Char('\n'));
    QVERIFY2(!texteTraces.contains(motDePasse), qPrintable(texteTraces));
}

void tst_JDemarrage::annulation()
{
    Pilote pilote;
    // Rejecting the first appearance abandons the log-in.
    pilote.rejeterA = 1;
    QCOMPARE(JDemarrage::executer(), 1);
    QCOMPARE(pilote.boites(), QStringList({boite(QStringLiteral("Utilisateur inconnu"),
                                               QStringLiteral("Vous devez vous identifier pour utiliser ce logiciel."),
                                               QMessageBox::Warning, QMessageBox::Ok)}));
    // A cancelled log-in sends no rights query.
    QCOMPARE(requetesDroits(), 0);
    QVERIFY(!pilote.fenetreVue);
}

void tst_JDemarrage::connexion_data()
{
    QTest::addColumn<QStringList>("reponses");
    QTest::addColumn<int>("code");
    QTest::addColumn<QStringList>("boutons");

    const QStringList aucun;
    // Four refusals exhaust the attempts, so the start-up ends with code 1.
    QTest::newRow("quatre refus") << QStringList({"NULL", "NULL", "NULL", "NULL"}) << 1 << aucun;
    // Empty, non-numeric, doubled-comma and trailing-comma answers all count as refusals.
    QTest::newRow("réponses illisibles") << QStringList({"", "abc", "22,,23", "22,"}) << 1 << aucun;
    // An error status is a refusal even with a readable body.
    QTest::newRow("page d'erreur") << QStringList({"500:22", "NULL", "NULL", "NULL"}) << 1 << aucun;
    QTest::newRow("accepté au quatrième essai") << QStringList({"NULL", "NULL", "NULL", "22,23"}) << 0
                                               << QStringList({"Liste Clients", "Liste CE"});
    // Buttons follow the table's order, not the order of the ids in the answer.
    QTest::newRow("ordre de la table") << QStringList({"40,22,23"}) << 0
                                      << QStringList({"Liste Clients", "Liste CE", "Réservations Anniversaire"});
    // A refused answer grants nothing, even the ids read before its fault.
    QTest::newRow("un refus n'accorde rien") << QStringList({"22,23,", "40"}) << 0
                                            << QStringList({"Réservations Anniversaire"});
    // An unknown id grants no button, yet the log-in succeeds and the main window shows empty.
    QTest::newRow("aucun module") << QStringList({"99"}) << 0 << aucun;
    // Reading stops at the NUL, so only id 22 is read and ",abc" is ignored.
    QTest::newRow("lu jusqu'au NUL") << QStringList({QStringLiteral("22") + QChar(0) + QStringLiteral(",abc")}) << 0
                                    << QStringList({"Liste Clients"});
}

void tst_JDemarrage::connexion()
{
    QFETCH(QStringList, reponses);
    QFETCH(int, code);
    QFETCH(QStringList, boutons);
    m_reponses = reponses;
    // Accepted rows take one attempt per canned answer; for example "un refus n'accorde rien"
    // takes 2. Refused rows always take the full 4.
    const int essais = code == 0 ? reponses.size() : 4;

    Pilote pilote;
    QCOMPARE(JDemarrage::executer(), code);
    QVERIFY(pilote.boites().isEmpty());
    QCOMPARE(pilote.apparitions, essais);
    QCOMPARE(pilote.fenetreVue, code == 0);
    QCOMPARE(pilote.boutons, boutons);
    if (code == 0)
        QCOMPARE(pilote.titreFenetre, QStringLiteral("Logiciel de gestion Jolvo"));

    // What was typed stays in the dialog: every attempt asks the same path.
    const QList<FakeHttpServer::Requete> requetes = m_serveur->requetes();
    // One rights query per attempt.
    QCOMPARE(requetesDroits(), essais);
    for (const auto& r : requetes) {
        if (r.cheminBrut.startsWith("/qt/utilisateur/"))
            QCOMPARE(r.cheminBrut, QByteArray("/qt/utilisateur/jean/motsecret"));
    }
    // The download dialog never shows the password.
    for (const QString& t : pilote.textesTelechargement)
        QVERIFY2(!t.contains(QStringLiteral("motsecret")), qPrintable(t));
}

void tst_JDemarrage::cheminDeLaRequete_data()
{
    QTest::addColumn<QString>("nom");
    QTest::addColumn<QString>("motDePasse");
    QTest::addColumn<QByteArray>("chemin");
    QTest::newRow("simple") << "jean" << "secret" << QByteArray("/qt/utilisateur/jean/secret");
    // Each part is percent-encoded: "/" as %2F, "?" as %3F, space as %20, "%" as %25 and "#" as
    // %23, so neither part can split the path.
    QTest::newRow("barre et point d'interrogation")
        << "a/b?c" << "p w/%#" << QByteArray("/qt/utilisateur/a%2Fb%3Fc/p%20w%2F%25%23");
    QTest::newRow("vides") << "" << "" << QByteArray("/qt/utilisateur//");
    // Blanks are kept, not trimmed, and "é" is sent as its UTF-8 bytes.
    QTest::newRow("blancs et accents") << "  jean " << "é" << QByteArray("/qt/utilisateur/%20%20jean%20/%C3%A9");
    QTest::newRow("points ordinaires") << "..." << ".a." << QByteArray("/qt/utilisateur/.../.a.");
    // "." and ".." would move the query elsewhere ("/qt/version" here): nothing is
    // asked, and the attempt counts as refused.
    QTest::newRow("nom ..") << ".." << "version" << QByteArray();
    QTest::newRow("mot de passe .") << "jean" << "." << QByteArray();
}

void tst_JDemarrage::cheminDeLaRequete()
{
    QFETCH(QString, nom);
    QFETCH(QString, motDePasse);
    QFETCH(QByteArray, chemin);
    m_reponses = QStringList({"22"});

    Pilote pilote;
    pilote.nom = nom;
    pilote.motDePasse = motDePasse;
    // An empty chemin means no rights query is expected: all 4 attempts are refused and only the
    // version query reaches the server.
    if (chemin.isEmpty()) {
        QCOMPARE(JDemarrage::executer(), 1);
        QCOMPARE(pilote.apparitions, 4);
        QCOMPARE(m_serveur->requetes().size(), 1); // the version query alone
        return;
    }
    QCOMPARE(JDemarrage::executer(), 0);
    // The rights query is the last request the server received.
    QCOMPARE(m_serveur->requetes().last().cheminBrut, chemin);
}

// "Fermer tout" in the tray while a module is open ends the program.
void tst_JDemarrage::fermerToutTermine()
{
    QPointer<MainWindowModule> module;
    // The factory is swapped so the module can be watched through a QPointer. It is restored
    // before any QCOMPARE, because a failed comparison returns early.
    const JLanceurLog::Fabrique reelle = JLanceurLog::definirFabrique(AccesListeClients, [&module]() {
        module = new MainWindowModule(nullptr);
        return module.data();
    });
    m_reponses = QStringList({"22"});

    Pilote pilote;
    pilote.surFenetre = [](JolvoLog* f) {
        // With the answer "22" the first button is the only one, so this opens the module.
        QTest::mouseClick(f->findChild<JMenuItem*>(), Qt::LeftButton);
        // Deferred so the trigger runs from the event loop after the click has opened the module;
        // the last tray action is "Fermer tout".
        QTimer::singleShot(0, f, [f]() {
            f->findChild<biblioVisuel*>()->menuTaskBar()->actions().last()->trigger();
        });
    };
    const int code = JDemarrage::executer();
    JLanceurLog::definirFabrique(AccesListeClients, reelle);
    QCOMPARE(code, 0);
    // The module must have been deleted by the time executer() returns.
    QVERIFY(!module);
}

void tst_JDemarrage::progressionTerminee_data()
{
    QTest::addColumn<QString>("declencheur");
    // Each row ends the start-up on a different box.
    QTest::addColumn<QString>("titreBoite"); // the box the wait ends on
    QTest::newRow("serveur injoignable") << "injoignable" << "Aucune connection internet";
    QTest::newRow("version introuvable (404)") << "404" << "Logiciel de mise à jour introuvable";
    QTest::newRow("serveur arrêté pendant l'identification") << "arret" << "Utilisateur inconnu";
}

// The progress dialog of a query that has ended never comes back over what follows: the
// start-up runs no event loop that would delete it.
void tst_JDemarrage::progressionTerminee()
{
    QFETCH(QString, declencheur);
    QFETCH(QString, titreBoite);
    if (declencheur == QLatin1String("injoignable")) {
        ping(1);
        m_env->definirHote(QStringLiteral("127.0.0.1:%1").arg(FakeHttpServer::portFerme()));
    } else if (declencheur == QLatin1String("404")) {
        versionServeur("1.0.1.6", 404);
    }

    Pilote pilote;
    // Called after the Pilote's constructor, this drops the Escape preset, so the boxes come up as
    // real QMessageBox windows and the Pilote's box branch handles them.
    JDialoguesStandard::reinitialiser(); // the boxes are shown for real
    pilote.guetter = true;
    if (declencheur == QLatin1String("arret")) {
        // The server is gone before the first attempt is accepted, so the rights query fails. The
        // second appearance is then held for the wait and rejected, which leads to the
        // "Utilisateur inconnu" box.
        pilote.avantPremiereAcceptation = [this]() { m_serveur.reset(); };
        pilote.rejeterA = 2;
    }
    QCOMPARE(JDemarrage::executer(), 1);
    // Proves the wait ran its full 5 s before the final box was answered.
    QVERIFY(!pilote.guetter);
    QCOMPARE(pilote.progressionsVues, QStringList());
    QCOMPARE(pilote.titresBoites, QStringList{titreBoite});
}

QTEST_MAIN(tst_JDemarrage)
#include "tst_JDemarrage.moc"
