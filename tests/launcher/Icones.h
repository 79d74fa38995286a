#ifndef ICONES_H
#define ICONES_H

#include <QIcon>
#include <QImage>

// Whether an icon shows the picture of a resource (formats differ between the two).
inline bool memeImage(const QIcon& icone, const QString& ressource)
{
    const QImage attendue = QImage(ressource).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    return !attendue.isNull()
        && icone.pixmap(attendue.size()).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied) == attendue;
}

#endif // ICONES_H
