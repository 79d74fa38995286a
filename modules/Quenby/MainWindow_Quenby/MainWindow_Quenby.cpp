/*
 * Drives the works-council invoicing window: the base class loads the council base into the left
 * table, modeleBillets loads the ticket base behind a sale-date filter, and filtreCe keeps only
 * the councils that have tickets in that period. One invoice is made by fabriqueFacture(row,
 * commission): _prepareFacture fills a JQuenby with the address, the texts and the council's
 * tickets, the preview runs, and an accepted preview goes to _enregistreFacture. The series
 * fabriqueFacture() asks once about files already there and records in remplacementsAccordes what
 * it may overwrite. It collects every outcome in issuesSerie through _noteFacture for the closing
 * _bilanSerie, while enSerie tells the other methods that a series is running.
 */
#include "MainWindow_Quenby.h"
#include "ui_MainWindow_Quenby.h"

#include "JCaddie.h"
#include "JConfiguration.h"
#include "JDateFilterProxyModel.h"
#include "JDialogChoixCommission.h"
#include "JDialogChoixTva.h"
#include "JDialogDate.h"
#include "JDialoguesStandard.h"
#include "JQuenby.h"
#include "JReglage.h"
#include "JXmlItemModel.h"

#include <QDateTime>
#include <QDesktopServices>
#include <QFileInfo>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QProgressBar>
#include <QProgressDialog>
#include <QSet>
#include <QTableView>
#include <QUrl>

