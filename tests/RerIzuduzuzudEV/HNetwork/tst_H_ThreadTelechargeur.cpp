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
    void urlInvalide();
    void progressionEtAnnulation();
    void deuxTelechargements();
    void enregistrer();
    void corpsTronque_data();
    void corpsTronque();

private:
    static QList<QProgressDialog*> dialoguesVisibles();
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
    QTRY_VERIFY(dialoguesVisibles().isEmpty());
}

QList<QProgressDialog*> tst_H_ThreadTelechargeur::dialoguesVisibles()
{
    QList<QProgressDialog*> l;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (auto* d = qobject_cast<QProgressDialog*>(w); d && d->isVisible())
            l << d;
    }
    return l;
}

// The three end signals, the scratch file (unique, outside the working folder, there
// during the signal and gone after), and the file name.
void tst_H_ThreadTelechargeur::asynchrone()
{
    serveur->route("/bde/jolvoclients.xml", FakeHttpServer::Reponse::texte("<racine/>"));
    const QString url = serveur->url(QStringLiteral("/bde/jolvoclients.xml")).toString();
    const QStringList avant = QDir::current().entryList(QDir::Files);

    H_ThreadTelechargeur t;
    QByteArray octets;
    QString cheminTemporaire, contenuTemporaire, nomRecu, urlRecue;
    QStringList ordre;
    connect(&t, qOverload<QByteArray, QString>(&H_ThreadTelechargeur::onFinTelechargement), this,
            [&](const QByteArray& b, const QString& u) { ordre << "octets"; octets = b; urlRecue = u; });
    connect(&t, qOverload<QFile*, QString, QString>(&H_ThreadTelechargeur::onFinTelechargement), this,
            [&](QFile* f, const QString& nom, const QString&) {
                ordre << "fichier";
                cheminTemporaire = f->fileName();
                nomRecu = nom;
                QVERIFY(!f->isOpen());
                QVERIFY(f->open(QIODevice::ReadOnly));
                contenuTemporaire = QString::fromUtf8(f->readAll());
                f->close();
            });
    QSignalSpy fin(&t, SIGNAL(onFinTelechargement(QString)));
    connect(&t, qOverload<QString>(&H_ThreadTelechargeur::onFinTelechargement), this,
            [&](const QString&) { ordre << "fin"; });

    t.telecharger(url);
    QVERIFY(!t.telechargementReussi());
    QVERIFY(fin.wait(10000));

    QCOMPARE(ordre, QStringList() << "octets" << "fichier" << "fin");
    QCOMPARE(fin.first().first().toString(), QStringLiteral("jolvoclients.xml"));
    QCOMPARE(nomRecu, QStringLiteral("jolvoclients.xml"));
    QCOMPARE(urlRecue, url);
    QCOMPARE(octets, QByteArray("<racine/>"));
    QCOMPARE(contenuTemporaire, QStringLiteral("<racine/>"));
    QVERIFY(QFileInfo(cheminTemporaire).absolutePath() == QFileInfo(QDir::tempPath()).absoluteFilePath());
    QVERIFY(!QFile::exists(cheminTemporaire));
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

    QCOMPARE(t.resultat(serveur->url(QStringLiteral("/a"))), QByteArray("A"));
    QVERIFY(t.telechargementReussi());
    QCOMPARE(fin.count(), 1);

    t.telecharger(serveur->url(QStringLiteral("/b"))); // still synchronous
    QCOMPARE(fin.count(), 2);
    QCOMPARE(t.resultat(serveur->url(QStringLiteral("/b"))), QByteArray("B"));

    t.telecharger(serveur->url(QStringLiteral("/a")).toString()); // asynchronous again
    QCOMPARE(fin.count(), 3);
    t.telecharger(serveur->url(QStringLiteral("/a")));
    QCOMPARE(fin.count(), 3);
    QTRY_COMPARE(fin.count(), 5);
}

