/*
 * Tests H_ThreadTelechargeur against a local FakeHttpServer, with a fresh server for every test
 * function. The server is made in init and dropped in cleanup, which then waits until no
 * QProgressDialog stays visible. The tests cover asynchronous and synchronous downloads and the
 * order of their end signals, failures reported through the three onMessageErreur overloads,
 * invalid URLs, progress, cancellation, redirect rules, rejection of HTML pages, streaming into a
 * destination file, overlapping downloads, saving with enregistrer, and truncated bodies. Each
 * test sets routes and response shapes (chunk size, delay, cut-off, silence, credentials) before
 * it starts a download.
 */
#include "FakeHttpServer.h"
#include "H_ThreadTelechargeur.h"
#include "TestSupport.h"

#include <QApplication>
#include <QDir>
#include <QNetworkAccessManager>
#include <QPointer>
#include <QProgressDialog>
#include <QPushButton>
#include <QtTest>


class tst_H_ThreadTelechargeur : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void asynchrone();
    void synchroneEtMode();
    void echecs_data();
    void echecs();
    void urlInvalide_data();
    void urlInvalide();
    void progression();
    void annulation_data();
    void annulation();
    void redirections_data();
    void redirections();
    void pagesHtml_data();
    void pagesHtml();
    void destination_data();
    void destination();
    void deuxTelechargements();
    void enregistrer();
    void corpsTronque_data();
    void corpsTronque();

private:
    static QList<QProgressDialog*> dialoguesVisibles();
    // Recreated for every test function and data row, so routes and request counts never carry
    // over from one case to the next.
    QScopedPointer<FakeHttpServer> serveur;
};

void tst_H_ThreadTelechargeur::init()
{
    serveur.reset(new FakeHttpServer);
    QVERIFY(serveur->ecouter());
}

void tst_H_ThreadTelechargeur::cleanup()
{
    serveur.reset();
    // Runs after the server is gone, so a dialog left open by a failed or cancelled transfer gets
    // time to close. One still visible after the timeout fails the test.
    QTRY_VERIFY(dialoguesVisibles().isEmpty());
}

// Scans the top-level widgets for progress dialogs that are on screen; hidden ones are not
// counted.
QList<QProgressDialog*> tst_H_ThreadTelechargeur::dialoguesVisibles()
{
    QList<QProgressDialog*> l;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (auto* d = qobject_cast<QProgressDialog*>(w); d && d->isVisible())
            l << d;
    }
    return l;
}

// The end signals of a body kept in memory: the bytes, then the end with the file name. The
// body is handed out as a file only when it went into one (see destination): nothing is
// written for it.
void tst_H_ThreadTelechargeur::asynchrone()
{
    serveur->route("/bde/jolvoclients.xml", FakeHttpServer::Reponse::texte("<racine/>"));
    const QString url = serveur->url(QStringLiteral("/bde/jolvoclients.xml")).toString();
    // Snapshot of the working directory's files, to show later that a body kept in memory writes
    // nothing there.
    const QStringList avant = QDir::current().entryList(QDir::Files);

    H_ThreadTelechargeur t;
    QByteArray octets;
    QString urlRecue;
    QStringList ordre;
    connect(&t, qOverload<QByteArray, QString>(&H_ThreadTelechargeur::onFinTelechargement), this,
            [&](const QByteArray& b, const QString& u) { ordre << "octets"; octets = b; urlRecue = u; });
    connect(&t, qOverload<QFile*, QString, QString>(&H_ThreadTelechargeur::onFinTelechargement), this,
            [&](QFile*, const QString&, const QString&) { ordre << "fichier"; });
    // The string-based SIGNAL macro picks the QString overload among the three onFinTelechargement
    // signals.
    QSignalSpy fin(&t, SIGNAL(onFinTelechargement(QString)));
    connect(&t, qOverload<QString>(&H_ThreadTelechargeur::onFinTelechargement), this,
            [&](const QString&) { ordre << "fin"; });

    t.telecharger(url);
    // telecharger(QString) returns before the reply ends, so the success flag is still false here.
    QVERIFY(!t.telechargementReussi());
    QVERIFY(fin.wait(10000));

    QCOMPARE(ordre, QStringList() << "octets" << "fin");
    // The final end signal carries the last path segment, jolvoclients.xml, while the bytes signal
    // carries the full URL.
    QCOMPARE(fin.first().first().toString(), QStringLiteral("jolvoclients.xml"));
    QCOMPARE(urlRecue, url);
    QCOMPARE(octets, QByteArray("<racine/>"));
    QCOMPARE(QDir::current().entryList(QDir::Files), avant);
    QVERIFY(t.telechargementReussi());
    QCOMPARE(serveur->nombreRequetes(), 1);
}

