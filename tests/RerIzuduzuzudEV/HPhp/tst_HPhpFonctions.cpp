#include "HPhpFonctions.h"
#include "HPhpLecteur.h"
#include "PhpTest.h"

#include <QDir>
#include <QMetaType>
#include <QThread>
#include <QtTest>

#include <cstring>
#include <limits>

using PhpTest::decrire;
using PhpTest::tab;

class tst_HPhpFonctions : public QObject
{
    Q_OBJECT
private slots:
    void fixturesPhp_data();
    void fixturesPhp();
    void textes_data();
    void textes();
    void entiersLarges();
    void reelsArrondisCommeQt();
    void profondeur_data();
    void profondeur();
    void typeTableau();
    void variantsCommeQt_data();
    void variantsCommeQt();
    void chainesPartagees();
    void chainesEntreFils();
};

namespace {

QVariant lire(const QString& texte)
{
    return HPhpFonctions().unserialize(texte);
}

// a:1:{i:0;...} nested `niveaux` times around i:1; optionally without its closing braces.
QString imbrique(int niveaux, bool fermer = true)
{
    return QStringLiteral("a:1:{i:0;").repeated(niveaux) + QStringLiteral("i:1;")
        + (fermer ? QStringLiteral("}").repeated(niveaux) : QString());
}

} // namespace

// Texts written by PHP's serialize (fixtures/generer.php) read back as PHP reads them.
void tst_HPhpFonctions::fixturesPhp_data()
{
    QTest::addColumn<QString>("nom");
    const QStringList noms = QDir(PhpTest::dossierFixtures()).entryList({QStringLiteral("*.ser")});
    QVERIFY(!noms.isEmpty());
    for (const QString& ser : noms) {
        const QString nom = ser.chopped(4);
        QTest::newRow(qPrintable(nom)) << nom;
    }
}

void tst_HPhpFonctions::fixturesPhp()
{
    QFETCH(QString, nom);
    const QString texte = PhpTest::fixture(nom + QStringLiteral(".ser"));
    // PHP's null reads as int 0.
    QString attendu = PhpTest::fixture(nom + QStringLiteral(".attendu"));
    attendu.replace(QRegularExpression(QStringLiteral("^( *)N$"), QRegularExpression::MultilineOption),
                    QStringLiteral("\\1i 0"));
    QVERIFY(!texte.isEmpty());

    QCOMPARE(decrire(lire(texte)), attendu);
    QVariant exact;
    QVERIFY(HPhpLecteur::lireExact(texte, &exact));
    // The reading for damaged text must agree on what PHP wrote, traps included.
    QCOMPARE(decrire(HPhpLecteur::lireTolerant(texte)), attendu);
}

