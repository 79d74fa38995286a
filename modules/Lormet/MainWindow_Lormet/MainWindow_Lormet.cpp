/*
 * Main window of an e-mail campaign tool. A rich text editor composes the message, a tree of
 * contact lists loaded from the server picks the recipients, and Lormets() sends one filled-in
 * page per ticked contact through Smtp. Images come from the server cache or are copied from disk
 * into the local folder and queued in m_aUploader, which _messageEmail() uploads before building a
 * page. Closing the window calls _arreteTransferts(), which sets m_arrete and stops whichever of
 * m_requete, m_uploadeur, m_dialogueImages or the model's load is under way. Each operation takes
 * a snapshot of m_echecs, which _messageErreur() increments, so _finOperation() can tell whether
 * it failed.
 */
#include "MainWindow_Lormet.h"
#include "ui_MainWindow_Lormet.h"

#include "H_ThreadTelechargeur.h"
#include "H_Uploadeur.h"
#include "JConfiguration.h"
#include "JCsvItemModel.h"
#include "JDialogImageServeur.h"
#include "JDialogWebView.h"
#include "JDialoguesStandard.h"
#include "JEmailJolvo.h"
#include "JItem.h"
#include "JLabelStatut.h"
#include "Smtp.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLoggingCategory>
#include <QMenu>
#include <QPixmap>
#include <QProgressBar>
#include <QSignalBlocker>
#include <QTimer>

namespace {

// Used only by the debug traces of _messageErreur() and _uploadFichierEmail().
Q_LOGGING_CATEGORY(lcLormet, "jolvo.lormet")

const QString TexteArret = QStringLiteral("Opération arrétée par l'utilisateur.");

// The copies of disk images and the cached server images.
QString dossierImagesLocal()
{
    // Ends with "/", so a bare file name can be appended directly, as the image insertions do.
    return JConfiguration::dossierDonnees() + QStringLiteral("/img/") + QStringLiteral("email/");
}

QString dossierImagesServeur()
{
    // Has the same "/img/email/" suffix as the local folder, so imagesVersServeur() can swap one
    // prefix for the other and keep the file name.
    return JConfiguration::urlServeur() + QStringLiteral("/img/") + QStringLiteral("email/");
}

QIcon carre(const QColor& couleur)
{
    // A 16 by 16 square of one colour, used as the swatch on the colour button.
    QPixmap pixmap(16, 16);
    pixmap.fill(couleur);
    return QIcon(pixmap);
}

} // namespace

