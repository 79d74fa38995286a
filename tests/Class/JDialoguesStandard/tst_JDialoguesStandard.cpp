/*
 * Exercises JDialoguesStandard in its two modes. With no queued answer, montrerMessage,
 * choisirFichier and choisirCouleur open real Qt dialogs, which a hook installed by
 * TestSupport::surDialogueModal inspects and then answers or closes. With answers queued by
 * repondreMessage, repondreFichier or repondreCouleur, the same calls return those answers without
 * showing anything, and each call is recorded in demandes(). The helpers build a Message from a
 * short string description and render both a shown QMessageBox and a Message as the same list of
 * lines, so one QCOMPARE checks every property. cleanup calls reinitialiser after each test so
 * answers and requests never carry over.
 */
#include "JDialoguesStandard.h"
#include "TestSupport.h"

#include <QColorDialog>
#include <QFileDialog>
#include <QPushButton>
#include <QSettings>
#include <QtTest>

using Message = JDialoguesStandard::Message;
using Reponse = JDialoguesStandard::Reponse;

// Qt's standard dialogs behind the hooks: the box, file and colour dialogs the user sees when
// no answer is given, and how given answers are taken.
class tst_JDialoguesStandard : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();
    void boiteMontree_data();
    void boiteMontree();
    void reponse_data();
    void reponse();
    void reponsesEnTour();
    void fichierMontre();
    void couleurMontree();

private:
    // Kept for the whole test case, so the settings folder set in initTestCase stays valid for
    // every test.
    TestSupport::Environnement env;
};