// A synchronous call returns with the body; the mode sticks for telecharger(QUrl) until
// telecharger(QString) clears it.
void tst_H_ThreadTelechargeur::synchroneEtMode()
{
    serveur->route("/a", FakeHttpServer::Reponse::texte("A"));
    serveur->route("/b", FakeHttpServer::Reponse::texte("B"));
    H_ThreadTelechargeur t;
    QSignalSpy fin(&t, SIGNAL(onFinTelechargement(QString)));

    // resultat(QUrl) downloads synchronously, so its end signal has already fired once when it
    // returns the body.
    QCOMPARE(t.resultat(serveur->url(QStringLiteral("/a"))), QByteArray("A"));
    QVERIFY(t.telechargementReussi());
    QCOMPARE(fin.count(), 1);

    t.telecharger(serveur->url(QStringLiteral("/b"))); // still synchronous
    // The call returned only after its end signal, which shows the synchronous mode set by
    // resultat still holds for telecharger(QUrl).
    QCOMPARE(fin.count(), 2);
    QCOMPARE(t.resultat(serveur->url(QStringLiteral("/b"))), QByteArray("B"));

    t.telecharger(serveur->url(QStringLiteral("/a")).toString()); // asynchronous again
    // The count of 3 comes from the previous resultat call; the asynchronous call has not ended
    // yet.
    QCOMPARE(fin.count(), 3);
    t.telecharger(serveur->url(QStringLiteral("/a")));
    QCOMPARE(fin.count(), 3);
    // The QUrl call after the QString one is asynchronous too. Both pending downloads end only as
    // the event loop runs, taking the count from 3 to 5.
    QTRY_COMPARE(fin.count(), 5);
}

void tst_H_ThreadTelechargeur::echecs_data()
{
    QTest::addColumn<QString>("cas");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("texte");
    QTest::newRow("404") << "404" << int(QNetworkReply::ContentNotFoundError) << "Contenu introuvable";
    // 500 arrives as InternalServerError, which has no text of its own, hence the generic message.
    QTest::newRow("500") << "500" << int(QNetworkReply::InternalServerError) << "Erreur de connection inconnue";
    QTest::newRow("connexion refusee") << "refus" << int(QNetworkReply::ConnectionRefusedError) << "Connection refusée";
    QTest::newRow("connexion coupee") << "coupure" << int(QNetworkReply::RemoteHostClosedError) << "Hôte fermé";
    QTest::newRow("authentification sans reponse") << "auth" << int(QNetworkReply::AuthenticationRequiredError)
                                                  << "Erreur authentification contenu ";
    // Expected text for a stalled transfer; its 1 s matches the idle limit set below, and the stop
    // is reported as OperationCanceledError.
    const QString silence = QStringLiteral("Le serveur ne répond plus (aucune donnée depuis 1 s).");
    QTest::newRow("serveur muet") << "muet" << int(QNetworkReply::OperationCanceledError) << silence;
    // Headers arrive, then 10-byte chunks come every 5 s, which exceeds the 1 s idle limit partway
    // through the body.
    QTest::newRow("muet au milieu du corps") << "muet corps" << int(QNetworkReply::OperationCanceledError) << silence;
}

// A failure is reported once, and a synchronous call returns only once the reply's end
// has been handled; nothing is left on screen.
void tst_H_ThreadTelechargeur::echecs()
{
    QFETCH(QString, cas);
    QFETCH(int, code);
    QFETCH(QString, texte);

    QUrl url = serveur->url(QStringLiteral("/f"));
    if (cas == "404") {
        // An error page is judged as an error, not as a page in place of the file.
        serveur->route("/f", FakeHttpServer::Reponse::html("<html>page d'erreur</html>", 404));
    } else if (cas == "500") {
        serveur->route("/f", FakeHttpServer::Reponse::texte("panne", 500));
    } else if (cas == "refus") {
        // A port where nothing listens, so the connection is refused.
        url.setPort(FakeHttpServer::portFerme());
    } else if (cas == "coupure") {
        FakeHttpServer::Reponse r = FakeHttpServer::Reponse::texte(QByteArray(5000, 'x'));
        // The connection drops after 1000 of the 5000 body bytes.
        r.coupureApres = 1000;
        serveur->route("/f", r);
    } else if (cas == "muet") {
        FakeHttpServer::Reponse r;
        // The server takes the request and never answers.
        r.silence = true;
        serveur->route("/f", r);
    } else if (cas == "muet corps") {
        FakeHttpServer::Reponse r = FakeHttpServer::Reponse::texte(QByteArray(100, 'x'));
        r.tailleMorceau = 10;
        r.delaiMs = 5000;
        serveur->route("/f", r);
    } else {
        // The auth row: the route demands a user and password that the downloader never supplies.
        FakeHttpServer::Reponse r = FakeHttpServer::Reponse::texte("secret");
        r.utilisateur = QStringLiteral("qt_robot");
        r.motDePasse = QStringLiteral("mdp");
        serveur->route("/f", r);
    }

    H_ThreadTelechargeur t;
    QSignalSpy vide(&t, SIGNAL(onMessageErreur()));
    QSignalSpy codes(&t, SIGNAL(onMessageErreur(QNetworkReply::NetworkError)));
    QSignalSpy textes(&t, SIGNAL(onMessageErreur(QString)));
    QSignalSpy fin(&t, SIGNAL(onFinTelechargement(QString)));
    t.definirDelaiInactivite(1000); // a minute in use; the rule is the same

    t.telechargerSynchrone(url);
    // Each of the three error signals has fired once by the time the synchronous call returns.
    QCOMPARE(vide.count(), 1);
    QCOMPARE(codes.count(), 1);
    QCOMPARE(int(codes.first().first().value<QNetworkReply::NetworkError>()), code);
    QCOMPARE(textes.count(), 1);
    QCOMPARE(textes.first().first().toString(), texte);
    QVERIFY(!t.telechargementReussi());

    // The end signal may still be queued when the call returns, so wait for it. Then check it came
    // once and that the failure text was not sent a second time.
    if (fin.isEmpty())
        QVERIFY(fin.wait(10000));
    QCOMPARE(fin.count(), 1);
    QVERIFY(!t.telechargementReussi());
    QCOMPARE(textes.count(), 1);
}

