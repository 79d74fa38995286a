/*
 * Exercises JDialogImageServeur, which downloads named images from a server folder into a local
 * cache and shows each as a checkable thumbnail, and JDialogWebView, which renders HTML. One
 * FakeHttpServer is started once in initTestCase with every image route. init then empties the
 * local cache and the request log before each test, so each test sees only its own downloads. The
 * helpers read the dialog through object names and child widgets: the thumbnails in the scroll
 * area's layout, the buttons of buttonBox, and the check box inside each thumbnail. Tests check
 * which requests were made, the cache age rule, the single-choice behaviour, and the preview's
 * loading and closing.
 */
#include "FakeHttpServer.h"
#include "JDialogImageServeur.h"
#include "JDialogWebView.h"
#include "JImageSelection.h"
#include "TestSupport.h"

#include <QBuffer>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QImage>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QWebFrame>
#include <QWebView>
#include <QtTest>

// The server-image dialog against the fake server, its single choice, and the preview dialog.
class tst_JDialogImageServeur : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void chargeImages_data();
    void chargeImages();
    void copieEnCacheReutilisee();
    void choixUnique();
    void previsualisation();
    void previsualisationFermeeEnChargement();

private:
    // The thumbnails of the row, left to right.
    static QList<JImageSelection*> vignettes(const JDialogImageServeur& dialogue);
    // Names every button of buttonBox Ok or Cancel, with any non-Ok button counted as Cancel, and
    // sorts the names so the layout order does not matter.
    static QStringList boutons(const JDialogImageServeur& dialogue);
    // Each thumbnail holds one check box, whose text is the file name.
    static QCheckBox* caseDe(JImageSelection* vignette) { return vignette->findChild<QCheckBox*>(); }
    // The cache folder inside the test environment; each thumbnail's path is this folder plus the
    // file name.
    QString dossierLocal() const { return env.chemin(QStringLiteral("img/email/")); }
    QString dossierServeur() const { return serveur.url(QStringLiteral("/img/email/")).toString(); }

    TestSupport::Environnement env;
    FakeHttpServer serveur;
};