MainWindow_Lormet::MainWindow_Lormet(QWidget* parent)
    : MainWindowModule(parent)
    , ui(new Ui::MainWindow_Lormet)
    , m_statusServeur(new JLabelStatut(QStringLiteral("Connection au serveur en cours ..."), this))
    , m_message(new JLabelStatut(QStringLiteral("initialisation en cours ..."), this))
    , m_progression(new QProgressBar(this))
    , m_smtp(nullptr)
    , m_modele(nullptr)
{
    ui->setupUi(this);
    ui->emailDeLExpDiteurLineEdit->setText(JConfiguration::texte(JConfiguration::Cle::EntrepriseContact));
    ui->toolButtonCouleur->setIcon(carre(Qt::black));

    m_message->setObjectName(QStringLiteral("labelMessage"));
    m_statusServeur->setObjectName(QStringLiteral("labelStatusServeur"));
    m_progression->setObjectName(QStringLiteral("barreProgression"));
    // Texts from relays and servers are shown as they are, never as markup.
    m_message->setTextFormat(Qt::PlainText);
    m_statusServeur->setTextFormat(Qt::PlainText);
    preparerBarreProgression(m_progression);
    installeStatut(QStringLiteral("1.0.1.3"), {m_message, m_statusServeur, m_progression});

    connect(ui->pushButtonPrevisu, &QPushButton::released, this, &MainWindow_Lormet::previsuEmail);
    connect(ui->pushButtonLormets, &QPushButton::released, this, &MainWindow_Lormet::Lormets);
    connect(ui->treeViewCsv, &QTreeView::clicked, this, &MainWindow_Lormet::_treeViewClicked);
    // The contacts of a list opened are measured too.
    connect(ui->treeViewCsv, &QTreeView::expanded, this, &MainWindow_Lormet::_ajusteColonnes);

    // The details box shows or hides both log boxes.
    connect(ui->groupBoxDetails, &QGroupBox::toggled, ui->groupBox_sortie, &QWidget::setVisible);
    connect(ui->groupBoxDetails, &QGroupBox::toggled, ui->groupBox_messServeur, &QWidget::setVisible);
    // Unchecked after the connections, so the two logs start hidden.
    ui->groupBoxDetails->setChecked(false);

    connect(ui->emailDeLExpDiteurLineEdit, &QLineEdit::textChanged, this, &MainWindow_Lormet::_champsImportantModifie);
    connect(ui->sujetLineEdit, &QLineEdit::textChanged, this, &MainWindow_Lormet::_champsImportantModifie);
    // QTextEdit::textChanged carries no text, so a lambda adapts it to the slot.
    connect(ui->textEdit_texteHtml, &QTextEdit::textChanged, this, [this]() { _champsImportantModifie(); });

    QTextEdit* editeur = ui->textEdit_texteHtml;
    connect(editeur, &QTextEdit::undoAvailable, ui->toolButtonUndo, &QWidget::setEnabled);
    connect(editeur, &QTextEdit::redoAvailable, ui->toolButtonRedo, &QWidget::setEnabled);
    // Copy and cut both need a selection, which copyAvailable reports.
    connect(editeur, &QTextEdit::copyAvailable, ui->toolButtonCopie, &QWidget::setEnabled);
    connect(editeur, &QTextEdit::copyAvailable, ui->toolButtonCouper, &QWidget::setEnabled);
    // The format and alignment buttons follow the text under the cursor.
    connect(editeur, &QTextEdit::currentCharFormatChanged, this, &MainWindow_Lormet::_currentCharFormatChanged);
    connect(editeur, &QTextEdit::cursorPositionChanged, this, &MainWindow_Lormet::_cursorPositionChanged);

    connect(ui->toolButtonUndo, &QToolButton::released, this, &MainWindow_Lormet::_undo);
    connect(ui->toolButtonRedo, &QToolButton::released, this, &MainWindow_Lormet::_redo);
    connect(ui->toolButtonCopie, &QToolButton::released, this, &MainWindow_Lormet::_copie);
    connect(ui->toolButtonCouper, &QToolButton::released, this, &MainWindow_Lormet::_coupe);
    connect(ui->toolButtonColler, &QToolButton::released, this, &MainWindow_Lormet::_colle);
    // QOverload picks the int form of the overloaded valueChanged signal.
    connect(ui->spinBoxTaille, QOverload<int>::of(&QSpinBox::valueChanged), this, &MainWindow_Lormet::_textSize);
    connect(ui->toolButtonGras, &QToolButton::released, this, &MainWindow_Lormet::_textBold);
    connect(ui->toolButtonItalique, &QToolButton::released, this, &MainWindow_Lormet::_textItalic);
    connect(ui->toolButtonSouligne, &QToolButton::released, this, &MainWindow_Lormet::_textUnderline);
    connect(ui->toolButtonCouleur, &QToolButton::released, this, &MainWindow_Lormet::_textColor);
    connect(ui->toolButtonGauche, &QToolButton::released, this, &MainWindow_Lormet::_texteGauche);
    connect(ui->toolButtonCentre, &QToolButton::released, this, &MainWindow_Lormet::_texteCentre);
    connect(ui->toolButtonDroite, &QToolButton::released, this, &MainWindow_Lormet::_texteDroite);
    connect(ui->toolButtonJustifie, &QToolButton::released, this, &MainWindow_Lormet::_texteJustifie);

    // The image button opens this menu. One action fetches a server image; the other copies one
    // from disk.
    QMenu* menuImage = new QMenu(QStringLiteral("Ajouter une image du serveur"), this);
    QAction* imageServeur = menuImage->addAction(QIcon(QStringLiteral(":/images/logo")), QStringLiteral("Image serveur"));
    imageServeur->setStatusTip(QStringLiteral("Ajouter une image déjà sur le serveur"));
    connect(imageServeur, &QAction::triggered, this, &MainWindow_Lormet::_insereImageServeur);
    QAction* imageDisque = menuImage->addAction(QIcon(QStringLiteral(":/formatage/image")), QStringLiteral("Image disque"));
    imageDisque->setStatusTip(QStringLiteral("Ajouter une image de votre disque dur"));
    connect(imageDisque, &QAction::triggered, this, &MainWindow_Lormet::_insereImageDisque);
    ui->toolButtonImage->setMenu(menuImage);
    // A plain click on the button opens the menu too.
    connect(ui->toolButtonImage, &QToolButton::released, ui->toolButtonImage, &QToolButton::showMenu);

    m_smtp = new Smtp(this);
    connect(m_smtp, &Smtp::status, this, &MainWindow_Lormet::_statusServeur);
    connect(m_smtp, &Smtp::statusErreur, this, &MainWindow_Lormet::_statusServeurErreur);
    // The relay's etat signal enables or disables the send button.
    connect(m_smtp, &Smtp::etat, ui->pushButtonLormets, &QWidget::setEnabled);

    // Closing the program stops whatever transfer is under way.
    connect(this, &MainWindowModule::prog_close, this, &MainWindow_Lormet::_arreteTransferts);

    // Runs from the event loop 100 ms after the constructor has returned, so the network loading
    // starts once the window exists.
    QTimer::singleShot(100, this, &MainWindow_Lormet::_initialise);
}

