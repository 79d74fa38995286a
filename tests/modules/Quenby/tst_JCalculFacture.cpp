/*
 * Checks the figures JCalculFacture works out from a list of JCaddie orders, a reduced and a
 * normal VAT rate (7 and 19.6 throughout) and a commission: sums per rate, totals, discount,
 * recaps merged across orders and per-order details. Orders are built with commande from Ligne
 * values, or as raw PHP-serialized text through commandeBrute for malformed input. The refusal
 * cases put a valid order first and a faulty one second, and check that the whole computation is
 * dropped, not only the faulty order.
 */
#include "JCalculFacture.h"
#include "OutilsFacture.h"

#include <QtTest>

using namespace OutilsFacture;

namespace {

JCaddie caddie(const QString& id, const QString& serialise, double prix)
{
    JCaddie c(serialise);
    c.idCommande = id;
    c.prix = prix;
    return c;
}

// A COMBI line of 100.00 (60.00 of it the product park's) and three formulas: reduced-rate
// sum 100.00, normal-rate sum 50.00.
QString commandeCombi()
{
    // Fields in declaration order: park, type, 1 adult, no children, adult price 100, child prices
    // 0, and a partAdulte of 60 that commande writes under the VOVEZUVOR key of PRIX.
    Ligne combi{"COMBI", "combi", 1, 0, 0, 100, 0, 0, 60};
    // Formula total 4 x 10 + 5 + 5 = 50; the rates are spelled "reduit", "Reduit" and empty.
    combi.formules = {{"g", "Goûter", 4, 10, "reduit"}, {"p", "Photo", 1, 5, "Reduit"}, {"b", "Boisson", 1, 5, ""}};
    return commande({combi});
}

// The order of one adult at that price, "i:%1" / "d:%2" written as PHP writes them.
QString commandeBrute(const QString& nombre, const QString& prix)
{
    // The placeholders are pasted raw, so callers pass the type tag and the trailing semicolon
    // themselves, as in "i:2;" and "d:12.5;".
    return QStringLiteral("a:1:{s:9:\"VOVEZUVOR\";a:1:{s:7:\"journee\";a:2:{s:9:\"nbrAdulte\";%1"
                          "s:4:\"PRIX\";a:1:{s:6:\"adulte\";%2}}}}")
        .arg(nombre, prix);
}

} // namespace

// The figures of an invoice, worked out apart from its document.
class tst_JCalculFacture : public QObject
{
    Q_OBJECT
private slots:
    void totaux_data();
    void totaux();
    void recapitulatifs();
    void refusee_data();
    void refusee();
};

void tst_JCalculFacture::totaux_data()
{
    QTest::addColumn<double>("commission");
    QTest::addColumn<QList<double>>("attendu"); // HT, VAT normal, VAT reduced, discount, total

    // 150.00 paid: 100 at 7 % gives 93.46 HT and 6.54 VAT, 50 at 19.6 % gives 41.81 HT and 8.19
    // VAT, and the expected HT 135.27 is the sum of these rounded parts (unrounded it would be
    // 135.26).
    QTest::newRow("sans commission") << 0.0 << QList<double>{135.27, 8.19, 6.54, 0, 150};
    // A 10 % commission gives a discount of 15 on the 150.00, so the total is 135, while the HT
    // and VAT figures stay the same.
    QTest::newRow("commission") << 10.0 << QList<double>{135.27, 8.19, 6.54, 15, 135};
    // A negative commission counts as none: no discount, and avecCommission is false.
    QTest::newRow("commission négative") << -5.0 << QList<double>{135.27, 8.19, 6.54, 0, 150};
}

void tst_JCalculFacture::totaux()
{
    QFETCH(double, commission);
    QFETCH(QList<double>, attendu);

    const JCalculFacture calcul({caddie("C-1", commandeCombi(), 150)}, 7, 19.6, commission);
    QVERIFY(calcul.valide());
    QCOMPARE(calcul.sommeReduite(), 100.0);
    QCOMPARE(calcul.sommeNormale(), 50.0);
    QCOMPARE((QList<double>{calcul.totalHorsTaxes(), calcul.tvaMontantNormal(), calcul.tvaMontantReduit(),
                            calcul.remise(), calcul.montantTotal()}),
             attendu);
    QCOMPARE(calcul.avecCommission(), commission > 0);
}