namespace {

// Columns of the council base "vuvadoz".
enum ColonneCe { CeCle = 0, CeCode = 1, CeDestinataire = 3, CeRue = 6, CeCodePostal = 7, CeVille = 8 };
// Columns of the ticket base "redazudedevur".
enum ColonneBillet { BilletCe = 1, BilletCaddie = 2, BilletPrix = 5, BilletCommande = 6, BilletVente = 13 };

// Day, full month name and four-digit year in the system locale; used for the letter's date and
// the subtitle's period.
QString dateLongue(const QDate& date)
{
    return QLocale::system().toString(date, QStringLiteral("dd MMMM yyyy"));
}

// Abbreviated month name, used only in the status message of the date filter.
QString dateCourte(const QDate& date)
{
    return QLocale::system().toString(date, QStringLiteral("dd MMM yyyy"));
}

// The address of the council base holds either plain lines or lines joined by "<br />".
QString adresseRue(const QString& rue)
{
    // Without the tag, the text is only trimmed and keeps its own newlines.
    if (!rue.contains(QLatin1String("<br />")))
        return rue.trimmed();
    QString texte = rue;
    // Real newlines are dropped first so a break written both ways does not leave an empty line:
    // "X<br />\nY" becomes "X\nY".
    texte.remove(QLatin1Char('\n'));
    texte.replace(QLatin1String("<br />"), QLatin1String("\n"));
    return texte.trimmed();
}

// The council code comes from the server: it must not move the file out of facture/. The
// number printed on the invoice is the one its file is named after.
QString numeroFacture(const QString& code, const QDate& jour)
{
    // The code and the MM-yyyy month of the day of making, upper-cased: a council gets one number
    // per month, so a second run in the same month lands on the same file.
    QString numero = QStringLiteral("CE-%1-%2").arg(code, jour.toString(QStringLiteral("MM-yyyy"))).toUpper();
    // Nor may it give a name that another system sharing the folder refuses.
    static const QString interdits = QStringLiteral("/\\<>:\"|?*");
    // Each control character and each listed character becomes an underscore, so a separator in
    // the code cannot reach outside the folder.
    for (QChar& c : numero) {
        if (c.category() == QChar::Other_Control || interdits.contains(c))
            c = QLatin1Char('_');
    }
    return numero;
}

QString dossierFactures()
{
    // Ends with a slash so cheminFacture can append the file name directly.
    return JConfiguration::dossierDonnees() + QStringLiteral("/facture/");
}

QString cheminFacture(const QString& numero)
{
    return dossierFactures() + numero + QStringLiteral(".pdf");
}

// An existing invoice is replaced only when the user says so.
bool remplacerFacture(QWidget* parent, const QString& numero)
{
    // Indexes in the order of question.boutons; the result of montrerMessage is compared with
    // Remplacer.
    enum { Remplacer, Conserver };
    JDialoguesStandard::Message question;
    question.icone = QMessageBox::Question;
    question.titre = QStringLiteral("Facture existante");
    question.texte = QStringLiteral("La facture %1 existe déjà dans le dossier des factures.").arg(numero);
    question.format = Qt::PlainText;
    question.texteInformatif = QStringLiteral("Faut-il la remplacer par celle-ci ? Le fichier existant serait perdu.");
    question.boutons = {{QStringLiteral("Remplacer"), QMessageBox::DestructiveRole},
                        {QStringLiteral("Conserver"), QMessageBox::RejectRole}};
    // Enter and Escape both keep the file, so only a click on Remplacer loses it.
    question.parDefaut = Conserver;
    question.echap = Conserver;
    return JDialoguesStandard::montrerMessage(question, parent) == Remplacer;
}

QString messageConservee(const QString& numero)
{
    return QStringLiteral("Facture %1 conservée : le fichier existant n'a pas été remplacé.").arg(numero);
}

// A message box names ten lines at most; the others are in its details.
const int LignesMontrees = 10;

QString lignesBornees(const QStringList& lignes)
{
    // With 13 numbers: the first 10, then "... et 3 autres"; with exactly 11 the singular line is
    // used.
    QString texte = lignes.mid(0, LignesMontrees).join(QLatin1Char('\n'));
    if (lignes.size() > LignesMontrees)
        texte += lignes.size() - LignesMontrees == 1
            ? QStringLiteral("\n... et 1 autre (voir les détails).")
            : QStringLiteral("\n... et %1 autres (voir les détails).").arg(lignes.size() - LignesMontrees);
    return texte;
}

enum class ChoixSerie { RemplacerTout, ConserverTout, Annuler };

// Asked once for a whole series, before its first invoice.
ChoixSerie choixSerie(QWidget* parent, const QStringList& numeros)
{
    JDialoguesStandard::Message question;
    question.icone = QMessageBox::Question;
    question.titre = QStringLiteral("Factures existantes");
    question.texte = numeros.size() == 1
        ? QStringLiteral("La facture %1 existe déjà dans le dossier des factures.").arg(numeros.first())
        : QStringLiteral("%1 factures existent déjà dans le dossier des factures :\n%2")
              .arg(numeros.size())
              .arg(lignesBornees(numeros));
    question.format = Qt::PlainText;
    question.texteInformatif = QStringLiteral(
        "Remplacer tout : elles sont faites de nouveau et remplacent les fichiers existants.\n"
        "Conserver tout : les fichiers existants sont gardés et ces CE passés.\n"
        "Annuler : aucune facture n'est faite.");
    // The full list goes to the details only when lignesBornees has cut it short.
    if (numeros.size() > LignesMontrees)
        question.details = numeros.join(QLatin1Char('\n'));
    // In the order of ChoixSerie.
    question.boutons = {{QStringLiteral("Remplacer tout"), QMessageBox::DestructiveRole},
                        {QStringLiteral("Conserver tout"), QMessageBox::AcceptRole},
                        {QStringLiteral("Annuler"), QMessageBox::RejectRole}};
    // Enter keeps the existing files; Escape cancels the whole series.
    question.parDefaut = int(ChoixSerie::ConserverTout);
    question.echap = int(ChoixSerie::Annuler);
    const int choix = JDialoguesStandard::montrerMessage(question, parent);
    // A negative result cancels; any other is cast to the choice in button order.
    return choix < 0 ? ChoixSerie::Annuler : ChoixSerie(choix);
}

// An invoice the system could not write: why, and what became of the file already there.
void factureNonEcrite(QWidget* parent, const QString& numero, const QString& cause, bool existante)
{
    JDialoguesStandard::Message message;
    message.icone = QMessageBox::Warning;
    message.titre = QStringLiteral("Facture non écrite");
    message.texte = QStringLiteral("Impossible d'écrire la facture %1 : %2.").arg(numero, cause);
    message.format = Qt::PlainText;
    // existante tells whether a file was at the path before the export was tried.
    message.texteInformatif = existante
        ? QStringLiteral("La facture %1 déjà présente dans le dossier des factures a été conservée.").arg(numero)
        : QStringLiteral("Aucun fichier n'a été écrit.");
    message.boutons = {QMessageBox::Ok};
    JDialoguesStandard::montrerMessage(message, parent);
}

} // namespace