MainWindow_Lormet::~MainWindow_Lormet()
{
    delete ui;
}

void MainWindow_Lormet::_initialise()
{
    using Cle = JConfiguration::Cle;
    // Domain and CA file go in the parameters; host, port, account and password are passed to
    // initialise() with them.
    Smtp::Parametres parametres;
    parametres.domaine = JConfiguration::texte(Cle::SmtpDomaine);
    parametres.fichierCa = JConfiguration::texte(Cle::SmtpCa);
    // The robot logs in; the sender is the address typed, given at each campaign.
    m_smtp->initialise(JConfiguration::texte(Cle::SmtpHote), quint16(JConfiguration::entier(Cle::SmtpPort)),
                       JConfiguration::texte(Cle::SmtpExpediteur), JConfiguration::motDePasse(), parametres);

    // Snapshot of the failure count. Any _messageErreur() during the load makes _finOperation()
    // show the last failure instead of the ready message.
    const int echecs = m_echecs;
    // Cleared so that _arreteTransferts(), which does nothing while it is set, can stop this load.
    m_arrete = false;
    _message(QStringLiteral("Chargement des listes de contacts"));
    {
        // The download's and the read's dialogs block no window, so that its close reaches it:
        // the message and the lists wait instead.
        const SaisiesSuspendues suspension(this);
        // The comma-separated names of the contact files; an empty list when the download fails.
        const QStringList listes = attendre([this] {
            return _listeServeur(JConfiguration::urlServeur() + QStringLiteral("/qt") + QStringLiteral("/liste-csv"));
        });

        // Built even from an empty list. Its progress and errors go to the status line.
        m_modele = new JCsvItemModel(listes, this);
        connect(m_modele, &JAbstractItemModel::onProgressionParse, this, &MainWindow_Lormet::_progressionParse);
        connect(m_modele, &JAbstractItemModel::onMessageErreur, this, &MainWindow_Lormet::_messageErreur);
        // Tells _arreteTransferts() that the model's own download is the one to stop.
        m_chargementContacts = true;
        attendre([this] { m_modele->initialise(); });
        m_chargementContacts = false;
    }

    // The view gets the model only once it has loaded.
    ui->treeViewCsv->setModel(m_modele);
    _ajusteColonnes();
    _finOperation(echecs, QStringLiteral("Prêt à l'envois."));
}

// A blocking fetch of a short comma-separated list from the server.
QStringList MainWindow_Lormet::_listeServeur(const QString& url)
{
    H_ThreadTelechargeur telechargeur;
    // Lets _arreteTransferts() stop this download while resultat() runs.
    m_requete = &telechargeur;
    connect(&telechargeur, qOverload<QString>(&H_NetworkAbstract::onMessageErreur), this,
            &MainWindow_Lormet::_messageErreur);
    // Handed as text, so that an invalid URL is named as it was given.
    const QByteArray reponse = telechargeur.resultat(url);
    // An error page is no list of names, and the failure has been told.
    if (!telechargeur.telechargementReussi())
        return QStringList();
    // Decodes UTF-8 up to the first NUL, then splits at commas. "a.csv,b.csv" gives two names; an
    // empty reply gives one empty name.
    return QString::fromUtf8(reponse.constData()).split(QLatin1Char(','));
}

void MainWindow_Lormet::_arreteTransferts()
{
    // Something can be stopped only while one of these is set.
    const bool enCours = m_requete || m_uploadeur || m_dialogueImages || m_chargementContacts;
    // If nothing is running, or it is already stopped, a second close neither stops again nor logs
    // twice.
    if (!enCours || m_arrete)
        return;
    // Set first, so the loops that check m_arrete end once the current transfer returns.
    m_arrete = true;
    if (m_requete)
        m_requete->arreter();
    if (m_uploadeur)
        m_uploadeur->arreter();
    if (m_dialogueImages)
        m_dialogueImages->arreteChargement();
    if (m_chargementContacts)
        m_modele->stoppeTelechargement();
    // Counted as a failure, so the operation under way ends on this red message through
    // _finOperation().
    _messageErreur(TexteArret);
}

