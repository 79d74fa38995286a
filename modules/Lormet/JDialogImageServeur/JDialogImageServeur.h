#ifndef JDIALOGIMAGESERVEUR_H
#define JDIALOGIMAGESERVEUR_H

#include <QDialog>
#include <QPointer>
#include <QString>
#include <QStringList>

class JFichierServeur;

namespace Ui {
class JDialogImageServeur;
}

// The images already on the administration server as a row of thumbnails, one of
// which the user ticks to insert it into the message.
class JDialogImageServeur : public QDialog
{
    Q_OBJECT
public:
    // dossierServeur: URL ending in "/"; dossierLocal: the cache folder, ending in "/".
    JDialogImageServeur(const QStringList& images, const QString& dossierServeur,
                        const QString& dossierLocal, QWidget* parent = nullptr);
    ~JDialogImageServeur() override;

    // Fetches the images (or reuses their cached copies) and fills the row.
    void chargeImages();
    // The chosen file name, without folder; empty when nothing is ticked.
    QString imageSelectionnee() const;

signals:
    void decoche(QString chemin);

public slots:
    void changeSelection(bool coche, QString chemin);
    // The image under way stops, and no other is fetched.
    void arreteChargement();

private:
    Ui::JDialogImageServeur* ui;
    QStringList m_images;
    QString m_dossierServeur;
    QString m_dossierLocal;
    QString m_selection;
    QPointer<JFichierServeur> m_fichier; // while chargeImages() fetches it
    bool m_arret = false;
};

#endif // JDIALOGIMAGESERVEUR_H