void tst_H_ThreadTelechargeur::urlInvalide_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("affichee"); // shown in place of a URL that carries a secret
    QTest::addColumn<QString>("message");
    QTest::newRow("crochet ouvert") << "http://[::1" << QString() << "Url invalide : http://[::1";
    QTest::newRow("hôte avec un blanc") << "http://ad min/bde/a.xml" << QString()
                                        << "Url invalide : http://ad min/bde/a.xml";
    // 99999 is above the highest TCP port, 65535, so QUrl rejects it.
    QTest::newRow("port 99999") << "http://127.0.0.1:99999/bde/a.xml" << QString()
                                << "Url invalide : http://127.0.0.1:99999/bde/a.xml";
    // With affichee set, the message quotes that text instead of the given URL, so the last path
    // segment never appears.
    QTest::newRow("secret masqué") << "http://ad min/qt/utilisateur/jean/secret" << "http://ad min/qt/utilisateur/jean/***"
                                   << "Url invalide : http://ad min/qt/utilisateur/jean/***";
}

// The message names the URL as it was given: Qt has no text for an invalid one.
void tst_H_ThreadTelechargeur::urlInvalide()
{
    QFETCH(QString, url);
    QFETCH(QString, affichee);
    QFETCH(QString, message);
    H_ThreadTelechargeur t;
    QSignalSpy textes(&t, SIGNAL(onMessageErreur(QString)));
    QSignalSpy fin(&t, SIGNAL(onFinTelechargement(QString)));
    // Guards each row: the URL must really be invalid to QUrl, even in tolerant mode.
    QVERIFY(!QUrl(url, QUrl::TolerantMode).isValid());

    t.definirUrlAffichee(affichee);
    t.telechargerSynchrone(url);
    QCOMPARE(textes.count(), 1);
    QCOMPARE(textes.first().first().toString(), message);
    QVERIFY(!t.telechargementReussi());
    // After queued events run, an invalid URL must still have produced no end signal and left no
    // dialog on screen.
    QCoreApplication::processEvents();
    QCOMPARE(fin.count(), 0);
    QVERIFY(dialoguesVisibles().isEmpty());
}

// A slow body reports its progress, through the dialog that shows it.
void tst_H_ThreadTelechargeur::progression()
{
    // 5000 bytes in 1000-byte chunks every 200 ms take about a second, long enough for several
    // progress signals.
    FakeHttpServer::Reponse lent = FakeHttpServer::Reponse::texte(QByteArray(5000, 'x'));
    lent.tailleMorceau = 1000;
    lent.delaiMs = 200;
    serveur->route("/lent", lent);

    H_ThreadTelechargeur t;
    QSignalSpy progression(&t, SIGNAL(onProgressionDownload(qint64, qint64)));
    QString titre, texte, annuler;
    // The callback receives the dialog widget and records its title, label and cancel-button text
    // while the download runs.
    TestSupport::surDialogue("QProgressDialog", [&](QWidget* w) {
        auto* d = qobject_cast<QProgressDialog*>(w);
        QVERIFY(d);
        titre = d->windowTitle();
        texte = d->labelText();
        if (QPushButton* bouton = d->findChild<QPushButton*>())
            annuler = bouton->text();
    });

    const QUrl url = serveur->url(QStringLiteral("/lent"));
    QCOMPARE(t.resultat(url).size(), 5000);
    QCOMPARE(titre, QStringLiteral("Téléchargement en cours"));
    QCOMPARE(texte, QStringLiteral("Téléchargement de l'élément ' ") + url.toString() + QStringLiteral(" en cours ..."));
    QCOMPARE(annuler, QStringLiteral("Annuler"));
    QVERIFY(progression.count() >= 2);
    qint64 precedent = -1;
    // Received byte counts must never go down from one progress signal to the next.
    for (const QList<QVariant>& p : progression) {
        QVERIFY(p.at(0).toLongLong() >= precedent);
        precedent = p.at(0).toLongLong();
    }
    // The last progress signal reports the whole body, 5000 of 5000.
    QCOMPARE(progression.last().at(0).toLongLong(), qint64(5000));
    QCOMPARE(progression.last().at(1).toLongLong(), qint64(5000));
}

