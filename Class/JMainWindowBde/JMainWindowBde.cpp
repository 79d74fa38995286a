#include "JMainWindowBde.h"

#include "JDateFilterProxyModel.h"
#include "JLabelStatut.h"
#include "JXmlItemModel.h"

#include <QEvent>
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

    tableView = new QTableView;
    tableView->setAlternatingRowColors(true);
    tableView->setSelectionMode(QAbstractItemView::SingleSelection);
    tableView->setSelectionBehavior(QAbstractItemView::SelectRows);
    tableView->setGridStyle(Qt::DotLine);
    tableView->setSortingEnabled(true);
    tableView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tableView->horizontalHeader()->setStretchLastSection(true);
    tableView->verticalHeader()->hide();
    tableView->setStyleSheet(QStringLiteral(
        "QTableView{selection-color:#222;selection-background-color: qlineargradient(x1: 0, y1: 0, x2: 0.9, "
        "y2: 0.9, stop: 0 #25B62B, stop: 1 white);}"));

    labelMessage = new JLabelStatut(QStringLiteral("initialisation en cours ..."));

    barreProgression = new QProgressBar;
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
    delete labelMessage;
    delete barreProgression;
    // A derived window that never placed the table leaves it without a parent.
    if (!tableView->parent())
        delete tableView;
    modele->stoppeOperation();
    modele->deleteLater();
}

void JMainWindowBde::_initialise()
{
    initialisationEnCours = true;
    emit onMessage(QStringLiteral("Téléchargement et lecture de la base en cours ..."));
    chargeBase(modele);
    tableView->setModel(proxy);
    ajusteColonnes(tableView);
    emit onInitialiseFinish();

    initialisationEnCours = false;
    // Qt drops a second deleteLater() once the first was posted, so the deletion that
    // waited is done from the event loop by hand.
    if (suppressionDifferee)
        QTimer::singleShot(0, this, [this]() { delete this; });
}

void JMainWindowBde::chargeBase(JXmlItemModel* base)
{
    bool erreur = false;
    const QMetaObject::Connection suivi =
        connect(base, &JXmlItemModel::onMessageErreur, this, [&erreur]() { erreur = true; });
    base->initialise();
    disconnect(suivi);
    // A base read only in part, or not at all, keeps its red message rather than claiming
    // success; otherwise the status says what was read, even nothing.
    if (!erreur)
        emit onMessage(QStringLiteral("Lecture de la base terminée ") + QString::number(base->rowCount()));
}

void JMainWindowBde::ajusteColonnes(QTableView* table)
{
    const QAbstractItemModel* m = table->model();
    if (!m)
        return;
    // From the header and the first rows only, so that the cost does not grow with the base.
    const int lignes = qMin(m->rowCount(), LignesEchantillon);
    const int grille = table->showGrid() ? 1 : 0;
    for (int c = 0; c < m->columnCount(); ++c) {
        int largeur = table->horizontalHeader()->sectionSizeHint(c);
        for (int r = 0; r < lignes; ++r)
            largeur = qMax(largeur, table->sizeHintForIndex(m->index(r, c)).width() + grille);
        table->setColumnWidth(c, qMin(largeur, LargeurMaxColonne));
    }
}

void JMainWindowBde::_progressionParse(int valeur)
{
    if (valeur == 0) {
        barreProgression->setValue(0);
        barreProgression->show();
        return;
    }
    barreProgression->setValue(valeur);
    if (valeur >= 100)
        barreProgression->hide();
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

bool JMainWindowBde::event(QEvent* e)
{
    // The owner deletes the window later when it is closed, which can happen inside the
    // event pumping of the initialisation: the deletion then waits for it to unwind.
    if (e->type() == QEvent::DeferredDelete && initialisationEnCours) {
        suppressionDifferee = true;
        return true;
    }
    return MainWindowModule::event(e);
}