void tst_JCalculFacture::recapitulatifs()
{
    // Same type, person and price merge across orders; another price is another line.
    const Formule gouter{"f1", "Goûter", 1, 4.5, "reduit"};
    // Order A: 2 adults at 10, 1 child at 8 and one Goûter at 4.5, which is 32.5; B: 3 adults at
    // 12 and a soiree at 10, which is 46; C: 1 adult at 10 and one Goûter, which is 14.5.
    Ligne journee10{"VOVEZUVOR", "journee", 2, 1, 0, 10, 8, 0};
    journee10.formules = {gouter};
    const Ligne journee12{"VOVEZUVOR", "journee", 3, 0, 0, 12, 0, 0};
    const Ligne soiree{"VAROZEDAVIVARE", "soiree", 1, 0, 0, 10, 0, 0};
    Ligne journeeUn{"VOVEZUVOR", "journee", 1, 0, 0, 10, 0, 0};
    journeeUn.formules = {gouter};
    const JCalculFacture calcul({caddie("A", commande({journee10}), 32.5), caddie("B", commande({journee12, soiree}), 46),
                                 caddie("C", commande({journeeUn}), 14.5)},
                                7, 19.6, 0);
    QVERIFY(calcul.valide());

    QStringList vus;
    for (const JCalculFacture::recapParcs& p : calcul.recapitulatifParcs()) {
        for (const JCalculFacture::recapBillet& b : p.billets)
            vus << QStringLiteral("%1 %2 %3 %4x%5").arg(p.parc, b.type).arg(b.personne).arg(b.nombre).arg(b.prix);
    }
    for (const JCalculFacture::recapFormules& f : calcul.recapitulatifFormules())
        vus << QStringLiteral("%1 %2x%3").arg(f.nom).arg(f.nombre).arg(f.prix);
    // A's two adults and C's one at 10 merge into 3x10; the adults at 12 and the child (person 1)
    // keep their own lines; both Goûter merge into 2x4.5.
    QCOMPARE(vus, (QStringList{"VOVEZUVOR journee 0 3x10", "VOVEZUVOR journee 1 1x8", "VOVEZUVOR journee 0 3x12",
                               "VAROZEDAVIVARE soiree 0 1x10", "Goûter 2x4.5"}));
    QCOMPARE(calcul.sommeReduite(), 83.0);
    QCOMPARE(calcul.sommeNormale(), 10.0);
    QCOMPARE(calcul.totalTTC(), 93.0);

    const QList<JCalculFacture::detailCommande> details = calcul.details();
    QCOMPARE(details.size(), 3);
    // Order B joins its two parks with '/' and counts 3 + 1 = 4 adults over both.
    QCOMPARE(details.at(1).parcs, QStringLiteral("VOVEZUVOR/VAROZEDAVIVARE"));
    QCOMPARE(details.at(1).adultes, quint64(4));
    QCOMPARE(details.at(0).formules, 1);
}

