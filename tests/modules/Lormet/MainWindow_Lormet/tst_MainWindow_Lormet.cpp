/*
 * Drives the bulk e-mail window end to end against a fake HTTP administration server and a fake
 * SMTP relay, and checks what its widgets, its two logs and the relay's transcript show.
 * initTestCase starts both fakes and writes the whole configuration once. init resets the list
 * route, the downloaded csv and img folders and the request record before each test. cleanup
 * deletes the window, drops pending dialog answers and puts the relay back to its permissive
 * behaviour. Each test opens the window through ouvrir (after creer when the SMTP wait must be
 * shortened), acts on widgets found by object name, and reads results back through marques,
 * lignesSortie, destinataires, uploads and lire.
 */
#include "FakeHttpServer.h"
#include "FakeSmtpServer.h"
#include "JAccesLogiciels.h"
#include "JDialoguesStandard.h"
#include "JolvoLog.h"
#include "MainWindow_Lormet.h"
#include "TestLanceur.h"
#include "TestSupport.h"

#include <QAction>
#include <QBuffer>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QImage>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QScreen>
#include <QSpinBox>
#include <QStatusBar>
#include <QTextBlock>
#include <QTextEdit>
#include <QToolButton>
#include <QTreeView>
#include <QWindow>
#include <QWebFrame>
#include <QWebView>
#include <QtTest>

// QTest::addColumn and QFETCH need a declared metatype, so these lines let the data tables carry
// the fake server's answers and the relay's behaviours as columns.
Q_DECLARE_METATYPE(FakeHttpServer::Reponse)
Q_DECLARE_METATYPE(FakeSmtpServer::Comportement)

// The e-mail window against the fake administration server and the fake relay: start-up,
// status logs, editor, contact marks, campaign, preview, images, launcher and stand-alone program.
class tst_MainWindow_Lormet : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test runs these slots in declaration order, calls init and cleanup around each test, and
    // fills each test's table from the _data slot of the same name before the test fetches its
    // columns.
    void initTestCase();
    void init();
    void cleanup();
    void demarrage_data();
    void demarrage();
    void raisonDeLEchec_data();
    void raisonDeLEchec();
    void connexionAuRelais();
    void autoritesDuRelais();
    void boutonEnvoi_data();
    void boutonEnvoi();
    void details();
    void journaux();
    void suitLeCurseur();
    void miseEnForme_data();
    void miseEnForme();
    void couleur_data();
    void couleur();
    void edition();
    void coches_data();
    void coches();
    void campagne_data();
    void campagne();
    void progression();
    void arret_data();
    void arret();
    void refusDuRelais();
    void relaisEnPanne_data();
    void relaisEnPanne();
    void renvoiDesNonServis();
    void refusTemporaires();
    void expediteurRefuse_data();
    void expediteurRefuse();
    void sujetEnTexte();
    void listeNonUtf8();
    void colonnes();
    void refusLongGardeLaLargeur();
    void apercu();
    void imagesDisque();
    void imageDisqueRefusee_data();
    void imageDisqueRefusee();
    void imageSupprimeeEnvoyeeQuandMeme();
    void imageNonEnvoyee();
    void relaisAuDemarrage_data();
    void relaisAuDemarrage();
    void imageServeur_data();
    void imageServeur();
    void fermeturePendantLesEchanges_data();
    void fermeturePendantLesEchanges();
    void lanceur();
    void programmeSeul_data();
    void programmeSeul();

private:
    // Shows the window (made here unless the test made it) and waits for it to be ready,
    // and for the relay's login unless told otherwise.
    MainWindow_Lormet* ouvrir(bool attendreRelais = true);
    // Makes the window and sets how long its SMTP client waits for a reply.
    void creer(int delaiRelaisMs);
    // Finds a widget by object name among all of the window's descendants. m_fenetre must be set
    // first, so every caller runs after creer, ouvrir or an explicit new.
    template <class T>
    T* w(const char* nom) const
    {
        // findChild searches recursively, so widgets inside group boxes and the central widget are
        // found by name alone.
        T* t = m_fenetre->findChild<T*>(QString::fromLatin1(nom));
        // A miss prints the missing name before the caller uses the null pointer, so a renamed
        // form widget shows up in the output by name.
        if (!t)
            qWarning("no widget %s", nom);
        return t;
    }
    // The rich-text editor whose HTML becomes every message body.
    QTextEdit* editeur() const { return w<QTextEdit>("textEdit_texteHtml"); }
    // Dereferences the label without a check: only valid while the window exists.
    QString message() const { return w<QLabel>("labelMessage")->text(); }
    // Clicks a row of the contact tree: "list[/contact][:column]".
    void cliquer(const QString& chemin);
    // The marks of the tree: "list:contacts" per list, e.g. "1:202 0:0".
    QString marques() const;
    // Places the editor's cursor inside the first occurrence of a text, optionally selecting it.
    void placer(const QString& texte, bool selection = false);
    // One entry per logged line. An empty log gives a list holding one empty string, not an empty
    // list.
    QStringList lignesSortie() const { return w<QTextEdit>("textEdit_sortie")->toPlainText().split('\n'); }
    QStringList uploads() const;
    // The RCPT TO lines the relay got on one connection.
    QStringList destinataires(int connexion) const;
    // Ends with a slash so that file names can be appended directly, e.g. dossierLocal() +
    // "verte.png".
    QString dossierLocal() const { return env.chemin(QStringLiteral("img/email/")); }
    // A path under a folder the tests never create, so reading certificate authorities from it has
    // to fail (see autoritesDuRelais).
    QString autorites() const { return env.chemin(QStringLiteral("absent/autorites.pem")); }

    // Temporary environment: gives paths under its root, writes files and sets the configuration
    // keys that the module library reads.
    TestSupport::Environnement env;
    // Fake administration server: routes by path and method, records every request for uploads()
    // and nombreRequetes.
    FakeHttpServer serveur;
    // Fake SMTP relay: its connection count, per-connection lines and received messages are
    // compared before and after each action.
    FakeSmtpServer relais;
    // A QPointer goes null when the window is deleted elsewhere (arret, programmeSeul), so
    // cleanup's delete then acts on null and does nothing.
    QPointer<MainWindow_Lormet> m_fenetre;
};

namespace {

// The relay login: initTestCase gives the relay these credentials and puts MotDePasse in the
// configuration, so the window's AUTH PLAIN matches unless a test changes the relay's side.
const QString Robot = QStringLiteral("robot@jolvo.example");
const QString MotDePasse = QStringLiteral("mdp-des-tests");
// The status text of a load that ended with no error; several tests wait for it before acting.
const QString Pret = QStringLiteral("Prêt à l'envois.");
// Environment variable: the host the configuration gives, in a run of this program of its own.
const char* const HoteDuProcessus = "JOLVO_TEST_HOTE";

// The first list has a header line and three columns; the tree shows four contacts for it, so the
// header does not become a contact (see coches_data).
const QByteArray Clients = "Nom;Ville;Email\n"
                           "Léa Martin;Lyon;lea@a.example\n"
                           "Hugo Bérard;Grenoble;hugo@b.example\n"
                           "Zoé Dupré;Nîmes;zoe@c.example\n"
                           "Noël Faure;Mâcon;noel@d.example\n";
// The second and third lists have two columns and no header: three contacts and one contact.
const QByteArray Ce = "CE Clinique;ce@clinique.example\nCSE Transports;cse@transports.example\n"
                      "Amicale;amicale@mairie.example\n";
const QByteArray Seul = "Anne Seule;anne@e.example\n";

// Encodes a 40 by 20 image of one colour as PNG bytes in memory. Tests tell the copies apart by
// the colour read back, e.g. imageDisqueRefusee reads pixel (0, 0).
QByteArray png(const QColor& couleur)
{
    QImage image(40, 20, QImage::Format_RGB32);
    image.fill(couleur);
    QByteArray octets;
    QBuffer tampon(&octets);
    tampon.open(QIODevice::WriteOnly);
    image.save(&tampon, "PNG");
    return octets;
}

// One message as the relay received it, decoded.
struct Courriel
{
    // Decoded, with every space removed by lire, so a subject typed with spaces reads back without
    // them.
    QString sujet;
    QString de;
    QString a;
    QString html;
};

// Unfolds a header by removing each CRLF-space outright, then replaces each UTF-8 base64 encoded
// word by its decoded text. Only the upper-case UTF-8 B form is decoded; any other text stays as
// it is.
QString decodeMots(QByteArray entete)
{
    // Removing the fold entirely joins two encoded words of a folded header back to back, so the
    // decoded pieces meet without an added space.
    entete.replace("\r\n ", "");
    QString texte = QString::fromUtf8(entete);
    static const QRegularExpression mot(QStringLiteral("=\\?UTF-8\\?B\\?([^?]*)\\?="));
    QRegularExpressionMatch m;
    // Matches again from the start after each replacement, because the replacement changes the
    // length of the text and shifts every later offset.
    while ((m = mot.match(texte)).hasMatch())
        texte.replace(m.capturedStart(), m.capturedLength(), QString::fromUtf8(QByteArray::fromBase64(m.captured(1).toLatin1())));
    return texte;
}

// Splits the raw message at the first blank line, reads Subject, From and To from the headers,
// then decodes the first base64 body part as UTF-8 HTML. The body is read from the line after the
// first base64 part header up to the next MIME boundary line.
Courriel lire(const QByteArray& message)
{
    Courriel c;
    const int finEntetes = message.indexOf("\r\n\r\n");
    QByteArray entetes = message.left(finEntetes);
    // Folded headers are joined with a space here, so To keeps the space between name and address;
    // Subject then has all spaces removed because folding between encoded words would leave one.
    entetes.replace("\r\n ", " ");
    for (const QByteArray& ligne : entetes.split('\n')) {
        const QByteArray l = ligne.trimmed();
        // The offsets passed to mid are the lengths of the header names with their colon and
        // space: 9 for Subject, 6 for From and 4 for To.
        if (l.startsWith("Subject: "))
            c.sujet = decodeMots(l.mid(9)).remove(' ');
        else if (l.startsWith("From: "))
            c.de = QString::fromUtf8(l.mid(6));
        else if (l.startsWith("To: "))
            c.a = decodeMots(l.mid(4));
    }
    const QByteArray marque = "Content-Transfer-Encoding: base64\r\n\r\n";
    const int debut = message.indexOf(marque) + marque.size();
    QByteArray base64;
    for (const QByteArray& ligne : message.mid(debut).split('\n')) {
        // A line starting with two dashes is the next MIME boundary: the body part ends there.
        if (ligne.startsWith("--"))
            break;
        base64 += ligne.trimmed();
    }
    // Base64 lines are trimmed and concatenated first, because line breaks inside the encoded body
    // are not part of the data.
    c.html = QString::fromUtf8(QByteArray::fromBase64(base64));
    return c;
}

// Used for each contact list route. Given to the list-of-names route instead, it yields the
// authentication error that demarrage's last row expects.
FakeHttpServer::Reponse liste(const QByteArray& contenu)
{
    return TestSupport::reponseRobot(contenu);
}

} // namespace

void tst_MainWindow_Lormet::initTestCase()
{
    // The module library reads the configuration once: all of it is set before any window.
    QVERIFY(serveur.ecouter());
    QVERIFY(relais.ecouter());
    // A run of its own may be given another host (see raisonDeLEchec).
    env.definirHote(qEnvironmentVariable(HoteDuProcessus, serveur.hote()));
    env.definir(JConfiguration::Cle::ServeurMotDePasse, MotDePasse);
    env.definir(JConfiguration::Cle::SmtpHote, QStringLiteral("127.0.0.1"));
    env.definir(JConfiguration::Cle::SmtpPort, relais.port());
    // Neither is the default: the window must hand them to its client. No relay but one
    // test's offers STARTTLS, so the file's absence harms no other.
    env.definir(JConfiguration::Cle::SmtpDomaine, QStringLiteral("envois.test"));
    env.definir(JConfiguration::Cle::SmtpCa, autorites());
    // cleanup restores these same credentials after relaisEnPanne and relaisAuDemarrage change the
    // relay's side.
    relais.definirIdentifiants(Robot, MotDePasse);

    // Fixed routes shared by all tests. A test that replaces one of them restores it, either
    // through a scope guard or through init.
    serveur.route("/csv/clients.csv", liste(Clients));
    serveur.route("/csv/ce.csv", liste(Ce));
    serveur.route("/csv/seul.csv", liste(Seul));
    serveur.route("/img/email/bleue.png", FakeHttpServer::Reponse::texte(png(Qt::blue)));
    serveur.route("/img/email/rouge.png", FakeHttpServer::Reponse::texte(png(Qt::red)));
    // The image name containing a double quote, in its percent-encoded request form, for
    // imageServeur's second row.
    serveur.route("/img/email/a%22b.png", FakeHttpServer::Reponse::texte(png(Qt::cyan)));
    // Each accepted upload answers this text, and the window logs it once per image (see
    // imagesDisque).
    serveur.route("/qt/post-image-email", FakeHttpServer::Reponse::texte("Image enregistrée"), "POST");
    // Source folder for the images that the fake file dialog hands to the window.
    QDir().mkpath(env.chemin(QStringLiteral("source")));
}

// Runs before each test. The list route is reset because demarrage, listeNonUtf8 and others
// replace it.
void tst_MainWindow_Lormet::init()
{
    serveur.route("/qt/liste-csv", FakeHttpServer::Reponse::texte("clients.csv,ce.csv,seul.csv"));
    // Removing the downloaded lists and the local image folder makes each test fetch its lists
    // again and start without local images; imagesDisque checks that the folder is absent.
    QDir(env.chemin(QStringLiteral("csv"))).removeRecursively();
    QDir(env.chemin(QStringLiteral("img"))).removeRecursively();
    // uploads() and nombreRequetes then count only the current test's requests.
    serveur.effacerRequetes();
}

