/*
 * Downloads the named server images into the local folder and shows each one as a checkable
 * thumbnail in a single row, with at most one ticked. After construction, chargeImages() fills the
 * row. If arreteChargement() is called during that load, it stops the current file through
 * m_fichier and ends the loop through m_arret. A tick reaches changeSelection(), which unticks the
 * other thumbnails and keeps the file name for imageSelectionnee().
 */
#include "JDialogImageServeur.h"
#include "ui_JDialogImageServeur.h"

#include "JAbstractItemModel.h"
#include "JFichierServeur.h"
#include "JImageSelection.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QProgressDialog>

namespace {

const Qt::WindowFlags Drapeaux = Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;

} // namespace

JDialogImageServeur::JDialogImageServeur(const QStringList& images, const QString& dossierServeur,
                                         const QString& dossierLocal, QWidget* parent)
    : QDialog(parent, Drapeaux)
    , ui(new Ui::JDialogImageServeur)
    , m_images(images)
    , m_dossierServeur(dossierServeur)
    , m_dossierLocal(dossierLocal)
{
    ui->setupUi(this);
    QHBoxLayout* rangee = new QHBoxLayout(ui->scrollAreaWidgetContents);
    rangee->setMargin(1);
    rangee->setContentsMargins(1, 0, 1, 0);
    rangee->setSpacing(0);
}

JDialogImageServeur::~JDialogImageServeur()
{
    delete ui;
}

void JDialogImageServeur::chargeImages()
{
    QProgressDialog progression(QStringLiteral("Chargement des images en cours ..."), QStringLiteral("Annuler"), 0,
                                m_images.size(), nullptr, Drapeaux);
    progression.setWindowTitle(QStringLiteral("Chargement en cours"));
    progression.setWindowModality(Qt::ApplicationModal);
    progression.setMinimumDuration(10);
    // With no cancel button, only arreteChargement() can end the load early.
    progression.setCancelButton(nullptr);

    for (int i = 0; i < m_images.size() && !m_arret; ++i) {
        const QString& nom = m_images.at(i);
        // A name from the server only ever names a file inside the local folder.
        if (JAbstractItemModel::nomFichierValide(nom)) {
            JFichierServeur fichier;
            // The QPointer empties when fichier is destroyed at the end of each pass, so a stop
            // that comes between two images has no file to stop.
            m_fichier = &fichier;
            fichier.initialise(nom, m_dossierServeur, m_dossierLocal, 100);
            if (fichier.telechargeSynchrone() && !m_arret) {
                JImageSelection* vignette = new JImageSelection(m_dossierLocal + nom);
                vignette->setMaximumHeight(200);
                vignette->setMaximumWidth(180);
                connect(vignette, &JImageSelection::onCoche, this, &JDialogImageServeur::changeSelection);
                connect(this, &JDialogImageServeur::decoche, vignette, &JImageSelection::decoche);
                ui->scrollAreaWidgetContents->layout()->addWidget(vignette);
            }
        }
        // The bar advances for skipped and failed names too, so it always reaches m_images.size().
        progression.setValue(i + 1);
    }
}

void JDialogImageServeur::arreteChargement()
{
    m_arret = true;
    if (m_fichier)
        m_fichier->arreter();
}

QString JDialogImageServeur::imageSelectionnee() const
{
    return m_selection;
}

void JDialogImageServeur::changeSelection(bool coche, QString chemin)
{
    if (coche) {
        // Emitted before the selection is set. The previously ticked thumbnail unticks and calls
        // back here with false, which clears the selection and the OK button. The next two lines
        // then restore both.
        emit decoche(chemin);
        m_selection = QFileInfo(chemin).fileName();
        ui->buttonBox->setStandardButtons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    } else {
        m_selection.clear();
        ui->buttonBox->setStandardButtons(QDialogButtonBox::Cancel);
    }
}
