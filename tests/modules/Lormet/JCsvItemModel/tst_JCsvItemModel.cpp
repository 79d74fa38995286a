/*
 * Drives JCsvItemModel against a fake HTTP server that serves each list under /csv/<name>, then
 * reads the resulting two-level tree back through the item-model interface. Each test starts from
 * init, which makes a fresh environment and server and points the configured host at it, so routes
 * and recorded requests never carry over between tests. Top-level rows are lists, and their
 * children are contacts with three columns that contacts() reads back. The tests cover the line
 * rules, list-name checks and error messages, progress signals, check-state propagation, and the
 * copy of a downloaded file into csv/.
 */
#include "FakeHttpServer.h"
#include "JCsvItemModel.h"
#include "JConfiguration.h"
#include "JItem.h"
#include "TestSupport.h"

#include <QtTest>

class tst_JCsvItemModel : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void regles_data();
    void regles();
    void listes();
    void aucuneListe();
    void coches();
    void finTelechargement();

private:
    // Serves one list, behind the robot's Basic authentication.
    void sert(const QByteArray& nom, const QByteArray& contenu);
    // Reads the name, email and infos (columns 0 to 2) of each contact row under the list node at
    // top-level row liste.
    QList<QStringList> contacts(const JCsvItemModel& modele, int liste) const;

    // Both are rebuilt for each test by init and dropped by cleanup.
    QScopedPointer<TestSupport::Environnement> m_env;
    QScopedPointer<FakeHttpServer> m_serveur;
};

void tst_JCsvItemModel::init()
{
    m_env.reset(new TestSupport::Environnement);
    m_serveur.reset(new FakeHttpServer);
    QVERIFY(m_serveur->ecouter());
    // Points the configured host at the fake server, so the model's downloads reach it and are
    // recorded there.
    m_env->definirHote(m_serveur->hote());
}

void tst_JCsvItemModel::cleanup()
{
    m_serveur.reset();
    m_env.reset();
}

void tst_JCsvItemModel::sert(const QByteArray& nom, const QByteArray& contenu)
{
    FakeHttpServer::Reponse r = FakeHttpServer::Reponse::texte(contenu);
    // These are the credentials the configuration holds, so the model's own download passes the
    // route's Basic authentication.
    r.utilisateur = JConfiguration::utilisateur();
    r.motDePasse = JConfiguration::motDePasse();
    m_serveur->route("/csv/" + nom, r);
}

QList<QStringList> tst_JCsvItemModel::contacts(const JCsvItemModel& modele, int liste) const
{
    QList<QStringList> resultat;
    const QModelIndex parent = modele.index(liste, 0);
    for (int i = 0; i < modele.rowCount(parent); ++i) {
        QStringList contact;
        for (int c = 0; c < 3; ++c)
            contact << modele.index(i, c, parent).data().toString();
        resultat << contact;
    }
    return resultat;
}

void tst_JCsvItemModel::regles_data()
{
    QTest::addColumn<QByteArray>("ligne");
    QTest::addColumn<QStringList>("contact"); // empty: the row is skipped
    QTest::newRow("adresse 3e de 4 champs") << QByteArray("Jean;Client;jean@a.example;ignoré")
                                            << QStringList{"Jean", "jean@a.example", "Client"};
    QTest::newRow("adresse 4e de 4 champs") << QByteArray("Dupont;Jean;Client;d@a.example")
                                            << QStringList{"Dupont", "d@a.example", "JeanClient"};
    // A row is kept only when a field after the first holds an @. Here the only @ is in the name,
    // and a header row has none at all.
    QTest::newRow("@ seulement dans le nom") << QByteArray("a@b.example;Anne") << QStringList();
    QTest::newRow("ligne d'en-tête") << QByteArray("Nom;Email;Infos") << QStringList();
    QTest::newRow("blancs retirés") << QByteArray("  Anne ; x ; y ;  anne@a.example  ")
                                    << QStringList{"Anne", "anne@a.example", "xy"};
    // Quotes give no protection: the line is split at every ; and each piece is trimmed, so the
    // quoted name lands in two fields.
    QTest::newRow("guillemets coupés au ;") << QByteArray("\"Dupont; Jean\";d@a.example")
                                            << QStringList{"\"Dupont", "d@a.example", "Jean\""};
    QTest::newRow("accents") << QByteArray("Zoé;Fête;zoé@été.example")
                             << QStringList{"Zoé", "zoé@été.example", "Fête"};
}