MainWindow_Quenby::MainWindow_Quenby(QWidget* parent)
    : JMainWindowBde(QStringLiteral("vuvadoz"), parent)
    , ui(new Ui::MainWindow_Quenby)
{
    // The tool actions stay disabled until _initialise, which runs on onInitialiseFinish once the
    // council base is in place.
    ui->setupUi(this);
    installeStatut(QStringLiteral("1.0.0.2"), {labelMessage, barreProgression});
    ui->horizontalLayout_CE->insertWidget(0, tableView);

    connect(ui->actionModifier_les_Taux_TVA, &QAction::triggered, this, &MainWindow_Quenby::changeTva);
    connect(ui->actionS_lection_des_dates, &QAction::triggered, this, &MainWindow_Quenby::filtreDates);
    connect(ui->actionCr_er_les_factures, &QAction::triggered, this,
            qOverload<>(&MainWindow_Quenby::fabriqueFacture));

    // The toolbar repeats the Outils menu, so both are disabled together and no tool runs before
    // the ticket base is loaded.
    ui->mainToolBar->addActions(ui->menuOutils->actions());
    ui->menuOutils->setEnabled(false);
    ui->mainToolBar->setEnabled(false);

    modeleBillets = new JXmlItemModel(QStringLiteral("redazudedevur"), this);
    connect(modeleBillets, &JXmlItemModel::onMessageErreur, this, &JMainWindowBde::onMessageErreur);
    connect(modeleBillets, &JXmlItemModel::onProgressionParse, this, &JMainWindowBde::onProgressionParse);
    // A close asked for stops a ticket-base operation still under way.
    connect(this, &MainWindowModule::prog_close, modeleBillets, &JXmlItemModel::stoppeOperation);

    // Every later scan of tickets reads through this proxy, so the chosen period also limits what
    // each invoice holds.
    proxyBillets = new JDateFilterProxyModel(this);
    proxyBillets->setSourceModel(modeleBillets);

    preparerTable(ui->tableView_billets);

    connect(this, &JMainWindowBde::onInitialiseFinish, this, &MainWindow_Quenby::_initialise);

    tableView->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(tableView, &QWidget::customContextMenuRequested, this, &MainWindow_Quenby::_tableCeContextMenuRequested);
}

MainWindow_Quenby::~MainWindow_Quenby()
{
    // Any operation of the ticket model is stopped before the widgets are deleted.
    modeleBillets->stoppeOperation();
    delete ui;
}

void MainWindow_Quenby::_initialise()
{
    // Only the key, code and recipient columns of the council table stay visible.
    for (int c = 0; c < modele->columnCount(); ++c)
        tableView->setColumnHidden(c, c != CeCle && c != CeCode && c != CeDestinataire);
    tableView->resizeColumnsToContents();
    tableView->resizeRowsToContents();

    emit onMessage(QStringLiteral("Téléchargement et lecture de la base des billets CE en cours ..."));
    chargeBase(modeleBillets);
    // The ticket table gets its model after chargeBase, and filtreCe then limits the councils to
    // those with tickets under the current filter.
    ui->tableView_billets->setModel(proxyBillets);
    ui->tableView_billets->setColumnHidden(0, true);
    ajusteColonnes(ui->tableView_billets);
    filtreCe();

    ui->menuOutils->setEnabled(true);
    ui->mainToolBar->setEnabled(true);
}