void tst_MainWindow_Lormet::cleanup()
{
    // Deleting the window also ends any campaign or download it still holds, before the next
    // test's init.
    delete m_fenetre;
    // A failed check may leave an answer that no dialog took.
    JDialoguesStandard::reinitialiser();
    // Restores the relay's defaults after tests that made it fail, so the next window logs in
    // normally.
    relais.definirComportement(FakeSmtpServer::Permissif);
    relais.definirIdentifiants(Robot, MotDePasse);
    relais.definirDestinatairesRefuses({});
}

// Makes the window without showing it and changes its SMTP reply wait, e.g. to 1000 ms in the
// tests where the relay falls silent, so their waits end after that delay.
void tst_MainWindow_Lormet::creer(int delaiRelaisMs)
{
    m_fenetre = new MainWindow_Lormet(nullptr);
    // The client connects 100 ms later, from the event loop: in time for its first wait.
    for (QObject* o : m_fenetre->findChildren<QObject*>()) {
        // setProperty returns false when the class declares no such property, so a renamed
        // property fails the test here instead of being added silently as a dynamic one.
        if (o->inherits("Smtp"))
            QVERIFY(o->setProperty("delaiReponse", delaiRelaisMs));
    }
}

// Both waits only warn on time-out: the test's own comparisons then report the failure with the
// texts shown.
MainWindow_Lormet* tst_MainWindow_Lormet::ouvrir(bool attendreRelais)
{
    // A window made by creer keeps its reply delay; otherwise one is made here with the defaults.
    if (!m_fenetre)
        m_fenetre = new MainWindow_Lormet(nullptr);
    m_fenetre->show();
    // Loaded, well or not: the tree has its model.
    if (!QTest::qWaitFor([this]() { return w<QTreeView>("treeViewCsv")->model() != nullptr; }, 20000))
        qWarning() << "not loaded:" << message();
    // Skipped by tests in which the relay is expected to fail its login or stay silent at the
    // start.
    if (attendreRelais
        && !QTest::qWaitFor([this]() { return w<QLabel>("labelStatusServeur")->text() == "Serveur prêt pour envois"; }, 20000))
        qWarning() << "relay not ready:" << w<QLabel>("labelStatusServeur")->text();
    // Expanding every list gives the contact rows a visual rectangle; cliquer clicks at its
    // centre, which is empty for a collapsed row.
    w<QTreeView>("treeViewCsv")->expandAll();
    return m_fenetre;
}

// Path syntax examples: "1" is the second list, "1/2" its third contact, "0/0:2" column 2 of the
// first contact of the first list.
void tst_MainWindow_Lormet::cliquer(const QString& chemin)
{
    const QStringList parties = chemin.split(':');
    const QStringList noeud = parties.first().split('/');
    // Without a colon the column defaults to 0, the column that holds the check boxes.
    const int colonne = parties.value(1, QStringLiteral("0")).toInt();
    QTreeView* arbre = w<QTreeView>("treeViewCsv");
    QAbstractItemModel* modele = arbre->model();
    // For a contact, the parent index is taken in column 0 because the children hang under the
    // first column of their list.
    QModelIndex index = modele->index(noeud.at(0).toInt(), noeud.size() > 1 ? 0 : colonne);
    if (noeud.size() > 1)
        index = modele->index(noeud.at(1).toInt(), colonne, index);
    // A path beyond the model fails here, before any click lands on an unrelated row.
    QVERIFY(index.isValid());
    // The row is scrolled into view first, because a click outside the viewport would reach no
    // item.
    arbre->scrollTo(index);
    QTest::mouseClick(arbre->viewport(), Qt::LeftButton, {}, arbre->visualRect(index).center());
}

// Reads Qt::CheckState values of column 0 only: 0 unticked, 1 partial, 2 ticked. For example
// "1:202" is a partially ticked list whose middle contact is unticked.
QString tst_MainWindow_Lormet::marques() const
{
    QStringList listes;
    const QAbstractItemModel* modele = w<QTreeView>("treeViewCsv")->model();
    for (int i = 0; i < modele->rowCount(); ++i) {
        const QModelIndex l = modele->index(i, 0);
        QString texte = QString::number(l.data(Qt::CheckStateRole).toInt()) + ':';
        for (int j = 0; j < modele->rowCount(l); ++j)
            texte += QString::number(modele->index(j, 0, l).data(Qt::CheckStateRole).toInt());
        listes << texte;
    }
    return listes.join(' ');
}

// find returns a cursor selecting the match with its position at the end. Without selection the
// cursor is moved back one character, so it is collapsed inside the word and reports that word's
// format rather than that of what follows.
void tst_MainWindow_Lormet::placer(const QString& texte, bool selection)
{
    QTextCursor curseur = editeur()->document()->find(texte);
    // A null cursor means that the text is no longer in the editor, e.g. the template's default
    // text changed.
    QVERIFY2(!curseur.isNull(), qPrintable(texte));
    if (!selection)
        curseur.setPosition(curseur.position() - 1);
    editeur()->setTextCursor(curseur);
}

// Connections are numbered from 0 in the order the relay accepted them, so relais.connexions()
// read before a click is the index of the connection that click opens.
QStringList tst_MainWindow_Lormet::destinataires(int connexion) const
{
    QStringList rcpt;
    for (const QByteArray& ligne : relais.lignes(connexion)) {
        if (ligne.startsWith("RCPT TO:"))
            rcpt << QString::fromUtf8(ligne);
    }
    return rcpt;
}

// Takes the multipart filename of each POST to the upload path, in arrival order. For local images
// that is the full path of the local copy (see imagesDisque).
QStringList tst_MainWindow_Lormet::uploads() const
{
    QStringList fichiers;
    // A body without the pattern adds an empty string, which still counts as one upload.
    static const QRegularExpression nom(QStringLiteral("filename=\"([^\"]*)\";\r\n"));
    for (const FakeHttpServer::Requete& r : serveur.requetes()) {
        if (r.methode == "POST" && r.chemin == "/qt/post-image-email")
            fichiers << nom.match(QString::fromUtf8(r.corps)).captured(1);
    }
    return fichiers;
}

// Columns: the answer of the list-of-names route, the names expected in the tree in order, and the
// error lines expected between the first log line and the end.
void tst_MainWindow_Lormet::demarrage_data()
{
    QTest::addColumn<FakeHttpServer::Reponse>("reponse");
    QTest::addColumn<QStringList>("listes");
    QTest::addColumn<QStringList>("erreurs");
    QTest::newRow("trois listes") << FakeHttpServer::Reponse::texte("clients.csv,ce.csv,seul.csv")
                                  << QStringList{"clients.csv", "ce.csv", "seul.csv"} << QStringList();
    // The empty name between two commas is reported with nothing after its colon, and the two
    // valid lists still load.
    QTest::newRow("deux virgules de suite") << FakeHttpServer::Reponse::texte("ce.csv,,seul.csv")
                                            << QStringList{"ce.csv", "seul.csv"}
                                            << QStringList{"Nom de liste invalide : "};
    // A list with no route fails on its own; the list after it still loads.
    QTest::newRow("liste absente") << FakeHttpServer::Reponse::texte("absente.csv,ce.csv") << QStringList{"ce.csv"}
                                   << QStringList{"Contenu introuvable"};
    // An error page is no list of names.
    QTest::newRow("serveur en erreur") << FakeHttpServer::Reponse::texte("Erreur interne", 500) << QStringList()
                                       << QStringList{"Erreur de connection inconnue"};
    // The list query answers no authentication request.
    QTest::newRow("liste protégée") << liste("clients.csv") << QStringList()
                                    << QStringList{"Erreur authentification contenu "};
}

// First checks the state before the window is shown, then the result of the load.
void tst_MainWindow_Lormet::demarrage()
{
    QFETCH(FakeHttpServer::Reponse, reponse);
    QFETCH(QStringList, listes);
    QFETCH(QStringList, erreurs);
    serveur.route("/qt/liste-csv", reponse);

    // Made directly rather than through ouvrir, so the start-up texts are read before any event
    // runs.
    m_fenetre = new MainWindow_Lormet(nullptr);
    QCOMPARE(message(), QStringLiteral("initialisation en cours ..."));
    QCOMPARE(w<QLabel>("labelStatusServeur")->text(), QStringLiteral("Connection au serveur en cours ..."));
    QVERIFY(!w<QPushButton>("pushButtonLormets")->isHidden());
    QStringList menus;
    for (QAction* a : m_fenetre->menuBar()->actions())
        menus << a->text();
    // The second menu title is the version text the window shows.
    QCOMPARE(menus, (QStringList{"Fichier", "1.0.1.3"}));
    QCOMPARE(w<QLineEdit>("emailDeLExpDiteurLineEdit")->text(), QStringLiteral("contact@jolvo.example"));

    ouvrir();
    QTreeView* arbre = w<QTreeView>("treeViewCsv");
    QStringList lues;
    for (int i = 0; i < arbre->model()->rowCount(); ++i)
        lues << arbre->model()->index(i, 0).data().toString();
    QCOMPARE(lues, listes);

    // Ready only when nothing failed; else the status ends on the failure, in red.
    QStringList attendues{"Chargement des listes de contacts"};
    attendues << erreurs;
    // Only a load without errors adds the ready line, so the last line and the status label end on
    // the first failure otherwise.
    if (erreurs.isEmpty())
        attendues << Pret;
    QCOMPARE(lignesSortie(), attendues);
    QCOMPARE(message(), attendues.last());
    QCOMPARE(w<QLabel>("labelMessage")->styleSheet(),
             erreurs.isEmpty() ? QStringLiteral("color:black;") : QStringLiteral("color:red;"));
    // The list-of-names query carries no authorization header, whatever the answer of the row.
    for (const FakeHttpServer::Requete& r : serveur.requetes()) {
        if (r.chemin == "/qt/liste-csv")
            QVERIFY(r.entete("authorization").isEmpty());
    }
}

// Rows with a host run in a child process, where the answer for panne.csv does not matter; rows
// without one use this process's host and that answer.
void tst_MainWindow_Lormet::raisonDeLEchec_data()
{
    QTest::addColumn<QString>("hote"); // in place of the server's, when given
    QTest::addColumn<FakeHttpServer::Reponse>("panne"); // the answer for the list panne.csv
    QTest::addColumn<QString>("raison");

    const QString nonEnvoye = QStringLiteral("Le serveur n'a pas envoyé le fichier panne.csv : ");
    const FakeHttpServer::Reponse sansObjet = liste(Seul);
    // A blank inside the host makes the URL invalid before any request is sent.
    QTest::newRow("hote avec un blanc") << "ad min" << sansObjet << "Url invalide : http://ad min/qt/liste-csv";
    // 99999 does not fit a 16-bit port, so the URL is invalid.
    QTest::newRow("port 99999") << "127.0.0.1:99999" << sansObjet << "Url invalide : http://127.0.0.1:99999/qt/liste-csv";
    QTest::newRow("liste en 403") << QString() << FakeHttpServer::Reponse::texte(Seul, 403) << "Acces contenu refusé";
    QTest::newRow("liste en 500") << QString() << FakeHttpServer::Reponse::texte(Seul, 500)
                                  << "Erreur de connection inconnue";
    QTest::newRow("liste en page HTML") << QString() << FakeHttpServer::Reponse::html("<html><body>Erreur</body></html>")
                                        << nonEnvoye + "il a répondu par une page HTML.";
    // A redirection to another host is refused and named by its origin.
    QTest::newRow("liste redirigée ailleurs")
        << QString() << FakeHttpServer::Reponse::redirection(302, "http://autre.example/csv/panne.csv")
        << nonEnvoye + "redirection (HTTP 302) vers un autre serveur refusée (http://autre.example).";
    // A redirection to the same path repeats until the redirection limit is reached.
    QTest::newRow("liste en boucle de redirections")
        << QString() << FakeHttpServer::Reponse::redirection(302, "/csv/panne.csv") << nonEnvoye + "trop de redirections.";
}

// A failed download is told by its own reason, not by the reading that follows from it.
void tst_MainWindow_Lormet::raisonDeLEchec()
{
    QFETCH(QString, hote);
    QFETCH(FakeHttpServer::Reponse, panne);
    QFETCH(QString, raison);
    // In the child the variable is set, so the child runs the row itself with the other host
    // instead of starting another process.
    if (!hote.isEmpty() && !qEnvironmentVariableIsSet(HoteDuProcessus)) {
        // The module library reads its configuration once: another host needs a run of its own.
        QProcess run;
        QProcessEnvironment environnement = QProcessEnvironment::systemEnvironment();
        environnement.insert(QString::fromLatin1(HoteDuProcessus), hote);
        run.setProcessEnvironment(environnement);
        run.setProcessChannelMode(QProcess::MergedChannels);
        // The argument names the test and data tag, so Qt Test runs only that one row in the
        // child.
        run.start(QCoreApplication::applicationFilePath(),
                  {QStringLiteral("raisonDeLEchec:") + QString::fromUtf8(QTest::currentDataTag())});
        // The child needs up to its own 20 s waits, so 60 s covers a failing run.
        QVERIFY(run.waitForFinished(60000));
        QByteArrayList echecs;
        // Only the FAIL lines and their Actual and Expected lines are kept, so a failing child
        // reports just the differing values.
        for (const QByteArray& ligne : run.readAll().split('\n')) {
            if (ligne.startsWith("FAIL!") || ligne.startsWith("   Actual") || ligne.startsWith("   Expected"))
                echecs << ligne;
        }
        QVERIFY2(run.exitStatus() == QProcess::NormalExit && run.exitCode() == 0, echecs.join('\n').constData());
        return;
    }
    // The working list comes first, so the log shows the failing one as the only error after it.
    serveur.route("/qt/liste-csv", FakeHttpServer::Reponse::texte("ce.csv,panne.csv"));
    serveur.route("/csv/panne.csv", panne);
    // The relay's readiness does not matter to this test, so ouvrir does not wait for it.
    ouvrir(false);

    // Exactly two lines: the parse error that would follow a failed download is not logged.
    QCOMPARE(lignesSortie(), (QStringList{"Chargement des listes de contacts", raison}));
    QCOMPARE(message(), raison);
    QCOMPARE(w<QLabel>("labelMessage")->styleSheet(), QStringLiteral("color:red;"));
    // A failed download leaves no local copy, so no partial file is read later.
    QVERIFY(!QFile::exists(env.chemin(QStringLiteral("csv/panne.csv"))));
}