void tst_JCsvItemModel::regles()
{
    QFETCH(QByteArray, ligne);
    QFETCH(QStringList, contact);
    // The valid witness line keeps the list non-empty even when the row under test is skipped, so
    // the list node always exists. It also shows that rows after a rejected one still load, with
    // empty infos.
    sert("liste", ligne + "\nTemoin;temoin@a.example\n");
    JCsvItemModel modele({"liste"});
    modele.initialise();
    QCOMPARE(modele.rowCount(), 1);
    QList<QStringList> attendus;
    if (!contact.isEmpty())
        attendus << contact;
    attendus << QStringList{"Temoin", "temoin@a.example", ""};
    QCOMPARE(contacts(modele, 0), attendus);
}

void tst_JCsvItemModel::listes()
{
    sert("clients", "Nom;Email\nAnne;anne@a.example\nBob;Infos;bob@b.example\n");
    sert("sans-adresse", "Nom;Email\nAnne;pas d'adresse\n");
    sert("ce", "seul\nComité;Jolvo;ce@c.example\n");
    // Ten names: six break the rules for a file name (separators, dot entries, empty) and are
    // refused before any request; absent has no route; sans-adresse downloads but yields no
    // contact; ce has a one-field first line.
    const QStringList noms{"clients", "../hors", "a/b", "c\\d", ".", "..", "", "absent", "sans-adresse", "ce"};
    JCsvItemModel modele(noms);
    QSignalSpy progression(&modele, &JCsvItemModel::onProgressionParse);
    QStringList erreurs;
    connect(&modele, &JCsvItemModel::onMessageErreur, this, [&](const QString& t) { erreurs << t; });
    modele.initialise();

    QList<int> valeurs;
    for (const QList<QVariant>& v : progression)
        valeurs << v.first().toInt();
    // Eleven values for ten names: 0 first, then 10 more after each name whatever its outcome,
    // ending at 100.
    QCOMPARE(valeurs, (QList<int>{0, 10, 20, 30, 40, 50, 60, 70, 80, 90, 100}));

    const QString csv = m_env->dossier() + "/csv/";
    // Errors come in the order of the names, and sans-adresse gives none. ce is reported as not
    // CSV-conformant because of its single-field first line, yet it still yields its contact, as
    // checked below.
    QCOMPARE(erreurs, (QStringList{"Nom de liste invalide : ../hors", "Nom de liste invalide : a/b",
                                   "Nom de liste invalide : c\\d", "Nom de liste invalide : .",
                                   "Nom de liste invalide : ..", "Nom de liste invalide : ",
                                   "Contenu introuvable",
                                   "Le fichier n'est pas conforme CSV: " + csv + "ce"}));
    // A bad name reaches neither the server nor the disk outside csv/.
    for (const FakeHttpServer::Requete& r : m_serveur->requetes())
        QVERIFY2(QStringList({"/csv/clients", "/csv/absent", "/csv/sans-adresse", "/csv/ce"}).contains(r.chemin),
                 qPrintable(r.chemin));
    // The ../hors name would have put a file named hors next to csv/; its absence shows the name
    // never reached the disk.
    QVERIFY(!QFile::exists(m_env->chemin("hors")));

    // Tree: one node per list that has contacts.
    QCOMPARE(modele.rowCount(), 2);
    // Lists without contacts and refused or missing names give no node, so the two remaining lists
    // keep the order of the names.
    QCOMPARE(modele.index(0, 0).data().toString(), QStringLiteral("clients"));
    // A list node fills only column 0.
    QCOMPARE(modele.index(0, 1).data(), QVariant());
    QCOMPARE(modele.index(1, 0).data().toString(), QStringLiteral("ce"));
    QCOMPARE(contacts(modele, 0), (QList<QStringList>{{"Anne", "anne@a.example", ""},
                                                     {"Bob", "bob@b.example", "Infos"}}));
    QCOMPARE(contacts(modele, 1), (QList<QStringList>{{"Comité", "ce@c.example", "Jolvo"}}));
    // This is Bob's infos cell: its parent is the clients node whatever the column, and a contact
    // has no children.
    const QModelIndex bob = modele.index(1, 2, modele.index(0, 0));
    QCOMPARE(modele.parent(bob), modele.index(0, 0));
    QCOMPARE(modele.parent(modele.index(1, 0)), QModelIndex());
    QCOMPARE(modele.rowCount(bob), 0);
    // Clients has two contacts, so row 2 is out of range and yields an invalid index.
    QCOMPARE(modele.index(2, 0, modele.index(0, 0)), QModelIndex());
    QCOMPARE(modele.columnCount(), 3);
    QCOMPARE(modele.headerData(0, Qt::Horizontal).toString(), QStringLiteral("Nom"));
    QCOMPARE(modele.headerData(1, Qt::Horizontal).toString(), QStringLiteral("Email"));
    QCOMPARE(modele.headerData(2, Qt::Horizontal).toString(), QStringLiteral("Infos"));
    // Only horizontal headers for columns 0 to 2 have a value.
    QCOMPARE(modele.headerData(0, Qt::Vertical), QVariant());
    QCOMPARE(modele.headerData(3, Qt::Horizontal), QVariant());
    // A list node starts at Qt::Unchecked, while a contact node reports no check state at all.
    QCOMPARE(modele.index(0, 0).data(Qt::CheckStateRole).toInt(), 0);
    QCOMPARE(bob.data(Qt::CheckStateRole), QVariant());
}