void MainWindow_Quenby::filtreCe()
{
    // Council keys of the tickets left by the date filter, each once, in order of first
    // appearance: the set checks for duplicates, the list keeps the order.
    QStringList cles;
    QSet<QString> vues;
    for (int i = 0; i < proxyBillets->rowCount(); ++i) {
        const QString cle = proxyBillets->index(i, BilletCe).data().toString();
        if (!vues.contains(cle)) {
            vues.insert(cle);
            cles.append(cle);
        }
    }
    // The council proxy matches its key column against this list.
    proxy->colonneChaine = CeCle;
    proxy->setFilterStringList(cles);
}

void MainWindow_Quenby::filtreDates()
{
    JDialogDate dialogue(proxyBillets->dateDebut, proxyBillets->dateFin, this);
    dialogue.setDoubleDate(true);
    if (attendre(dialogue) == QDialog::Accepted) {
        // Tickets are filtered on their sale column, the same one _ajouteCommandes turns into each
        // order's date.
        proxyBillets->colonneDate = BilletVente;
        proxyBillets->setFilterDate(dialogue.getDateDebut(), dialogue.getDateFin());
        emit onMessage(QStringLiteral("Filtrage des CE par date de billets vendus: du ") +
                       dateCourte(dialogue.getDateDebut()) + QStringLiteral(" au ") +
                       dateCourte(dialogue.getDateFin()));
        // The council list follows the new period at once.
        filtreCe();
    }
    // Runs whether or not the dialog was accepted: the series action is enabled only while the
    // period holds tickets.
    ui->actionCr_er_les_factures->setEnabled(proxyBillets->rowCount() > 0);
}

void MainWindow_Quenby::_tableCeContextMenuRequested(QPoint pos)
{
    // Both actions work on the current row, so without one there is no menu.
    if (!tableView->currentIndex().isValid())
        return;
    QMenu menu(this);
    menu.addAction(QStringLiteral("Creer une facture"), this, &MainWindow_Quenby::_fabriqueFactureSelectedCe);
    menu.addAction(QStringLiteral("Creer une facture avec commission"), this,
                   &MainWindow_Quenby::_fabriqueFactureCommissionSelectedCe);
    // The actions act on the current index, not on the point clicked.
    attendre([&] { menu.exec(tableView->viewport()->mapToGlobal(pos)); });
}

void MainWindow_Quenby::changeTva()
{
    double tvaReduite = 0;
    double tvaNormale = 0;
    // Fills the two rates the dialog starts from.
    JDialogChoixTva::recupereTauxTva(tvaReduite, tvaNormale);
    JDialogChoixTva dialogue(tvaReduite, tvaNormale, this);
    if (attendre(dialogue) == QDialog::Accepted) {
        // Both rates are written together, changed or not.
        JReglage::TvaNormale.ecrire(dialogue.tvaNormale());
        JReglage::TvaReduite.ecrire(dialogue.tvaReduite());
    }
}

// Returns the stored commission if the dialog is cancelled, otherwise the new value, which is also
// stored for the next time.
double MainWindow_Quenby::changeCommission()
{
    double valeur = JReglage::Commission.lire();
    JDialogChoixCommission dialogue(valeur, this);
    if (attendre(dialogue) == QDialog::Accepted) {
        valeur = dialogue.commission();
        JReglage::Commission.ecrire(valeur);
    }
    return valeur;
}

QString MainWindow_Quenby::_celluleCe(int row, int colonne) const
{
    // row is a row of the council proxy; it is mapped to the source so hidden columns can be read,
    // and an unmapped row gives an empty string.
    const QModelIndex ce = proxy->mapToSource(proxy->index(row, CeCle));
    return ce.isValid() ? modele->index(ce.row(), colonne).data().toString() : QString();
}