namespace {

// "Texte:role" for a button of ours, else the name of a standard button.
QList<JDialoguesStandard::Bouton> boutons(const QStringList& description)
{
    // value() on a missing key gives the value-initialised enum, 0, which is
    // QMessageBox::AcceptRole, so a misspelt role becomes an accept button.
    static const QMap<QString, QMessageBox::ButtonRole> roles{{"accept", QMessageBox::AcceptRole},
                                                              {"reject", QMessageBox::RejectRole},
                                                              {"destructive", QMessageBox::DestructiveRole},
                                                              {"no", QMessageBox::NoRole}};
    // An unknown name gives QMessageBox::NoButton, the zero value.
    static const QMap<QString, QMessageBox::StandardButton> standards{
        {"Ok", QMessageBox::Ok}, {"Cancel", QMessageBox::Cancel}, {"Close", QMessageBox::Close}};
    QList<JDialoguesStandard::Bouton> l;
    for (const QString& d : description) {
        // section(':', 0, 0) is the text before the first colon and section(':', 1) everything
        // after it. "Remplacer tout:destructive" gives the text "Remplacer tout" with
        // DestructiveRole, while "Close" gives the standard Close button.
        if (d.contains(QLatin1Char(':')))
            l << JDialoguesStandard::Bouton(d.section(':', 0, 0), roles.value(d.section(':', 1)));
        else
            l << JDialoguesStandard::Bouton(standards.value(d));
    }
    return l;
}

// The indexes point into the description; -1 leaves the box without an explicit default or escape
// button. The format is left as Message sets it; boiteMontree sets plain text itself.
Message question(const QStringList& description, int parDefaut = -1, int echap = -1)
{
    Message m;
    m.icone = QMessageBox::Question;
    m.titre = QStringLiteral("Titre");
    m.texte = QStringLiteral("<b>Texte</b>");
    m.boutons = boutons(description);
    m.parDefaut = parDefaut;
    m.echap = echap;
    return m;
}

// Standard buttons are named by their enum value, so their translated text does not matter. Other
// buttons are named by text and role number, so "Annuler" with RejectRole gives "Annuler:1". A
// null button gives an empty name, which is how an absent default or escape button shows.
QString nom(const QMessageBox* boite, QAbstractButton* bouton)
{
    if (!bouton)
        return QString();
    const QMessageBox::StandardButton standard = boite->standardButton(bouton);
    return standard != QMessageBox::NoButton ? QString::number(standard)
                                             : bouton->text() + ':' + QString::number(boite->buttonRole(bouton));
}

// Uses the same encoding as the box version, so a shown button and the Bouton it came from produce
// identical strings.
QString nom(const JDialoguesStandard::Bouton& bouton)
{
    return bouton.standard != QMessageBox::NoButton ? QString::number(bouton.standard)
                                                    : bouton.texte + ':' + QString::number(bouton.role);
}

// A shown box, one line per property, its buttons sorted (the details button left out).
QStringList decrire(const QMessageBox* boite)
{
    QStringList boutons;
    for (QAbstractButton* b : boite->buttons()) {
        // None of the roles boutons() can produce is ActionRole, so only the details button that a
        // non-empty detailed text adds is dropped here.
        if (boite->buttonRole(b) != QMessageBox::ActionRole)
            boutons << nom(boite, b);
    }
    // Sorting makes the comparison independent of the order in which the box lays its buttons out.
    boutons.sort();
    // The parent is compared as a pointer value, so the box must have exactly the given widget as
    // parent, or none.
    return {QStringLiteral("parent %1").arg(quintptr(boite->parentWidget())),
            QStringLiteral("modalité %1").arg(boite->windowModality()),
            QStringLiteral("icône %1").arg(boite->icon()),
            boite->windowTitle(),
            boite->text(),
            QStringLiteral("format %1").arg(boite->textFormat()),
            boite->informativeText(),
            boite->detailedText(),
            boutons.join(QLatin1Char('|')),
            QStringLiteral("défaut ") + nom(boite, boite->defaultButton()),
            QStringLiteral("échap ") + nom(boite, boite->escapeButton())};
}

// The same, as the message describes it.
QStringList decrire(const Message& m, const QWidget* parent)
{
    QStringList boutons;
    for (const JDialoguesStandard::Bouton& b : m.boutons)
        boutons << nom(b);
    boutons.sort();
    // The expected box is always application-modal, with or without a parent. For question(serie,
    // 1, 2) the last two lines are "défaut Conserver tout:0" and "échap Annuler:1". An index of -1
    // gives the bare prefix, which nom(boite, nullptr) also produces.
    return {QStringLiteral("parent %1").arg(quintptr(parent)),
            QStringLiteral("modalité %1").arg(Qt::ApplicationModal),
            QStringLiteral("icône %1").arg(m.icone),
            m.titre,
            m.texte,
            QStringLiteral("format %1").arg(m.format),
            m.texteInformatif,
            m.details,
            boutons.join(QLatin1Char('|')),
            QStringLiteral("défaut ") + (m.parDefaut >= 0 ? nom(m.boutons.at(m.parDefaut)) : QString()),
            QStringLiteral("échap ") + (m.echap >= 0 ? nom(m.boutons.at(m.echap)) : QString())};
}

} // namespace

void tst_JDialoguesStandard::initTestCase()
{
    // The file and colour dialogs keep their state in the user's settings: not the real user's.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, env.chemin(QStringLiteral("reglages")));
    // Both formats point at the same folder, so whichever one a dialog's settings use, nothing
    // reaches the real user's settings.
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, env.chemin(QStringLiteral("reglages")));
}

void tst_JDialoguesStandard::cleanup()
{
    // Clears queued answers and recorded requests after every test function and data row. reponse
    // expects exactly one request per row and relies on this.
    JDialoguesStandard::reinitialiser();
}