namespace {

// Encodes a solid-colour image of the given size as PNG bytes in memory, so routes can serve a
// real image without any file.
QByteArray png(int largeur, int hauteur)
{
    QImage image(largeur, hauteur, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    QByteArray octets;
    QBuffer tampon(&octets);
    tampon.open(QIODevice::WriteOnly);
    image.save(&tampon, "PNG");
    return octets;
}

} // namespace

void tst_JDialogImageServeur::initTestCase()
{
    // Started once for the whole run, so these routes stay valid for every test.
    QVERIFY(serveur.ecouter());
    env.definirHote(serveur.hote());
    for (const char* nom : {"a.png", "b.png", "c.jpg"})
        serveur.route(QByteArray("/img/email/") + nom, FakeHttpServer::Reponse::texte(png(400, 100)));
    // Served successfully, but with content that is not an image, to give a thumbnail whose
    // picture cannot be read.
    serveur.route("/img/email/casse.png", FakeHttpServer::Reponse::texte("pas une image"));
}

void tst_JDialogImageServeur::init()
{
    // Emptying the cache makes every image download again, unless a test first writes its own
    // copy.
    QDir(dossierLocal()).removeRecursively();
    serveur.effacerRequetes();
}

QList<JImageSelection*> tst_JDialogImageServeur::vignettes(const JDialogImageServeur& dialogue)
{
    QList<JImageSelection*> liste;
    // The thumbnails sit in the scroll area's layout; any item that is not a JImageSelection
    // widget is skipped.
    QLayout* rangee = dialogue.findChild<QWidget*>(QStringLiteral("scrollAreaWidgetContents"))->layout();
    for (int i = 0; i < rangee->count(); ++i) {
        if (auto* v = qobject_cast<JImageSelection*>(rangee->itemAt(i)->widget()))
            liste << v;
    }
    return liste;
}

QStringList tst_JDialogImageServeur::boutons(const JDialogImageServeur& dialogue)
{
    QStringList noms;
    const QDialogButtonBox* boite = dialogue.findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
    for (QAbstractButton* b : boite->buttons())
        noms << (boite->standardButton(b) == QDialogButtonBox::Ok ? QStringLiteral("Ok") : QStringLiteral("Cancel"));
    noms.sort();
    return noms;
}

void tst_JDialogImageServeur::chargeImages_data()
{
    QTest::addColumn<QStringList>("noms");
    QTest::addColumn<QStringList>("vignettes"); // file names shown, in order
    QTest::addColumn<QStringList>("demandes");  // server paths fetched, in order

    QTest::newRow("aucune") << QStringList() << QStringList() << QStringList();
    QTest::newRow("deux, dans l'ordre") << QStringList{"b.png", "a.png"} << QStringList{"b.png", "a.png"}
                                        << QStringList{"/img/email/b.png", "/img/email/a.png"};
    // A missing image is still requested, in its place in the order, but gets no thumbnail.
    QTest::newRow("introuvable laissée de côté")
        << QStringList{"a.png", "absente.png", "c.jpg"} << QStringList{"a.png", "c.jpg"}
        << QStringList{"/img/email/a.png", "/img/email/absente.png", "/img/email/c.jpg"};
    // Names from the server never choose a path outside the local folder.
    QTest::newRow("noms qui ne sont pas des fichiers")
        << QStringList{"", "..", "../a.png", "x/a.png", "a.png"} << QStringList{"a.png"}
        << QStringList{"/img/email/a.png"};
    // The thumbnail for casse.png is kept even though its picture cannot be read.
    QTest::newRow("fichier illisible: vignette vide") << QStringList{"casse.png"} << QStringList{"casse.png"}
                                                      << QStringList{"/img/email/casse.png"};
}

void tst_JDialogImageServeur::chargeImages()
{
    QFETCH(QStringList, noms);
    QFETCH(QStringList, vignettes);
    QFETCH(QStringList, demandes);

    JDialogImageServeur dialogue(noms, dossierServeur(), dossierLocal());
    dialogue.chargeImages();

    QStringList montrees;
    for (JImageSelection* v : this->vignettes(dialogue)) {
        montrees << caseDe(v)->text();
        QCOMPARE(v->chemin(), dossierLocal() + caseDe(v)->text());
        QVERIFY(v->maximumWidth() <= 180 && v->maximumHeight() <= 200);
        const QLabel* image = v->findChild<QLabel*>();
        QCOMPARE(image->toolTip(), v->chemin());
        // 400 x 100 scaled to fit 200 x 200; a file that is no image gives an empty picture.
        const QSize attendue = caseDe(v)->text() == "casse.png" ? QSize(0, 0) : QSize(200, 50);
        QCOMPARE(image->pixmap(Qt::ReturnByValue).size(), attendue);
    }
    QCOMPARE(montrees, vignettes);

    QStringList faites;
    for (const FakeHttpServer::Requete& r : serveur.requetes())
        faites << r.chemin;
    QCOMPARE(faites, demandes);
    // Downloads land under img/email/ only, so no PNG may appear in the environment's root folder.
    QCOMPARE(QDir(env.dossier()).entryList(QStringList{"*.png"}, QDir::Files), QStringList());
    // No image is chosen yet, so only Cancel is offered.
    QCOMPARE(boutons(dialogue), QStringList{"Cancel"});
    QVERIFY(dialogue.imageSelectionnee().isEmpty());
}

void tst_JDialogImageServeur::copieEnCacheReutilisee()
{
    // The copy's modification time is set in the past so the cache age rule can be tested.
    QVERIFY(env.ecrireFichier(QStringLiteral("img/email/a.png"), png(10, 10),
                              QDateTime::currentDateTime().addDays(-99)));
    QVERIFY(env.ecrireFichier(QStringLiteral("img/email/b.png"), png(10, 10),
                              QDateTime::currentDateTime().addDays(-100)));
    JDialogImageServeur dialogue({"a.png", "b.png"}, dossierServeur(), dossierLocal());
    dialogue.chargeImages();
    QCOMPARE(vignettes(dialogue).size(), 2);
    // A copy is good for 100 days.
    QCOMPARE(serveur.nombreRequetes("/img/email/a.png"), 0);
    // At exactly 100 days a copy counts as stale: b.png is fetched once, while a.png, at 99 days,
    // is reused.
    QCOMPARE(serveur.nombreRequetes("/img/email/b.png"), 1);
}

void tst_JDialogImageServeur::choixUnique()
{
    JDialogImageServeur dialogue({"a.png", "b.png", "c.jpg"}, dossierServeur(), dossierLocal());
    dialogue.chargeImages();
    const QList<JImageSelection*> v = vignettes(dialogue);
    QCOMPARE(v.size(), 3);
    // The stylesheet a checked box gets to mark the chosen image.
    const QString rouge = QStringLiteral("background-color: rgb(255, 0, 0);");

    // Clicking a check box selects its file, turns the box red and adds Ok to the buttons.
    caseDe(v[0])->click();
    QCOMPARE(dialogue.imageSelectionnee(), QStringLiteral("a.png"));
    QCOMPARE(boutons(dialogue), (QStringList{"Cancel", "Ok"}));
    QCOMPARE(caseDe(v[0])->styleSheet(), rouge);

    // A second choice unchecks the first, which takes back its default colour.
    caseDe(v[2])->click();
    QVERIFY(!caseDe(v[0])->isChecked());
    QVERIFY(caseDe(v[0])->styleSheet().isEmpty());
    QVERIFY(caseDe(v[2])->isChecked());
    QCOMPARE(caseDe(v[2])->styleSheet(), rouge);
    QCOMPARE(dialogue.imageSelectionnee(), QStringLiteral("c.jpg"));
    QCOMPARE(boutons(dialogue), (QStringList{"Cancel", "Ok"}));

    // Unchecking the chosen one leaves no choice.
    caseDe(v[2])->click();
    QVERIFY(dialogue.imageSelectionnee().isEmpty());
    QCOMPARE(boutons(dialogue), QStringList{"Cancel"});

    // Choosing b.png and pressing Ok accepts the dialog, and the choice can still be read
    // afterwards.
    caseDe(v[1])->click();
    QDialogButtonBox* boite = dialogue.findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
    boite->button(QDialogButtonBox::Ok)->click();
    QCOMPARE(dialogue.result(), int(QDialog::Accepted));
    QCOMPARE(dialogue.imageSelectionnee(), QStringLiteral("b.png"));
}

void tst_JDialogImageServeur::previsualisation()
{
    // The constructor's text goes to labelTitre, while the window title is fixed whatever is
    // passed.
    JDialogWebView dialogue(QStringLiteral("Prévisualisation du email"));
    QCOMPARE(dialogue.findChild<QLabel*>(QStringLiteral("labelTitre"))->text(), QStringLiteral("Prévisualisation du email"));
    QCOMPARE(dialogue.windowTitle(), QStringLiteral("Prévisualisation d'une page internet"));

    QWebView* vue = dialogue.findChild<QWebView*>(QStringLiteral("webView"));
    QSignalSpy chargee(vue, &QWebView::loadFinished);
    dialogue.afficheHtml(QStringLiteral("<html><body><h1>Bonjour Zoé</h1></body></html>"));
    // The page loads asynchronously, so QTRY_VERIFY spins the event loop until loadFinished has
    // fired.
    QTRY_VERIFY(chargee.count() > 0);
    QCOMPARE(vue->page()->mainFrame()->toPlainText().trimmed(), QStringLiteral("Bonjour Zoé"));

    // exec blocks in its own event loop, so the click on Close is registered beforehand and runs
    // once the modal dialog shows; Close makes exec return Rejected.
    TestSupport::surDialogueModal([](QWidget* w) {
        w->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Close)->click();
    });
    QCOMPARE(dialogue.exec(), int(QDialog::Rejected));
}

// Closed while the page still waits for a picture: the page's end of load, sent as the
// dialog goes, must not reach what is already gone.
void tst_JDialogImageServeur::previsualisationFermeeEnChargement()
{
    FakeHttpServer::Reponse jamais;
    // A silent route never answers, so the image keeps the page loading until the dialog is
    // deleted.
    jamais.silence = true;
    serveur.route("/img/layout/lent.png", jamais);
    auto* dialogue = new JDialogWebView(QStringLiteral("Prévisualisation du email"));
    QWebView* vue = dialogue->findChild<QWebView*>(QStringLiteral("webView"));
    QSignalSpy debut(vue, &QWebView::loadStarted);
    dialogue->afficheHtml(QStringLiteral("<html><body><img src='%1'></body></html>")
                              .arg(serveur.url(QStringLiteral("/img/layout/lent.png")).toString()));
    dialogue->show();
    // Waiting for the request ensures the load is under way before the delete; the test passes
    // when deleting the dialog causes no crash.
    QTRY_COMPARE(serveur.nombreRequetes("/img/layout/lent.png"), 1);
    QVERIFY(debut.count() > 0);
    delete dialogue;
}

QTEST_MAIN(tst_JDialogImageServeur)
#include "tst_JDialogImageServeur.moc"