void tst_HPhpFonctions::textes_data()
{
    QTest::addColumn<QString>("texte");
    QTest::addColumn<QVariant>("attendu");

    const QVariant faux(false);
    // Scalars, including the defaults for what cannot be read.
    QTest::newRow("vide") << QString() << faux;
    QTest::newRow("un caractère") << QStringLiteral("N") << faux;
    QTest::newRow("null") << QStringLiteral("N;") << QVariant(0);
    QTest::newRow("b 1") << QStringLiteral("b:1;") << QVariant(true);
    QTest::newRow("b 0") << QStringLiteral("b:0;") << faux;
    QTest::newRow("b 2") << QStringLiteral("b:2;") << faux;
    QTest::newRow("b sans valeur") << QStringLiteral("b:") << faux;
    QTest::newRow("i négatif") << QStringLiteral("i:-12;") << QVariant(-12);
    QTest::newRow("i illisible") << QStringLiteral("i:douze;") << QVariant(0);
    QTest::newRow("i sans ;") << QStringLiteral("i:-12") << QVariant(-12);
    // Beyond 64 bits, held to the bounds as PHP does.
    QTest::newRow("i trop grand") << QStringLiteral("i:99999999999999999999;")
                                  << QVariant(std::numeric_limits<qlonglong>::max());
    QTest::newRow("i trop petit") << QStringLiteral("i:-99999999999999999999;")
                                  << QVariant(std::numeric_limits<qlonglong>::min());
    QTest::newRow("i trop grand sans ;") << QStringLiteral("i:+99999999999999999999")
                                         << QVariant(std::numeric_limits<qlonglong>::max());
    QTest::newRow("i trop grand illisible") << QStringLiteral("i:99999999999999999999x;") << QVariant(0);
    QTest::newRow("d 0.5") << QStringLiteral("d:0.5;") << QVariant(0.5);
    QTest::newRow("d 1.0E+25") << QStringLiteral("d:1.0E+25;") << QVariant(1.0e25);
    QTest::newRow("d -INF") << QStringLiteral("d:-INF;") << QVariant(-std::numeric_limits<double>::infinity());
    QTest::newRow("d illisible") << QStringLiteral("d:x;") << QVariant(0.0);
    QTest::newRow("objet") << QStringLiteral("O:8:\"stdClass\":0:{}") << QVariant();
    QTest::newRow("référence") << QStringLiteral("r:1;") << QVariant();

    // Strings: the declared length (UTF-8 bytes) rules while it lands on the closing quote.
    QTest::newRow("s") << QStringLiteral("s:5:\"hello\";") << QVariant(QStringLiteral("hello"));
    QTest::newRow("s avec ;") << QStringLiteral("s:3:\"a;b\";") << QVariant(QStringLiteral("a;b"));
    QTest::newRow("s avec \";") << QStringLiteral("s:4:\"a\";b\";") << QVariant(QStringLiteral("a\";b"));
    QTest::newRow("s accents") << QStringLiteral("s:6:\"été\";") << QVariant(QStringLiteral("été"));
    QTest::newRow("s emoji") << QStringLiteral("s:4:\"🎉\";") << QVariant(QStringLiteral("🎉"));
    QTest::newRow("s longueur fausse") << QStringLiteral("s:3:\"hello\";") << QVariant(QStringLiteral("hello"));
    QTest::newRow("s longueur fausse avec ;") << QStringLiteral("s:9:\"a;b\";") << QVariant(QStringLiteral("a"));
    // Counted in characters, as re-encoded text would be: the length lands inside "é".
    QTest::newRow("s comptée en caractères") << QStringLiteral("s:2:\"é;\";") << QVariant(QStringLiteral("é"));
    QTest::newRow("s au milieu d'un emoji") << QStringLiteral("s:2:\"🎉\";") << QVariant(QStringLiteral("🎉"));
    QTest::newRow("s sans guillemet fermant") << QStringLiteral("s:5:\"abc") << QVariant(QStringLiteral("abc"));

    // Arrays.
    QTest::newRow("a vide") << QStringLiteral("a:0:{}") << tab({});
    QTest::newRow("a compte illisible") << QStringLiteral("a:x:{i:0;i:1;}") << tab({});
    QTest::newRow("a imbriqué")
        << QStringLiteral("a:1:{i:0;a:1:{s:1:\"x\";s:1:\"y\";}}") << tab({{0, tab({{"x", "y"}})}});
    QTest::newRow("a exemple")
        << QStringLiteral("a:2:{s:4:\"PRIX\";a:1:{s:6:\"adulte\";d:9.5;}i:0;b:1;}")
        << tab({{"PRIX", tab({{"adulte", 9.5}})}, {0, true}});
    QTest::newRow("a nombre trop grand")
        << QStringLiteral("a:1:{s:9:\"nbrAdulte\";i:99999999999999999999;}")
        << tab({{"nbrAdulte", std::numeric_limits<qlonglong>::max()}});
    QTest::newRow("a clé en double") << QStringLiteral("a:2:{i:1;i:2;i:1;i:3;}") << tab({{1, 2}, {1, 3}});
    QTest::newRow("a ;; sans accolades") << QStringLiteral("a:1:{i:0;;i:5;}") << tab({{0, 5}});
    QTest::newRow("a ; de trop après un tableau")
        << QStringLiteral("a:2:{i:0;a:0:{};i:1;i:2;}") << tab({{0, tab({})}, {false, 1}});
    QTest::newRow("a compte trop grand") << QStringLiteral("a:5:{i:0;i:1;i:2;}") << tab({{0, 1}});
    QTest::newRow("a compte énorme") << QStringLiteral("a:2147483647:{i:0;i:1;}") << tab({{0, 1}});
    QTest::newRow("a sans accolades") << QStringLiteral("a:2") << tab({});
    QTest::newRow("a avec objet")
        << QStringLiteral("a:2:{i:0;O:8:\"stdClass\":1:{s:1:\"a\";s:3:\"x;}\";}i:1;b:1;}")
        << tab({{0, QVariant()}, {1, true}});
    // Damaged text: strings whose length lands still decode whole, the others by the quotes.
    QTest::newRow("a abîmé")
        << QStringLiteral("a:2:{s:3:\"a;b\";i:1;s:1:\"x\";s:9:\"cassé\";}")
        << tab({{"a;b", 1}, {"x", "cassé"}});
    QTest::newRow("a abîmé avec null")
        << QStringLiteral("a:2:{i:0;N;i:1;s:9:\"x\";}") << tab({{0, 0}, {1, "x"}});
    QTest::newRow("a abîmé imbriqué")
        << QStringLiteral("a:2:{i:0;a:1:{s:1:\"}\";s:3:\"{;\"\";}i:1;s:4:\"ab\";}")
        << tab({{0, tab({{"}", "{;\""}})}, {1, "ab"}});
}