void MainWindow_Lormet::_finOperation(int echecs, const QString& succes)
{
    // The count is unchanged since the start, so no _messageErreur() happened in between.
    if (m_echecs == echecs) {
        _message(succes);
        return;
    }
    // Told in the log already: the status line only comes back to it.
    m_message->setText(m_dernierEchec);
    m_message->setStyleSheet(QStringLiteral("color:red;"));
}

// Each entry is its own paragraph. The text is escaped, and errors are bold red.
void MainWindow_Lormet::_ajouteLog(QTextEdit* log, const QString& texte, bool erreur)
{
    const QString debut = erreur ? QStringLiteral("<span style='color:red;font-weight:bold;'>") : QStringLiteral("<span>");
    log->append(debut + texte.toHtmlEscaped() + QStringLiteral("</span>"));
}

// Relay progress: shown normally in the server status and logged in the server log.
void MainWindow_Lormet::_statusServeur(QString texte)
{
    m_statusServeur->setText(texte);
    m_statusServeur->setStyleSheet(QString());
    _ajouteLog(ui->textEdit_messServeur, texte, false);
}

// Relay error: red in the server status and bold red in the server log, but not counted in
// m_echecs.
void MainWindow_Lormet::_statusServeurErreur(QString texte)
{
    m_statusServeur->setText(texte);
    m_statusServeur->setStyleSheet(QStringLiteral("color:red;"));
    _ajouteLog(ui->textEdit_messServeur, texte, true);
}

void MainWindow_Lormet::_progressionParse(int valeur)
{
    avanceProgression(m_progression, valeur);
}

// Normal message: black, logged, and not counted as a failure.
void MainWindow_Lormet::_message(QString texte)
{
    m_message->setText(texte);
    m_message->setStyleSheet(QStringLiteral("color:black;"));
    _ajouteLog(ui->textEdit_sortie, texte, false);
}

void MainWindow_Lormet::_messageErreur(QString texte)
{
    qCDebug(lcLormet) << Q_FUNC_INFO << texte;
    // Counted, and kept so that _finOperation() can bring it back once the operation ends.
    ++m_echecs;
    m_dernierEchec = texte;
    m_message->setText(texte);
    m_message->setStyleSheet(QStringLiteral("color:red;"));
    _ajouteLog(ui->textEdit_sortie, texte, true);
}

void MainWindow_Lormet::_treeViewClicked(QModelIndex index)
{
    // Only the first column carries the marks.
    if (!index.isValid() || index.column() != 0 || !m_modele)
        return;
    // The model's internal pointers are its JItem nodes. A checked node unchecks; an unchecked or
    // partly checked one becomes fully checked, along with everything below it.
    JItem* noeud = static_cast<JItem*>(index.internalPointer());
    // A list passes its mark down to its contacts.
    noeud->setCoche(noeud->coche != Qt::Checked);

    // A list's mark follows its contacts: ticked when all are, partly when some are. A
    // click on one contact changes that contact only.
    QModelIndex indexListe;
    // Clicking a contact recomputes its list's mark; clicking a list leaves the root alone.
    // suitSesEnfants() runs only once the other tests pass, and returns true only when the mark
    // changed.
    JItem* liste = noeud->parent;
    if (liste && liste != m_modele->racine() && !liste->enfants.isEmpty() && liste->suitSesEnfants())
        indexListe = index.parent();

    // The model signals no change of marks: the view is told which rows to repaint.
    const QModelIndex basDroite = noeud->enfants.isEmpty()
        ? index
        : m_modele->index(noeud->enfants.size() - 1, 0, index);
    // dataChanged is a protected slot of the view, so it is called by name.
    QMetaObject::invokeMethod(ui->treeViewCsv, "dataChanged", Q_ARG(QModelIndex, index),
                              Q_ARG(QModelIndex, basDroite), Q_ARG(QVector<int>, QVector<int>()));
    if (indexListe.isValid())
        QMetaObject::invokeMethod(ui->treeViewCsv, "dataChanged", Q_ARG(QModelIndex, indexListe),
                                  Q_ARG(QModelIndex, indexListe), Q_ARG(QVector<int>, QVector<int>()));
}

void MainWindow_Lormet::_champsImportantModifie(QString)
{
    // Example: sender "a@b", a subject and any text show the button; clearing the subject hides it
    // again.
    const bool pret = ui->emailDeLExpDiteurLineEdit->text().contains(QLatin1Char('@'))
        && !ui->sujetLineEdit->text().isEmpty() && !ui->textEdit_texteHtml->toPlainText().isEmpty();
    ui->pushButtonLormets->setVisible(pret);
}

void MainWindow_Lormet::_undo()
{
    ui->textEdit_texteHtml->undo();
}

