/*
 * Holds each ticket base's column map and implements the window's three slots. installe() runs
 * once the derived window's form is built: it keeps the form's widgets, wires the search button,
 * the date action and the table's double click, and puts the table under the search row. The
 * search, the date filter and the order dialog then read the proxy model's rows through _texte()
 * and _entier(), by the column numbers of the Billetterie the window was built with.
 */
#include "JFenetreBillets.h"

#include "JCaddie.h"
#include "JDateFilterProxyModel.h"
#include "JDialogBillet.h"
#include "JDialogDate.h"

#include <QBoxLayout>
#include <QDateTime>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>
#include <QToolBar>

// Built once by a lambda at static initialization, so any column left unset keeps -1.
const JFenetreBillets::Billetterie JFenetreBillets::Web = [] {
    Billetterie b;
    b.base = "paiement_jolvo";
    b.version = "1.0.0.1";
    b.colonneCaddie = 10;
    b.colonneOrderId = 16;
    b.colonneCreation = 25;
    b.colonnePrix = 12;
    b.colonneEmail = 14;
    b.colonneActif = 22;
    b.colonnePaiement = 6;
    b.colonneUtilisation = 24;
    return b;
}();

// Works-council orders carry no payment status.
const JFenetreBillets::Billetterie JFenetreBillets::Ce = [] {
    // colonnePaiement stays -1 here, so doubleClickedTable() leaves the payment status out of the
    // details.
    Billetterie b;
    b.base = "redazudedevur";
    b.version = "1.0.0.1";
    b.colonneCaddie = 2;
    b.colonneOrderId = 6;
    b.colonneCreation = 13;
    b.colonnePrix = 5;
    b.colonneEmail = 8;
    b.colonneActif = 9;
    b.colonneUtilisation = 12;
    return b;
}();

namespace {

// Search keys for rechercheModel(): order_id, unless the search falls back to the e-mail.
const QString CleOrderId = QStringLiteral("order_id");
const QString CleEmail = QStringLiteral("customer_email");

} // namespace

// Keeps a reference to the Billetterie, not a copy, so it must outlive the window, as the statics
// Web and Ce do.
JFenetreBillets::JFenetreBillets(const Billetterie& billetterie, QWidget* parent)
    : JMainWindowBde(QString::fromUtf8(billetterie.base), parent)
    , m_billetterie(billetterie)
{
}

void JFenetreBillets::installe(const Formulaire& formulaire)
{
    // Kept for the slots; every pointer but email is used without a null check.
    m_formulaire = formulaire;
    installeStatut(QString::fromUtf8(m_billetterie.version), {labelMessage, barreProgression});
    connect(m_formulaire.rechercher, &QPushButton::released, this, &JFenetreBillets::rechercher);
    m_formulaire.disposition->addWidget(tableView);
    // Copies the menu's actions as they are now, so the menu must be filled before this call.
    m_formulaire.barreOutils->addActions(m_formulaire.menuOutils->actions());
    connect(m_formulaire.selectionDates, &QAction::triggered, this, &JFenetreBillets::filtreDates);
    connect(tableView, &QAbstractItemView::doubleClicked, this, &JFenetreBillets::doubleClickedTable);
}

void JFenetreBillets::rechercher()
{
    // The order id wins: the e-mail is searched only when the id field is empty and the form has
    // that field. Example: id empty, e-mail "a@b" gives key customer_email and text "a@b". Both
    // empty still searches order_id with empty text.
    QString cle = CleOrderId;
    QString texte = m_formulaire.orderId->text();
    if (m_formulaire.email) {
        if (texte.isEmpty()) {
            cle = CleEmail;
            texte = m_formulaire.email->text();
        } else if (!m_formulaire.email->text().isEmpty()) {
            // An e-mail beside a typed id is cleared, so the form shows only what was searched.
            m_formulaire.email->clear();
        }
    }
    rechercheModel(cle, texte);
}

void JFenetreBillets::filtreDates()
{
    JDialogDate dialogue(proxy->dateDebut, proxy->dateFin, this);
    dialogue.setDoubleDate(true);
    // Cancelling leaves the filter and its column as they were.
    if (attendre(dialogue) != QDialog::Accepted)
        return;
    // The filter compares dates in the creation column, 25 for Web and 13 for Ce.
    proxy->colonneDate = m_billetterie.colonneCreation;
    proxy->setFilterDate(dialogue.getDateDebut(), dialogue.getDateFin());
    const QString format = QStringLiteral("dd MMM yyyy");
    emit onMessage(QStringLiteral("Filtrage des billets par date: du ") + QLocale().toString(proxy->dateDebut, format)
                   + QStringLiteral(" au ") + QLocale().toString(proxy->dateFin, format));
}

void JFenetreBillets::doubleClickedTable(const QModelIndex& index)
{
    if (!index.isValid())
        return;
    // The row is the proxy's, as _texte() and _entier() read through the proxy, so filtered or
    // sorted rows still match.
    const int ligne = index.row();
    const Billetterie& b = m_billetterie;

    JCaddie caddie(_texte(ligne, b.colonneCaddie));
    caddie.idCommande = _texte(ligne, b.colonneOrderId);
    // Unix seconds to a local date; the time of day is dropped.
    caddie.dateCreation = QDateTime::fromSecsSinceEpoch(_entier(ligne, b.colonneCreation)).date();
    // Cents to units: 1250 gives 12.5.
    caddie.prix = _entier(ligne, b.colonnePrix) / 100.0;

    JDialogBillet dialogue(caddie, this);
    dialogue.setEmailClient(_texte(ligne, b.colonneEmail));
    // "1" reads actif, any other text non-actif; with a payment column the result becomes, for
    // instance, "Caddie payé / actif".
    QString details = _texte(ligne, b.colonneActif) == QLatin1String("1") ? QStringLiteral("actif")
                                                                          : QStringLiteral("non-actif");
    if (b.colonnePaiement >= 0) {
        const QString paiement = _texte(ligne, b.colonnePaiement) == QLatin1String("00") ? QStringLiteral("Caddie payé")
                                                                                         : QStringLiteral("non-payé");
        details = paiement + QStringLiteral(" / ") + details;
    }
    dialogue.setDetails(details);
    bool utilise = false;
    // utilise is false when no number could be read, for instance from an empty cell, and the
    // last-use field then stays hidden.
    const qint64 utilisation = _entier(ligne, b.colonneUtilisation, &utilise);
    // A negative number is no time of use either: the server writes none below 1970.
    if (utilise && utilisation >= 0)
        dialogue.setDateUtilisation(QDateTime::fromSecsSinceEpoch(utilisation));
    // The caddie stays alive while the modal dialog is open, as its cards point into its lines.
    attendre(dialogue);
}

QString JFenetreBillets::_texte(int ligne, int colonne) const
{
    // A column of -1 gives an invalid index, hence an empty string.
    return proxy->index(ligne, colonne).data().toString();
}

qint64 JFenetreBillets::_entier(int ligne, int colonne, bool* ok) const
{
    return JCaddie::entier(proxy->index(ligne, colonne).data(), ok);
}