void tst_HPhpFonctions::textes()
{
    QFETCH(QString, texte);
    QFETCH(QVariant, attendu);
    QCOMPARE(decrire(lire(texte)), decrire(attendu));
}

// Integers keep their value: int when they fit, qlonglong beyond.
void tst_HPhpFonctions::entiersLarges()
{
    QCOMPARE(lire(QStringLiteral("i:2147483647;")).userType(), int(QMetaType::Int));
    const QVariant grand = lire(QStringLiteral("i:-9223372036854775808;"));
    QCOMPARE(grand.userType(), int(QMetaType::LongLong));
    QCOMPARE(grand.toLongLong(), std::numeric_limits<qlonglong>::min());
    QCOMPARE(lire(QStringLiteral("i:2147483648")).toLongLong(), 2147483648LL);
    // PHP's own text of a number beyond 64 bits is read exactly, held to the bound.
    QVariant exact;
    QVERIFY(HPhpLecteur::lireExact(QStringLiteral("i:-99999999999999999999;"), &exact));
    QCOMPARE(exact.toLongLong(), std::numeric_limits<qlonglong>::min());
}

// Prices have a short reading of their own: it must give the same double as Qt's conversion.
void tst_HPhpFonctions::reelsArrondisCommeQt()
{
    QStringList nombres;
    for (int centimes = 0; centimes <= 100000; centimes += 7)
        nombres << QStringLiteral("%1.%2").arg(centimes / 100).arg(centimes % 100, 2, 10, QLatin1Char('0'));
    nombres << QStringLiteral("-0.1") << QStringLiteral("0.3") << QStringLiteral("123456789012.345")
            << QStringLiteral("999999999999999") << QStringLiteral("0.000000000000001")
            << QStringLiteral("9007199254740993") << QStringLiteral("-0") << QStringLiteral("007.50");
    for (const QString& n : qAsConst(nombres)) {
        const double attendu = QLocale::c().toDouble(n);
        const double lu = lire(QStringLiteral("d:") + n + QLatin1Char(';')).toDouble();
        QVERIFY2(std::memcmp(&lu, &attendu, sizeof lu) == 0, qPrintable(n));
    }
}

void tst_HPhpFonctions::profondeur_data()
{
    QTest::addColumn<QString>("texte");
    QTest::addColumn<int>("lisibles");
    QTest::addColumn<bool>("fond");

    const int max = HPhpLecteur::profondeurMax;
    QTest::newRow("au maximum") << imbrique(max) << max << true;
    QTest::newRow("un niveau de trop") << imbrique(max + 1) << max << false;
    QTest::newRow("non fermé, au maximum") << imbrique(max, false) << max << true;
    QTest::newRow("très profond") << imbrique(100000) << max << false;
    QTest::newRow("très profond, non fermé") << imbrique(100000, false) << max << false;
}

// Deeper arrays read as an invalid variant at the level where the bound is reached.
void tst_HPhpFonctions::profondeur()
{
    QFETCH(QString, texte);
    QFETCH(int, lisibles);
    QFETCH(bool, fond);

    QVariant v = lire(texte);
    for (int i = 0; i < lisibles; ++i) {
        const PhpTableau t = v.value<PhpTableau>();
        QVERIFY2(v.userType() == qMetaTypeId<PhpTableau>() && t.size() == 1, qPrintable(QString::number(i)));
        v = t.first().second;
    }
    if (fond)
        QCOMPARE(v, QVariant(1));
    else
        QVERIFY(!v.isValid());
}

// Consumers may look the type up by name, and anything but an array converts to an empty one.
// What the order decoding relies on: an array comes back whole from its variant, a caller
// that names the type (a queued connection, a variant made from a type name) finds it, and
// a scalar read as an array gives an empty one.
void tst_HPhpFonctions::typeTableau()
{
    const QVariant tableau = lire(QStringLiteral("a:2:{i:0;s:1:\"x\";s:1:\"k\";a:0:{}}"));
    QCOMPARE(tableau.userType(), qMetaTypeId<PhpTableau>());
    const PhpTableau paires = tableau.value<PhpTableau>();
    QCOMPARE(paires.size(), 2);
    QCOMPARE(paires.at(0).first, QVariant(0));
    QCOMPARE(paires.at(0).second, QVariant(QStringLiteral("x")));
    QCOMPARE(paires.at(1).second.userType(), qMetaTypeId<PhpTableau>());
    QCOMPARE(QMetaType::type(QMetaObject::normalizedType("QList<QPair<QVariant, QVariant>>")),
             qMetaTypeId<PhpTableau>());
    QVERIFY(lire(QStringLiteral("s:1:\"x\";")).value<PhpTableau>().isEmpty());
    QVERIFY(lire(QStringLiteral("i:3;")).value<PhpTableau>().isEmpty());
}