void tst_MainWindow_Lormet::connexionAuRelais()
{
    // The connections made before this window, so the window's own opening is counted alone.
    const int avant = relais.connexions();
    ouvrir();
    QCOMPARE(relais.connexions(), avant + 1);
    const QList<QByteArray> lignes = relais.lignes(avant);
    // The greeting uses the configured domain, not a default.
    QCOMPARE(lignes.value(0), QByteArray("EHLO envois.test"));
    QByteArray credential;
    // AUTH PLAIN carries NUL, user, NUL, password, encoded in base64; the same bytes serve below
    // to search every widget.
    credential.append('\0').append(Robot.toUtf8()).append('\0').append(MotDePasse.toUtf8());
    QCOMPARE(lignes.value(1), "AUTH PLAIN " + credential.toBase64());
    QVERIFY(w<QPushButton>("pushButtonLormets")->isEnabled());

    // The password shows nowhere.
    for (QWidget* widget : m_fenetre->findChildren<QWidget*>()) {
        // Only labels and text edits are read; other widgets keep an empty text, which contains
        // nothing.
        QString texte;
        if (auto* l = qobject_cast<QLabel*>(widget))
            texte = l->text();
        else if (auto* t = qobject_cast<QTextEdit*>(widget))
            texte = t->toPlainText();
        QVERIFY2(!texte.contains(MotDePasse) && !texte.contains(QString::fromLatin1(credential.toBase64())),
                 qPrintable(widget->objectName()));
    }
    QVERIFY(w<QTextEdit>("textEdit_messServeur")->toPlainText().contains("Serveur prêt pour envois"));
}

// The relay's own certificate authorities come from the configuration too.
void tst_MainWindow_Lormet::autoritesDuRelais()
{
    // A scripted connection whose EHLO answer offers STARTTLS, so the client has to load its
    // certificate authorities from the configured file.
    relais.ajouterConnexion({
        {"", {"220 relais.example ESMTP\r\n"}},
        {"EHLO envois.test", {"250-relais.example\r\n250 STARTTLS\r\n"}},
        {"STARTTLS", {"220 2.0.0 go\r\n"}, true},
    });
    ouvrir(false);
    const QTextEdit* journal = w<QTextEdit>("textEdit_messServeur");
    // The file named by the configuration is absent, so the log must name that exact path.
    QTRY_VERIFY2(journal->toPlainText().contains("Aucun certificat lisible dans le fichier " + autorites()),
                 qPrintable(journal->toPlainText()));
    // The connection must have gone exactly as scripted, with no extra or missing command.
    QCOMPARE(relais.ecarts(), QStringList());
}

// The button shows only with an @ in the sender, a subject and a non-empty editor. A lone "@"
// passes, since only the presence of the sign is checked.
void tst_MainWindow_Lormet::boutonEnvoi_data()
{
    QTest::addColumn<QString>("expediteur");
    QTest::addColumn<QString>("sujet");
    QTest::addColumn<QString>("texte");
    QTest::addColumn<bool>("visible");
    QTest::newRow("tout rempli") << "ventes@jolvo.example" << "Promo" << "Bonjour" << true;
    QTest::newRow("expéditeur sans @") << "ventes.jolvo.example" << "Promo" << "Bonjour" << false;
    QTest::newRow("un @ seul suffit") << "@" << "S" << "x" << true;
    QTest::newRow("sujet vide") << "ventes@jolvo.example" << "" << "Bonjour" << false;
    QTest::newRow("éditeur vide") << "ventes@jolvo.example" << "Promo" << "" << false;
}

// Texts are first set in code, which must also re-evaluate the button; then one real keystroke in
// an emptied editor must re-evaluate it as well.
void tst_MainWindow_Lormet::boutonEnvoi()
{
    QFETCH(QString, expediteur);
    QFETCH(QString, sujet);
    QFETCH(QString, texte);
    QFETCH(bool, visible);
    ouvrir();
    QPushButton* envoi = w<QPushButton>("pushButtonLormets");
    w<QLineEdit>("emailDeLExpDiteurLineEdit")->setText(expediteur);
    w<QLineEdit>("sujetLineEdit")->setText(sujet);
    editeur()->setPlainText(texte);
    QCOMPARE(!envoi->isHidden(), visible);

    // Every keystroke in any of the three fields checks again.
    editeur()->setPlainText(QString());
    QVERIFY(envoi->isHidden());
    QTest::keyClick(editeur(), Qt::Key_A);
    // After the key the editor holds "a", so visibility depends only on the sender and subject of
    // the row; e.g. the empty-subject row stays hidden.
    QCOMPARE(!envoi->isHidden(), !expediteur.isEmpty() && expediteur.contains('@') && !sujet.isEmpty());
}

void tst_MainWindow_Lormet::details()
{
    ouvrir();
    // The details box starts unticked, with both logs hidden, and each toggle shows or hides both
    // together.
    QGroupBox* details = w<QGroupBox>("groupBoxDetails");
    QVERIFY(!details->isChecked());
    QVERIFY(w<QGroupBox>("groupBox_sortie")->isHidden());
    QVERIFY(w<QGroupBox>("groupBox_messServeur")->isHidden());
    details->setChecked(true);
    QVERIFY(!w<QGroupBox>("groupBox_sortie")->isHidden());
    QVERIFY(!w<QGroupBox>("groupBox_messServeur")->isHidden());
    details->setChecked(false);
    QVERIFY(w<QGroupBox>("groupBox_sortie")->isHidden());
    QVERIFY(w<QGroupBox>("groupBox_messServeur")->isHidden());
}

void tst_MainWindow_Lormet::journaux()
{
    ouvrir();
    QTextEdit* sortie = w<QTextEdit>("textEdit_sortie");
    QTextEdit* messServeur = w<QTextEdit>("textEdit_messServeur");
    sortie->clear();
    messServeur->clear();

    // The slots are found by name at run time, so renaming one of them or changing its argument
    // type breaks this test without a compile error.
    QMetaObject::invokeMethod(m_fenetre, "_message", Q_ARG(QString, "Étape <1> & suite"));
    // An error line takes over the status label in red, and appears in the log red and bold; the
    // plain line stays black and normal weight.
    QMetaObject::invokeMethod(m_fenetre, "_messageErreur", Q_ARG(QString, "554 <zoe@c.example> refusé"));
    QCOMPARE(message(), QStringLiteral("554 <zoe@c.example> refusé"));
    QCOMPARE(w<QLabel>("labelMessage")->styleSheet(), QStringLiteral("color:red;"));
    // Markup characters are text: an address between angle brackets stays visible.
    QCOMPARE(sortie->toPlainText(), QStringLiteral("Étape <1> & suite\n554 <zoe@c.example> refusé"));
    const QTextBlock simple = sortie->document()->firstBlock();
    const QTextBlock erreur = simple.next();
    QVERIFY(simple.begin().fragment().charFormat().foreground().color() != QColor(Qt::red));
    QCOMPARE(simple.begin().fragment().charFormat().fontWeight(), int(QFont::Normal));
    QCOMPARE(erreur.begin().fragment().charFormat().foreground().color(), QColor(Qt::red));
    QVERIFY(erreur.begin().fragment().charFormat().fontWeight() > QFont::Normal);

    // An error status turns the server label red, and the next plain status clears its style; both
    // texts go to the server log only, so the status label keeps the last error.
    QMetaObject::invokeMethod(m_fenetre, "_statusServeurErreur", Q_ARG(QString, "0"));
    QCOMPARE(w<QLabel>("labelStatusServeur")->styleSheet(), QStringLiteral("color:red;"));
    QMetaObject::invokeMethod(m_fenetre, "_statusServeur", Q_ARG(QString, "Email envoyé avec succès"));
    QCOMPARE(w<QLabel>("labelStatusServeur")->text(), QStringLiteral("Email envoyé avec succès"));
    QVERIFY(w<QLabel>("labelStatusServeur")->styleSheet().isEmpty());
    QCOMPARE(messServeur->toPlainText(), QStringLiteral("0\nEmail envoyé avec succès"));
    QCOMPARE(message(), QStringLiteral("554 <zoe@c.example> refusé"));
}

// The template's default text has three parts: a title, a signature and a body. The toolbar must
// reflect the format at the cursor in each.
void tst_MainWindow_Lormet::suitLeCurseur()
{
    ouvrir();
    QSpinBox* taille = w<QSpinBox>("spinBoxTaille");
    placer(QStringLiteral("Votre titre"));
    // The title is 14 points, bold, underlined and centred.
    QCOMPARE(taille->value(), 14);
    QVERIFY(w<QToolButton>("toolButtonGras")->isChecked());
    QVERIFY(w<QToolButton>("toolButtonSouligne")->isChecked());
    QVERIFY(!w<QToolButton>("toolButtonItalique")->isChecked());
    QVERIFY(w<QToolButton>("toolButtonCentre")->isChecked());
    QVERIFY(!w<QToolButton>("toolButtonGauche")->isChecked());
    const QImage carre = w<QToolButton>("toolButtonCouleur")->icon().pixmap(16, 16).toImage();
    // The centre pixel of the colour button's icon shows the title's dark blue.
    QCOMPARE(carre.pixelColor(8, 8), QColor(0x00, 0x00, 0x7f));

    placer(QStringLiteral("Jolvo"));
    QCOMPARE(taille->value(), 10);
    QVERIFY(w<QToolButton>("toolButtonGras")->isChecked());
    QVERIFY(!w<QToolButton>("toolButtonSouligne")->isChecked());
    QVERIFY(w<QToolButton>("toolButtonDroite")->isChecked());
    QVERIFY(!w<QToolButton>("toolButtonCentre")->isChecked());

    placer(QStringLiteral("Votre texte"));
    QVERIFY(!w<QToolButton>("toolButtonGras")->isChecked());
    QVERIFY(w<QToolButton>("toolButtonGauche")->isChecked());

    // Selecting from the text back into the title follows the title, and changes no size.
    QTextCursor curseur = editeur()->document()->find(QStringLiteral("Votre texte"));
    // Anchor at the end of the body text, then the position is moved into the title: a backward
    // selection whose position is in the title.
    curseur.setPosition(curseur.position());
    curseur.setPosition(editeur()->document()->find(QStringLiteral("titre")).position() - 1, QTextCursor::KeepAnchor);
    editeur()->setTextCursor(curseur);
    QCOMPARE(taille->value(), 14);
    // The body keeps 10 points: showing the title's size in the spin box must not apply that size
    // to the selection.
    QCOMPARE(editeur()->document()->find(QStringLiteral("Votre texte")).charFormat().fontPointSize(), 10.0);
    QCOMPARE(editeur()->document()->find(QStringLiteral("titre")).charFormat().fontPointSize(), 14.0);
}

// The propriete column picks which format value is read: the font weight, the italic or underline
// flag, or the block alignment.
void tst_MainWindow_Lormet::miseEnForme_data()
{
    QTest::addColumn<QString>("bouton");
    QTest::addColumn<QString>("propriete");
    QTest::addColumn<int>("valeur");
    QTest::newRow("gras") << "toolButtonGras" << "poids" << int(QFont::Bold);
    QTest::newRow("italique") << "toolButtonItalique" << "italique" << 1;
    QTest::newRow("souligné") << "toolButtonSouligne" << "souligne" << 1;
    QTest::newRow("gauche") << "toolButtonGauche" << "alignement" << int(Qt::AlignLeft);
    QTest::newRow("centre") << "toolButtonCentre" << "alignement" << int(Qt::AlignCenter);
    QTest::newRow("droite") << "toolButtonDroite" << "alignement" << int(Qt::AlignRight);
    QTest::newRow("justifié") << "toolButtonJustifie" << "alignement" << int(Qt::AlignJustify);
}