void tst_H_ThreadTelechargeur::annulation_data()
{
    QTest::addColumn<QString>("geste");
    QTest::newRow("bouton Annuler") << "annuler";
    QTest::newRow("fermeture du dialogue") << "fermer";
    // The owner's stop (a window that closes) says nothing: the owner knows.
    QTest::newRow("arreter()") << "arreter";
}

// A cancel stops the transfer at once: the reply ends, the dialog stays closed, and the
// synchronous call returns with a failure.
void tst_H_ThreadTelechargeur::annulation()
{
    QFETCH(QString, geste);
    // A minute and a half to send whole.
    FakeHttpServer::Reponse lent = FakeHttpServer::Reponse::texte(QByteArray(90000, 'x'));
    // 90000 bytes in 100-byte chunks every 100 ms are 900 chunks, about 90 s, so a finished
    // transfer cannot be mistaken for a cancelled one.
    lent.tailleMorceau = 100;
    lent.delaiMs = 100;
    serveur->route("/lent", lent);

    H_ThreadTelechargeur t;
    QSignalSpy textes(&t, SIGNAL(onMessageErreur(QString)));
    QSignalSpy arret(&t, SIGNAL(onUserStop()));
    QSignalSpy fin(&t, SIGNAL(onFinTelechargement(QByteArray, QString)));
    bool cacheApresGeste = false;
    // The gesture happens while the dialog is up, so mid-transfer. cacheApresGeste records whether
    // the dialog was already hidden right after it.
    TestSupport::surDialogue("QProgressDialog", [&](QWidget* w) {
        auto* d = qobject_cast<QProgressDialog*>(w);
        QVERIFY(d);
        if (geste == "annuler")
            d->findChild<QPushButton*>()->click();
        else if (geste == "fermer")
            d->close();
        else
            t.arreter();
        cacheApresGeste = !d->isVisible();
    });

    t.telechargerSynchrone(serveur->url(QStringLiteral("/lent")));
    QVERIFY(cacheApresGeste);
    QVERIFY(dialoguesVisibles().isEmpty());
    QCOMPARE(fin.count(), 1);
    // The bytes end signal still fires once, carrying only the part received before the stop.
    QVERIFY(fin.first().first().toByteArray().size() < 90000);
    QVERIFY(!t.telechargementReussi());
    QVERIFY(t.telechargementAnnule());
    // Only the user's gestures (the button or closing the dialog) emit onUserStop and the
    // Opération annulée message; arreter() emits neither.
    QCOMPARE(arret.count(), geste == "arreter" ? 0 : 1);
    QCOMPARE(TestSupport::textes(textes),
             geste == "arreter" ? QStringList() : QStringList({QStringLiteral("Opération annulée")}));
    // One request only: the cancelled transfer is not retried.
    QCOMPARE(serveur->nombreRequetes(), 1);

    // The next download is a fresh one.
    serveur->route("/a", FakeHttpServer::Reponse::texte("A"));
    QCOMPARE(t.resultat(serveur->url(QStringLiteral("/a"))), QByteArray("A"));
    // The cancelled flag from the previous transfer is cleared by the next download.
    QVERIFY(!t.telechargementAnnule());
}

