/*
 * Checks the demo bases that DemoDonnees generates. lire parses each base into rows of (tag, text)
 * pairs, and the tests check that two calls give the same bytes and that a larger base begins with
 * the rows of a smaller one. They also check the column order and rules on the content. The ticket
 * bases are decoded with JCaddie so that the ticket and formula amounts can be summed and compared
 * with the price column in cents. ecriture checks the files written to a data folder and the
 * failure when that folder is a file.
 */
#include "DemoDonnees.h"
#include "JCaddie.h"

#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <QtTest>

// The generated bases: readable XML, the columns the modules rely on, and the same bytes every time.
class tst_DemoDonnees : public QObject
{
    Q_OBJECT
private slots:
    void bases_data();
    void bases();
    void colonnesDesCe();
    void basesBillets_data();
    void basesBillets();
    void ecriture();

private:
    using Ligne = QList<QPair<QString, QString>>;
    static QList<Ligne> lire(const QByteArray& xml, QString* erreur);
};

// Each start element under the root counts as a row, even one not named "donnee", which only
// records an error. erreur is written only on a problem, and the last problem wins, so callers
// pass it empty.
QList<tst_DemoDonnees::Ligne> tst_DemoDonnees::lire(const QByteArray& xml, QString* erreur)
{
    QList<Ligne> lignes;
    QXmlStreamReader r(xml);
    r.readNextStartElement(); // the root
    while (r.readNextStartElement()) {
        Ligne ligne;
        if (r.name() != QLatin1String("donnee"))
            *erreur = QStringLiteral("élément inattendu ") + r.name().toString();
        while (r.readNextStartElement())
            ligne.append({r.name().toString(), r.readElementText()});
        lignes.append(ligne);
    }
    // Malformed XML stops the loops early and is reported here with the reader's message.
    if (r.hasError())
        *erreur = r.errorString();
    return lignes;
}

void tst_DemoDonnees::bases_data()
{
    QTest::addColumn<bool>("clients");
    QTest::addColumn<int>("lignes");
    QTest::addColumn<QString>("colonneNom");
    // Zero checks the empty base; 300 is at least 100, which turns on the accent check.
    for (int n : {0, 1, 300}) {
        QTest::addRow("clients %d", n) << true << n << "nomClient";
        QTest::addRow("ce %d", n) << false << n << "nom";
    }
}

void tst_DemoDonnees::bases()
{
    QFETCH(bool, clients);
    QFETCH(int, lignes);
    QFETCH(QString, colonneNom);
    auto generer = [&](int n) { return clients ? DemoDonnees::baseClients(n) : DemoDonnees::baseCe(n); };
    const QByteArray xml = generer(lignes);
    // The same count must give identical bytes, so the generator does not depend on time or
    // randomness.
    QCOMPARE(generer(lignes), xml);

    QString erreur;
    const QList<Ligne> l = lire(xml, &erreur);
    QVERIFY2(erreur.isEmpty(), qPrintable(erreur));
    QCOMPARE(l.size(), lignes);
    // An empty base has no first row to compare against.
    if (lignes == 0)
        return;

    // Every row has the same columns in the same order: the models match cells by position.
    bool accents = false;
    for (const Ligne& ligne : l) {
        QCOMPARE(ligne.size(), l.first().size());
        for (int c = 0; c < ligne.size(); ++c) {
            QCOMPARE(ligne[c].first, l.first()[c].first);
            if (ligne[c].first == colonneNom)
                accents = accents || ligne[c].second.contains(QRegularExpression(QStringLiteral("[éèêëàâîïôöûüç]")));
        }
    }
    QStringList colonnes;
    for (const auto& cellule : l.first())
        colonnes << cellule.first;
    QVERIFY(colonnes.contains(colonneNom));
    QVERIFY(colonnes.contains(QStringLiteral("email")));
    if (lignes >= 100)
        QVERIFY(accents);

    // A bigger base starts with the rows of a smaller one.
    QCOMPARE(lire(generer(lignes + 5), &erreur).mid(0, lignes), l);
}