void tst_HPhpFonctions::variantsCommeQt_data()
{
    QTest::addColumn<QString>("texte");
    QTest::addColumn<QVariant>("attendu");

    const QString longue = QStringLiteral("Gâteau d'anniversaire et boissons à volonté");
    QTest::newRow("null") << QStringLiteral("N;") << QVariant(0);
    QTest::newRow("booléen") << QStringLiteral("b:1;") << QVariant(true);
    QTest::newRow("entier") << QStringLiteral("i:-12;") << QVariant(-12);
    QTest::newRow("entier large") << QStringLiteral("i:9223372036854775807;")
                                  << QVariant(std::numeric_limits<qlonglong>::max());
    QTest::newRow("réel") << QStringLiteral("d:0.5;") << QVariant(0.5);
    QTest::newRow("chaîne vide") << QStringLiteral("s:0:\"\";") << QVariant(QString(QLatin1String("")));
    QTest::newRow("chaîne courte") << QStringLiteral("s:7:\"Goûter\";") << QVariant(QStringLiteral("Goûter"));
    QTest::newRow("chaîne longue") << QStringLiteral("s:%1:\"%2\";").arg(longue.toUtf8().size()).arg(longue)
                                   << QVariant(longue);
    QTest::newRow("tableau vide") << QStringLiteral("a:0:{}") << tab({});
    QTest::newRow("tableau") << QStringLiteral("a:1:{i:0;b:0;}") << tab({qMakePair(QVariant(0), QVariant(false))});
}

// Values are written straight into the variants' storage: they must be the variants Qt builds.
void tst_HPhpFonctions::variantsCommeQt()
{
    QFETCH(QString, texte);
    QFETCH(QVariant, attendu);

    QVariant exact;
    QVERIFY(HPhpLecteur::lireExact(texte, &exact));
    for (const QVariant& v : {exact, HPhpLecteur::lireTolerant(texte)}) {
        QCOMPARE(v.userType(), attendu.userType());
        QCOMPARE(v.isNull(), attendu.isNull());
        QCOMPARE(decrire(v), decrire(attendu));
        if (attendu.userType() != qMetaTypeId<PhpTableau>())
            QCOMPARE(v, attendu);
    }
}

// Short strings are shared from one reading to the next: changing one that was handed out
// must not change what later readings give.
void tst_HPhpFonctions::chainesPartagees()
{
    const QString texte = QStringLiteral("a:2:{s:6:\"adulte\";s:6:\"normal\";s:2:\"f1\";s:7:\"Goûter\";}");
    const QString attendu = decrire(lire(texte));
    for (int i = 0; i < 2; ++i) {
        for (const auto& paire : lire(texte).value<PhpTableau>()) {
            for (QVariant v : {paire.first, paire.second}) {
                QString s = v.toString();
                s[0] = QLatin1Char('X');
                s.append(QLatin1String("yz"));
                QCOMPARE(s.size(), v.toString().size() + 2);
                QVERIFY(v.toString() != s);
            }
        }
        QCOMPARE(decrire(lire(texte)), attendu);
    }
}

// Threads reading at the same time each keep their own table of shared strings.
void tst_HPhpFonctions::chainesEntreFils()
{
    QString texte = QStringLiteral("a:300:{");
    PhpTableau attendu;
    for (int i = 0; i < 300; ++i) {
        const QString cle = QStringLiteral("fil%1").arg(i, 3, 10, QLatin1Char('0'));
        texte += QStringLiteral("s:6:\"%1\";s:7:\"%1v\";").arg(cle);
        attendu << qMakePair(QVariant(cle), QVariant(cle + QLatin1Char('v')));
    }
    texte += QLatin1Char('}');

    QVector<QString> lus(4);
    QList<QThread*> fils;
    for (int f = 0; f < lus.size(); ++f) {
        fils << QThread::create([&texte, &lus, f] { lus[f] = decrire(lire(texte)); });
        fils.last()->start();
    }
    for (QThread* f : qAsConst(fils)) {
        QVERIFY(f->wait());
        delete f;
    }
    for (const QString& l : qAsConst(lus))
        QCOMPARE(l, decrire(tab(attendu)));
}

QTEST_GUILESS_MAIN(tst_HPhpFonctions)
#include "tst_HPhpFonctions.moc"