void MainWindow_Lormet::_redo()
{
    ui->textEdit_texteHtml->redo();
}

void MainWindow_Lormet::_copie()
{
    ui->textEdit_texteHtml->copy();
}

void MainWindow_Lormet::_coupe()
{
    ui->textEdit_texteHtml->cut();
}

void MainWindow_Lormet::_colle()
{
    ui->textEdit_texteHtml->paste();
}

void MainWindow_Lormet::_textSize(int taille)
{
    // Only the size is set, so merging keeps the other properties of the selection or of the text
    // typed next.
    QTextCharFormat format;
    format.setFontPointSize(taille);
    ui->textEdit_texteHtml->mergeCurrentCharFormat(format);
}

void MainWindow_Lormet::_textBold()
{
    QTextCharFormat format;
    // The button's checked state decides: checked gives Bold, unchecked gives Normal.
    format.setFontWeight(ui->toolButtonGras->isChecked() ? QFont::Bold : QFont::Normal);
    ui->textEdit_texteHtml->mergeCurrentCharFormat(format);
}

void MainWindow_Lormet::_textItalic()
{
    QTextCharFormat format;
    format.setFontItalic(ui->toolButtonItalique->isChecked());
    ui->textEdit_texteHtml->mergeCurrentCharFormat(format);
}

void MainWindow_Lormet::_textUnderline()
{
    QTextCharFormat format;
    format.setFontUnderline(ui->toolButtonSouligne->isChecked());
    ui->textEdit_texteHtml->mergeCurrentCharFormat(format);
}

void MainWindow_Lormet::_textColor()
{
    const QColor couleur =
        attendre([this] { return JDialoguesStandard::choisirCouleur(ui->textEdit_texteHtml->textColor(), this); });
    // An invalid colour leaves both the text and the swatch as they were.
    if (!couleur.isValid())
        return;
    QTextCharFormat format;
    format.setForeground(couleur);
    ui->textEdit_texteHtml->mergeCurrentCharFormat(format);
    _colorChanged(couleur);
}

void MainWindow_Lormet::_texteGauche()
{
    ui->textEdit_texteHtml->setAlignment(Qt::AlignLeft);
    // setAlignment() moves no cursor, so the buttons are re-synced by hand.
    _cursorPositionChanged();
}

void MainWindow_Lormet::_texteCentre()
{
    ui->textEdit_texteHtml->setAlignment(Qt::AlignCenter);
    _cursorPositionChanged();
}

void MainWindow_Lormet::_texteDroite()
{
    ui->textEdit_texteHtml->setAlignment(Qt::AlignRight);
    _cursorPositionChanged();
}

void MainWindow_Lormet::_texteJustifie()
{
    ui->textEdit_texteHtml->setAlignment(Qt::AlignJustify);
    _cursorPositionChanged();
}

// Every inserted image is shown 500 pixels wide.
void MainWindow_Lormet::_insereImage(const QString& chemin)
{
    // The path is text inside an attribute: a quote or "&" in a file name stays text.
    ui->textEdit_texteHtml->insertHtml(QStringLiteral("<img src=\"%1\" width=\"500\">").arg(chemin.toHtmlEscaped()));
}

void MainWindow_Lormet::_insereImageServeur()
{
    QStringList images;
    // Cleared so that _arreteTransferts() acts on a close during the query or the load.
    m_arrete = false;
    {
        // The query's dialog blocks no window: the tools wait rather than start a second one.
        const SaisiesSuspendues suspension(this);
        images = attendre([this] {
            return _listeServeur(JConfiguration::urlServeur() + QStringLiteral("/qt") + QStringLiteral("/liste-image-email"));
        });
    }
    // A close during the query means no dialog is opened.
    if (m_arrete)
        return;
    JDialogImageServeur dialogue(images, dossierImagesServeur(), dossierImagesLocal(), this);
    // Modal from the start: the window is not used while the images load.
    dialogue.setModal(true);
    dialogue.show();
    // Set only while chargeImages() runs, so a close then stops the load; cleared before the user
    // picks.
    m_dialogueImages = &dialogue;
    attendre([&dialogue] { dialogue.chargeImages(); });
    m_dialogueImages = nullptr;
    // If the load was stopped, the dialog goes away without asking for a choice.
    if (m_arrete)
        return;
    // Inserts the cached local copy; imagesVersServeur() points it at the server when the page is
    // built.
    if (attendre(dialogue) == QDialog::Accepted && !dialogue.imageSelectionnee().isEmpty())
        _insereImage(dossierImagesLocal() + dialogue.imageSelectionnee());
}