void tst_DemoDonnees::colonnesDesCe()
{
    QString erreur;
    const QList<Ligne> l = lire(DemoDonnees::baseCe(200), &erreur);
    QVERIFY2(erreur.isEmpty(), qPrintable(erreur));
    QStringList colonnes;
    for (const auto& cellule : l.first())
        colonnes << cellule.first;
    // The exact order matters because the loop below reads cells by index: 3 is destinataire, 6
    // adresse, 7 codePostal, 8 ville.
    QCOMPARE(colonnes, QStringList({"id", "code", "nom", "destinataire", "email", "telephone", "adresse",
                                    "codePostal", "ville"}));

    int sansDestinataire = 0, avecDestinataire = 0, adressesSurDeuxLignes = 0;
    QSet<QString> cles, codes;
    for (const Ligne& ligne : l) {
        cles << ligne[0].second;
        codes << ligne[1].second;
        (ligne[3].second == QLatin1String("NULL") ? sansDestinataire : avecDestinataire)++;
        adressesSurDeuxLignes += ligne[6].second.contains(QLatin1String("<br />")) ? 1 : 0;
        // Each postal code is exactly five digits.
        QVERIFY(QRegularExpression(QStringLiteral("^\\d{5}$")).match(ligne[7].second).hasMatch());
        QVERIFY(!ligne[8].second.isEmpty());
    }
    // Duplicate ids or codes would shrink the sets below the row count.
    QCOMPARE(cles.size(), l.size());
    QCOMPARE(codes.size(), l.size());
    QVERIFY(sansDestinataire > 0 && avecDestinataire > 0);
    QVERIFY(adressesSurDeuxLignes > 0 && adressesSurDeuxLignes < l.size());
}

void tst_DemoDonnees::basesBillets_data()
{
    QTest::addColumn<bool>("web");
    // Each entry is "index:name". For example, "10:caddie" says that cell 10 of each row is tagged
    // caddie, and section splits the two halves on the colon.
    QTest::addColumn<QStringList>("colonnes"); // name expected at each position read by the modules
    // caddie, order_id, creation, price, e-mail, active, payment, last use
    QTest::newRow("web") << true
                         << QStringList{"10:caddie", "16:order_id", "25:date_creation", "12:amount",
                                        "14:customer_email", "22:actif", "6:response_code", "24:date_utilisation"};
    QTest::newRow("ce") << false
                        << QStringList{"2:caddie", "6:order_id", "13:date_creation", "5:prix", "8:email", "9:actif",
                                       "12:date_utilisation", "1:id_ce"};
}