void tst_JCsvItemModel::aucuneListe()
{
    // With no name at all, the only progress signal is the final 100 and no request is sent.
    JCsvItemModel modele({});
    QSignalSpy progression(&modele, &JCsvItemModel::onProgressionParse);
    modele.initialise();
    QCOMPARE(progression.size(), 1);
    QCOMPARE(progression.first().first().toInt(), 100);
    QCOMPARE(modele.rowCount(), 0);
    QCOMPARE(m_serveur->requetes().size(), 0);
}

void tst_JCsvItemModel::coches()
{
    sert("clients", "Anne;anne@a.example\nBob;bob@b.example\n");
    JCsvItemModel modele({"clients"});
    modele.initialise();
    // The root's first child is the clients list; the JItem nodes are edited directly here rather
    // than through the model.
    JItem* liste = modele.racine()->enfants.first();
    const QModelIndex indexListe = modele.index(0, 0);

    // setCoche on a node spreads the state to its children, which then report Qt::Checked, that is
    // 2.
    liste->setCoche(true);
    for (int i = 0; i < 2; ++i)
        QCOMPARE(modele.index(i, 0, indexListe).data(Qt::CheckStateRole).toInt(), 2);
    // Assigning coche directly changes only that node, which reports Qt::PartiallyChecked, that is
    // 1.
    liste->coche = Qt::PartiallyChecked;
    QCOMPARE(indexListe.data(Qt::CheckStateRole).toInt(), 1);
    // From the root, setCoche(false) reaches two levels down, to the contacts.
    modele.racine()->setCoche(false);
    QCOMPARE(indexListe.data(Qt::CheckStateRole).toInt(), 0);
    QCOMPARE(modele.index(1, 0, indexListe).data(Qt::CheckStateRole).toInt(), 0);

    JItem* anne = liste->enfants.first();
    // Column 2, the empty infos, is overwritten; column 3 is one past the end and is appended,
    // giving four values.
    anne->setValeur(2, QStringLiteral("VIP"));
    anne->setValeur(3, QStringLiteral("en plus"));
    QCOMPARE(anne->colonnes, (QList<QVariant>{"Anne", "anne@a.example", "VIP", "en plus"}));
}

void tst_JCsvItemModel::finTelechargement()
{
    JCsvItemModel modele({"clients"});
    QStringList erreurs;
    connect(&modele, &JCsvItemModel::onMessageErreur, this, [&](const QString& t) { erreurs << t; });
    QVERIFY(m_env->ecrireFichier("recu.csv", "Anne;anne@a.example\n"));
    QFile recu(m_env->chemin("recu.csv"));

    // The folder is made, then an old copy is replaced.
    modele._FinTelechargement(&recu, "clients", "");
    // Rewriting recu.csv with other content lets the second call show that the copy really
    // replaced the first one.
    QVERIFY(m_env->ecrireFichier("recu.csv", "Bob;bob@b.example\n"));
    modele._FinTelechargement(&recu, "clients", "");
    QFile copie(m_env->chemin("csv/clients"));
    QVERIFY(copie.open(QIODevice::ReadOnly));
    QCOMPARE(copie.readAll(), QByteArray("Bob;bob@b.example\n"));
    QCOMPARE(erreurs, QStringList());

    // A folder in the way cannot be replaced.
    JCsvItemModel bloque({"bloque"});
    connect(&bloque, &JCsvItemModel::onMessageErreur, this, [&](const QString& t) { erreurs << t; });
    // A directory at the target path cannot be overwritten by the copy, so exactly one error
    // naming the list is sent.
    QVERIFY(QDir().mkpath(m_env->chemin("csv/bloque")));
    bloque._FinTelechargement(&recu, "bloque", "");
    QCOMPARE(erreurs, QStringList{"Problème d'autorisation: le fichier bloque n'a pu être écrasé."});
}

QTEST_MAIN(tst_JCsvItemModel)
#include "tst_JCsvItemModel.moc"
