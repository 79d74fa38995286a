/*
 * Checks how JCaddie reads PHP-serialized orders. decrire flattens each line and its formulas into
 * text. That text is compared for orders written by PHP, for hand-written edge cases, for a copy
 * that outlives its original, and for cells read by JCaddie::entier and judged by valide as a
 * price in cents.
 */
#include "JCaddie.h"
#include "PhpTest.h"

#include <QtTest>

class tst_JCaddie : public QObject
{
    Q_OBJECT
private slots:
    void commandesPhp_data();
    void commandesPhp();
    void textes_data();
    void textes();
    void copiesPartagentLignes();
    void cellules_data();
    void cellules();
};

namespace {

// One entry per line (parc|type|counts|prices|park shares|totals) followed by its formulas
// (+identifiant|nom|nombre|prix|tva|total).
QStringList decrire(const JCaddie& caddie)
{
    // QString::number keeps 64-bit counts whole and prints non-finite prices as inf and nan.
    const auto n = [](auto x) { return QString::number(x); };
    QStringList r;
    for (const auto& b : caddie.billets) {
        r << QStringList{b->parc, b->type,
                         QStringList{n(b->nbrAdulte), n(b->nbrEnfant), n(b->nbrEnfant3)}.join(' '),
                         QStringList{n(b->prixAdulte), n(b->prixEnfant), n(b->prixEnfant3)}.join(' '),
                         QStringList{n(b->prixAdulteVovezuvor), n(b->prixEnfantVovezuvor),
                                     n(b->prixEnfant3Vovezuvor)}.join(' '),
                         n(b->totalBillet()) + ' ' + n(b->totalBilletVovezuvor())}.join('|');
        // A formula's total is listed on its own line and is not part of the line totals above it.
        for (const auto& f : b->formules)
            r << '+' + QStringList{f->identifiant, f->nom, n(f->nombre), n(f->prix), f->tva, n(f->total())}.join('|');
    }
    return r;
}

} // namespace

// Orders written by PHP (fixtures/generer.php).
void tst_JCaddie::commandesPhp_data()
{
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<QStringList>("attendu");

    // 2×12.5 + 3×9.9 + 1×0 = 54.7; the two formulas add nothing to it.
    QTest::newRow("courante") << "commande-courante" << QStringList{
        "VOVEZUVOR|journee|2 3 1|12.5 9.9 0|0 0 0|54.7 0",
        "+gouter|Goûter|3|4.5|reduit|13.5",
        "+photo|Photo souvenir|1|6|normal|6",
        "VOVEZUVOR|nocturne|1 0 0|8 6.5 0|0 0 0|8 0",
        "VAROZEDAVIVARE|journee|0 2 0|15 11.5 0|0 0 0|23 0"};
    // The park share is 2×15 + 2×12 = 54, beside the line total 2×25 + 2×20 + 1×5 = 95.
    QTest::newRow("combi") << "commande-combi" << QStringList{
        "COMBI|journee|2 2 1|25 20 5|15 12 0|95 54",
        "+boisson|Boisson|4|2.5|reduit|10"};
    // "typeBillet" comes before "nbrEnfant": it gives no line of its own.
    QTest::newRow("vieux billet") << "commande-vieux-billet" << QStringList{
        "VOVEZUVOR|Entrée journée|1 2 0|0 0 0|0 0 0|0 0",
        "+formule_1|Goûter|2|3.5||7"};
    // Quotes, semicolons and braces inside names and identifiants come through untouched.
    QTest::newRow("noms pièges") << "commande-noms-pieges" << QStringList{
        "VOVEZUVOR|anniv;{\"}|1 1 0|10 10 0|0 0 0|20 0",
        "+f;1|Goûter \"Château\"; {bougies}|2|3|reduit|6",
        "+f;2|Menu ;;|1|7.25|normal|7.25"};
}

