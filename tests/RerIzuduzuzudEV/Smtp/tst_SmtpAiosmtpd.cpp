/*
 * Drives the Smtp client against a local aiosmtpd relay run as a python3 child process, which
 * reports what it received as one JSON object per stdout line. initTestCase checks the
 * prerequisites and makes a throwaway self-signed certificate in a temporary directory.
 * demarreRelais launches the relay script from resources, with that certificate for TLS rows.
 * ligneSuivante pulls the object holding a given key from the relay's output and buffers the other
 * lines in m_sorties, so replies can be read in any order. cleanup kills the relay and clears the
 * buffer after each test row, so every test starts its own relay and reads its "port" line before
 * connecting.
 */
#include "Smtp.h"

#include <QFile>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSslSocket>
#include <QTemporaryDir>
#include <QtTest>

// The client against a real SMTP server implementation (Debian's aiosmtpd), which reads
// the messages with Python's email package.
class tst_SmtpAiosmtpd : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();
    void relaisReel_data();
    void relaisReel();
    void adressesEtRefus();

private:
    bool demarreRelais(bool tls);
    QJsonObject ligneSuivante(const QString& cle);

    // Holds certificat.pem and cle.pem for the whole run; they are deleted along with the test
    // object.
    QTemporaryDir m_dossier;
    QProcess m_relais;
    // Lines read while looking for another key, kept in arrival order so a later ligneSuivante
    // still finds them; the refusal checks also scan this list for lines that must never have
    // appeared.
    QList<QJsonObject> m_sorties;
};

namespace {

const QString kPython = QStringLiteral("/usr/bin/python3");
// Serves as the login and the envelope sender, and is also handed to the relay script, so both
// sides hold the same credentials.
const QString kRobot = QStringLiteral("robot@jolvo.example");
const QString kMotDePasse = QStringLiteral("mdp-aio-7");

} // namespace

void tst_SmtpAiosmtpd::initTestCase()
{
    QVERIFY(m_dossier.isValid());
    QVERIFY2(QSslSocket::supportsSsl(), "no TLS support in Qt");
    // execute returns the exit code: a failed import gives a nonzero code, and a python3 that
    // cannot start gives -2, so either case stops the whole test.
    const int aio = QProcess::execute(kPython, {"-c", "import aiosmtpd"});
    QVERIFY2(aio == 0, "python3-aiosmtpd is missing (scripts/install-deps installs it)");
    // A relay certificate for 127.0.0.1, made for this run.
    QProcess openssl;
    openssl.setWorkingDirectory(m_dossier.path());
    openssl.start(QStringLiteral("openssl"),
                  {"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1",
                   "-nodes", "-keyout", "cle.pem", "-out", "certificat.pem", "-days", "2",
                   "-subj", "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1,DNS:localhost"});
    // waitForFinished also returns false when openssl cannot be started at all, so a missing
    // binary fails here rather than later.
    QVERIFY(openssl.waitForFinished(60000));
    QVERIFY2(openssl.exitCode() == 0, openssl.readAllStandardError().constData());
}

void tst_SmtpAiosmtpd::cleanup()
{
    // The check is needed because some rows have already killed the relay themselves; waiting
    // keeps one row's relay from overlapping the next.
    if (m_relais.state() != QProcess::NotRunning) {
        m_relais.kill();
        m_relais.waitForFinished(10000);
    }
    m_sorties.clear();
}

bool tst_SmtpAiosmtpd::demarreRelais(bool tls)
{
    // The script is embedded in Qt resources and passed through python -c, so nothing is written
    // to disk; the arguments that follow it become sys.argv[1:] inside the script.
    QFile script(QStringLiteral(":/tests/relais_aiosmtpd.py"));
    if (!script.open(QIODevice::ReadOnly))
        return false;
    QStringList arguments{"-c", QString::fromUtf8(script.readAll()), kRobot, kMotDePasse};
    if (tls)
        arguments << m_dossier.filePath("certificat.pem") << m_dossier.filePath("cle.pem");
    // The relay's stderr goes straight to the test's stderr, leaving stdout to carry only JSON
    // lines for ligneSuivante.
    m_relais.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_relais.start(kPython, arguments);
    // This only means the process started, not that it listens; callers then wait for its "port"
    // line.
    return m_relais.waitForStarted(30000);
}