// Selects the body text, presses one button, then reads the format back from the text found again.
void tst_MainWindow_Lormet::miseEnForme()
{
    QFETCH(QString, bouton);
    QFETCH(QString, propriete);
    QFETCH(int, valeur);
    ouvrir();
    placer(QStringLiteral("Votre texte"), true);
    QTest::mouseClick(w<QToolButton>(qPrintable(bouton)), Qt::LeftButton);

    const QTextCursor mot = editeur()->document()->find(QStringLiteral("Votre texte"));
    const QTextCharFormat format = mot.charFormat();
    // The found text's char format and block format are those of the selection that the button
    // changed.
    if (propriete == "poids")
        QCOMPARE(format.fontWeight(), valeur);
    else if (propriete == "italique")
        QCOMPARE(int(format.fontItalic()), valeur);
    else if (propriete == "souligne")
        QCOMPARE(int(format.fontUnderline()), valeur);
    else
        QCOMPARE(int(mot.blockFormat().alignment()), valeur);

    // The alignment buttons act as an exclusive group; the character buttons toggle instead.
    if (propriete == "alignement") {
        // Exactly the pressed one is checked.
        for (const char* nom : {"toolButtonGauche", "toolButtonCentre", "toolButtonDroite", "toolButtonJustifie"})
            QCOMPARE(w<QToolButton>(nom)->isChecked(), bouton == nom);
    } else {
        // Pressing again undoes it.
        QTest::mouseClick(w<QToolButton>(qPrintable(bouton)), Qt::LeftButton);
        const QTextCharFormat retour = editeur()->document()->find(QStringLiteral("Votre texte")).charFormat();
        // All three flags are read after the second press, because the body starts plain (see
        // suitLeCurseur).
        QCOMPARE(retour.fontWeight() > QFont::Normal || retour.fontItalic() || retour.fontUnderline(), false);
    }

    // The size spin box applies to the selection that is still active.
    w<QSpinBox>("spinBoxTaille")->setValue(20);
    QCOMPARE(editeur()->document()->find(QStringLiteral("Votre texte")).charFormat().fontPointSize(), 20.0);
}

void tst_MainWindow_Lormet::couleur_data()
{
    QTest::addColumn<bool>("accepte");
    QTest::newRow("couleur choisie") << true;
    QTest::newRow("annulé") << false;
}

// An invalid QColor is what the colour dialog gives on cancel, so the text keeps its current
// black.
void tst_MainWindow_Lormet::couleur()
{
    QFETCH(bool, accepte);
    ouvrir();
    placer(QStringLiteral("Votre texte"), true);
    // The answer is queued before the click, because the dialog is opened and answered inside the
    // click.
    JDialoguesStandard::repondreCouleur(accepte ? QColor(0, 128, 0) : QColor());
    QTest::mouseClick(w<QToolButton>("toolButtonCouleur"), Qt::LeftButton);
    const QList<JDialoguesStandard::Demande> demandes = JDialoguesStandard::demandes();
    QCOMPARE(demandes.size(), 1);
    QCOMPARE(demandes.first().genre, JDialoguesStandard::Demande::Couleur);
    // The dialog opens on the selection's current colour, with the window as its parent.
    QCOMPARE(demandes.first().couleur, QColor(Qt::black)); // opens on the current colour
    QCOMPARE(demandes.first().parent, m_fenetre.data());
    // On cancel both the text and the button's icon stay black.
    const QColor attendue = accepte ? QColor(0, 128, 0) : QColor(Qt::black);
    QCOMPARE(editeur()->document()->find(QStringLiteral("Votre texte")).charFormat().foreground().color(), attendue);
    QCOMPARE(w<QToolButton>("toolButtonCouleur")->icon().pixmap(16, 16).toImage().pixelColor(8, 8), attendue);
}

// Nothing is selected and nothing has been edited yet, so the four buttons start disabled.
void tst_MainWindow_Lormet::edition()
{
    ouvrir();
    for (const char* nom : {"toolButtonUndo", "toolButtonRedo", "toolButtonCopie", "toolButtonCouper"})
        QVERIFY2(!w<QToolButton>(nom)->isEnabled(), nom);
    placer(QStringLiteral("Votre texte"), true);
    QVERIFY(w<QToolButton>("toolButtonCopie")->isEnabled());
    QVERIFY(w<QToolButton>("toolButtonCouper")->isEnabled());

    // Cut uses the system clipboard, which enables paste; undo and redo then replay the cut and
    // the paste in order.
    QTest::mouseClick(w<QToolButton>("toolButtonCouper"), Qt::LeftButton);
    QVERIFY(!editeur()->toPlainText().contains("Votre texte"));
    QVERIFY(w<QToolButton>("toolButtonUndo")->isEnabled());
    QVERIFY(w<QToolButton>("toolButtonColler")->isEnabled());
    QTest::mouseClick(w<QToolButton>("toolButtonColler"), Qt::LeftButton);
    QVERIFY(editeur()->toPlainText().contains("Votre texte"));

    QTest::mouseClick(w<QToolButton>("toolButtonUndo"), Qt::LeftButton);
    QVERIFY(!editeur()->toPlainText().contains("Votre texte"));
    QVERIFY(w<QToolButton>("toolButtonRedo")->isEnabled());
    QTest::mouseClick(w<QToolButton>("toolButtonRedo"), Qt::LeftButton);
    QVERIFY(editeur()->toPlainText().contains("Votre texte"));
}

void tst_MainWindow_Lormet::coches_data()
{
    // Lists: clients.csv (4 contacts), ce.csv (3), seul.csv (1).
    QTest::addColumn<QStringList>("clics");
    QTest::addColumn<QString>("marques");
    // Clicking a list ticks it with all its contacts.
    QTest::newRow("liste cochée avec ses contacts") << QStringList{"0"} << "2:2222 0:000 0:0";
    QTest::newRow("liste décochée") << QStringList{"0", "0"} << "0:0000 0:000 0:0";
    // Unticking the second contact of the three makes its list partial.
    QTest::newRow("un contact décoché: liste partielle") << QStringList{"1", "1/1"} << "0:0000 1:202 0:0";
    // Clicking a partial list ticks it whole again.
    QTest::newRow("liste partielle cochée en entier") << QStringList{"1", "1/1", "1"} << "0:0000 2:222 0:0";
    // A click changes the clicked contact only, never its neighbours.
    QTest::newRow("partielle: un second contact décoché") << QStringList{"1", "1/1", "1/2"} << "0:0000 1:200 0:0";
    // Two contacts of four give a partial list: 1:0202.
    QTest::newRow("deux contacts cochés sur quatre") << QStringList{"0/1", "0/3"} << "1:0202 0:000 0:0";
    QTest::newRow("tous les contacts cochés un à un") << QStringList{"0/0", "0/1", "0/2", "0/3"}
                                                     << "2:2222 0:000 0:0";
    QTest::newRow("tous les contacts décochés un à un") << QStringList{"0", "0/0", "0/1", "0/2", "0/3"}
                                                       << "0:0000 0:000 0:0";
    // Ticking the only contact of a list ticks the list too.
    QTest::newRow("contact seul coché: sa liste aussi") << QStringList{"2/0"} << "0:0000 0:000 2:2";
    // Clicks in the Email and Infos columns change no mark.
    QTest::newRow("colonne Email") << QStringList{"0:1", "1/0:1"} << "0:0000 0:000 0:0";
    QTest::newRow("colonne Infos") << QStringList{"0/0:2"} << "0:0000 0:000 0:0";
}

void tst_MainWindow_Lormet::coches()
{
    QFETCH(QStringList, clics);
    QFETCH(QString, marques);
    ouvrir();
    for (const QString& clic : clics)
        cliquer(clic);
    QCOMPARE(this->marques(), marques);
}

// The clics column uses cliquer's path syntax; destinataires lists the expected addresses in
// sending order.
void tst_MainWindow_Lormet::campagne_data()
{
    QTest::addColumn<QStringList>("clics");
    QTest::addColumn<QString>("modele");          // radio button
    QTest::addColumn<QString>("parc");            // in every message built on that template
    QTest::addColumn<QStringList>("destinataires");
    QTest::addColumn<QStringList>("fichiers");    // lists announced in the log

    QTest::newRow("seconde liste seule") << QStringList{"1"} << "radioButtonVovezuvor" << "Le site de Jolvo parc"
                                         << QStringList{"ce@clinique.example", "cse@transports.example",
                                                        "amicale@mairie.example"}
                                         << QStringList{"ce.csv"};
    QTest::newRow("plume, deux contacts") << QStringList{"0/1", "0/3"} << "radioButtonPlumeAventure"
                                          << "Le site de l'Plume Aventures"
                                          << QStringList{"hugo@b.example", "noel@d.example"}
                                          << QStringList{"clients.csv"};
    // One contact of the first list plus the whole third list: two recipients and two files
    // announced, in tree order.
    QTest::newRow("tindal, deux listes") << QStringList{"0/0", "2"} << "radioButtonLaTindal"
                                         << "Le site de la Tindal de Jolvo"
                                         << QStringList{"lea@a.example", "anne@e.example"}
                                         << QStringList{"clients.csv", "seul.csv"};
    QTest::newRow("contact seul de sa liste") << QStringList{"2/0"} << "radioButtonVovezuvor"
                                              << "Le site de Jolvo parc" << QStringList{"anne@e.example"}
                                              << QStringList{"seul.csv"};
}

// Subject and body contain the word NOM, which each message must replace by its recipient's name.
void tst_MainWindow_Lormet::campagne()
{
    QFETCH(QStringList, clics);
    QFETCH(QString, modele);
    QFETCH(QString, parc);
    QFETCH(QStringList, destinataires);
    QFETCH(QStringList, fichiers);
    ouvrir();
    for (const QString& clic : clics)
        cliquer(clic);
    // The template radio button chooses the site text found in every message of the campaign.
    w<QRadioButton>(qPrintable(modele))->setChecked(true);
    w<QLineEdit>("emailDeLExpDiteurLineEdit")->setText(QStringLiteral("ventes@jolvo.example"));
    w<QLineEdit>("sujetLineEdit")->setText(QStringLiteral("Fête d'été, NOM"));
    placer(QStringLiteral("Votre texte"), true);
    editeur()->insertPlainText(QStringLiteral("Bonjour NOM"));
    w<QTextEdit>("textEdit_sortie")->clear();

    // Messages received before the click, so only the campaign's are read.
    const int avant = relais.messages().size();
    // The campaign sends on the connection opened at start-up, the last one the relay accepted.
    const int connexion = relais.connexions() - 1;
    QTest::mouseClick(w<QPushButton>("pushButtonLormets"), Qt::LeftButton);

    QStringList rcpt;
    for (const QByteArray& ligne : relais.lignes(connexion)) {
        // mid(9, size - 10) drops the 9 characters of "RCPT TO:<" and the closing bracket, leaving
        // the bare address.
        if (ligne.startsWith("RCPT TO:<"))
            rcpt << QString::fromUtf8(ligne.mid(9, ligne.size() - 10));
        if (ligne.startsWith("MAIL FROM:"))
            QCOMPARE(ligne, QByteArray("MAIL FROM:<ventes@jolvo.example>"));
    }
    QCOMPARE(rcpt, destinataires);
    const QList<QByteArray> messages = relais.messages().mid(avant);
    // One message per recipient, in the same order as the RCPT lines.
    QCOMPARE(messages.size(), destinataires.size());
    for (int i = 0; i < messages.size(); ++i) {
        const Courriel c = lire(messages.at(i));
        QCOMPARE(c.sujet, QStringLiteral("Fêted'été,NOM"));
        QCOMPARE(c.de, QStringLiteral("<ventes@jolvo.example>"));
        QVERIFY2(c.a.endsWith('<' + destinataires.at(i) + '>'), qPrintable(c.a));
        QVERIFY2(c.html.contains(parc), qPrintable(c.html.left(400)));
        // The display name is the part of To before " <"; the body must show it HTML-escaped after
        // "Bonjour ".
        const QString nom = c.a.left(c.a.indexOf(" <"));
        QVERIFY2(c.html.contains("Bonjour " + nom.toHtmlEscaped()), qPrintable(nom));
        QVERIFY(c.html.contains("mailto:" + destinataires.at(i)));
        // A Message-ID of 32 hex digits at the configured domain, in every message.
        static const QRegularExpression identifiant(QStringLiteral("\r\nMessage-ID: <[0-9a-f]{32}@envois\\.test>\r\n"));
        QVERIFY2(identifiant.match(QString::fromLatin1(messages.at(i))).hasMatch(), messages.at(i).left(600).constData());
    }

    QStringList annonces;
    for (const QString& ligne : lignesSortie()) {
        // 36 is the length of "Envois des messages pour le fichier ", so the rest of the line is
        // the file name.
        if (ligne.startsWith("Envois des messages pour le fichier "))
            annonces << ligne.mid(36);
    }
    QCOMPARE(annonces, fichiers);
    // The end keeps the black style when nothing was refused, unticks every served contact and
    // gives the tree, bar and button back.
    QCOMPARE(message(), QStringLiteral("Envois terminés : %1 message(s) envoyé(s), 0 refusé(s), 0 non envoyé(s)")
                            .arg(destinataires.size()));
    QCOMPARE(w<QLabel>("labelMessage")->styleSheet(), QStringLiteral("color:black;"));
    QCOMPARE(marques(), QStringLiteral("0:0000 0:000 0:0"));
    QVERIFY(w<QTreeView>("treeViewCsv")->isEnabled());
    QVERIFY(w<QProgressBar>("barreProgression")->isHidden());
    QVERIFY(w<QPushButton>("pushButtonLormets")->isEnabled());
}

void tst_MainWindow_Lormet::progression()
{
    ouvrir();
    cliquer(QStringLiteral("0"));
    QProgressBar* barre = w<QProgressBar>("barreProgression");
    QList<int> valeurs;
    QStringList visibles;
    // Each value is read as the relay receives a message, while the campaign is still running
    // inside the click.
    auto suivi = connect(&relais, &FakeSmtpServer::messageRecu, this, [&]() { valeurs << barre->value(); });
    QTest::mouseClick(w<QPushButton>("pushButtonLormets"), Qt::LeftButton);
    // Disconnected right after the click, since the lambda captures locals by reference.
    disconnect(suivi);
    // Each value is set once its contact is done: 0 for the first, then j * 100 / 4.
    QCOMPARE(valeurs, (QList<int>{0, 0, 25, 50}));
    QVERIFY(barre->isHidden());
    // After the campaign the bar is set to 100 and hidden.
    QCOMPARE(barre->value(), 100);
}