void MainWindow_Quenby::_noteFacture(const Issue& issue)
{
    // Outside a series the list holds only the invoice just made.
    if (!enSerie)
        issuesSerie.clear();
    issuesSerie << issue;
    // A failure shows its own message in red; in a series each success shows the running summary,
    // such as "Factures : A écrite, B conservée".
    if (!issue.echec.isEmpty()) {
        emit onMessageErreur(issue.message);
    } else if (issuesSerie.size() == 1) {
        emit onMessage(issue.message);
    } else {
        QStringList resumes;
        for (const Issue& i : qAsConst(issuesSerie))
            resumes << i.numero + QLatin1Char(' ') + i.etat;
        emit onMessage(QStringLiteral("Factures : ") + resumes.join(QStringLiteral(", ")));
    }
}

void MainWindow_Quenby::_bilanSerie()
{
    QStringList echecs;
    QStringList faites;
    QStringList toutes;
    for (const Issue& i : qAsConst(issuesSerie)) {
        // A failed invoice is listed by its report line, any other by number and outcome; toutes
        // keeps the series' order for the details.
        const QString ligne = i.echec.isEmpty() ? i.numero + QLatin1Char(' ') + i.etat : i.echec;
        (i.echec.isEmpty() ? faites : echecs) << ligne;
        toutes << ligne;
    }
    // A series with no failure ends without a dialog: the status already shows its summary.
    if (echecs.isEmpty())
        return;
    const QString bilan = echecs.size() == 1
        ? QStringLiteral("Factures : 1 sur %1 non faite, voir le bilan.").arg(issuesSerie.size())
        : QStringLiteral("Factures : %1 sur %2 non faites, voir le bilan.").arg(echecs.size()).arg(issuesSerie.size());
    emit onMessageErreur(bilan);

    JDialoguesStandard::Message message;
    message.icone = QMessageBox::Warning;
    message.titre = QStringLiteral("Bilan des factures");
    // In one substitution: the lines hold the server's texts.
    const QString total = QString::number(issuesSerie.size());
    message.texte = echecs.size() == 1
        ? QStringLiteral("1 facture sur %1 n'a pas été faite :\n%2").arg(total, lignesBornees(echecs))
        : QStringLiteral("%1 factures sur %2 n'ont pas été faites :\n%3")
              .arg(QString::number(echecs.size()), total, lignesBornees(echecs));
    message.format = Qt::PlainText;
    message.texteInformatif = faites.isEmpty() ? QStringLiteral("Aucune facture n'a été faite.")
                                               : QStringLiteral("Faites : %1.").arg(faites.join(QStringLiteral(", ")));
    message.details = toutes.join(QLatin1Char('\n'));
    message.boutons = {QMessageBox::Ok};
    attendre([&] { JDialoguesStandard::montrerMessage(message, this); });
}

void MainWindow_Quenby::fabriqueFacture()
{
    // One date for the whole series, so the numbers checked here match those built below even if
    // the day changes meanwhile.
    const QDate aujourdhui = QDate::currentDate();
    QStringList existantes;
    // Councils sharing a code share a number; each existing number is listed once.
    for (int i = 0; i < proxy->rowCount(); ++i) {
        const QString numero = numeroFacture(_celluleCe(i, CeCode), aujourdhui);
        if (QFileInfo::exists(cheminFacture(numero)) && !existantes.contains(numero))
            existantes << numero;
    }
    const ChoixSerie choix =
        existantes.isEmpty() ? ChoixSerie::RemplacerTout : attendre([&] { return choixSerie(this, existantes); });
    if (choix == ChoixSerie::Annuler) {
        emit onMessage(QStringLiteral("Création des factures annulée : aucune facture n'a été faite."));
        return;
    }

    enSerie = true;
    issuesSerie.clear();
    // Each existing path is granted once; _enregistreFacture removes the grant when it uses it.
    if (choix == ChoixSerie::RemplacerTout) {
        for (const QString& numero : qAsConst(existantes))
            remplacementsAccordes.insert(cheminFacture(numero));
    }
    // A close asked meanwhile ends the series after the invoice under way.
    for (int i = 0; i < proxy->rowCount() && !suppressionDemandee(); ++i) {
        // Built the same way as in the check above, so the same numbers are recognised.
        const QString numero = numeroFacture(_celluleCe(i, CeCode), aujourdhui);
        // Under ConserverTout an existing number is skipped before any preview is made.
        if (choix == ChoixSerie::ConserverTout && existantes.contains(numero))
            _noteFacture({numero, QStringLiteral("conservée"), messageConservee(numero), QString()});
        else
            fabriqueFacture(i, 0);
    }
    // Grants left unused, for instance by previews not accepted, do not carry over to a later
    // single invoice.
    remplacementsAccordes.clear();
    // A series cut short by a close gets no report.
    if (!suppressionDemandee())
        _bilanSerie();
    enSerie = false;
}