// Reads the relay's output until a line holding `cle` comes (or the relay goes quiet).
QJsonObject tst_SmtpAiosmtpd::ligneSuivante(const QString& cle)
{
    // Buffered lines are searched first, and takeAt removes the match so the same line is never
    // returned twice.
    for (int i = 0; i < m_sorties.size(); ++i) {
        if (m_sorties.at(i).contains(cle))
            return m_sorties.takeAt(i).value(cle).toObject();
    }
    QElapsedTimer attente;
    attente.start();
    while (attente.elapsed() < 30000) {
        while (m_relais.canReadLine()) {
            // A line that is not a JSON object parses to an empty object, which is simply
            // buffered.
            const QJsonObject o = QJsonDocument::fromJson(m_relais.readLine()).object();
            if (o.contains(cle))
                return o.value(cle).isObject() ? o.value(cle).toObject()
                                               : QJsonObject{{cle, o.value(cle)}};
            m_sorties << o;
        }
        // Waiting on the signal lets the event loop read new data; each wait is capped at 1 s so
        // the 30 s deadline is checked again.
        QSignalSpy lu(&m_relais, &QProcess::readyReadStandardOutput);
        if (!m_relais.canReadLine())
            lu.wait(1000);
    }
    // On timeout the result is empty, so port becomes 0 and message checks see an empty object.
    return QJsonObject();
}

void tst_SmtpAiosmtpd::relaisReel_data()
{
    // Rows: plain text; STARTTLS with the run's certificate given as CA file; STARTTLS without it,
    // where the self-signed certificate must be refused.
    QTest::addColumn<bool>("tls");
    QTest::addColumn<bool>("autoriteConnue");
    QTest::newRow("sans chiffrement") << false << false;
    QTest::newRow("STARTTLS, autorité du fichier CA") << true << true;
    QTest::newRow("STARTTLS, certificat inconnu") << true << false;
}