void tst_JDialoguesStandard::boiteMontree_data()
{
    QTest::addColumn<bool>("avecParent");
    QTest::addColumn<QStringList>("description");
    QTest::addColumn<int>("parDefaut");
    QTest::addColumn<int>("echap");
    QTest::addColumn<QString>("details");
    QTest::addColumn<QString>("geste"); // a button's text, or "" for Escape
    QTest::addColumn<int>("choix");

    // Three custom buttons with three different roles, shared by the last two rows.
    const QStringList serie{"Remplacer tout:destructive", "Conserver tout:accept", "Annuler:reject"};
    // With a single standard button and nothing named for Escape, the key still presses that
    // button, index 0.
    QTest::newRow("un bouton standard, Échap") << false << QStringList{"Close"} << -1 << -1 << QString() << "" << 0;
    // Clicking a button returns its index in the description, not its role. "Remplacer" gives
    // index 0 even though Escape is named as 1.
    QTest::newRow("bouton cliqué") << true << QStringList{"Remplacer:destructive", "Conserver:reject"} << 1 << 1
                                   << QString() << "Remplacer" << 0;
    // Non-empty details add a details button to the box, which decrire must leave out; Escape
    // presses the named button, index 2.
    QTest::newRow("Échap nommé") << true << serie << 1 << 2 << QStringLiteral("a\nb") << "" << 2;
    // Clicking the default button by its text returns its index, 1.
    QTest::newRow("bouton par défaut") << true << serie << 1 << 2 << QString() << "Conserver tout" << 1;
}

// Without an answer the box is shown, modal, just as described, and the button pressed is
// returned; nothing is noted.
void tst_JDialoguesStandard::boiteMontree()
{
    QFETCH(bool, avecParent);
    QFETCH(QStringList, description);
    QFETCH(int, parDefaut);
    QFETCH(int, echap);
    QFETCH(QString, details);
    QFETCH(QString, geste);
    QFETCH(int, choix);

    // Passed only when avecParent is true, so the rows cover both a parented and a parentless box.
    QWidget parent;
    Message m = question(description, parDefaut, echap);
    m.format = Qt::PlainText;
    m.texteInformatif = QStringLiteral("Informatif");
    m.details = details;
    QStringList vue;
    // The hook gets each modal dialog that opens during montrerMessage. Any dialog that is not a
    // message box is closed, so the call cannot stay blocked.
    TestSupport::surDialogueModal([&](QWidget* w) {
        auto* boite = qobject_cast<QMessageBox*>(w);
        if (!boite) {
            w->close();
            return;
        }
        // The description is taken before any key or click, while the box still shows its initial
        // state.
        vue = decrire(boite);
        if (geste.isEmpty()) {
            QTest::keyClick(boite, Qt::Key_Escape);
            return;
        }
        // Buttons are matched on their visible text, so the rows that click use custom buttons;
        // the standard-button row uses Escape instead.
        for (QAbstractButton* b : boite->buttons()) {
            if (b->text() == geste)
                b->click();
        }
    });
    // The return value is the index of the chosen button in m.boutons.
    QCOMPARE(JDialoguesStandard::montrerMessage(m, avecParent ? &parent : nullptr), choix);
    QCOMPARE(vue, decrire(m, avecParent ? &parent : nullptr));
    // A dialog the user answered leaves no request behind.
    QVERIFY(JDialoguesStandard::demandes().isEmpty());
}

void tst_JDialoguesStandard::reponse_data()
{
    QTest::addColumn<QStringList>("description");
    QTest::addColumn<int>("echap");
    QTest::addColumn<QString>("reponse"); // a button's text, a standard button's name after "=", or "" for Escape
    QTest::addColumn<int>("choix");
    QTest::addColumn<bool>("avertit");

    // An answer given as text picks the button with that text, here "B" at index 1.
    QTest::newRow("texte") << QStringList{"A:accept", "B:reject"} << -1 << "B" << 1 << false;
    // A standard button is matched by its enum, here Cancel at index 1.
    QTest::newRow("bouton standard") << QStringList{"Ok", "Cancel"} << -1 << "=Cancel" << 1 << false;
    // Text that matches no button returns -1 and warns.
    QTest::newRow("texte inconnu") << QStringList{"A:accept"} << -1 << "Z" << -1 << true;
    // Escape presses the button named for it, else the one QMessageBox's rules choose.
    QTest::newRow("Échap nommé") << QStringList{"A:destructive", "B:accept", "C:reject"} << 1 << "" << 1 << false;
    // A lone button is the one Escape presses.
    QTest::newRow("Échap, seul bouton") << QStringList{"Close"} << -1 << "" << 0 << false;
    // The standard Cancel is taken over the "Non" button with NoRole, so index 1.
    QTest::newRow("Échap, Annuler d'abord") << QStringList{"Ok", "Cancel", "Non:no"} << -1 << "" << 1 << false;
    // Exactly one RejectRole button among others is taken, index 1.
    QTest::newRow("Échap, seul rejet") << QStringList{"A:accept", "B:reject", "C:destructive"} << -1 << "" << 1
                                       << false;
    // With one RejectRole and one NoRole button, no button is chosen: the result is -1 with a
    // warning.
    QTest::newRow("Échap, rejet et non") << QStringList{"A:reject", "B:no"} << -1 << "" << -1 << true;
}