void tst_JCalculFacture::refusee_data()
{
    QTest::addColumn<QString>("serialise");
    QTest::addColumn<double>("prix");
    QTest::addColumn<double>("tvaNormale");
    QTest::addColumn<double>("commission");
    QTest::addColumn<QString>("erreur"); // empty: the invoice is made

    const QString valide = commandeBrute("i:2;", "d:12.5;");
    QTest::newRow("valide") << valide << 25.0 << 19.6 << 0.0 << QString();
    const QString commande = QStringLiteral("la commande C-2 porte un montant ou un nombre invalide");
    // Non-finite, negative or oversized amounts and counts, whether written as d:, i: or strings,
    // reject order C-2 with the same message.
    QTest::newRow("prix INF") << commandeBrute("i:2;", "d:INF;") << 25.0 << 19.6 << 0.0 << commande;
    QTest::newRow("prix NAN") << commandeBrute("i:2;", "d:NAN;") << 25.0 << 19.6 << 0.0 << commande;
    QTest::newRow("prix texte nan") << commandeBrute("i:2;", "s:3:\"nan\";") << 25.0 << 19.6 << 0.0 << commande;
    QTest::newRow("prix texte 1e400") << commandeBrute("i:2;", "s:5:\"1e400\";") << 25.0 << 19.6 << 0.0 << commande;
    QTest::newRow("prix 1e300") << commandeBrute("i:2;", "d:1.0E+300;") << 25.0 << 19.6 << 0.0 << commande;
    QTest::newRow("prix négatif") << commandeBrute("i:2;", "d:-15;") << 25.0 << 19.6 << 0.0 << commande;
    QTest::newRow("nombre négatif") << commandeBrute("i:-3;", "d:12.5;") << 25.0 << 19.6 << 0.0 << commande;
    QTest::newRow("nombre démesuré") << commandeBrute("i:1000001;", "d:12.5;") << 25.0 << 19.6 << 0.0 << commande;
    QTest::newRow("formule NAN")
        << "a:1:{s:1:\"P\";a:1:{s:1:\"T\";a:1:{s:7:\"FORMULE\";a:1:{s:1:\"f\";a:2:{s:6:\"valeur\";i:1;"
           "s:4:\"prix\";d:NAN;}}}}}"
        << 25.0 << 19.6 << 0.0 << commande;
    QTest::newRow("formule de nombre négatif")
        << "a:1:{s:1:\"P\";a:1:{s:1:\"T\";a:1:{s:7:\"FORMULE\";a:1:{s:1:\"f\";a:2:{s:6:\"valeur\";i:-2;"
           "s:4:\"prix\";d:4;}}}}}"
        << 25.0 << 19.6 << 0.0 << commande;
    // The caddie price is checked apart from the content: a huge or negative paid amount rejects
    // C-2 although its order is valid.
    QTest::newRow("prix du caddie wrappé") << valide << 999999999.99 << 19.6 << 0.0 << commande;
    QTest::newRow("prix du caddie négatif") << valide << -1.0 << 19.6 << 0.0 << commande;
    // Rate and commission errors name no order, so commandeInvalide stays empty; a commission of
    // 150 is refused where 10 was accepted.
    QTest::newRow("taux négatif") << valide << 25.0 << -100.0 << 0.0 << QStringLiteral("taux de TVA invalide");
    QTest::newRow("taux NAN") << valide << 25.0 << qQNaN() << 0.0 << QStringLiteral("taux de TVA invalide");
    QTest::newRow("commission de 150") << valide << 25.0 << 19.6 << 150.0 << QStringLiteral("commission invalide");
}

void tst_JCalculFacture::refusee()
{
    QFETCH(QString, serialise);
    QFETCH(double, prix);
    QFETCH(double, tvaNormale);
    QFETCH(double, commission);
    QFETCH(QString, erreur);

    // The faulty order comes second: nothing of the first is kept either.
    const JCalculFacture calcul({caddie("C-1", commandeBrute("i:1;", "d:10;"), 10), caddie("C-2", serialise, prix)}, 7,
                                tvaNormale, commission);
    QCOMPARE(calcul.erreur(), erreur);
    QCOMPARE(calcul.valide(), erreur.isEmpty());
    // Only errors whose message starts with "la commande" name an order.
    QCOMPARE(calcul.commandeInvalide(), erreur.startsWith("la commande") ? QStringLiteral("C-2") : QString());
    if (!erreur.isEmpty()) {
        QVERIFY(calcul.recapitulatifParcs().isEmpty());
        QVERIFY(calcul.details().isEmpty());
        QCOMPARE(calcul.montantTotal(), 0.0);
    }
}

QTEST_MAIN(tst_JCalculFacture)
#include "tst_JCalculFacture.moc"
