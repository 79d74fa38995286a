/*
 * A thumbnail widget: the image scaled into a label, with a check box named after the file above
 * it. Each toggle emits onCoche(checked, path). The path is kept as the picture's tool tip and
 * identifies the widget.
 */
#include "JImageSelection.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QVBoxLayout>

JImageSelection::JImageSelection(const QString& chemin, QWidget* parent)
    : QWidget(parent)
    , m_image(new QLabel(this))
    , m_case(new QCheckBox(this))
{
    const QImage image(chemin);
    if (!image.isNull())
        m_image->setPixmap(QPixmap::fromImage(image.scaled(200, 200, Qt::KeepAspectRatio, Qt::FastTransformation)));
    m_image->setScaledContents(true);
    m_image->setToolTip(chemin);

    // A "&" in a file name is text, not a shortcut mark.
    m_case->setText(QFileInfo(chemin).fileName().replace(QLatin1Char('&'), QStringLiteral("&&")));

    QVBoxLayout* disposition = new QVBoxLayout(this);
    disposition->addWidget(m_case, 0, Qt::AlignTop);
    disposition->addWidget(m_image, 1, Qt::AlignVCenter);

    connect(m_case, &QCheckBox::toggled, this, &JImageSelection::_check);
}

QString JImageSelection::chemin() const
{
    return m_image->toolTip();
}

void JImageSelection::coche(bool coche)
{
    m_case->setChecked(coche);
}

void JImageSelection::decoche(QString chemin)
{
    // An already unchecked box emits no toggled signal, so only the thumbnail that was ticked
    // reports back.
    if (chemin != this->chemin())
        m_case->setChecked(false);
}

void JImageSelection::_check(bool coche)
{
    // A ticked box gets a red background.
    m_case->setStyleSheet(coche ? QStringLiteral("background-color: rgb(255, 0, 0);") : QString());
    emit onCoche(coche, chemin());
}