void tst_JCaddie::commandesPhp()
{
    QFETCH(QString, fixture);
    QFETCH(QStringList, attendu);
    const QString texte = PhpTest::fixture(fixture + QStringLiteral(".ser"));
    // A missing or empty fixture fails here, before it could be read as an empty order.
    QVERIFY(!texte.isEmpty());
    QCOMPARE(decrire(JCaddie(texte)), attendu);
}

void tst_JCaddie::textes_data()
{
    QTest::addColumn<QString>("texte");
    QTest::addColumn<QStringList>("attendu");

    // Empty text, a top value that is not an array, and a park that is not an array all give no
    // lines.
    QTest::newRow("cellule vide") << QString() << QStringList();
    QTest::newRow("pas un tableau") << "s:3:\"abc\";" << QStringList();
    QTest::newRow("parc scalaire") << "a:1:{s:1:\"P\";i:5;}" << QStringList();
    // A type that is not an array still gives a line, with every count and price at 0.
    QTest::newRow("type scalaire") << "a:1:{s:1:\"P\";a:1:{s:1:\"T\";s:1:\"x\";}}"
                                   << QStringList{"P|T|0 0 0|0 0 0|0 0 0|0 0"};
    QTest::newRow("deux parcs")
        << "a:2:{s:1:\"P\";a:1:{s:1:\"T\";a:1:{s:9:\"nbrAdulte\";i:1;}}"
           "s:1:\"Q\";a:1:{s:1:\"U\";a:1:{s:9:\"nbrEnfant\";i:2;}}}"
        << QStringList{"P|T|1 0 0|0 0 0|0 0 0|0 0", "Q|U|0 2 0|0 0 0|0 0 0|0 0"};
    // Counts at the top with no typeBillet make one line named vieux billet, with an empty type.
    QTest::newRow("vieux sans typeBillet") << "a:2:{s:9:\"nbrEnfant\";i:2;s:9:\"nbrAdulte\";i:1;}"
                                           << QStringList{"vieux billet||1 2 0|0 0 0|0 0 0|0 0"};
    // The old-format line reads the whole array; what follows "nbrEnfant" is no park entry.
    QTest::newRow("parcs puis nbrEnfant")
        << "a:4:{s:1:\"P\";a:1:{s:1:\"T\";a:0:{}}s:9:\"nbrEnfant\";i:3;"
           "s:1:\"Q\";a:1:{s:1:\"U\";a:0:{}}s:9:\"nbrAdulte\";i:4;}"
        << QStringList{"P|T|0 0 0|0 0 0|0 0 0|0 0", "vieux billet||4 3 0|0 0 0|0 0 0|0 0"};
    // PHP's integers beyond 32 bits and its non-finite floats.
    QTest::newRow("grands comptes, prix non finis")
        << "a:1:{s:1:\"P\";a:1:{s:1:\"T\";a:4:{s:9:\"nbrAdulte\";i:4294967298;s:11:\"nbrEnfant_3\";i:9007199254740993;"
           "s:7:\"FORMULE\";a:1:{s:1:\"f\";a:2:{s:6:\"valeur\";i:8589934593;s:4:\"prix\";d:NAN;}}"
           "s:4:\"PRIX\";a:1:{s:6:\"adulte\";d:INF;}}}}"
        << QStringList{"P|T|4294967298 0 9007199254740993|inf 0 0|0 0 0|inf 0", "+f||8589934593|nan||nan"};
    // A count beyond 32 bits is kept whole in the old format too.
    QTest::newRow("vieux billet, grand compte") << "a:2:{s:9:\"nbrEnfant\";i:4294967297;s:9:\"nbrAdulte\";i:3;}"
                                                << QStringList{"vieux billet||3 4294967297 0|0 0 0|0 0 0|0 0"};
    // The prices under PRIX come before the formula exists and do not reach it, so f keeps its own
    // price 1 and no tva.
    QTest::newRow("PRIX avant FORMULE")
        << "a:1:{s:1:\"P\";a:1:{s:1:\"T\";a:3:{s:9:\"nbrAdulte\";i:1;s:4:\"PRIX\";a:2:{s:6:\"adulte\";i:10;"
           "s:7:\"FORMULE\";a:1:{s:1:\"f\";a:2:{s:4:\"prix\";i:3;s:3:\"tva\";s:6:\"reduit\";}}}"
           "s:7:\"FORMULE\";a:1:{s:1:\"f\";a:3:{s:3:\"nom\";s:1:\"F\";s:6:\"valeur\";i:2;s:4:\"prix\";i:1;}}}}}"
        << QStringList{"P|T|1 0 0|10 0 0|0 0 0|10 0", "+f|F|2|1||2"};
}