void MainWindow_Lormet::_insereImageDisque()
{
    const QString nom = attendre([this] {
        return JDialoguesStandard::choisirFichier(this, QStringLiteral("Sélectionnez une image"), QStringLiteral("."),
                                                  tr("JPEG (*.jpg)\nGIF (*.gif)\nPNG (*.png)\n"));
    });
    // An empty name is reported the same way as a missing file.
    if (nom.isEmpty() || !QFile::exists(nom)) {
        _messageErreur(QStringLiteral("Fichier inexistant: ") + nom);
        return;
    }
    const QString dossier = dossierImagesLocal();
    // Only the trimmed file name is kept: "C:/x/ logo.png" becomes the local folder plus
    // "logo.png".
    const QString destination = dossier + QFileInfo(nom).fileName().trimmed();
    // The folder is otherwise only made by the first server image: without it no disk
    // image could be inserted on a new installation.
    QDir().mkpath(dossier);
    // QFile::copy() does not overwrite, so a name already in the local folder is reported as a
    // failure.
    if (!QFile::copy(nom, destination)) {
        _messageErreur(QStringLiteral("Impossible de copier le fichier: ") + nom);
        return;
    }
    // Queued so that _messageEmail() uploads it before building the next page.
    m_aUploader.append(destination);
    _insereImage(destination);
}

void MainWindow_Lormet::_currentCharFormatChanged(QTextCharFormat format)
{
    // Moving the cursor refreshes the size, the style buttons and the swatch.
    _fontChanged(format.font());
    _colorChanged(format.foreground().color());
}

void MainWindow_Lormet::_cursorPositionChanged()
{
    _alignmentChanged(ui->textEdit_texteHtml->alignment());
    // Paste is enabled when the clipboard holds something the editor accepts.
    ui->toolButtonColler->setEnabled(ui->textEdit_texteHtml->canPaste());
}

void MainWindow_Lormet::_fontChanged(QFont police)
{
    {
        // Following the cursor must not change the text: selecting across sizes would
        // otherwise give the whole selection the size under the cursor.
        const QSignalBlocker bloqueur(ui->spinBoxTaille);
        ui->spinBoxTaille->setValue(police.pointSize());
    }
    // Any weight above Normal, such as DemiBold, lights the bold button.
    ui->toolButtonGras->setChecked(police.weight() > QFont::Normal);
    ui->toolButtonItalique->setChecked(police.style() != QFont::StyleNormal);
    ui->toolButtonSouligne->setChecked(police.underline());
}

void MainWindow_Lormet::_colorChanged(QColor couleur)
{
    ui->toolButtonCouleur->setIcon(carre(couleur));
}

void MainWindow_Lormet::_alignmentChanged(Qt::Alignment alignement)
{
    // All four are cleared, then at most one is set, testing left, centre, right and justify in
    // that order.
    ui->toolButtonGauche->setChecked(false);
    ui->toolButtonCentre->setChecked(false);
    ui->toolButtonDroite->setChecked(false);
    ui->toolButtonJustifie->setChecked(false);
    if (alignement & Qt::AlignLeft)
        ui->toolButtonGauche->setChecked(true);
    else if (alignement & Qt::AlignHCenter)
        ui->toolButtonCentre->setChecked(true);
    else if (alignement & Qt::AlignRight)
        ui->toolButtonDroite->setChecked(true);
    else if (alignement & Qt::AlignJustify)
        ui->toolButtonJustifie->setChecked(true);
}

void MainWindow_Lormet::_uploadFichierEmail(QString chemin)
{
    qCDebug(lcLormet) << Q_FUNC_INFO << chemin;
    // Lives on the stack for this one upload, which m_uploadeur lets _arreteTransferts() stop.
    H_Uploadeur uploadeur(this);
    m_uploadeur = &uploadeur;
    // Its errors count as failures of the image upload under way.
    connect(&uploadeur, qOverload<QString>(&H_NetworkAbstract::onMessageErreur), this, &MainWindow_Lormet::_messageErreur);
    connect(&uploadeur, &H_Uploadeur::onMessage, this, &MainWindow_Lormet::_message);
    // The upload's dialog blocks no window: the message is not edited while it goes.
    const SaisiesSuspendues suspension(this);
    attendre([&] {
        uploadeur.uploaderSynchrone(
            JConfiguration::urlServeur() + QStringLiteral("/qt") + QStringLiteral("/post-image-email"), chemin);
    });
}