void tst_H_ThreadTelechargeur::redirections_data()
{
    // In `location` and `raison`, %1 is this server's port and %2 the other one's.
    QTest::addColumn<int>("statut");
    QTest::addColumn<QString>("location");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("raison"); // empty: followed
    // refus marks a redirect leaving the origin (other port, other host name, or https); nonSuivie
    // marks a redirect status that is not followed.
    const int refus = int(QNetworkReply::InsecureRedirectError);
    const int nonSuivie = int(QNetworkReply::ProtocolUnknownError);
    // The cases that are followed: a relative path, an absolute URL to the same origin, and for
    // 303 the path-relative cible, which resolves against /f to /cible.
    QTest::newRow("302 relative") << 302 << "/cible" << 0 << "";
    QTest::newRow("301 absolue") << 301 << "http://127.0.0.1:%1/cible" << 0 << "";
    QTest::newRow("303") << 303 << "cible" << 0 << "";
    QTest::newRow("307") << 307 << "/cible" << 0 << "";
    QTest::newRow("308") << 308 << "/cible" << 0 << "";
    QTest::newRow("302 vers un autre port") << 302 << "http://127.0.0.1:%2/cible" << refus
                                            << "redirection (HTTP 302) vers un autre serveur refusée (http://127.0.0.1:%2).";
    QTest::newRow("302 vers un autre nom") << 302 << "http://localhost:%1/cible" << refus
                                           << "redirection (HTTP 302) vers un autre serveur refusée (http://localhost:%1).";
    QTest::newRow("302 vers https") << 302 << "https://127.0.0.1:%1/cible" << refus
                                    << "redirection (HTTP 302) vers un autre serveur refusée (https://127.0.0.1:%1).";
    // A 301 with an empty Location header has nowhere to go.
    QTest::newRow("301 sans destination") << 301 << "" << nonSuivie << "redirection (HTTP 301) non suivie.";
    // 300 Multiple Choices is not followed even though it names a target.
    QTest::newRow("300") << 300 << "/cible" << nonSuivie << "redirection (HTTP 300) non suivie.";
    // /f redirects to itself, looping until the redirect limit is reached.
    QTest::newRow("boucle") << 302 << "/f" << int(QNetworkReply::TooManyRedirectsError) << "trop de redirections.";
}

// Redirects lead to the same server only, and a redirect's own body is never the file.
void tst_H_ThreadTelechargeur::redirections()
{
    QFETCH(int, statut);
    QFETCH(QString, location);
    QFETCH(int, code);
    QFETCH(QString, raison);
    // A second live server on another port, holding a /cible route. It is used only to show that
    // it is never contacted.
    FakeHttpServer autre;
    QVERIFY(autre.ecouter());
    autre.route("/cible", FakeHttpServer::Reponse::texte("<base>ailleurs</base>"));
    // Fills in %1 and %2 with the live ports, for both the Location header and the expected
    // message.
    const auto ports = [&](QString texte) {
        return texte.replace("%1", QString::number(serveur->port())).replace("%2", QString::number(autre.port()));
    };
    serveur->route("/cible", FakeHttpServer::Reponse::texte("<base/>"));
    serveur->route("/f", FakeHttpServer::Reponse::redirection(statut, ports(location).toUtf8()));

    H_ThreadTelechargeur t;
    QSignalSpy codes(&t, SIGNAL(onMessageErreur(QNetworkReply::NetworkError)));
    QSignalSpy textes(&t, SIGNAL(onMessageErreur(QString)));
    QSignalSpy fin(&t, SIGNAL(onFinTelechargement(QString)));
    const QByteArray corps = t.resultat(serveur->url(QStringLiteral("/f")));

    QCOMPARE(fin.count(), 1);
    // Whether followed or refused, the download ends under the name of the URL asked for, f.
    QCOMPARE(fin.first().first().toString(), QStringLiteral("f"));
    // Holds for every row, including those redirecting to the other server's port.
    QCOMPARE(autre.nombreRequetes(), 0);
    if (raison.isEmpty()) {
        QVERIFY(t.telechargementReussi());
        QCOMPARE(corps, QByteArray("<base/>"));
        QCOMPARE(textes.count(), 0);
        QCOMPARE(serveur->nombreRequetes("/cible"), 1);
        return;
    }
    QVERIFY(!t.telechargementReussi());
    // A refused or unfollowed redirect yields an empty body, never the redirect response's own
    // body.
    QCOMPARE(corps, QByteArray());
    QCOMPARE(TestSupport::textes(textes),
             QStringList({QStringLiteral("Le serveur n'a pas envoyé le fichier f : ") + ports(raison)}));
    QCOMPARE(codes.count(), 1);
    QCOMPARE(int(codes.first().first().value<QNetworkReply::NetworkError>()), code);
    if (statut != 300)
        QCOMPARE(serveur->nombreRequetes("/cible"), 0);
    if (raison.startsWith("trop"))
        QCOMPARE(serveur->nombreRequetes("/f"), H_ThreadTelechargeur::RedirectionsMax + 1);
}