// An answer is taken instead of the user's: the box is not shown, and what it asked is noted.
void tst_JDialoguesStandard::reponse()
{
    QFETCH(QStringList, description);
    QFETCH(int, echap);
    QFETCH(QString, reponse);
    QFETCH(int, choix);
    QFETCH(bool, avertit);

    // An empty entry queues an Escape. "=Name" queues a standard button, converted to its enum
    // through boutons(). Anything else queues button text.
    if (reponse.isEmpty())
        JDialoguesStandard::repondreMessage(Reponse::echap());
    else if (reponse.startsWith(QLatin1Char('=')))
        JDialoguesStandard::repondreMessage(boutons({reponse.mid(1)}).first().standard);
    else
        JDialoguesStandard::repondreMessage(reponse);
    // ignoreMessage is set before the call. QtTest also fails the test if the matching warning
    // never comes, so avertit rows require the warning.
    if (avertit)
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^JDialoguesStandard: ")));
    QWidget parent;
    const Message m = question(description, -1, echap);
    QCOMPARE(JDialoguesStandard::montrerMessage(m, &parent), choix);
    // The answered box is still recorded, with its kind, its parent and the message itself.
    const QList<JDialoguesStandard::Demande> demandes = JDialoguesStandard::demandes();
    QCOMPARE(demandes.size(), 1);
    QCOMPARE(demandes.first().genre, JDialoguesStandard::Demande::Boite);
    QCOMPARE(demandes.first().parent, &parent);
    QCOMPARE(demandes.first().message.texte, m.texte);
}

// Answers serve the next dialogs of their kind in turn, once each; then the dialogs show again.
void tst_JDialoguesStandard::reponsesEnTour()
{
    QWidget parent;
    // Answers of the three kinds are interleaved, so each call must take the first queued answer
    // of its own kind.
    JDialoguesStandard::repondreMessage("A");
    JDialoguesStandard::repondreCouleur(QColor(Qt::red));
    JDialoguesStandard::repondreFichier(QStringLiteral("/tmp/a.png"));
    JDialoguesStandard::repondreMessage(Reponse::echap());
    JDialoguesStandard::repondreFichier(QString());
    JDialoguesStandard::repondreCouleur(QColor());

    const Message m = question({"A:accept", "B:reject"});
    QCOMPARE(JDialoguesStandard::montrerMessage(m), 0);
    // The file answer is taken even though a colour answer was queued before it.
    QCOMPARE(JDialoguesStandard::choisirFichier(&parent, "Titre", ".", "PNG (*.png)"), QStringLiteral("/tmp/a.png"));
    QCOMPARE(JDialoguesStandard::montrerMessage(m), 1);
    QCOMPARE(JDialoguesStandard::choisirCouleur(Qt::blue, &parent), QColor(Qt::red));
    // An empty file answer returns an empty path, the same result fichierMontre gets from a closed
    // dialog.
    QCOMPARE(JDialoguesStandard::choisirFichier(nullptr, "Autre", "/", ""), QString());
    // An invalid QColor answer comes back unchanged.
    QCOMPARE(JDialoguesStandard::choisirCouleur(Qt::green, nullptr), QColor());

    QStringList notees;
    for (const JDialoguesStandard::Demande& d : JDialoguesStandard::demandes()) {
        // Kinds print as numbers, as the expected list shows: 0 for Boite, 1 for Fichier, 2 for
        // Couleur. A colour request records the initial colour offered, not the answer: blue is
        // noted while red was returned.
        QString texte = QString::number(d.genre) + (d.parent ? QStringLiteral(" parent ") : QStringLiteral(" "));
        texte += d.genre == JDialoguesStandard::Demande::Boite
            ? d.message.titre
            : d.genre == JDialoguesStandard::Demande::Fichier ? d.titre + '|' + d.dossier + '|' + d.filtres
                                                              : d.couleur.name();
        notees << texte;
    }
    QCOMPARE(notees, (QStringList{"0 Titre", "1 parent Titre|.|PNG (*.png)", "0 Titre", "2 parent #0000ff",
                                  "1 Autre|/|", "2 #00ff00"}));

    // Every answer used: the next box is the user's.
    bool montree = false;
    TestSupport::surDialogueModal([&montree](QWidget* w) {
        montree = qobject_cast<QMessageBox*>(w) != nullptr;
        QTest::keyClick(w, Qt::Key_Escape);
    });
    // Escape on the box with "B:reject" returns 1, this time from the real dialog.
    QCOMPARE(JDialoguesStandard::montrerMessage(m), 1);
    QVERIFY(montree);
    // The shown box adds no seventh request.
    QCOMPARE(JDialoguesStandard::demandes().size(), 6);

    JDialoguesStandard::reinitialiser();
    QVERIFY(JDialoguesStandard::demandes().isEmpty());
}