void MainWindow_Quenby::_fabriqueFactureSelectedCe()
{
    const QModelIndex courant = tableView->currentIndex();
    if (!courant.isValid())
        return;
    // An invoice from this menu entry has no commission.
    fabriqueFacture(courant.row(), 0);
}

void MainWindow_Quenby::_fabriqueFactureCommissionSelectedCe()
{
    const QModelIndex courant = tableView->currentIndex();
    if (!courant.isValid())
        return;
    const int ligne = courant.row();
    // The commission dialog comes first; cancelling it keeps the stored value and the invoice is
    // still made.
    const double commission = changeCommission();
    fabriqueFacture(ligne, commission);
}

void MainWindow_Quenby::fabriqueFacture(const int& row, const double& commission)
{
    const QModelIndex ce = proxy->mapToSource(proxy->index(row, CeCle));
    // A row that no longer maps to a council makes nothing and notes nothing.
    if (!ce.isValid())
        return;
    const QDate aujourdhui = QDate::currentDate();
    double tvaReduite = 0;
    double tvaNormale = 0;
    // The rates are read again for each invoice, so a change between two invoices applies to the
    // next.
    JDialogChoixTva::recupereTauxTva(tvaReduite, tvaNormale);

    JQuenby facture(tvaReduite, tvaNormale, this);
    facture.commission = commission;
    const QString numero = numeroFacture(_celluleCe(row, CeCode), aujourdhui);
    const QString cle = _celluleCe(row, CeCle);
    // The invoice is filled before its preview; the number also titles the PDF.
    attendre([&] { _prepareFacture(facture, row, numero, aujourdhui); });
    facture.setTitrePdf(numero);
    const int accepte = attendre(facture);
    // The error is checked before the result, because an invoice that cannot be made returns 0
    // like a cancelled preview.
    if (!facture.erreur().isEmpty()) {
        // The council's other tickets may be fine: the series goes on with the next council.
        _noteFacture({numero, QStringLiteral("non faite"),
                      QStringLiteral("Facture %1 non faite pour le CE %2 : %3.").arg(numero, cle, facture.erreur()),
                      QStringLiteral("%1 (CE %2) : non faite, %3.").arg(numero, cle, facture.erreur())});
        return;
    }
    // Only a preview closed with 1 is saved; any other result leaves no file and notes nothing.
    if (accepte == 1)
        _enregistreFacture(facture, numero, cle);
}

QString MainWindow_Quenby::_adresseCe(int row) const
{
    QString client;
    // The literal text NULL stands for no recipient; otherwise the upper-cased recipient opens the
    // address.
    if (_celluleCe(row, CeDestinataire) != QLatin1String("NULL"))
        client = _celluleCe(row, CeDestinataire).toUpper().trimmed() + QLatin1Char('\n');
    // The street lines, then the postal code and the town on one line.
    return client + adresseRue(_celluleCe(row, CeRue)) + QLatin1Char('\n') + _celluleCe(row, CeCodePostal)
        + QLatin1Char(' ') + _celluleCe(row, CeVille);
}