QString MainWindow_Lormet::_messageEmail(const QString& nom, const QString& email)
{
    // A stop from before this call is dropped; only a stop during the uploads below is seen by the
    // caller's m_arrete check.
    m_arrete = false;
    const QString document = ui->textEdit_texteHtml->toHtml();
    QString corps;
    // Keeps what lies between "<body ...>" and "</body>": "<body style='x'><p>Hi</p></body>" gives
    // "<p>Hi</p>". With no body tag the text stays empty and the template's default text is used;
    // with no "</body>" the rest of the document is taken.
    const int balise = document.indexOf(QLatin1String("<body "));
    const int debut = balise < 0 ? -1 : document.indexOf(QLatin1Char('>'), balise);
    if (debut >= 0) {
        const int fin = document.indexOf(QLatin1String("</body>"), debut + 1);
        corps = document.mid(debut + 1, fin < 0 ? -1 : fin - debut - 1);
    }

    // Uses the Jolvo template unless the Plume or Tindal button is checked.
    QString modele = QStringLiteral(":/html/jolvo");
    if (ui->radioButtonPlumeAventure->isChecked())
        modele = QStringLiteral(":/html/plume");
    else if (ui->radioButtonLaTindal->isChecked())
        modele = QStringLiteral(":/html/tindal");
    // Empty when the template cannot be read.
    QString html = JEmailJolvo(modele).genereEmail(ui->sujetLineEdit->text(), corps, nom, email);

    // Rewritten before the uploads run, so the page holds server addresses whatever their outcome.
    html = JEmailJolvo::imagesVersServeur(html, dossierImagesLocal(), dossierImagesServeur());

    if (!m_aUploader.isEmpty()) {
        // Taken off the list first: a message built during an upload sends nothing twice.
        const QStringList images = m_aUploader;
        m_aUploader.clear();
        // Snapshot so the closing message tells whether any upload failed.
        const int echecs = m_echecs;
        _message(QStringLiteral("Envois des images sur le serveur ..."));
        int i = 0;
        // One upload per image, until a close sets m_arrete.
        while (i < images.size() && !m_arrete)
            _uploadFichierEmail(images.at(i++));
        if (m_arrete) {
            // Stopped by the close: the one under way and those after it wait for the next message.
            m_aUploader = images.mid(i - 1) + m_aUploader;
            return html;
        }
        _finOperation(echecs, QStringLiteral("Fin d'envois des images sur le serveur."));
    }
    return html;
}

void MainWindow_Lormet::_ajusteColonnes()
{
    QTreeView* arbre = ui->treeViewCsv;
    // A very long name leaves the addresses in view; the columns past the view scroll.
    const int maximums[] = {arbre->viewport()->width() * 2 / 3, 400, 400};
    for (int colonne = 0; colonne < 3; ++colonne) {
        // Fitted to the content first, then capped.
        arbre->resizeColumnToContents(colonne);
        arbre->setColumnWidth(colonne, qMin(arbre->columnWidth(colonne), maximums[colonne]));
    }
}

bool MainWindow_Lormet::_arret() const
{
    // A hidden window, or suppressionDemandee(), stops the campaign between two contacts.
    return isHidden() || suppressionDemandee();
}

void MainWindow_Lormet::Lormets()
{
    // The send button comes back between two messages: one campaign at a time.
    if (m_campagneEnCours)
        return;
    // A sender the relay cannot be given would spoil every message: nothing is sent.
    const QString expediteur = ui->emailDeLExpDiteurLineEdit->text().trimmed();
    // An empty ASCII form marks an address the relay cannot take.
    if (Smtp::adresseAscii(expediteur).isEmpty()) {
        _messageErreur(QStringLiteral("Adresse invalide : ") + expediteur);
        return;
    }
    m_campagneEnCours = true;

    // The sender typed is handed to the relay at each campaign.
    m_smtp->expediteur = expediteur;
    // Disabled so that no mark changes while the campaign walks the tree.
    ui->treeViewCsv->setEnabled(false);
    const QString sujet = ui->sujetLineEdit->text();
    _progressionParse(0);

    Bilan bilan;
    // Counted before sending, because sent contacts get unticked along the way; _afficheBilan()
    // derives the unsent count from it.
    bilan.aServir = _compteAServir();
    const QList<JItem*> listes = m_modele ? m_modele->racine()->enfants : QList<JItem*>();
    const int n = listes.size();
    for (int i = 0; i < n && !bilan.arrete; ++i) {
        JItem* liste = listes.at(i);
        // A list that is fully or partly checked is walked; within it, only fully checked contacts
        // are sent to.
        if (liste->coche != Qt::Unchecked) {
            _message(QStringLiteral("Envois des messages pour le fichier ") + liste->colonnes.value(0).toString());
            _progressionParse(0);
            const int m = liste->enfants.size();
            for (int j = 0; j < m && !bilan.arrete; ++j) {
                JItem* contact = liste->enfants.at(j);
                if (contact->coche == Qt::Checked)
                    _envoieA(contact, sujet, bilan);
                // Progress within a list: with 4 contacts the bar shows 0, 25, 50 and 75 before
                // the outer loop sets the value for the lists.
                _progressionParse(j * 100 / m);
                // A relay failure or a closed window stops both loops.
                bilan.arrete = bilan.enPanne || _arret();
            }
            // Sent and refused contacts have been unticked, so the list's mark follows.
            liste->suitSesEnfants();
        }
        _progressionParse(i * 100 / n);
        bilan.arrete = bilan.arrete || _arret();
    }

    _progressionParse(100);
    ui->treeViewCsv->setEnabled(true);
    ui->treeViewCsv->viewport()->update();
    _afficheBilan(bilan);
    m_campagneEnCours = false;
}