void tst_H_ThreadTelechargeur::echecs_data()
{
    QTest::addColumn<QString>("cas");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("texte");
    QTest::newRow("404") << "404" << int(QNetworkReply::ContentNotFoundError) << "Contenu introuvable";
    QTest::newRow("500") << "500" << int(QNetworkReply::InternalServerError) << "Erreur de connection inconnue";
    QTest::newRow("connexion refusee") << "refus" << int(QNetworkReply::ConnectionRefusedError) << "Connection refusée";
    QTest::newRow("connexion coupee") << "coupure" << int(QNetworkReply::RemoteHostClosedError) << "Hôte fermé";
    QTest::newRow("authentification sans reponse") << "auth" << int(QNetworkReply::AuthenticationRequiredError)
                                                  << "Erreur authentification contenu ";
    QTest::newRow("serveur muet") << "muet" << int(QNetworkReply::OperationCanceledError) << "Opération annulée";
}

// A synchronous call returns on the first error report; the reply's end is still
// handled afterwards, and nothing is left on screen.
void tst_H_ThreadTelechargeur::echecs()
{
    QFETCH(QString, cas);
    QFETCH(int, code);
    QFETCH(QString, texte);

    QUrl url = serveur->url(QStringLiteral("/f"));
    if (cas == "404") {
        serveur->route("/f", FakeHttpServer::Reponse::texte("page d'erreur", 404));
    } else if (cas == "500") {
        serveur->route("/f", FakeHttpServer::Reponse::texte("panne", 500));
    } else if (cas == "refus") {
        url.setPort(FakeHttpServer::portFerme());
    } else if (cas == "coupure") {
        FakeHttpServer::Reponse r = FakeHttpServer::Reponse::texte(QByteArray(5000, 'x'));
        r.coupureApres = 1000;
        serveur->route("/f", r);
    } else if (cas == "muet") {
        FakeHttpServer::Reponse r;
        r.silence = true;
        serveur->route("/f", r);
    } else {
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
    if (cas == "muet") // the real limit is a minute; the rule is the same
        t.findChild<QNetworkAccessManager*>()->setTransferTimeout(300);

    t.telechargerSynchrone(url);
    QCOMPARE(vide.count(), 1);
    QCOMPARE(codes.count(), 1);
    QCOMPARE(int(codes.first().first().value<QNetworkReply::NetworkError>()), code);
    QCOMPARE(textes.count(), 1);
    QCOMPARE(textes.first().first().toString(), texte);
    QVERIFY(!t.telechargementReussi());

    if (fin.isEmpty())
        QVERIFY(fin.wait(10000));
    QCOMPARE(fin.count(), 1);
    QVERIFY(!t.telechargementReussi());
    QCOMPARE(textes.count(), 1);
}

void tst_H_ThreadTelechargeur::urlInvalide()
{
    H_ThreadTelechargeur t;
    QSignalSpy textes(&t, SIGNAL(onMessageErreur(QString)));
    QSignalSpy fin(&t, SIGNAL(onFinTelechargement(QString)));
    const QUrl url(QStringLiteral("http://[::1"));
    QVERIFY(!url.isValid());

    t.telechargerSynchrone(url);
    QCOMPARE(textes.count(), 1);
    QCOMPARE(textes.first().first().toString(), QStringLiteral("Url invalide : ") + url.toString());
    QVERIFY(!t.telechargementReussi());
    QCoreApplication::processEvents();
    QCOMPARE(fin.count(), 0);
    QVERIFY(dialoguesVisibles().isEmpty());
}

// A slow body reports its progress; cancelling the dialog hides it and emits onUserStop,
// but the transfer runs to its end.
void tst_H_ThreadTelechargeur::progressionEtAnnulation()
{
    FakeHttpServer::Reponse lent = FakeHttpServer::Reponse::texte(QByteArray(5000, 'x'));
    lent.tailleMorceau = 1000;
    lent.delaiMs = 200;
    serveur->route("/lent", lent);

    H_ThreadTelechargeur t;
    QSignalSpy progression(&t, SIGNAL(onProgressionDownload(qint64, qint64)));
    QSignalSpy arret(&t, SIGNAL(onUserStop()));
    QSignalSpy fin(&t, SIGNAL(onFinTelechargement(QByteArray, QString)));
    QString titre, texte;
    bool cacheApresAnnulation = false;
    TestSupport::surDialogueModal([&](QWidget* w) {
        auto* d = qobject_cast<QProgressDialog*>(w);
        QVERIFY(d);
        titre = d->windowTitle();
        texte = d->labelText();
        QPushButton* annuler = d->findChild<QPushButton*>();
        QVERIFY(annuler);
        QCOMPARE(annuler->text(), QStringLiteral("Annuler"));
        annuler->click();
        cacheApresAnnulation = !d->isVisible();
    });

    const QUrl url = serveur->url(QStringLiteral("/lent"));
    t.telechargerSynchrone(url);

    QCOMPARE(titre, QStringLiteral("Téléchargement en cours"));
    QCOMPARE(texte, QStringLiteral("Téléchargement de l'élément ' ") + url.toString() + QStringLiteral(" en cours ..."));
    QCOMPARE(arret.count(), 1);
    QVERIFY(cacheApresAnnulation);
    QCOMPARE(fin.count(), 1);
    QCOMPARE(fin.first().first().toByteArray().size(), 5000);
    QVERIFY(progression.count() >= 2);
    qint64 precedent = -1;
    for (const QList<QVariant>& p : progression) {
        QVERIFY(p.at(0).toLongLong() >= precedent);
        precedent = p.at(0).toLongLong();
    }
    QCOMPARE(progression.last().at(0).toLongLong(), qint64(5000));
    QCOMPARE(progression.last().at(1).toLongLong(), qint64(5000));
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
    QVERIFY(t.enregistrer(chemin));
    QFile f(chemin);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), QByteArray("contenu"));

    t.enregistrer(static_cast<QFile*>(nullptr));
    QCOMPARE(textes.count(), 0);

    // A folder that cannot be made (a file stands in its way).
    QFile bouchon(dossier.filePath(QStringLiteral("bouchon")));
    QVERIFY(bouchon.open(QIODevice::WriteOnly));
    bouchon.close();
    const QString impossible = dossier.filePath(QStringLiteral("bouchon/f.txt"));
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
    ReponseFinie(const QByteArray& corps, const QList<QPair<QByteArray, QByteArray>>& entetes)
        : m_corps(corps)
    {
        setUrl(QUrl(QStringLiteral("http://127.0.0.1/bde/base.xml")));
        for (const auto& e : entetes)
            setRawHeader(e.first, e.second);
        open(QIODevice::ReadOnly);
        setFinished(true);
    }
    void abort() override {}
    qint64 bytesAvailable() const override { return m_corps.size() - m_lu + QIODevice::bytesAvailable(); }

protected:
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
    QTest::newRow("complet") << QByteArray("1000") << QByteArray() << true;
    QTest::newRow("sans longueur") << QByteArray() << QByteArray() << true;
    QTest::newRow("coupe") << QByteArray("5000") << QByteArray() << false;
    QTest::newRow("coupe, identity") << QByteArray("5000") << QByteArray("identity") << false;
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
    t.finichedDownloadElement(&reponse);
    QCOMPARE(t.telechargementReussi(), reussi);
    QCOMPARE(fin.count(), 1);
    QCOMPARE(textes.count(), reussi ? 0 : 1);
    if (!reussi)
        QCOMPARE(textes.first().first().toString(), QStringLiteral("Hôte fermé"));
}

QTEST_MAIN(tst_H_ThreadTelechargeur)
#include "tst_H_ThreadTelechargeur.moc"