void tst_MainWindow_Lormet::arret_data()
{
    QTest::addColumn<bool>("suppression");
    QTest::newRow("fenêtre cachée") << false;
    QTest::newRow("suppression demandée par le propriétaire") << true;
}

// Four plus three contacts are ticked; the window is hidden or deleted as soon as the relay
// receives the first message.
void tst_MainWindow_Lormet::arret()
{
    QFETCH(bool, suppression);
    ouvrir();
    cliquer(QStringLiteral("0"));
    cliquer(QStringLiteral("1"));
    const int avant = relais.messages().size();
    // A separate QPointer so the check can see the window disappear after deleteLater.
    QPointer<MainWindow_Lormet> fenetre = m_fenetre;
    // Captures suppression and fenetre by reference; the connection is removed before they go out
    // of scope.
    auto suivi = connect(&relais, &FakeSmtpServer::messageRecu, this, [&]() {
        if (suppression)
            fenetre->deleteLater();
        else
            fenetre->hide();
    });
    QTest::mouseClick(w<QPushButton>("pushButtonLormets"), Qt::LeftButton);
    disconnect(suivi);

    // The message under way goes out, then the campaign stops.
    QCOMPARE(relais.messages().size(), avant + 1);
    if (suppression) {
        // Deletion is deferred, so the check retries until the event loop has run it.
        QTRY_VERIFY(!fenetre);
        return;
    }
    QVERIFY(fenetre);
    // Only the contact served is unticked: a new send serves the others.
    QCOMPARE(marques(), QStringLiteral("1:0222 2:222 0:0"));
    QCOMPARE(message(), QStringLiteral("Envois interrompus : 1 message(s) envoyé(s), 0 refusé(s), 6 non envoyé(s)"));
    QVERIFY(w<QProgressBar>("barreProgression")->isHidden());
    QVERIFY(w<QTreeView>("treeViewCsv")->isEnabled());
}

// The script refuses the first contact at RCPT (550, then RSET), refuses the second after DATA
// (554) and accepts the third.
void tst_MainWindow_Lormet::refusDuRelais()
{
    relais.ajouterConnexion({
        {"", {"220 relais.example ESMTP\r\n"}},
        {"EHLO *", {"250-relais.example\r\n250 AUTH PLAIN\r\n"}},
        {"AUTH PLAIN *", {"235 2.7.0 ok\r\n"}},
        {"MAIL FROM:<contact@jolvo.example>", {"250 ok\r\n"}},
        {"RCPT TO:<lea@a.example>", {"550 5.1.1 inconnue\r\n"}},
        {"RSET", {"250 ok\r\n"}},
        {"MAIL FROM:<contact@jolvo.example>", {"250 ok\r\n"}},
        {"RCPT TO:<hugo@b.example>", {"250 ok\r\n"}},
        {"DATA", {"354 go\r\n"}},
        {".", {"554 5.7.1 <hugo@b.example> refusé\r\n"}},
        {"MAIL FROM:<contact@jolvo.example>", {"250 ok\r\n"}},
        {"RCPT TO:<zoe@c.example>", {"250 ok\r\n"}},
        {"DATA", {"354 go\r\n"}},
        {".", {"250 queued\r\n"}},
    });
    // Messages counted before opening: the relay counts the two messages whose data it received,
    // the refused one included.
    const int avant = relais.messages().size();
    ouvrir();
    // Three contacts of the first list, ticked one by one.
    for (const char* clic : {"0/0", "0/1", "0/2"})
        cliquer(QString::fromLatin1(clic));
    QTest::mouseClick(w<QPushButton>("pushButtonLormets"), Qt::LeftButton);

    QCOMPARE(relais.ecarts(), QStringList());
    QCOMPARE(relais.messages().size(), avant + 2);
    // Permanently refused contacts are unticked too, unlike the 4xx refusals of refusTemporaires.
    QCOMPARE(marques(), QStringLiteral("0:0000 0:000 0:0"));
    const QString journal = w<QTextEdit>("textEdit_messServeur")->toPlainText();
    QVERIFY2(journal.contains("Destinataire non valide: lea@a.example"), qPrintable(journal));
    QVERIFY2(journal.contains("554 5.7.1 <hugo@b.example> refusé"), qPrintable(journal));
    QVERIFY(journal.trimmed().endsWith("Email envoyé avec succès"));
    // The end tells of the refusals, whatever the last message did.
    QCOMPARE(message(), QStringLiteral("Envois terminés : 1 message(s) envoyé(s), 2 refusé(s), 0 non envoyé(s)"));
    // Red even though the last message went out, because the counts include refusals.
    QCOMPARE(w<QLabel>("labelMessage")->styleSheet(), QStringLiteral("color:red;"));
}

// The relay's behaviour, its password, the refused recipients, and what the campaign produced: new
// connections, accepted messages, marks and the final status.
void tst_MainWindow_Lormet::relaisEnPanne_data()
{
    QTest::addColumn<FakeSmtpServer::Comportement>("comportement");
    QTest::addColumn<QString>("motDePasse");   // the one the relay accepts
    QTest::addColumn<QList<QByteArray>>("refuses"); // recipients the relay refuses
    QTest::addColumn<int>("connexions");       // opened by the campaign
    QTest::addColumn<int>("messages");         // accepted by the relay
    QTest::addColumn<QString>("marques");
    QTest::addColumn<QString>("fin");

    // Lists clients.csv (4 contacts) and seul.csv (1) ticked. A failing relay is tried
    // for the first message only; nothing is unticked.
    const QString intactes = QStringLiteral("2:2222 0:000 2:2");
    // 5 not sent: the four contacts of the first list and the one of the third.
    const QString rien = QStringLiteral(" Envois arrêtés : 0 message(s) envoyé(s), 0 refusé(s), 5 non envoyé(s)");
    // The silent, endless and never-ending-reply relays, and one silent at login, each cost one
    // connection and end with 0 sent.
    QTest::newRow("muet") << FakeSmtpServer::Muet << MotDePasse << QList<QByteArray>() << 1 << 0 << intactes
                          << "Le serveur SMTP ne répond pas." + rien;
    // Bytes that never end the greeting: a silent relay all the same.
    QTest::newRow("intarissable") << FakeSmtpServer::Intarissable << MotDePasse << QList<QByteArray>() << 1 << 0
                                  << intactes << "Le serveur SMTP ne répond pas." + rien;
    // A reply without end, bounded in size as in time: the campaign ends as for a silent relay.
    QTest::newRow("déferlant") << FakeSmtpServer::Deferlant << MotDePasse << QList<QByteArray>() << 1 << 0
                               << intactes << "Le serveur SMTP envoie une réponse sans fin." + rien;
    // The next rows: a relay that closes at once is tried three times for the first message; a
    // refused login made at the opening is not tried again (0 connections); a refused recipient
    // lets the other 4 go out, with 1 refused.
    QTest::newRow("muet au login") << FakeSmtpServer::MuetAuLogin << MotDePasse << QList<QByteArray>() << 1 << 0
                                   << intactes << "Le serveur SMTP ne répond pas." + rien;
    // Each connection of the first message is tried, no more.
    QTest::newRow("fermé aussitôt") << FakeSmtpServer::FermeAussitot << MotDePasse << QList<QByteArray>() << 3 << 0
                                    << intactes << "Le serveur SMTP a fermé la connexion." + rien;
    // Refused for good at the opening: not tried again.
    QTest::newRow("identifiant refusé") << FakeSmtpServer::Permissif << "autre" << QList<QByteArray>() << 0 << 0
                                        << intactes << "Authentification refusée par le serveur SMTP." + rien;
    // Refused for one recipient only: the campaign goes on, on the same connection.
    QTest::newRow("destinataire refusé") << FakeSmtpServer::Permissif << MotDePasse
                                         << QList<QByteArray>{"hugo@b.example"} << 0 << 4 << "0:0000 0:000 0:0"
                                         << "Envois terminés : 4 message(s) envoyé(s), 1 refusé(s), 0 non envoyé(s)";
}

// The behaviour is set before the window is made, so the opening connection already meets it.
void tst_MainWindow_Lormet::relaisEnPanne()
{
    QFETCH(FakeSmtpServer::Comportement, comportement);
    QFETCH(QString, motDePasse);
    QFETCH(QList<QByteArray>, refuses);
    QFETCH(int, connexions);
    QFETCH(int, messages);
    QFETCH(QString, marques);
    QFETCH(QString, fin);
    // Behaviour, credentials and refused recipients are all restored by cleanup.
    relais.definirComportement(comportement);
    relais.definirIdentifiants(Robot, motDePasse);
    relais.definirDestinatairesRefuses(refuses);
    // A 1000 ms reply wait keeps the silent rows short.
    creer(1000);
    ouvrir(false);
    // The opening ends, well or badly, before the send.
    QLabel* serveurStatut = w<QLabel>("labelStatusServeur");
    // The opening ends either ready or with a red server label; the campaign starts only after
    // that.
    QTRY_VERIFY_WITH_TIMEOUT(serveurStatut->text() == "Serveur prêt pour envois"
                                 || serveurStatut->styleSheet() == "color:red;", 20000);
    cliquer(QStringLiteral("0"));
    cliquer(QStringLiteral("2"));
    QTextEdit* journal = w<QTextEdit>("textEdit_messServeur");
    // The log is cleared so that the check on the sender text sees only the campaign's lines.
    journal->clear();
    // Connections opened at start-up are left out, so only the campaign's are counted.
    const int connexionsAvant = relais.connexions();
    const int messagesAvant = relais.messages().size();

    QTest::mouseClick(w<QPushButton>("pushButtonLormets"), Qt::LeftButton);
    QCOMPARE(relais.connexions() - connexionsAvant, connexions);
    QCOMPARE(relais.messages().size() - messagesAvant, messages);
    QCOMPARE(this->marques(), marques);
    QCOMPARE(message(), fin);
    // Red for every row: even the row with only a refused recipient ends red, as in refusDuRelais.
    QCOMPARE(w<QLabel>("labelMessage")->styleSheet(), QStringLiteral("color:red;"));
    // The last line of the output log equals the final status.
    QCOMPARE(lignesSortie().last(), fin);
    // A refused login is no refused sender.
    QVERIFY2(!journal->toPlainText().contains("Expediteur non valide"), qPrintable(journal->toPlainText()));
    QVERIFY(w<QTreeView>("treeViewCsv")->isEnabled());
    QVERIFY(w<QProgressBar>("barreProgression")->isHidden());
    QVERIFY(w<QPushButton>("pushButtonLormets")->isEnabled());
}

// The script accepts two messages and leaves the third MAIL FROM without an answer.
void tst_MainWindow_Lormet::renvoiDesNonServis()
{
    // Two messages go, then the relay falls silent.
    relais.ajouterConnexion(FakeSmtpServer::Transcript{
        {"", {"220 relais.example ESMTP\r\n"}},
        {"EHLO *", {"250-relais.example\r\n250 AUTH PLAIN\r\n"}},
        {"AUTH PLAIN *", {"235 2.7.0 ok\r\n"}},
        {"MAIL FROM:<contact@jolvo.example>", {"250 ok\r\n"}},
        {"RCPT TO:<lea@a.example>", {"250 ok\r\n"}},
        {"DATA", {"354 go\r\n"}},
        {".", {"250 queued\r\n"}},
        {"MAIL FROM:<contact@jolvo.example>", {"250 ok\r\n"}},
        {"RCPT TO:<hugo@b.example>", {"250 ok\r\n"}},
        {"DATA", {"354 go\r\n"}},
        {".", {"250 queued\r\n"}},
        {"MAIL FROM:<contact@jolvo.example>", {}},
    });
    // The third command waits 1 s for its answer instead of the default delay.
    creer(1000);
    ouvrir();
    cliquer(QStringLiteral("0"));
    cliquer(QStringLiteral("2"));
    QTest::mouseClick(w<QPushButton>("pushButtonLormets"), Qt::LeftButton);
    // The relay saw exactly the scripted commands, up to the unanswered one.
    QCOMPARE(relais.ecarts(), QStringList());
    // The two served contacts are unticked; the two others and the third list stay ticked.
    QCOMPARE(marques(), QStringLiteral("1:0022 0:000 2:2"));
    // 3 not sent: the two remaining contacts of the first list and the one of the third.
    QCOMPARE(message(), QStringLiteral("Le serveur SMTP ne répond pas. Envois arrêtés : "
                                       "2 message(s) envoyé(s), 0 refusé(s), 3 non envoyé(s)"));

    // The relay is back: the same button serves exactly those left.
    const int connexion = relais.connexions();
    // Once the scripted connection is used up, the click opens a new connection, whose index is
    // the count read before it.
    QTest::mouseClick(w<QPushButton>("pushButtonLormets"), Qt::LeftButton);
    // Exactly the three still-ticked contacts, in tree order.
    QCOMPARE(destinataires(connexion), (QStringList{"RCPT TO:<zoe@c.example>", "RCPT TO:<noel@d.example>", "RCPT TO:<anne@e.example>"}));
    QCOMPARE(marques(), QStringLiteral("0:0000 0:000 0:0"));
    QCOMPARE(message(), QStringLiteral("Envois terminés : 3 message(s) envoyé(s), 0 refusé(s), 0 non envoyé(s)"));
}