void tst_H_ThreadTelechargeur::pagesHtml_data()
{
    QTest::addColumn<QByteArray>("corps");
    QTest::addColumn<bool>("page");
    QTest::addColumn<bool>("lent");
    QTest::newRow("html") << QByteArray("<html><body>Maintenance</body></html>") << true << false;
    QTest::newRow("doctype en minuscules")
        << QByteArray("<!doctype html>\n<html lang=\"fr\"><head><meta charset=utf-8><title>Maintenance") << true << false;
    QTest::newRow("xhtml") << QByteArray(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!-- maintenance -->\n<!DOCTYPE html PUBLIC "
        "\"-//W3C//DTD XHTML 1.0 Strict//EN\" \"http://www.w3.org/TR/xhtml1/DTD/xhtml1-strict.dtd\">\n"
        "<HTML xmlns=\"http://www.w3.org/1999/xhtml\"><body/></HTML>") << true << false;
    QTest::newRow("prefixe d'espace de noms") << QByteArray("<h:html xmlns:h=\"http://www.w3.org/1999/xhtml\"/>")
                                              << true << false;
    // A byte-order mark and blanks before the root must not hide it, and the capitalised Html
    // still counts as html.
    QTest::newRow("marque d'ordre et blancs") << QByteArray("\xEF\xBB\xBF \r\n<Html>") << true << false;
    // An unclosed root tag is still judged by its name.
    QTest::newRow("balise non fermee") << QByteArray("<html") << true << false;
    // 20000 blanks after the html root, sent slowly, so an early rejection shows in the size
    // received.
    QTest::newRow("page lente") << QByteArray("<!DOCTYPE html>\n<html>") + QByteArray(20000, ' ') << true << true;
    QTest::newRow("base") << QByteArray("<?xml version=\"1.0\"?>\n<base><donnee><a>1</a></donnee></base>")
                          << false << false;
    // html in a comment and in text does not count; only the root element's name does.
    QTest::newRow("base lente") << QByteArray("<!-- html --><base><donnee><a>html</a></donnee></base>") << false << true;
    // A root name that merely starts with html is not html.
    QTest::newRow("racine htmlx") << QByteArray("<htmlx/>") << false << false;
    QTest::newRow("html sous la racine") << QByteArray("<base><html/></base>") << false << false;
    // The DOCTYPE's internal subset defines an entity whose text is <html>, yet the root is still
    // base.
    QTest::newRow("sous-ensemble de DOCTYPE")
        << QByteArray("<!DOCTYPE base [<!ENTITY e \"<html>\">]><base>&e;</base>") << false << false;
    // Text without any root element is kept, and so is an empty body.
    QTest::newRow("texte") << QByteArray("nom;html;courriel\n") << false << false;
    QTest::newRow("vide") << QByteArray() << false << false;
}

// A body whose root element is "html" is an error or maintenance page, whatever its type
// says (a script that writes a base often labels it text/html); anything else is kept.
void tst_H_ThreadTelechargeur::pagesHtml()
{
    QFETCH(QByteArray, corps);
    QFETCH(bool, page);
    QFETCH(bool, lent);
    // Every row is served with an HTML content type, so only the body decides.
    FakeHttpServer::Reponse r = FakeHttpServer::Reponse::html(corps);
    if (lent) {
        // 4-byte chunks every 5 ms make the lent rows take long enough for an early stop to show
        // in the received size.
        r.tailleMorceau = 4;
        r.delaiMs = 5;
    }
    serveur->route("/bde/base.xml", r);

    H_ThreadTelechargeur t;
    QSignalSpy codes(&t, SIGNAL(onMessageErreur(QNetworkReply::NetworkError)));
    QSignalSpy textes(&t, SIGNAL(onMessageErreur(QString)));
    const QByteArray recu = t.resultat(serveur->url(QStringLiteral("/bde/base.xml")));
    QCOMPARE(t.telechargementReussi(), !page);
    if (!page) {
        QCOMPARE(textes.count(), 0);
        QCOMPARE(recu, corps);
        return;
    }
    QCOMPARE(TestSupport::textes(textes),
             QStringList({"Le serveur n'a pas envoyé le fichier base.xml : il a répondu par une page HTML."}));
    // The HTML-page failure is reported with UnknownContentError.
    QCOMPARE(int(codes.first().first().value<QNetworkReply::NetworkError>()), int(QNetworkReply::UnknownContentError));
    // Given up as soon as its first element came.
    if (lent)
        QVERIFY(recu.size() < 100);
}

void tst_H_ThreadTelechargeur::destination_data()
{
    QTest::addColumn<QString>("cas");
    QTest::addColumn<bool>("remplacee");
    QTest::newRow("reussi") << "reussi" << true;
    QTest::newRow("404") << "404" << false;
    QTest::newRow("page html") << "html" << false;
    QTest::newRow("connexion coupee") << "coupure" << false;
    QTest::newRow("arrete en cours") << "arret" << false;
}