// The ticket bases: the columns where the modules read them, and orders that decode into tickets
// whose amounts add up to the order's price.
void tst_DemoDonnees::basesBillets()
{
    QFETCH(bool, web);
    QFETCH(QStringList, colonnes);
    // The second argument of baseBilletsCe bounds the council ids found in cell 1: with 3, every
    // row holds 1, 2 or 3.
    auto generer = [&](int n) { return web ? DemoDonnees::baseBilletsWeb(n) : DemoDonnees::baseBilletsCe(n, 20); };
    const QByteArray xml = generer(300);
    QCOMPARE(generer(300), xml);
    QString erreur;
    const QList<Ligne> l = lire(xml, &erreur);
    QVERIFY2(erreur.isEmpty(), qPrintable(erreur));
    QCOMPARE(l.size(), 300);
    QCOMPARE(lire(generer(20), &erreur), l.mid(0, 20));
    QVERIFY(lire(generer(0), &erreur).isEmpty());

    auto cellule = [](const Ligne& ligne, const QString& position) {
        // QList::value gives an empty pair for an index past the row's end, so a missing column
        // reads as empty text rather than failing.
        return ligne.value(position.section(QLatin1Char(':'), 0, 0).toInt()).second;
    };
    int vieux = 0, nonPayes = 0, inactifs = 0, jamaisUtilises = 0;
    QSet<QString> ids, conseils;
    for (const Ligne& ligne : l) {
        QCOMPARE(ligne.size(), l.first().size());
        for (const QString& c : colonnes)
            QCOMPARE(ligne.value(c.section(QLatin1Char(':'), 0, 0).toInt()).first, c.section(QLatin1Char(':'), 1));

        const JCaddie caddie(cellule(ligne, colonnes[0]));
        QVERIFY(!caddie.billets.isEmpty());
        double total = 0;
        for (const auto& billet : caddie.billets) {
            // The order's total is each ticket's amount plus its formulas' totals.
            total += billet->totalBillet();
            for (const auto& formule : billet->formules)
                total += formule->total();
        }
        // An old-format basket holds no ticket prices: only its formulas carry amounts.
        if (cellule(ligne, colonnes[0]).contains(QLatin1String("\"typeBillet\"")))
            ++vieux;
        else
            QCOMPARE(qRound64(total * 100), cellule(ligne, colonnes[3]).toLongLong());

        ids << cellule(ligne, colonnes[1]);
        bool ok = false;
        // The creation cell must parse as an unsigned integer.
        cellule(ligne, colonnes[2]).toUInt(&ok);
        QVERIFY(ok);
        // Only "1" counts as active, and any other text counts as inactive.
        inactifs += cellule(ligne, colonnes[5]) == QLatin1String("1") ? 0 : 1;
        // Web rows whose payment code is not "00" count as unpaid; the council base has no such
        // column.
        nonPayes += web && cellule(ligne, colonnes[6]) != QLatin1String("00") ? 1 : 0;
        // The index is a position in `colonnes`, not in the row: web uses entry 7,
        // "24:date_utilisation", and the council base entry 6, "12:date_utilisation", since its
        // entry 7 is "1:id_ce".
        jamaisUtilises += cellule(ligne, colonnes[web ? 7 : 6]).isEmpty() ? 1 : 0;
        if (!web)
            conseils << cellule(ligne, colonnes[7]);
    }
    QCOMPARE(ids.size(), l.size());
    QVERIFY(inactifs > 0 && jamaisUtilises > 0);
    if (web) {
        QVERIFY(vieux > 0 && nonPayes > 0);
    } else {
        // A dozen councils of the council base, all of them buying.
        QCOMPARE(vieux, 0);
        QCOMPARE(conseils.size(), 12);
        for (const QString& cle : conseils)
            QVERIFY2(cle.toInt() >= 1 && cle.toInt() <= 12, qPrintable(cle));
        // Cell 1 of the council ticket base is id_ce, so with 3 councils every row must name one
        // of the first three.
        const QList<Ligne> petit = lire(DemoDonnees::baseBilletsCe(50, 3), &erreur);
        for (const Ligne& ligne : petit)
            QVERIFY(QStringList({"1", "2", "3"}).contains(ligne[1].second));
    }
}

void tst_DemoDonnees::ecriture()
{
    QTemporaryDir dossier;
    // Ten rows per base; each file listed below must then exist and be non-empty.
    QVERIFY(DemoDonnees::ecrire(dossier.path(), 10));
    for (const char* f : {"bde/jolvoclients.xml", "bde/vuvadoz.xml", "bde/paiement_jolvo.xml", "bde/redazudedevur.xml",
                          "sites/plume/img/layout/banniere_mail.png", "utilisateurs.txt"})
        QVERIFY2(QFileInfo(dossier.filePath(QString::fromLatin1(f))).size() > 0, f);

    // A data folder that is a file: a French message, no success.
    QFile bloque(dossier.filePath(QStringLiteral("fichier")));
    QVERIFY(bloque.open(QIODevice::WriteOnly));
    bloque.close();
    QString erreur;
    // A regular file given as the data folder must fail and fill the error message.
    QVERIFY(!DemoDonnees::ecrire(bloque.fileName(), 10, &erreur));
    QVERIFY2(erreur.startsWith(QStringLiteral("Impossible")), qPrintable(erreur));
}

QTEST_MAIN(tst_DemoDonnees)
#include "tst_DemoDonnees.moc"