void MainWindow_Quenby::_prepareFacture(JQuenby& facture, int row, const QString& numero, const QDate& aujourdhui)
{
    // No parent and no cancel button, shown application-modal: the wait cannot be interrupted.
    QProgressDialog attente(QStringLiteral("Veuillez patienter s'il vous plait ..."), QStringLiteral("Annuler"), 0, 100,
                            nullptr, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    attente.setWindowTitle(QStringLiteral("Préparation de la facture en cours."));
    attente.setWindowModality(Qt::ApplicationModal);
    attente.setMinimumDuration(100);
    attente.setCancelButton(nullptr);
    attente.show();
    // A maximum of 0 turns the bar into a busy indicator, since the scan has no known length.
    attente.setMaximum(0);
    // Repaints only: a click now could re-sort the tickets under the scan.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);

    facture.setClient(_adresseCe(row));
    // The configured town of the issuer, then the long date of the day.
    facture.setDate(JConfiguration::texte(JConfiguration::Cle::EntrepriseVille) + QStringLiteral(", le ")
                    + dateLongue(aujourdhui));
    facture.setTitre(QStringLiteral("Facture N°") + numero);
    facture.setSsTitre(QStringLiteral("Billetterie vendue du %1 au %2:")
                           .arg(dateLongue(proxyBillets->dateDebut), dateLongue(proxyBillets->dateFin)));
    // The council key selects which tickets go into the invoice.
    _ajouteCommandes(facture, _celluleCe(row, CeCle));
}

void MainWindow_Quenby::_ajouteCommandes(JQuenby& facture, const QString& cle)
{
    // Every ticket row left by the date filter is read, so each council costs one pass over the
    // period's tickets.
    for (int i = 0; i < proxyBillets->rowCount(); ++i) {
        // Each row lets repaints through so the wait dialog keeps moving.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        // Reads a cell of row i through the proxy.
        const auto billet = [this, i](int colonne) { return proxyBillets->index(i, colonne).data(); };
        if (billet(BilletCe).toString() != cle)
            continue;
        // JCaddie::entier turns the price and the sale time into 64-bit integers; the sale value
        // is read as seconds since the epoch and only its date is kept.
        facture.ajouteBillets(billet(BilletCommande).toString(), billet(BilletCaddie).toString(),
                              JCaddie::entier(billet(BilletPrix)),
                              QDateTime::fromSecsSinceEpoch(JCaddie::entier(billet(BilletVente))).date());
    }
}

void MainWindow_Quenby::_enregistreFacture(JQuenby& facture, const QString& numero, const QString& cle)
{
    const QString chemin = cheminFacture(numero);
    // A file that the series was allowed to replace is replaced once: a second council with
    // the same number is asked about again.
    const bool existante = QFileInfo::exists(chemin);
    // remove() both tests and spends the grant; only without a grant is the user asked, and a
    // refusal keeps the file.
    if (existante && !remplacementsAccordes.remove(chemin)
        && !attendre([&] { return remplacerFacture(this, numero); })) {
        _noteFacture({numero, QStringLiteral("conservée"), messageConservee(numero), QString()});
        return;
    }
    // On failure erreurPdf() gives the reason told to the user.
    if (!attendre([&] { return facture.exportePdf(chemin); })) {
        const QString cause = facture.erreurPdf();
        _noteFacture({numero, QStringLiteral("non écrite"),
                      QStringLiteral("Facture %1 non écrite : %2.").arg(numero, cause),
                      QStringLiteral("%1 (CE %2) : non écrite, %3").arg(numero, cle, cause)
                          + (existante ? QStringLiteral(" ; la facture déjà présente a été conservée.")
                                       : QStringLiteral("."))});
        // In a series, the report at its end tells it.
        if (!enSerie)
            attendre([&] { factureNonEcrite(this, numero, cause, existante); });
        return;
    }
    // existante was taken before the export, so it tells a replaced file from a new one.
    if (existante)
        _noteFacture({numero, QStringLiteral("remplacée"),
                      QStringLiteral("Facture %1 remplacée : le fichier existant a été remplacé.").arg(numero),
                      QString()});
    else
        _noteFacture({numero, QStringLiteral("écrite"),
                      QStringLiteral("Facture %1 écrite dans le dossier des factures.").arg(numero), QString()});
    // The folder opens after each written invoice, in a series too.
    QDesktopServices::openUrl(QUrl::fromLocalFile(dossierFactures()));
}