// A body streamed into a file replaces it only once whole; the downloader keeps none of
// it, nor the reply that brought it.
void tst_H_ThreadTelechargeur::destination()
{
    QFETCH(QString, cas);
    QFETCH(bool, remplacee);
    // The temporary folder gets an existing bde/base.xml holding ancienne, 8 bytes, so a replaced
    // file can be told from one left intact.
    QTemporaryDir dossier;
    const QString chemin = dossier.filePath(QStringLiteral("bde/base.xml"));
    QVERIFY(QDir().mkpath(dossier.filePath(QStringLiteral("bde"))));
    QFile ancienne(chemin);
    QVERIFY(ancienne.open(QIODevice::WriteOnly));
    ancienne.write("ancienne");
    ancienne.close();

    const QByteArray base = TestSupport::baseXml(2000);
    FakeHttpServer::Reponse r = FakeHttpServer::Reponse::texte(base);
    if (cas == "404")
        r = FakeHttpServer::Reponse::html("<html>introuvable</html>", 404);
    else if (cas == "html")
        r = FakeHttpServer::Reponse::html("<html>maintenance</html>");
    else if (cas == "coupure")
        r.coupureApres = base.size() / 2;
    else if (cas == "arret") {
        r.tailleMorceau = 1000;
        r.delaiMs = 20;
    }
    serveur->route("/bde/base.xml", r);

    H_ThreadTelechargeur t;
    QSignalSpy octets(&t, SIGNAL(onFinTelechargement(QByteArray, QString)));
    QStringList fichiers;
    connect(&t, qOverload<QFile*, QString, QString>(&H_ThreadTelechargeur::onFinTelechargement), this,
            [&](QFile* f, const QString&, const QString&) { fichiers << f->fileName(); });
    if (cas == "arret") {
        // Once some bytes have arrived, arreter runs on the next event-loop turn, stopping the
        // transfer mid-body.
        connect(&t, &H_ThreadTelechargeur::onProgressionDownload, this,
                [&](qint64 recu) { if (recu > 0) QTimer::singleShot(0, &t, &H_ThreadTelechargeur::arreter); });
    }
    t.definirDestination(chemin);
    t.telechargerSynchrone(serveur->url(QStringLiteral("/bde/base.xml")));

    QCOMPARE(t.telechargementReussi(), remplacee);
    QVERIFY(ancienne.open(QIODevice::ReadOnly));
    QCOMPARE(ancienne.readAll(), remplacee ? base : QByteArray("ancienne"));
    // Only base.xml remains in bde, hidden entries included, so no temporary or partial file is
    // left behind in any row.
    QCOMPARE(QDir(dossier.filePath(QStringLiteral("bde"))).entryList(QDir::Files | QDir::Hidden),
             QStringList({"base.xml"}));
    QCOMPARE(fichiers, remplacee ? QStringList({chemin}) : QStringList());
    QCOMPARE(octets.count(), 1);
    // The bytes end signal still fires once, but with an empty body, because the body went to the
    // file or was dropped.
    QCOMPARE(octets.first().first().toByteArray(), QByteArray());
    // Nothing of the body stays behind: no buffer to write, no reply holding it.
    QVERIFY(t.enregistrer(dossier.filePath(QStringLiteral("tampon"))));
    QCOMPARE(QFileInfo(dossier.filePath(QStringLiteral("tampon"))).size(), qint64(0));
    // No QNetworkReply child remains once events have run.
    QTRY_VERIFY(t.findChildren<QNetworkReply*>().isEmpty());

    // The file is for one download: the next one keeps its body in memory.
    serveur->route("/a", FakeHttpServer::Reponse::texte("A"));
    QCOMPARE(t.resultat(serveur->url(QStringLiteral("/a"))), QByteArray("A"));
    // The earlier file keeps its size afterwards, so the in-memory download did not touch it; 8 is
    // the length of ancienne.
    QCOMPARE(ancienne.size(), remplacee ? qint64(base.size()) : qint64(8));
}

// Starting a second download before the first ends leaves no dialog behind.
void tst_H_ThreadTelechargeur::deuxTelechargements()
{
    FakeHttpServer::Reponse lent = FakeHttpServer::Reponse::texte(QByteArray(3000, 'x'));
    lent.tailleMorceau = 1000;
    lent.delaiMs = 150;
    serveur->route("/un", lent);
    serveur->route("/deux", lent);

    H_ThreadTelechargeur t;
    QSignalSpy fin(&t, SIGNAL(onFinTelechargement(QString)));
    t.telecharger(serveur->url(QStringLiteral("/un")).toString());
    // The second call comes while the first download is still sending 3000 bytes in 1000-byte
    // chunks every 150 ms.
    t.telecharger(serveur->url(QStringLiteral("/deux")).toString());
    QTRY_COMPARE_WITH_TIMEOUT(fin.count(), 2, 10000);
    QTRY_VERIFY(dialoguesVisibles().isEmpty());
}