// Refused for now (4xx): the contact stays ticked for a new send. A 421 ends the campaign
// in the relay's own words.
void tst_MainWindow_Lormet::refusTemporaires()
{
    // The relay's own 421 text, which must reach the status whole.
    const QByteArray ferme = "421 4.7.0 Trop de messages, réessayez plus tard\r\n";
    // The script refuses the first contact at RCPT (450) and the second after DATA (451), accepts
    // the third, and closes on the fourth's MAIL FROM with a 421.
    relais.ajouterConnexion(FakeSmtpServer::Transcript{
        {"", {"220 relais.example ESMTP\r\n"}},
        {"EHLO *", {"250-relais.example\r\n250 AUTH PLAIN\r\n"}},
        {"AUTH PLAIN *", {"235 2.7.0 ok\r\n"}},
        {"MAIL FROM:<contact@jolvo.example>", {"250 ok\r\n"}},
        {"RCPT TO:<lea@a.example>", {"450 4.2.0 Greylisted, try again later\r\n"}},
        {"RSET", {"250 ok\r\n"}},
        {"MAIL FROM:<contact@jolvo.example>", {"250 ok\r\n"}},
        {"RCPT TO:<hugo@b.example>", {"250 ok\r\n"}},
        {"DATA", {"354 go\r\n"}},
        {".", {"451 4.3.0 Try again later\r\n"}},
        {"MAIL FROM:<contact@jolvo.example>", {"250 ok\r\n"}},
        {"RCPT TO:<zoe@c.example>", {"250 ok\r\n"}},
        {"DATA", {"354 go\r\n"}},
        {".", {"250 queued\r\n"}},
        {"MAIL FROM:<contact@jolvo.example>", {ferme}, true},
    });
    // The first and third lists are ticked: five contacts.
    ouvrir();
    cliquer(QStringLiteral("0"));
    cliquer(QStringLiteral("2"));
    QTest::mouseClick(w<QPushButton>("pushButtonLormets"), Qt::LeftButton);
    QCOMPARE(relais.ecarts(), QStringList());
    // Both 4xx contacts and the unserved fourth stay ticked; only the third is unticked; the third
    // list stays ticked.
    QCOMPARE(marques(), QStringLiteral("1:2202 0:000 2:2"));
    // Temporary refusals count as not sent, not as refused: 1 sent and 4 not sent.
    QCOMPARE(message(), QStringLiteral("Le serveur SMTP ferme la connexion : 421 4.7.0 Trop de messages, réessayez plus "
                                       "tard. Envois arrêtés : 1 message(s) envoyé(s), 0 refusé(s), 4 non envoyé(s)"));
    QCOMPARE(w<QLabel>("labelMessage")->styleSheet(), QStringLiteral("color:red;"));
    const QString journal = w<QTextEdit>("textEdit_messServeur")->toPlainText();
    QVERIFY2(journal.contains("Envoi à lea@a.example refusé pour l'instant par le serveur SMTP : 450 4.2.0 Greylisted"),
             qPrintable(journal));
    QVERIFY2(!journal.contains("Expediteur non valide"), qPrintable(journal));
    // The server's label speaks French, never a bare error number.
    QLabel* statut = w<QLabel>("labelStatusServeur");
    // Lets queued status updates arrive before the label is read.
    QTest::qWait(100);
    // A label made of digits only would be a bare error number.
    QVERIFY2(!QRegularExpression(QStringLiteral("^\\d+$")).match(statut->text()).hasMatch(), qPrintable(statut->text()));
    QVERIFY2(statut->text().contains(QStringLiteral("serveur SMTP")), qPrintable(statut->text()));

    // The relay is back: a new send serves exactly those left.
    const int connexion = relais.connexions();
    // The second send serves the four still ticked, the two 4xx contacts first, in tree order.
    QTest::mouseClick(w<QPushButton>("pushButtonLormets"), Qt::LeftButton);
    QCOMPARE(destinataires(connexion), (QStringList{"RCPT TO:<lea@a.example>", "RCPT TO:<hugo@b.example>", "RCPT TO:<noel@d.example>",
                                "RCPT TO:<anne@e.example>"}));
    QCOMPARE(marques(), QStringLiteral("0:0000 0:000 0:0"));
}

// A non-ASCII sender, one starting with a dot, and one with a display name.
void tst_MainWindow_Lormet::expediteurRefuse_data()
{
    QTest::addColumn<QString>("expediteur");
    QTest::newRow("accentué") << QStringLiteral("contàct@jolvo.example");
    QTest::newRow("point au début") << QStringLiteral(".contact@jolvo.example");
    QTest::newRow("avec un nom") << QStringLiteral("Jolvo <contact@jolvo.example>");
}

// A sender the relay cannot be given stops the campaign before anything is sent.
void tst_MainWindow_Lormet::expediteurRefuse()
{
    // The second list is ticked so that a send would have recipients.
    QFETCH(QString, expediteur);
    ouvrir();
    cliquer(QStringLiteral("1"));
    w<QLineEdit>("emailDeLExpDiteurLineEdit")->setText(expediteur);
    // The connection opened at start-up; counting its lines shows whether any command went out.
    const int connexion = relais.connexions() - 1;
    const int lignes = relais.lignes(connexion).size();
    QTest::mouseClick(w<QPushButton>("pushButtonLormets"), Qt::LeftButton);
    QCOMPARE(message(), "Adresse invalide : " + expediteur);
    QCOMPARE(w<QLabel>("labelMessage")->styleSheet(), QStringLiteral("color:red;"));
    // Not one command on the open connection, and no new connection.
    QCOMPARE(relais.lignes(connexion).size(), lignes);
    QCOMPARE(relais.connexions(), connexion + 1);
    // The list stays ticked for a later send.
    QCOMPARE(marques(), QStringLiteral("0:0000 2:222 0:0"));
    QVERIFY(w<QTreeView>("treeViewCsv")->isEnabled());
}

// Markup typed in the subject reaches every message as text; the Subject header keeps it as typed.
void tst_MainWindow_Lormet::sujetEnTexte()
{
    // Markup, an ampersand and a script tag, all of which must be escaped in the body.
    const QString sujet = QStringLiteral("Promo <Noel> & 2 places = 1 offerte</h1><script>alert(1)</script>");
    ouvrir();
    cliquer(QStringLiteral("2"));
    w<QLineEdit>("sujetLineEdit")->setText(sujet);
    const int avant = relais.messages().size();
    QTest::mouseClick(w<QPushButton>("pushButtonLormets"), Qt::LeftButton);
    QCOMPARE(relais.messages().size(), avant + 1);
    const QByteArray message = relais.messages().last();
    const Courriel c = lire(message);
    // The subject goes into the title heading escaped: the heading's own closing tag is the only
    // real one.
    QVERIFY2(c.html.contains(QStringLiteral("<h1 class=\"tac\">Promo &lt;Noel&gt; &amp; 2 places = 1 offerte"
                                            "&lt;/h1&gt;&lt;script&gt;alert(1)&lt;/script&gt;</h1>")),
             qPrintable(c.html));
    // No script element survives anywhere in the body.
    QVERIFY(!c.html.contains(QLatin1String("<script")));
    // Takes the raw Subject header, from after its name up to the next line that does not start
    // with a space, i.e. the next header.
    QByteArray entete = message.mid(message.indexOf("Subject: ") + 9);
    entete = entete.left(QRegularExpression(QStringLiteral("\r\n[^ ]")).match(QString::fromLatin1(entete)).capturedStart());
    // Folds between encoded words are removed before decoding, so the subject decodes with its
    // real spaces, unlike lire's version.
    QCOMPARE(decodeMots(entete.replace("?=\r\n =?", "?==?")), sujet);
}

// A contact line in Latin-1 never reaches the relay with replacement characters.
void tst_MainWindow_Lormet::listeNonUtf8()
{
    // One list only, whose first line is not valid UTF-8.
    serveur.route("/qt/liste-csv", FakeHttpServer::Reponse::texte("latin1.csv"));
    serveur.route("/csv/latin1.csv", liste("J\xe9r\xf4me;Lyon;j\xe9r\xf4me@x.example\nAnne;Paris;anne@x.example\n"));
    ouvrir();
    // One contact is left in the tree: the line that is not UTF-8 is dropped.
    QCOMPARE(marques(), QStringLiteral("0:0"));
    // The message gives the count of ignored lines and the local path of the list.
    const QString ignorees = "Lignes ignorées, texte non UTF-8 (1): " + env.chemin(QStringLiteral("csv/latin1.csv"));
    QCOMPARE(lignesSortie(), (QStringList{"Chargement des listes de contacts", ignorees}));
    QCOMPARE(message(), ignorees);
    QCOMPARE(w<QLabel>("labelMessage")->styleSheet(), QStringLiteral("color:red;"));
    cliquer(QStringLiteral("0"));
    const int connexion = relais.connexions() - 1;
    QTest::mouseClick(w<QPushButton>("pushButtonLormets"), Qt::LeftButton);
    // Only the valid contact receives a message.
    QCOMPARE(destinataires(connexion), QStringList{"RCPT TO:<anne@x.example>"});
}

// The names and addresses of the lists opened show whole; a very long one leaves the next
// column in view.
void tst_MainWindow_Lormet::colonnes()
{
    // A long address and a 200-character name, to check column widths.
    const QString longue = QStringLiteral("camille_fournier@courriel-des-parents.example");
    const QString immense = QString(200, QLatin1Char('n'));
    serveur.route("/qt/liste-csv", FakeHttpServer::Reponse::texte("anniversaires-ete.csv,immense.csv"));
    serveur.route("/csv/anniversaires-ete.csv",
                  liste(QStringLiteral("Noël Duchemin-Ébrard;Lyon;%1\nAnne;;a@a.example\n").arg(longue).toUtf8()));
    serveur.route("/csv/immense.csv", liste((immense + ";x@x.example\n").toUtf8()));
    // Shown and waited for by hand, without ouvrir's expandAll, so each list is expanded here in
    // turn.
    m_fenetre = new MainWindow_Lormet(nullptr);
    m_fenetre->show();
    QVERIFY(QTest::qWaitFor([this]() { return message() == Pret; }, 20000));
    QTreeView* arbre = w<QTreeView>("treeViewCsv");
    QAbstractItemModel* modele = arbre->model();
    // Shown whole: what the view itself asks for each cell fits in it.
    auto entier = [&](const QModelIndex& index) {
        // A cell counts as whole when the width the view asks for it fits in its rectangle.
        return arbre->sizeHintForIndex(index).width() <= arbre->visualRect(index).width();
    };
    QVERIFY(entier(modele->index(0, 0)));
    // Both contacts of the first list, all three columns each.
    arbre->expand(modele->index(0, 0));
    for (int j = 0; j < 2; ++j) {
        for (int c = 0; c < 3; ++c) {
            const QModelIndex index = modele->index(j, c, modele->index(0, 0));
            QVERIFY2(entier(index), qPrintable(index.data().toString()));
        }
    }
    arbre->expand(modele->index(1, 0));
    // After expanding the list with the huge name, column 1 still starts inside the viewport.
    QVERIFY(arbre->columnViewportPosition(1) < arbre->viewport()->width());
}

// A long refusal of the relay keeps the window's width; the status line holds it whole in
// its tool tip.
void tst_MainWindow_Lormet::refusLongGardeLaLargeur()
{
    // A long 554 greeting refusal that the server label has to show.
    const QByteArray refus = "554 5.7.1 Service unavailable; client host [127.0.0.1] blocked using "
                             "zen.spamhaus.example, see https://www.spamhaus.example/query/ip/127.0.0.1";
    // The script answers only the greeting, so the login fails at once.
    relais.ajouterConnexion({{"", {refus + "\r\n"}}});
    m_fenetre = new MainWindow_Lormet(nullptr);
    // Width read before show, to compare against after the long text arrives.
    const int largeur = m_fenetre->width();
    m_fenetre->show();
    QLabel* statut = w<QLabel>("labelStatusServeur");
    QVERIFY(QTest::qWaitFor([&]() { return statut->text().contains(QStringLiteral("spamhaus")); }, 20000));
    // Lets the layout settle after the text changes.
    QTest::qWait(50);
    QCOMPARE(m_fenetre->width(), largeur);
    // A tool-tip event, as a hover would send, before the tool tip is read.
    QHelpEvent survol(QEvent::ToolTip, QPoint(5, 5), statut->mapToGlobal(QPoint(5, 5)));
    QCoreApplication::sendEvent(statut, &survol);
    QCOMPARE(statut->toolTip(), statut->text());
}

// The preview dialog is handled by a callback registered before the click, since the click opens
// it modally.
void tst_MainWindow_Lormet::apercu()
{
    ouvrir();
    cliquer(QStringLiteral("1"));
    w<QRadioButton>("radioButtonPlumeAventure")->setChecked(true);
    const int avant = relais.messages().size();
    QString titre;
    QString page;
    QRect ecran;
    QRect fenetre;
    // -1 until the callback has run, so a preview that never opened fails the check.
    int defilement = -1;
    TestSupport::surDialogue("JDialogWebView", [&](QWidget* d) {
        titre = d->findChild<QLabel*>(QStringLiteral("labelTitre"))->text();
        QWebFrame* cadre = d->findChild<QWebView*>()->page()->mainFrame();
        // Waits for the page to show the sample contact's name before reading it.
        if (!QTest::qWaitFor([&]() { return cadre->toHtml().contains("Client Jolvo"); }, 10000))
            qWarning("preview not loaded");
        page = cadre->toHtml();
        ecran = d->screen()->availableGeometry();
        fenetre = d->frameGeometry();
        defilement = cadre->scrollBarMaximum(Qt::Horizontal);
        // Rejecting the dialog returns control to the click.
        static_cast<QDialog*>(d)->reject();
    });
    QTest::mouseClick(w<QPushButton>("pushButtonPrevisu"), Qt::LeftButton);
    QCOMPARE(titre, QStringLiteral("Prévisualisation du email"));
    // Opened wide enough for the message's width, as far as the screen allows.
    QVERIFY2(ecran.contains(fenetre), qPrintable(QStringLiteral("%1x%2").arg(fenetre.width()).arg(fenetre.height())));
    // Either nothing scrolls horizontally, or the dialog already spans the screen width minus a
    // 40-pixel margin.
    QVERIFY2(defilement == 0 || fenetre.width() >= ecran.width() - 40, qPrintable(QString::number(fenetre.width())));
    QVERIFY(page.contains("Client Jolvo"));
    QVERIFY(page.contains("mailto:client@jolvo.example"));
    QVERIFY(page.contains("Plume Aventures"));
    // Built for the sample recipient: nothing sent, nothing unticked.
    QCOMPARE(relais.messages().size(), avant);
    // The second list's marks are unchanged by the preview.
    QCOMPARE(marques(), QStringLiteral("0:0000 2:222 0:0"));
}