void tst_SmtpAiosmtpd::relaisReel()
{
    QFETCH(bool, tls);
    QFETCH(bool, autoriteConnue);
    Smtp::Parametres parametres;
    // domaine becomes the right-hand part of every Message-ID, which the regex below checks.
    parametres.domaine = QStringLiteral("envois.example");
    if (autoriteConnue)
        parametres.fichierCa = m_dossier.filePath("certificat.pem");
    QVERIFY(demarreRelais(tls));
    // The relay picks its own port and announces it first; toInt yields 0 if the line never came.
    const int port = ligneSuivante(QStringLiteral("port")).value(QStringLiteral("port")).toInt();
    QVERIFY(port > 0);

    Smtp smtp;
    QStringList erreurs;
    // Errors are kept as text so the refusal row can search them and the other rows can compare
    // them against an empty list.
    connect(&smtp, &Smtp::statusErreur, this, [&](const QString& t) { erreurs << t; });
    QSignalSpy envoyes(&smtp, &Smtp::emailEnvoye);
    QSignalSpy ok(&smtp, &Smtp::etatOk);
    QSignalSpy nok(&smtp, &Smtp::etatNok);
    smtp.expediteur = kRobot;
    smtp.initialise(QStringLiteral("127.0.0.1"), quint16(port), kRobot, kMotDePasse, parametres);

    // With TLS but no known authority, the client must give up at the certificate: nothing is
    // sent, no success or failure state is emitted, and the relay must never have printed an
    // "auth" line.
    if (tls && !autoriteConnue) {
        // The password must never leave: the session ends at the certificate.
        QTRY_VERIFY_WITH_TIMEOUT(!erreurs.filter(QStringLiteral("Certificat du serveur SMTP refusé")).isEmpty(), 30000);
        smtp.LormetHtml("a@clients.example", "A", "Sujet", "<p>a</p>");
        QCOMPARE(envoyes.size(), 0);
        QCOMPARE(ok.size(), 0);
        QCOMPARE(nok.size(), 0);
        // Killing the relay first lets its remaining stdout be read whole after it finishes; lines
        // already buffered are checked separately.
        m_relais.kill();
        m_relais.waitForFinished(10000);
        const QByteArray reste = m_relais.readAllStandardOutput();
        QVERIFY2(!reste.contains("\"auth\""), reste.constData());
        for (const QJsonObject& o : m_sorties)
            QVERIFY(!o.contains(QStringLiteral("auth")));
        return;
    }

    // The size check covers an etatOk emitted before wait starts, which wait alone would miss.
    QVERIFY(ok.size() == 1 || ok.wait(30000));
    // The relay's auth line tells whether the session was encrypted at login; it must match tls,
    // proving STARTTLS came before the credentials.
    QCOMPARE(ligneSuivante(QStringLiteral("auth")).value(QStringLiteral("chiffre")).toBool(), tls);

    struct Envoi { QString adresse, nom, sujet, html; };
    // Long subject and names: their encoded words must fold within 78 characters.
    QString longHtml = QStringLiteral("<html><body><h1 class=\"tac\">Fête d'été</h1>");
    // Thirty accented paragraphs make a long body; the four messages mix a long subject, long and
    // accented names, and a non-BMP emoji.
    for (int i = 0; i < 30; ++i)
        longHtml += QStringLiteral("<p>Paragraphe %1 : gâteaux, château gonflable, goûter à volonté.</p>").arg(i);
    longHtml += QStringLiteral("</body></html>\n");
    const QList<Envoi> envois{
        {"zoe@clients.example", QStringLiteral("Zoé Dupont-Ébrard"),
         QStringLiteral("Fête d'été : -50 % sur les anniversaires à Jolvo parc, réservez vite votre créneau !"),
         longHtml},
        {"bruno@clients.example", QStringLiteral("Bruno"), QStringLiteral("Deuxième message"),
         QStringLiteral("<p>Å bientôt \U0001F600</p>")},
        {"marie-berenice.de-la-tour@clients.example", QStringLiteral("Marie-Bérénice de La Tour-d'Auvergne"),
         QStringLiteral("Anniversaire"), QStringLiteral("<p>x</p>")},
        {"lea@clients.example", QStringLiteral("Léa Dupont-Ébrard de Saint-Exupéry-Château-Gonflable, la reine des toboggans"),
         QStringLiteral("Invitation"), QStringLiteral("<p>y</p>")},
    };
    for (const Envoi& e : envois)
        smtp.LormetHtml(e.adresse, e.nom, e.sujet, e.html);
    // These counts are checked right after the loop without waiting, so each LormetHtml call must
    // have finished its exchange before returning.
    QCOMPARE(erreurs, QStringList());
    QCOMPARE(envoyes.size(), envois.size());

    QSet<QString> identifiants;
    for (const Envoi& e : envois) {
        // Messages are read in sending order; "defauts" and "longues" must both be empty arrays
        // for each one.
        const QJsonObject m = ligneSuivante(QStringLiteral("message"));
        QVERIFY(!m.isEmpty());
        QCOMPARE(m.value("defauts").toArray().size(), 0);
        QCOMPARE(m.value("longues").toArray(), QJsonArray());
        const QString id = m.value("messageId").toString();
        // The Message-ID must be exactly 32 lowercase hex digits, then @ and the configured
        // domain.
        QVERIFY2(QRegularExpression(QStringLiteral("^<[0-9a-f]{32}@envois\\.example>$")).match(id).hasMatch(), qPrintable(id));
        identifiants.insert(id);
        // The envelope array is [sender, recipient] as the relay saw them.
        QCOMPARE(m.value("enveloppe").toArray().at(0).toString(), kRobot);
        QCOMPARE(m.value("enveloppe").toArray().at(1).toString(), e.adresse);
        QCOMPARE(m.value("sujet").toString(), e.sujet);
        QCOMPARE(m.value("de").toString(), kRobot);
        QCOMPARE(m.value("a").toString(), e.adresse);
        QCOMPARE(m.value("nom").toString(), e.nom);
        const QDateTime maintenant = QDateTime::currentDateTime();
        QCOMPARE(m.value("decalage").toInt(), maintenant.offsetFromUtc());
        // The zone offset must match exactly, while the date only has to be within an hour of now.
        QVERIFY(qAbs(m.value("date").toDouble() - maintenant.toSecsSinceEpoch()) < 3600);
        QCOMPARE(m.value("parties").toInt(), 1);
        // The relay returns the decoded HTML part as base64; comparing it with the UTF-8 source
        // proves the body round-trips byte for byte.
        QCOMPARE(QByteArray::fromBase64(m.value("html").toString().toLatin1()), e.html.toUtf8());
    }
    // Equal sizes mean all four Message-IDs were distinct.
    QCOMPARE(identifiants.size(), envois.size());
}

