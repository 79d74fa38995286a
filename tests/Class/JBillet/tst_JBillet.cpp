/*
 * Checks how a JBillet reads its PHP-style arrays. setPrix fills the unit prices and the park's
 * share, whose totals are compared. setFormules or setFormulesVieuxBillet, followed by setPrix,
 * builds formula lines that are compared field by field. A last test deletes a ticket and reads
 * the formulas of its copy.
 */
#include "JBillet.h"
#include "JFormule.h"
#include "PhpTest.h"

#include <QtTest>

using PhpTest::tab;

class tst_JBillet : public QObject
{
    Q_OBJECT
private slots:
    void prix_data();
    void prix();
    void formules_data();
    void formules();
    void copiesPartagentFormules();
};

void tst_JBillet::prix_data()
{
    QTest::addColumn<QVariant>("prix");
    QTest::addColumn<int>("adultes");
    QTest::addColumn<int>("enfants");
    QTest::addColumn<int>("enfants3");
    QTest::addColumn<double>("total");
    QTest::addColumn<double>("totalVovezuvor");

    QTest::newRow("ligne neuve") << tab({}) << 0 << 0 << 0 << 0.0 << 0.0;
    // There is no share for this park, so its total is 0; the line total is 1×10 + 2×8.5 + 3×2 =
    // 33.
    QTest::newRow("sans part du parc")
        << tab({{"adulte", 10}, {"enfant", 8.5}, {"enfant_3", 2}}) << 1 << 2 << 3 << 33.0 << 0.0;
    // The share under the ticket's own name counts: 1×6 + 2×5 = 16, with no enfant_3 share and the
    // unknown key autre ignored.
    QTest::newRow("part sans enfant_3")
        << tab({{"adulte", 10}, {"enfant", 8.5}, {"enfant_3", 2},
                {"VOVEZUVOR", tab({{"adulte", 6}, {"enfant", 5}, {"autre", 99}})}})
        << 1 << 2 << 3 << 33.0 << 16.0;
    // "9.50" reads as 9.5 and "neuf" as 0, so 2×9.5 + 1×0 = 19.
    QTest::newRow("prix en texte") << tab({{"adulte", "9.50"}, {"enfant", "neuf"}}) << 2 << 1 << 0 << 19.0 << 0.0;
    // The later of two equal keys wins: 1×12.
    QTest::newRow("clé répétée") << tab({{"adulte", 10}, {"adulte", 12}}) << 1 << 0 << 0 << 12.0 << 0.0;
    QTest::newRow("part qui n'est pas un tableau")
        << tab({{"adulte", 10}, {"VOVEZUVOR", 7}}) << 1 << 0 << 0 << 10.0 << 0.0;
}

void tst_JBillet::prix()
{
    QFETCH(QVariant, prix);
    QFETCH(int, adultes);
    QFETCH(int, enfants);
    QFETCH(int, enfants3);
    QFETCH(double, total);
    QFETCH(double, totalVovezuvor);

    JBillet billet(QStringLiteral("VOVEZUVOR"));
    billet.nbrAdulte = adultes;
    billet.nbrEnfant = enfants;
    billet.nbrEnfant3 = enfants3;
    billet.setPrix(prix.value<PhpTableau>());
    QCOMPARE(billet.totalBillet(), total);
    QCOMPARE(billet.totalBilletVovezuvor(), totalVovezuvor);
    QVERIFY(billet.formules.isEmpty());
}

void tst_JBillet::formules_data()
{
    QTest::addColumn<QVariant>("formules");
    QTest::addColumn<QVariant>("prixFormules");
    QTest::addColumn<bool>("vieuxBillet");
    QTest::addColumn<QStringList>("attendu"); // identifiant|nom|nombre|prix|tva|total

    const QVariant gouter = tab({{"gouter", tab({{"nom", "Goûter"}, {"valeur", 3}})}});
    QTest::newRow("prix et tva")
        << gouter << tab({{"gouter", tab({{"prix", 4.5}, {"tva", "reduit"}})}}) << false
        << QStringList{"gouter|Goûter|3|4.5|reduit|13.5"};
    QTest::newRow("prix d'une formule absente")
        << gouter << tab({{"boisson", tab({{"prix", 2}})}}) << false
        << QStringList{"gouter|Goûter|3|0||0"};
    // Two formulas with one identifiant stay two lines, and the price reaches only the first.
    QTest::newRow("identifiant partagé")
        << tab({{"f", tab({{"valeur", 1}})}, {"f", tab({{"valeur", 2}})}}) << tab({{"f", tab({{"prix", 5}})}})
        << false << QStringList{"f||1|5||5", "f||2|0||0"};
    // Both keys set the count; whichever comes last wins.
    QTest::newRow("valeur puis nombre")
        << tab({{"f", tab({{"valeur", 2}, {"nombre", 5}})}}) << tab({}) << false << QStringList{"f||5|0||0"};
    QTest::newRow("nombre puis valeur")
        << tab({{"f", tab({{"nombre", 5}, {"valeur", 2}})}}) << tab({}) << false << QStringList{"f||2|0||0"};
    // A price entry without prix keeps the formula's own 3.5 and adds its tva: 2×3.5 = 7.
    QTest::newRow("prix propre remplacé")
        << tab({{"f", tab({{"valeur", 2}, {"prix", "3.5"}})}}) << tab({{"f", tab({{"tva", "normal"}})}})
        << false << QStringList{"f||2|3.5|normal|7"};
    // An old ticket's integer key becomes formule_1, and its own price 3 stands over the 9 from
    // FORMULE.
    QTest::newRow("vieux billet")
        << tab({{1, tab({{"nom", "Crêpe"}, {"valeur", 2}, {"prix", 3}})}}) << tab({{1, tab({{"prix", 9}})}})
        << true << QStringList{"formule_1|Crêpe|2|3||6"};
}

void tst_JBillet::formules()
{
    QFETCH(QVariant, formules);
    QFETCH(QVariant, prixFormules);
    QFETCH(bool, vieuxBillet);
    QFETCH(QStringList, attendu);

    JBillet billet(QStringLiteral("VOVEZUVOR"));
    if (vieuxBillet)
        billet.setFormulesVieuxBillet(formules.value<PhpTableau>());
    else
        billet.setFormules(formules.value<PhpTableau>());
    // The prices are set after the formulas they apply to.
    billet.setPrix(PhpTableau{{"FORMULE", prixFormules}});

    QStringList obtenu;
    for (const auto& f : qAsConst(billet.formules)) {
        obtenu << QStringList{f->identifiant, f->nom, QString::number(f->nombre), QString::number(f->prix),
                              f->tva, QString::number(f->total())}.join(QLatin1Char('|'));
    }
    QCOMPARE(obtenu, attendu);
}

void tst_JBillet::copiesPartagentFormules()
{
    auto billet = new JBillet(QStringLiteral("COMBI"));
    billet->setFormules(PhpTableau{{"f", tab({{"nom", "Boisson"}})}});
    // The copy is taken before the ticket is deleted, and its formula must still be readable
    // afterwards.
    const JBillet copie = *billet;
    delete billet;
    QCOMPARE(copie.formules.size(), 1);
    QCOMPARE(copie.formules.first()->nom, QStringLiteral("Boisson"));
}

QTEST_GUILESS_MAIN(tst_JBillet)
#include "tst_JBillet.moc"
