#include "JMainWindowBde.h"

#include "JDateFilterProxyModel.h"
#include "JDelegueTexte.h"
#include "JLabelStatut.h"
#include "JLargeurColonnes.h"
#include "JXmlItemModel.h"

#include <QHeaderView>
#include <QLabel>
#include <QLoggingCategory>
#include <QProgressBar>
#include <QTableView>
#include <QTimer>

Q_LOGGING_CATEGORY(lcFenetreBase, "jolvo.fenetre")

JMainWindowBde::JMainWindowBde(const QString& nomBase, QWidget* parent)
    : MainWindowModule(parent)
{
    modele = new JXmlItemModel(nomBase, this);
    connect(modele, &JXmlItemModel::onMessageErreur, this, &JMainWindowBde::onMessageErreur);
    connect(modele, &JXmlItemModel::onTrouve, this, &JMainWindowBde::onTrouve);
    connect(modele, &JXmlItemModel::onProgressionParse, this, &JMainWindowBde::onProgressionParse);
    connect(this, &MainWindowModule::prog_close, modele, &JXmlItemModel::stoppeOperation);

    proxy = new JDateFilterProxyModel(this);
    proxy->setSourceModel(modele);
    // What the table hides, the search does not find.
    modele->rechercheDans(proxy);

    // Children of the window until the derived window places them.
    tableView = new QTableView(this);
    preparerTable(tableView);

    labelMessage = new JLabelStatut(QStringLiteral("initialisation en cours ..."), this);

    barreProgression = new QProgressBar(this);
    preparerBarreProgression(barreProgression);

    connect(this, &JMainWindowBde::onProgressionParse, this, &JMainWindowBde::_progressionParse);
    connect(this, &JMainWindowBde::onMessage, this, &JMainWindowBde::_message);
    connect(this, &JMainWindowBde::onMessageErreur, this, &JMainWindowBde::_messageErreur);
    connect(this, &JMainWindowBde::onTrouve, this, &JMainWindowBde::trouve);

    // Lets the derived window finish its construction and show before the download.
    QTimer::singleShot(100, this, &JMainWindowBde::_initialise);
}

JMainWindowBde::~JMainWindowBde()
{
    modele->stoppeOperation();
}

void JMainWindowBde::_initialise()
{
    emit onMessage(QStringLiteral("Téléchargement et lecture de la base en cours ..."));
    chargeBase(modele);
    tableView->setModel(proxy);
    ajusteColonnes(tableView);
    emit onInitialiseFinish();
}

void JMainWindowBde::chargeBase(JXmlItemModel* base)
{
    // The load's dialogs block no window, so that its close button stops the load; what the
    // user asks of the rows (a search, the dates, a council's invoice) waits for all of them.
    const SaisiesSuspendues suspension(this);
    bool erreur = false;
    const QMetaObject::Connection suivi =
        connect(base, &JXmlItemModel::onMessageErreur, this, [&erreur]() { erreur = true; });
    attendre([base] { base->initialise(); });
    disconnect(suivi);
    // A base read only in part, or not at all, keeps its red message rather than claiming
    // success; otherwise the status says what was read, even nothing.
    if (!erreur)
        emit onMessage(QStringLiteral("Lecture de la base terminée ") + QString::number(base->rowCount()));
}

void JMainWindowBde::ajusteColonnes(QTableView* table)
{
    JLargeurColonnes::ajuste(table, LignesEchantillon, LargeurMaxColonne);
}

void JMainWindowBde::preparerTable(QTableView* table)
{
    table->setAlternatingRowColors(true);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setGridStyle(Qt::DotLine);
    // Rows stay in the file's order, with no arrow, until the user sorts.
    table->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    table->setSortingEnabled(true);
    table->setItemDelegate(new JDelegueTexte(table));
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->horizontalHeader()->setStretchLastSection(true);
    table->verticalHeader()->hide();
    table->setStyleSheet(QStringLiteral(
        "QTableView{selection-color:#222;selection-background-color: qlineargradient(x1: 0, y1: 0, x2: 0.9, "
        "y2: 0.9, stop: 0 #25B62B, stop: 1 white);}"));
}

void JMainWindowBde::_progressionParse(int valeur)
{
    avanceProgression(barreProgression, valeur);
}

void JMainWindowBde::_message(const QString& texte)
{
    labelMessage->setStyleSheet(QString());
    labelMessage->setText(texte);
}

void JMainWindowBde::_messageErreur(const QString& texte)
{
    qCDebug(lcFenetreBase) << Q_FUNC_INFO << texte;
    labelMessage->setStyleSheet(QStringLiteral("color:red;font-weight:bold;"));
    labelMessage->setText(texte);
}

void JMainWindowBde::rechercheModel(const QString& colonne, const QString& texte)
{
    if (colonne.isEmpty() || texte.isEmpty())
        return;
    const qint64 n = modele->recherche(colonne, texte);
    emit onMessage(QString::number(n) + QStringLiteral(" sélection(s) trouvée(s)"));
}

void JMainWindowBde::trouve(const QModelIndex& index)
{
    const QModelIndex vue = proxy->mapFromSource(index);
    if (!vue.isValid())
        return;
    tableView->scrollTo(vue);
    tableView->selectRow(vue.row());
}