// The relay gets only ASCII addresses, domains in their ACE form; a refusal for now and
// a relay closing are told apart from a refusal for good.
void tst_SmtpAiosmtpd::adressesEtRefus()
{
    QVERIFY(demarreRelais(false));
    const int port = ligneSuivante(QStringLiteral("port")).value(QStringLiteral("port")).toInt();
    QVERIFY(port > 0);
    Smtp smtp;
    QSignalSpy ok(&smtp, &Smtp::etatOk);
    smtp.expediteur = kRobot;
    // The brace list fills domaine and leaves fichierCa empty; the relay runs without TLS here.
    smtp.initialise(QStringLiteral("127.0.0.1"), quint16(port), kRobot, kMotDePasse,
                    {QStringLiteral("envois.example"), QString()});
    QVERIFY(ok.wait(30000));

    // The accented domain must reach the relay in ACE form, as the expected rcpt value shows.
    smtp.LormetHtml(QStringLiteral("idn@exämple.example"), QStringLiteral("Idn"), "Sujet", "<p>x</p>");
    QCOMPARE(smtp.resultat(), Smtp::Resultat::Envoye);
    QCOMPARE(ligneSuivante(QStringLiteral("rcpt")).value(QStringLiteral("rcpt")).toString(),
             QStringLiteral("idn@xn--exmple-cua.example"));
    const QJsonObject m = ligneSuivante(QStringLiteral("message"));
    QCOMPARE(m.value("defauts").toArray(), QJsonArray());
    QCOMPARE(m.value("a").toString(), QStringLiteral("idn@xn--exmple-cua.example"));

    // Refused before the relay hears of it.
    smtp.LormetHtml(QStringLiteral("zoé@clients.example"), QStringLiteral("Zoé"), "Sujet", "<p>x</p>");
    QCOMPARE(smtp.resultat(), Smtp::Resultat::Refuse);
    QCOMPARE(smtp.erreur(), QStringLiteral("Adresse invalide : zoé@clients.example"));

    // The relay is expected to answer 450 for this address; the client reports it as Differe and
    // quotes the reply.
    smtp.LormetHtml(QStringLiteral("gris@clients.example"), QStringLiteral("Gris"), "Sujet", "<p>x</p>");
    QCOMPARE(smtp.resultat(), Smtp::Resultat::Differe);
    QCOMPARE(smtp.erreur(), QStringLiteral("Envoi à gris@clients.example refusé pour l'instant par le serveur SMTP : "
                                           "450 4.2.0 Greylisted, try again later"));

    // With this sender the relay answers 421 and closes the connection, which gives NonEnvoye
    // rather than Differe.
    smtp.expediteur = QStringLiteral("limite@jolvo.example");
    smtp.LormetHtml(QStringLiteral("bruno@clients.example"), QStringLiteral("Bruno"), "Sujet", "<p>x</p>");
    QCOMPARE(smtp.resultat(), Smtp::Resultat::NonEnvoye);
    QCOMPARE(smtp.erreur(),
             QStringLiteral("Le serveur SMTP ferme la connexion : 421 4.7.0 Trop de messages, reessayez plus tard"));

    // The relay heard of one recipient only.
    m_relais.kill();
    // The idn rcpt line was already taken out by ligneSuivante, so any rcpt line left in the
    // output or in m_sorties would mean another recipient got through.
    m_relais.waitForFinished(10000);
    const QByteArray reste = m_relais.readAllStandardOutput();
    QVERIFY2(!reste.contains("\"rcpt\""), reste.constData());
    for (const QJsonObject& o : qAsConst(m_sorties))
        QVERIFY(!o.contains(QStringLiteral("rcpt")));
}

QTEST_MAIN(tst_SmtpAiosmtpd)
#include "tst_SmtpAiosmtpd.moc"