void tst_JDialoguesStandard::fichierMontre()
{
    // The filters one a line, as Qt reads them (the final line break gives an empty one).
    QWidget parent;
    QStringList vu;
    // Every dialog is closed without a choice, so choisirFichier returns an empty path.
    TestSupport::surDialogueModal([&](QWidget* w) {
        if (auto* dialogue = qobject_cast<QFileDialog*>(w)) {
            // Records whether the parent is the given widget, the title, the start folder, the
            // filters and the file mode.
            vu << QString::number(dialogue->parentWidget() == &parent) << dialogue->windowTitle()
               << dialogue->directory().absolutePath() << dialogue->nameFilters().join('|')
               << QString::number(dialogue->fileMode());
        }
        w->close();
    });
    QCOMPARE(JDialoguesStandard::choisirFichier(&parent, QStringLiteral("Sélectionnez une image"), env.dossier(),
                                                QStringLiteral("JPEG (*.jpg)\nGIF (*.gif)\nPNG (*.png)\n")),
             QString());
    // The start folder is compared as an absolute path. The dialog must accept only a single
    // existing file.
    QCOMPARE(vu, (QStringList{"1", "Sélectionnez une image", QDir(env.dossier()).absolutePath(),
                              "JPEG (*.jpg)|GIF (*.gif)|PNG (*.png)|", QString::number(QFileDialog::ExistingFile)}));
}

void tst_JDialoguesStandard::couleurMontree()
{
    QWidget parent;
    QStringList vu;
    // Reads the dialog's initial state, then accepts another colour, which choisirCouleur must
    // return.
    TestSupport::surDialogueModal([&](QWidget* w) {
        auto* dialogue = qobject_cast<QColorDialog*>(w);
        if (!dialogue) {
            w->close();
            return;
        }
        vu << QString::number(dialogue->parentWidget() == &parent) << dialogue->currentColor().name()
           << QString::number(dialogue->options());
        dialogue->setCurrentColor(QColor(0, 128, 0));
        dialogue->accept();
    });
    QCOMPARE(JDialoguesStandard::choisirCouleur(Qt::blue, &parent), QColor(0, 128, 0));
    // The initial colour is the one passed in, and no QColorDialog option is set, shown as 0.
    QCOMPARE(vu, (QStringList{"1", "#0000ff", "0"}));
}

QTEST_MAIN(tst_JDialoguesStandard)
#include "tst_JDialoguesStandard.moc"