void tst_JCaddie::textes()
{
    QFETCH(QString, texte);
    QFETCH(QStringList, attendu);
    QCOMPARE(decrire(JCaddie(texte)), attendu);
}

// Copies share their lines; the last copy to go releases them (checked under the address sanitizer).
void tst_JCaddie::copiesPartagentLignes()
{
    auto original = new JCaddie(PhpTest::fixture(QStringLiteral("commande-courante.ser")));
    original->idCommande = QStringLiteral("C-1");
    QList<JCaddie> caddies{*original, *original};
    // The raw pointer is taken before the delete, so the copies' line can be compared by identity.
    const JBillet* ligne = original->billets.first().data();
    delete original;

    QCOMPARE(caddies.at(1).billets.first().data(), ligne);
    // Dropping one copy must leave the other's three lines and their formulas intact.
    caddies.removeFirst();
    const JCaddie& reste = caddies.first();
    QCOMPARE(reste.idCommande, QStringLiteral("C-1"));
    QCOMPARE(reste.billets.size(), 3);
    QCOMPARE(reste.billets.first()->formules.first()->nom, QStringLiteral("Goûter"));
}

void tst_JCaddie::cellules_data()
{
    QTest::addColumn<QString>("cellule");
    QTest::addColumn<bool>("nombre");
    QTest::addColumn<qint64>("valeur");
    QTest::addColumn<bool>("prixValide"); // read as a price in cents

    // 1999 cents is a valid 19.99.
    QTest::newRow("prix") << "1999" << true << qint64(1999) << true;
    // Beyond 32 bits: read whole, not wrapped (Qt 5's toUInt gave 0 and 1215752191).
    QTest::newRow("2^32") << "4294967296" << true << qint64(4294967296) << false;
    // These are read whole, yet judged invalid as prices, like the negative amount below.
    QTest::newRow("99999999999") << "99999999999" << true << qint64(99999999999) << false;
    QTest::newRow("date de 2128") << "5006699199" << true << qint64(5006699199) << false;
    QTest::newRow("négatif") << "-1500" << true << qint64(-1500) << false;
    // Surrounding blanks are ignored.
    QTest::newRow("blancs") << " 12 " << true << qint64(12) << true;
    // Unreadable cells give 0 with ok false, and a zero price is valid.
    QTest::newRow("vide") << "" << false << qint64(0) << true;
    QTest::newRow("texte") << "abc" << false << qint64(0) << true;
    QTest::newRow("au-delà de 64 bits") << "99999999999999999999" << false << qint64(0) << true;
}

void tst_JCaddie::cellules()
{
    QFETCH(QString, cellule);
    QFETCH(bool, nombre);
    QFETCH(qint64, valeur);
    QFETCH(bool, prixValide);

    // ok starts opposite to the expected value, so the check proves that entier writes it.
    bool ok = !nombre;
    QCOMPARE(JCaddie::entier(cellule, &ok), valeur);
    QCOMPARE(ok, nombre);
    JCaddie caddie;
    // The call without ok must give the same value.
    caddie.prix = JCaddie::entier(cellule) / 100.0;
    QCOMPARE(caddie.prix, valeur / 100.0);
    QCOMPARE(caddie.valide(), prixValide);
}

QTEST_GUILESS_MAIN(tst_JCaddie)
#include "tst_JCaddie.moc"
