#ifndef JIMAGESELECTION_H
#define JIMAGESELECTION_H

#include <QString>
#include <QWidget>

class QCheckBox;
class QLabel;

// One thumbnail of the server-image dialog, with the check box that chooses it.
// The image's full path (the picture's tool tip) is the widget's identity.
class JImageSelection : public QWidget
{
    Q_OBJECT
public:
    explicit JImageSelection(const QString& chemin, QWidget* parent = nullptr);

    QString chemin() const;

signals:
    void onCoche(bool coche, QString chemin);

public slots:
    void coche(bool coche);
    // Unchecks unless the path is this thumbnail's own.
    void decoche(QString chemin);

private slots:
    void _check(bool coche);

private:
    QLabel* m_image;
    QCheckBox* m_case;
};

#endif // JIMAGESELECTION_H