// Two local images, the second with surrounding spaces and accents in its name.
void tst_MainWindow_Lormet::imagesDisque()
{
    const QString a = env.chemin(QStringLiteral("source/verte.png"));
    // The leading and trailing spaces are part of the file name on disk.
    const QString b = env.chemin(QStringLiteral("source/ jaune été.png "));
    QVERIFY(env.ecrireFichier(QStringLiteral("source/verte.png"), png(Qt::green)));
    QVERIFY(env.ecrireFichier(QStringLiteral("source/ jaune été.png "), png(Qt::yellow)));
    ouvrir();
    // The local image folder does not exist yet.
    QVERIFY(!QFileInfo::exists(dossierLocal()));
    // The image menu's second action inserts a file from disk; the first inserts one from the
    // server (see imageServeur).
    QAction* disque = w<QToolButton>("toolButtonImage")->menu()->actions().value(1);
    QCOMPARE(disque->text(), QStringLiteral("Image disque"));

    // Answers are queued in order: each trigger takes the next one.
    JDialoguesStandard::repondreFichier(a);
    disque->trigger();
    JDialoguesStandard::repondreFichier(b);
    disque->trigger();
    const QList<JDialoguesStandard::Demande> demandes = JDialoguesStandard::demandes();
    QCOMPARE(demandes.size(), 2);
    QCOMPARE(demandes.first().genre, JDialoguesStandard::Demande::Fichier);
    QCOMPARE(demandes.first().parent, m_fenetre.data());
    QCOMPARE(demandes.first().titre, QStringLiteral("Sélectionnez une image"));
    // The file dialog opens on the current folder with these three filters, in this order.
    QCOMPARE(demandes.first().dossier, QStringLiteral("."));
    QCOMPARE(demandes.first().filtres, QStringLiteral("JPEG (*.jpg)\nGIF (*.gif)\nPNG (*.png)\n"));
    const QString copieA = dossierLocal() + "verte.png";
    // The copy drops the name's surrounding spaces.
    const QString copieB = dossierLocal() + "jaune été.png"; // under the trimmed name
    QVERIFY(QFileInfo::exists(copieA));
    QVERIFY(QFileInfo::exists(copieB));
    const QString html = editeur()->toHtml();
    // The editor points at the local copy, inserted 500 pixels wide.
    QVERIFY2(html.contains("<img src=\"" + copieA + "\" width=\"500\""), qPrintable(html));
    QVERIFY(html.contains("<img src=\"" + copieB + "\" width=\"500\""));
    // Inserting an image uploads nothing yet.
    QVERIFY(uploads().isEmpty());

    // The preview uploads both, in insertion order, between its two messages.
    w<QTextEdit>("textEdit_sortie")->clear();
    // The preview is rejected as soon as it opens; the uploads happen before it.
    TestSupport::surDialogue("JDialogWebView", [](QWidget* d) { static_cast<QDialog*>(d)->reject(); });
    QTest::mouseClick(w<QPushButton>("pushButtonPrevisu"), Qt::LeftButton);
    // Both local copies, in the order they were inserted.
    QCOMPARE(uploads(), (QStringList{copieA, copieB}));
    QCOMPARE(lignesSortie(), (QStringList{"Envois des images sur le serveur ...", "Image enregistrée",
                                          "Image enregistrée", "Fin d'envois des images sur le serveur."}));

    // The campaign uploads nothing more and refers to the server's folder.
    cliquer(QStringLiteral("2"));
    // The third list's only contact receives one message.
    const int avant = relais.messages().size();
    QTest::mouseClick(w<QPushButton>("pushButtonLormets"), Qt::LeftButton);
    // Still two uploads: the campaign does not send them again.
    QCOMPARE(uploads().size(), 2);
    QCOMPARE(relais.messages().size(), avant + 1);
    const QString envoye = lire(relais.messages().last()).html;
    // The body refers to the server's image folder instead of the local one.
    const QString dossierServeur = serveur.url(QStringLiteral("/img/email/")).toString();
    QVERIFY2(envoye.contains(" src=\"" + dossierServeur + "verte.png\""), qPrintable(envoye));
    // A valid URL: the space and the accent are percent-encoded.
    QVERIFY(envoye.contains(" src=\"" + dossierServeur + "jaune%20%C3%A9t%C3%A9.png\""));
    // No local path reaches the message.
    QVERIFY(!envoye.contains(dossierLocal()));
}

// An empty file answer means that the dialog was cancelled.
void tst_MainWindow_Lormet::imageDisqueRefusee_data()
{
    QTest::addColumn<QString>("fichier"); // empty: the dialog is cancelled
    QTest::addColumn<bool>("dejaCopiee");
    QTest::addColumn<QString>("erreur");
    const QString source = env.chemin(QStringLiteral("source/verte.png"));
    // A cancelled dialog reports an empty name.
    QTest::newRow("annulé") << QString() << false << "Fichier inexistant: ";
    // A local copy with the same name is never replaced.
    QTest::newRow("même nom déjà copié") << source << true << "Impossible de copier le fichier: " + source;
}

void tst_MainWindow_Lormet::imageDisqueRefusee()
{
    QFETCH(QString, fichier);
    QFETCH(bool, dejaCopiee);
    QFETCH(QString, erreur);
    QVERIFY(env.ecrireFichier(QStringLiteral("source/verte.png"), png(Qt::green)));
    // The red copy stands in the local folder before the window opens.
    if (dejaCopiee)
        QVERIFY(env.ecrireFichier(QStringLiteral("img/email/verte.png"), png(Qt::red)));
    ouvrir();
    const QString avant = editeur()->toHtml();
    JDialoguesStandard::repondreFichier(fichier);
    w<QToolButton>("toolButtonImage")->menu()->actions().value(1)->trigger();
    QCOMPARE(message(), erreur);
    QCOMPARE(w<QLabel>("labelMessage")->styleSheet(), QStringLiteral("color:red;"));
    // The editor is unchanged: nothing was inserted.
    QCOMPARE(editeur()->toHtml(), avant);
    // The pixel read back is still red, so the copy was not overwritten by the green source.
    if (dejaCopiee) {
        QImage copie(dossierLocal() + "verte.png");
        QCOMPARE(copie.pixelColor(0, 0), QColor(Qt::red)); // never overwritten
    }
    // Nothing was queued.
    TestSupport::surDialogue("JDialogWebView", [](QWidget* d) { static_cast<QDialog*>(d)->reject(); });
    // The preview would upload any queued image.
    QTest::mouseClick(w<QPushButton>("pushButtonPrevisu"), Qt::LeftButton);
    QVERIFY(uploads().isEmpty());
}

// An inserted image stays queued even after its text is gone.
void tst_MainWindow_Lormet::imageSupprimeeEnvoyeeQuandMeme()
{
    QVERIFY(env.ecrireFichier(QStringLiteral("source/verte.png"), png(Qt::green)));
    ouvrir();
    JDialoguesStandard::repondreFichier(env.chemin(QStringLiteral("source/verte.png")));
    w<QToolButton>("toolButtonImage")->menu()->actions().value(1)->trigger();
    // Replacing the whole text removes the image from the editor.
    editeur()->setPlainText(QStringLiteral("Plus d'image"));
    // Two previews in a row: the queued image is uploaded by the first only.
    for (int i = 0; i < 2; ++i) {
        TestSupport::surDialogue("JDialogWebView", [](QWidget* d) { static_cast<QDialog*>(d)->reject(); });
        QTest::mouseClick(w<QPushButton>("pushButtonPrevisu"), Qt::LeftButton);
    }
    // Exactly one upload, of the local copy.
    QCOMPARE(uploads(), QStringList{dossierLocal() + "verte.png"});
}

// An image the server does not take: one red line naming it, and the status ends on it.
void tst_MainWindow_Lormet::imageNonEnvoyee()
{
    // The upload route answers 404 with an empty body.
    serveur.route("/qt/post-image-email", FakeHttpServer::Reponse::texte("", 404), "POST");
    // The guard restores the route whenever the function returns, a failed check included.
    const auto retablir = qScopeGuard([this]() {
        serveur.route("/qt/post-image-email", FakeHttpServer::Reponse::texte("Image enregistrée"), "POST");
    });
    QVERIFY(env.ecrireFichier(QStringLiteral("source/verte.png"), png(Qt::green)));
    ouvrir();
    JDialoguesStandard::repondreFichier(env.chemin(QStringLiteral("source/verte.png")));
    w<QToolButton>("toolButtonImage")->menu()->actions().value(1)->trigger();
    w<QTextEdit>("textEdit_sortie")->clear();
    TestSupport::surDialogue("JDialogWebView", [](QWidget* d) { static_cast<QDialog*>(d)->reject(); });
    QTest::mouseClick(w<QPushButton>("pushButtonPrevisu"), Qt::LeftButton);

    // The log names the local copy that failed.
    const QString echec = "Contenu introuvable : " + dossierLocal() + "verte.png";
    QCOMPARE(lignesSortie(), (QStringList{"Envois des images sur le serveur ...", echec}));
    QCOMPARE(message(), echec);
    QCOMPARE(w<QLabel>("labelMessage")->styleSheet(), QStringLiteral("color:red;"));
}

// Rows for a relay that refuses the connection and one that refuses the login.
void tst_MainWindow_Lormet::relaisAuDemarrage_data()
{
    QTest::addColumn<bool>("ecoute"); // false: the connection is refused
    QTest::addColumn<QString>("motDePasse"); // the one the relay accepts
    QTest::addColumn<QString>("echec");
    QTest::addColumn<int>("lignes"); // of that failure in the log once a campaign has tried
    // Nobody listened: the campaign tries again. A login refused for good is not tried again.
    QTest::newRow("connexion refusée") << false << MotDePasse << "Connexion refusée par le serveur SMTP." << 2;
    // Login refused for good: the campaign does not log it a second time.
    QTest::newRow("identifiant refusé") << true << "autre" << "Authentification refusée par le serveur SMTP." << 1;
}

// The relay fails at the opening: one red line in the server's log, the campaign ends on it.
void tst_MainWindow_Lormet::relaisAuDemarrage()
{
    QFETCH(bool, ecoute);
    QFETCH(QString, motDePasse);
    QFETCH(QString, echec);
    QFETCH(int, lignes);
    // The port is kept so that the relay can listen on it again.
    const quint16 port = relais.port();
    // A closed relay refuses the window's connection.
    if (!ecoute)
        relais.fermer();
    // Reopens the same port on every return, so the configuration stays valid for later tests.
    const auto reecouter = qScopeGuard([&]() {
        if (!ecoute)
            QVERIFY(relais.ecouter(port));
    });
    relais.definirIdentifiants(Robot, motDePasse);
    ouvrir(false);
    QLabel* statut = w<QLabel>("labelStatusServeur");
    // Red marks the end of the opening; 20 s covers the client's own waits.
    QTRY_COMPARE_WITH_TIMEOUT(statut->styleSheet(), QStringLiteral("color:red;"), 20000);
    // Any second failure line would arrive within this pause.
    QTest::qWait(200); // a second line would come now
    QTextEdit* journal = w<QTextEdit>("textEdit_messServeur");
    const QTextBlock derniere = journal->document()->lastBlock();
    QCOMPARE(derniere.text(), echec);
    QCOMPARE(derniere.begin().fragment().charFormat().foreground().color(), QColor(Qt::red));
    // Only one line of that failure in the log after the opening.
    QCOMPARE(journal->toPlainText().count(echec), 1);
    QCOMPARE(statut->text(), echec);
    // A relay failure changes the server label only; the status label keeps its ready text.
    QCOMPARE(message(), Pret);

    // The third list's single contact is ticked and sent.
    cliquer(QStringLiteral("2"));
    QTest::mouseClick(w<QPushButton>("pushButtonLormets"), Qt::LeftButton);
    // 1 not sent: the only ticked contact.
    QCOMPARE(message(), echec + " Envois arrêtés : 0 message(s) envoyé(s), 0 refusé(s), 1 non envoyé(s)");
    // A refused connection is tried again and logged again (2); a refused login is not (1).
    QCOMPARE(journal->toPlainText().count(echec), lignes);
    QCOMPARE(w<QLabel>("labelMessage")->styleSheet(), QStringLiteral("color:red;"));
}

// The server's comma-separated list of image names, the names expected in the dialog, and the
// index of the one to tick.
void tst_MainWindow_Lormet::imageServeur_data()
{
    QTest::addColumn<QByteArray>("liste"); // the server's answer
    QTest::addColumn<QStringList>("vues");
    QTest::addColumn<int>("choix");
    // Two names: the second one is chosen.
    QTest::newRow("la seconde de deux") << QByteArray("bleue.png,rouge.png") << QStringList{"bleue.png", "rouge.png"}
                                        << 1;
    // The name stays whole inside the image's attribute.
    QTest::newRow("guillemet dans le nom") << QByteArray("a\"b.png") << QStringList{"a\"b.png"} << 0;
}