void tst_H_ThreadTelechargeur::enregistrer()
{
    serveur->route("/f", FakeHttpServer::Reponse::texte("contenu"));
    QTemporaryDir dossier;
    H_ThreadTelechargeur t;
    QCOMPARE(t.resultat(serveur->url(QStringLiteral("/f"))), QByteArray("contenu"));
    QSignalSpy textes(&t, SIGNAL(onMessageErreur(QString)));

    // Missing folders are created.
    const QString chemin = dossier.filePath(QStringLiteral("a/b/f.txt"));
    // Saves the body of the last resultat call; the folders a and b do not exist yet.
    QVERIFY(t.enregistrer(chemin));
    QFile f(chemin);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), QByteArray("contenu"));

    // A null file is accepted without any error message.
    t.enregistrer(static_cast<QFile*>(nullptr));
    QCOMPARE(textes.count(), 0);

    // A folder that cannot be made (a file stands in its way).
    QFile bouchon(dossier.filePath(QStringLiteral("bouchon")));
    QVERIFY(bouchon.open(QIODevice::WriteOnly));
    bouchon.close();
    const QString impossible = dossier.filePath(QStringLiteral("bouchon/f.txt"));
    // bouchon is a plain file, so the folder for bouchon/f.txt cannot be made. enregistrer returns
    // false and sends one message naming the path.
    QVERIFY(!t.enregistrer(impossible));
    QCOMPARE(textes.count(), 1);
    QCOMPARE(textes.first().first().toString(),
             QStringLiteral("Un problème est survenu, erreur d'écriture dans le fichier. : ") + impossible);
}

namespace {

// A finished reply as Qt hands it over, headers and body chosen by the test.
class ReponseFinie : public QNetworkReply
{
public:
    // Hands over a reply that is already finished and open for reading; the URL is fixed, the
    // headers come from the test and the body is m_corps.
    ReponseFinie(const QByteArray& corps, const QList<QPair<QByteArray, QByteArray>>& entetes)
        : m_corps(corps)
    {
        setUrl(QUrl(QStringLiteral("http://127.0.0.1/bde/base.xml")));
        for (const auto& e : entetes)
            setRawHeader(e.first, e.second);
        open(QIODevice::ReadOnly);
        setFinished(true);
    }
    // Nothing to abort, since no transfer runs.
    void abort() override {}
    // What remains unread of m_corps, plus anything QIODevice holds in its own buffer.
    qint64 bytesAvailable() const override { return m_corps.size() - m_lu + QIODevice::bytesAvailable(); }

protected:
    // Copies at most max bytes, starting at m_lu, and returns 0 once the body is used up. A
    // 1000-byte body read with max 600 gives 600, then 400, then 0.
    qint64 readData(char* data, qint64 max) override
    {
        const qint64 n = qMin(max, qint64(m_corps.size()) - m_lu);
        memcpy(data, m_corps.constData() + m_lu, size_t(n));
        m_lu += n;
        return n;
    }

private:
    QByteArray m_corps;
    qint64 m_lu = 0;
};

} // namespace

void tst_H_ThreadTelechargeur::corpsTronque_data()
{
    QTest::addColumn<QByteArray>("longueur");
    QTest::addColumn<QByteArray>("codage");
    QTest::addColumn<bool>("reussi");
    // Content-Length matches the 1000-byte body.
    QTest::newRow("complet") << QByteArray("1000") << QByteArray() << true;
    // No length announced, so there is nothing to compare and the body is kept.
    QTest::newRow("sans longueur") << QByteArray() << QByteArray() << true;
    // 5000 bytes announced but 1000 delivered, so the body was truncated.
    QTest::newRow("coupe") << QByteArray("5000") << QByteArray() << false;
    // identity means no compression, so the announced length still applies.
    QTest::newRow("coupe, identity") << QByteArray("5000") << QByteArray("identity") << false;
    // With gzip, Content-Length counts the compressed bytes, so 200 against 1000 decoded bytes is
    // not a truncation.
    QTest::newRow("compresse") << QByteArray("200") << QByteArray("gzip") << true;
}

// A reply that Qt ends without error but with fewer bytes than announced (the connection
// dropped mid-body) is a failure, reported as such.
void tst_H_ThreadTelechargeur::corpsTronque()
{
    QFETCH(QByteArray, longueur);
    QFETCH(QByteArray, codage);
    QFETCH(bool, reussi);
    QList<QPair<QByteArray, QByteArray>> entetes;
    if (!longueur.isEmpty())
        entetes.append(qMakePair(QByteArray("Content-Length"), longueur));
    if (!codage.isEmpty())
        entetes.append(qMakePair(QByteArray("Content-Encoding"), codage));
    ReponseFinie reponse(QByteArray(1000, 'x'), entetes);

    H_ThreadTelechargeur t;
    QSignalSpy textes(&t, SIGNAL(onMessageErreur(QString)));
    QSignalSpy fin(&t, SIGNAL(onFinTelechargement(QString)));
    // Called directly with the hand-made reply, so no network is involved and the end and error
    // signals fire during the call.
    t.finichedDownloadElement(&reponse);
    QCOMPARE(t.telechargementReussi(), reussi);
    QCOMPARE(fin.count(), 1);
    QCOMPARE(textes.count(), reussi ? 0 : 1);
    if (!reussi)
        QCOMPARE(textes.first().first().toString(), QStringLiteral("Hôte fermé"));
}

QTEST_MAIN(tst_H_ThreadTelechargeur)
#include "tst_H_ThreadTelechargeur.moc"