int MainWindow_Lormet::_compteAServir() const
{
    int aServir = 0;
    // Same rule as the loop in Lormets(): a checked contact in a list that is not unchecked.
    // Example: a list with 2 of 5 contacts ticked counts 2.
    const QList<JItem*> listes = m_modele ? m_modele->racine()->enfants : QList<JItem*>();
    for (const JItem* liste : listes) {
        for (const JItem* contact : qAsConst(liste->enfants))
            aServir += liste->coche != Qt::Unchecked && contact->coche == Qt::Checked ? 1 : 0;
    }
    return aServir;
}

void MainWindow_Lormet::_envoieA(JItem* contact, const QString& sujet, Bilan& bilan)
{
    // Column 0 is the name and column 1 the address; a missing column gives an empty string.
    const QString nom = contact->colonnes.value(0).toString();
    const QString adresse = contact->colonnes.value(1).toString();
    // Builds the page, uploading any queued images first.
    const QString html = _messageEmail(nom, adresse);
    // A close during those uploads ends the campaign before this contact.
    if (m_arrete) {
        bilan.arrete = true;
        return;
    }
    attendre([&] { m_smtp->LormetHtml(adresse, nom, sujet, html); });
    // Only a contact sent, or refused for good, is unticked: the others (refused for
    // now, or never tried) are what a new send must serve.
    switch (m_smtp->resultat()) {
    case Smtp::Resultat::Envoye:
        ++bilan.envoyes;
        contact->setCoche(false);
        break;
    case Smtp::Resultat::Refuse:
        ++bilan.refuses;
        contact->setCoche(false);
        break;
    case Smtp::Resultat::Differe:
        break;
    case Smtp::Resultat::NonEnvoye:
        // Nothing was sent: enPanne stops the campaign after this contact, which stays ticked.
        bilan.enPanne = true;
        break;
    }
    // Repaints the marks changed above.
    ui->treeViewCsv->viewport()->update();
}

void MainWindow_Lormet::_afficheBilan(const Bilan& bilan)
{
    // Example: 10 to serve, 6 sent and 1 refused leave 3 not sent, either deferred or never
    // reached.
    const int nonEnvoyes = bilan.aServir - bilan.envoyes - bilan.refuses;
    const QString resume = QStringLiteral("%1 message(s) envoyé(s), %2 refusé(s), %3 non envoyé(s)")
                               .arg(bilan.envoyes).arg(bilan.refuses).arg(nonEnvoyes);
    QString fin;
    if (bilan.enPanne) {
        // The relay's last error on one line, ending with a period: "Timeout" leads to "Timeout.
        // Envois arrêtés : ...".
        QString raison = m_smtp->erreur().simplified();
        if (!raison.isEmpty() && !raison.endsWith(QLatin1Char('.')))
            raison += QLatin1Char('.');
        fin = raison + (raison.isEmpty() ? QString() : QStringLiteral(" ")) + QStringLiteral("Envois arrêtés : ");
    } else {
        fin = bilan.arrete ? QStringLiteral("Envois interrompus : ") : QStringLiteral("Envois terminés : ");
    }
    // Any refusal or unsent contact makes the summary red and counts it as a failure.
    if (bilan.refuses > 0 || nonEnvoyes > 0)
        _messageErreur(fin + resume);
    else
        _message(fin + resume);
}

void MainWindow_Lormet::previsuEmail()
{
    JDialogWebView dialogue(QStringLiteral("Prévisualisation du email"), this);
    // A sample recipient: a fixed name and the configured example address.
    const QString html =
        _messageEmail(QStringLiteral("Client Jolvo"), JConfiguration::texte(JConfiguration::Cle::EntrepriseExemple));
    // The close stopped its images: the window is going.
    if (m_arrete)
        return;
    dialogue.afficheHtml(html);
    attendre(dialogue);
}