void tst_MainWindow_Lormet::imageServeur()
{
    QFETCH(QByteArray, liste);
    QFETCH(QStringList, vues);
    QFETCH(int, choix);
    // The route for the list of server images, read when the dialog opens.
    serveur.route("/qt/liste-image-email", FakeHttpServer::Reponse::texte(liste));
    ouvrir();
    // The first action of the image menu.
    QAction* action = w<QToolButton>("toolButtonImage")->menu()->actions().value(0);
    QCOMPARE(action->text(), QStringLiteral("Image serveur"));
    QStringList montrees;
    // A std::function, declared before its body is built, so the lambda can capture itself and
    // register again.
    std::function<void(QWidget*)> choisir = [&](QWidget* d) {
        // The dialog shows before its row loads: waiting here would hold up the loading
        // below, so come back once the row is complete and the dialog runs.
        bool charge = d->findChildren<QCheckBox*>().size() == vues.size();
        // Any top-level progress dialog, visible or not, counts as loading still under way.
        for (QWidget* t : QApplication::topLevelWidgets())
            charge = charge && !t->inherits("QProgressDialog");
        // Registers itself again for the next showing and returns at once, so the loading can go
        // on.
        if (!charge) {
            TestSupport::surDialogue("JDialogImageServeur", choisir);
            return;
        }
        const QList<QCheckBox*> cases = d->findChildren<QCheckBox*>();
        for (QCheckBox* c : cases)
            montrees << c->text();
        // Ticks the chosen image, then confirms with OK.
        cases.value(choix)->click();
        d->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
    };
    TestSupport::surDialogue("JDialogImageServeur", choisir);
    action->trigger();
    QCOMPARE(montrees, vues);
    // Every listed image is downloaded to the local folder, not just the chosen one.
    for (const QString& vue : vues)
        QVERIFY(QFileInfo::exists(dossierLocal() + vue));
    QStringList images;
    for (QTextBlock b = editeur()->document()->begin(); b.isValid(); b = b.next()) {
        for (auto f = b.begin(); !f.atEnd(); ++f) {
            if (f.fragment().charFormat().isImageFormat())
                images << f.fragment().charFormat().toImageFormat().name();
        }
    }
    // Exactly one image in the editor: the local copy of the chosen one.
    QCOMPARE(images, QStringList{dossierLocal() + vues.at(choix)});

    // A server image is not uploaded again.
    TestSupport::surDialogue("JDialogWebView", [](QWidget* d) { static_cast<QDialog*>(d)->reject(); });
    QTest::mouseClick(w<QPushButton>("pushButtonPrevisu"), Qt::LeftButton);
    // A server image is not uploaded at preview.
    QVERIFY(uploads().isEmpty());
}

// Each row names the route that answers slowly.
void tst_MainWindow_Lormet::fermeturePendantLesEchanges_data()
{
    QTest::addColumn<QString>("chemin"); // the server's slow answer
    // The first two rows stop the start-up load; the others stop work started from the editor.
    QTest::newRow("listes des contacts") << "/qt/liste-csv";
    QTest::newRow("une liste de contacts") << "/csv/clients.csv";
    QTest::newRow("images du serveur") << "/qt/liste-image-email";
    QTest::newRow("envoi d'une image") << "/qt/post-image-email";
    // The images' dialog is modal: the window system's close cannot reach the window, the
    // launcher's tray menu closes it directly.
    QTest::newRow("une image du serveur") << "/img/email/bleue.png";
}

// While the window waits for the server, its progress dialog blocks no window, so that a
// close of the window system reaches it: the window's inputs wait meanwhile. The close stops
// the transfer, which would take a minute, and the operation that waited for it.
void tst_MainWindow_Lormet::fermeturePendantLesEchanges()
{
    // The row's path selects the kind of operation: start-up, upload, or image download.
    QFETCH(QString, chemin);
    const bool demarrage = chemin.startsWith(QLatin1String("/qt/liste-csv")) || chemin.startsWith(QLatin1String("/csv/"));
    const bool upload = chemin == QLatin1String("/qt/post-image-email");
    const bool image = chemin.startsWith(QLatin1String("/img/"));
    // One byte every half second: a minute for the whole answer.
    FakeHttpServer::Reponse lente = FakeHttpServer::Reponse::texte(QByteArray(120, ' '));
    // A list route gets a valid list followed by 120 newlines, so it parses if it were ever read
    // to the end.
    if (chemin.startsWith(QLatin1String("/csv/")))
        lente = liste(Clients + QByteArray(120, '\n'));
    // One byte every 500 ms: 120 bytes take a minute.
    lente.tailleMorceau = 1;
    lente.delaiMs = 500;
    // The upload route is POST; the others are GET.
    serveur.route(chemin.toUtf8(), lente, upload ? "POST" : "GET");
    // Restores the three routes that a row may replace; the list route is restored by init.
    const auto retablir = qScopeGuard([this]() {
        serveur.route("/qt/post-image-email", FakeHttpServer::Reponse::texte("Image enregistrée"), "POST");
        serveur.route("/csv/clients.csv", liste(Clients));
        serveur.route("/img/email/bleue.png", FakeHttpServer::Reponse::texte(png(Qt::blue)));
    });
    // The image row needs a server list whose first image is the slow one.
    if (image)
        serveur.route("/qt/liste-image-email", FakeHttpServer::Reponse::texte("bleue.png,rouge.png"));

    // Start-up rows only make the window; showing it below starts the slow load.
    if (demarrage) {
        m_fenetre = new MainWindow_Lormet(nullptr);
    } else {
        ouvrir();
        // Other rows open the window and insert a local image, so the preview has an upload
        // queued.
        QVERIFY(env.ecrireFichier(QStringLiteral("source/verte.png"), png(Qt::green)));
        JDialoguesStandard::repondreFichier(env.chemin(QStringLiteral("source/verte.png")));
        w<QToolButton>("toolButtonImage")->menu()->actions().value(1)->trigger();
    }
    // The form's enabled widgets, sorted, so lists taken at different times compare equal when the
    // same widgets are enabled.
    const auto actives = [this]() {
        QStringList noms;
        for (QWidget* e : m_fenetre->centralWidget()->findChildren<QWidget*>()) {
            // The form's own widgets, not Qt's inner ones.
            if (!e->objectName().isEmpty() && !e->objectName().startsWith(QLatin1String("qt_")) && e->isEnabled())
                noms << e->objectName();
        }
        noms.sort();
        return noms;
    };
    // Taken before the slow operation, to compare against during and after it.
    const QStringList avant = actives();
    QVERIFY(avant.contains(QStringLiteral("textEdit_texteHtml")));

    // One emission is expected from the close.
    QSignalSpy fermetures(m_fenetre.data(), &MainWindowModule::prog_close);
    // "rien" until the slow request arrives; the request then overwrites it.
    QStringList pendant{QStringLiteral("rien")};
    // Runs when the slow request reaches the server: records the enabled widgets, then closes.
    connect(&serveur, &FakeHttpServer::requeteRecue, m_fenetre.data(), [&](const FakeHttpServer::Requete& r) {
        if (r.chemin != chemin)
            return;
        pendant = actives();
        // The modal image dialog keeps the window system's close from the window, so the image row
        // closes the window directly.
        if (image)
            m_fenetre->close();
        else
            m_fenetre->windowHandle()->close();
    });
    // Whatever would follow the transfer does not come; the watch ends with the row.
    bool dialogue = false;
    // The dialog watch ends when this object is destroyed at the end of the function.
    QObject rangee;
    // The image row has no dialog to watch for.
    if (!image) {
        TestSupport::surDialogue(upload ? "JDialogWebView" : "JDialogImageServeur", [&](QWidget* d) {
            dialogue = true;
            static_cast<QDialog*>(d)->reject();
        }, 3000, &rangee);
    }
    // Start-up waits up to 30 s for the model, i.e. for the stopped load to end.
    if (demarrage) {
        m_fenetre->show();
        QVERIFY(QTest::qWaitFor([this]() { return w<QTreeView>("treeViewCsv")->model() != nullptr; }, 30000));
    } else if (upload) {
        QTest::mouseClick(w<QPushButton>("pushButtonPrevisu"), Qt::LeftButton);
    } else {
        w<QToolButton>("toolButtonImage")->menu()->actions().value(0)->trigger();
    }
    // During the transfer no form widget is enabled, except in the image row, where the modal
    // dialog leaves them as they were.
    QCOMPARE(pendant, image ? avant : QStringList());
    // One close, and the form's widgets are enabled again as before.
    QCOMPARE(fermetures.count(), 1);
    QCOMPARE(actives(), avant);
    QVERIFY(!dialogue);
    // The image row: nothing inserted, and the next image never requested.
    if (image) {
        // Nothing inserted, and the next image not fetched.
        QVERIFY(!editeur()->toHtml().contains("bleue.png"));
        QCOMPARE(serveur.nombreRequetes("/img/email/rouge.png"), 0);
    }
    // The stop is logged once, last, and left in red in the status.
    const QString arret = QStringLiteral("Opération arrétée par l'utilisateur.");
    QCOMPARE(lignesSortie().last(), arret);
    QCOMPARE(lignesSortie().count(arret), 1);
    QCOMPARE(message(), arret);
    QCOMPARE(w<QLabel>("labelMessage")->styleSheet(), QStringLiteral("color:red;"));
    // Start-up rows: no list shows, and the list after the stopped one is never requested.
    if (demarrage) {
        // No list after the one stopped is fetched.
        QCOMPARE(w<QTreeView>("treeViewCsv")->model()->rowCount(), 0);
        QCOMPARE(serveur.nombreRequetes("/csv/ce.csv"), 0);
    }
    QVERIFY(w<QProgressBar>("barreProgression")->isHidden());
    // No progress dialog is left visible.
    for (QWidget* t : QApplication::topLevelWidgets())
        QVERIFY2(!t->isVisible() || !t->inherits("QProgressDialog"), qPrintable(t->windowTitle()));
}

void tst_MainWindow_Lormet::lanceur()
{
    // Access "26" grants module 26, which the main menu then lists.
    JAccesLogiciels acces;
    QVERIFY(acces.setAcces(QStringLiteral("26")));
    JolvoLog principal(acces.listeMenu());
    principal.show();
    // Opens module 26 by class name through the launcher and waits for the ready text.
    m_fenetre = qobject_cast<MainWindow_Lormet*>(TestLanceur::ouvrir(principal, 26, "MainWindow_Lormet", Pret));
    QVERIFY(m_fenetre);
    QCOMPARE(message(), Pret);
    QCOMPARE(m_fenetre->windowTitle(), QStringLiteral("Outils d'envois d'emails en masse"));
    // The main window hides while the module is open.
    QVERIFY(principal.isHidden());

    // A close request: the launcher tears the window down and comes back.
    QVERIFY(TestLanceur::fermer(m_fenetre));
    // Closing the module brings the main window back.
    QVERIFY(principal.isVisible());
}

void tst_MainWindow_Lormet::programmeSeul_data()
{
    QTest::addColumn<bool>("pendantLeTelechargement");
    QTest::newRow("prête") << false;
    // The list query would take a minute: the close of the window system stops it.
    QTest::newRow("pendant un téléchargement lent") << true;
}

// The window runs as a program of its own; executeSeule returns the exit code.
void tst_MainWindow_Lormet::programmeSeul()
{
    QFETCH(bool, pendantLeTelechargement);
    if (pendantLeTelechargement) {
        // A minute-long list answer, as in fermeturePendantLesEchanges.
        FakeHttpServer::Reponse lente = FakeHttpServer::Reponse::texte(QByteArray(120, ' '));
        lente.tailleMorceau = 1;
        lente.delaiMs = 500;
        serveur.route("/qt/liste-csv", lente);
    }
    // Made without a parent: executeSeule takes it over.
    MainWindow_Lormet* fenetre = new MainWindow_Lormet(nullptr);
    // Goes null once the window is deleted.
    QPointer<MainWindow_Lormet> garde(fenetre);
    // A window that cannot be closed fails on the guard.
    if (pendantLeTelechargement) {
        // Closes as the window system would, as soon as the slow request arrives.
        connect(&serveur, &FakeHttpServer::requeteRecue, fenetre, [fenetre]() { fenetre->windowHandle()->close(); });
    } else {
        // A zero-delay timer runs inside executeSeule's event loop, waits for the ready text, then
        // closes.
        QTimer::singleShot(0, fenetre, [fenetre]() {
            if (!QTest::qWaitFor([fenetre]() { return fenetre->findChild<QLabel*>("labelMessage")->text() == Pret; }, 20000))
                qWarning("not ready");
            fenetre->close();
        });
    }
    // If nothing closes the window within 30 s, the loop exits with 1 and the comparison fails
    // instead of hanging.
    QTimer garde30s;
    garde30s.setSingleShot(true);
    // Exits the application's running loop, which executeSeule's loop is.
    connect(&garde30s, &QTimer::timeout, [] { QCoreApplication::exit(1); });
    garde30s.start(30000);
    QCOMPARE(MainWindowModule::executeSeule(fenetre), 0);
    // The window is deleted once the program ends.
    QVERIFY(!garde);
}

// QTEST_MAIN creates the application and runs every slot; the moc output is included because the
// class is declared in this source file.
QTEST_MAIN(tst_MainWindow_Lormet)
#include "tst_MainWindow_Lormet.moc"
