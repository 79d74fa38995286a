#include "H_CsvDoc.h"

#include <QFile>

H_CsvDoc::H_CsvDoc(const QString& chemin, QObject* parent)
    : QObject(parent)
    , m_chemin(chemin)
{
}

QList<QStringList> H_CsvDoc::parse()
{
    QList<QStringList> lignes;
    QFile fichier(m_chemin);
    if (!fichier.exists()) {
        emit onMessageErreur(QStringLiteral("Le fichier n'existe pas: ") + m_chemin);
        return lignes;
    }
    if (!fichier.open(QIODevice::ReadOnly | QIODevice::Text)) {
        emit onMessageErreur(QStringLiteral("Impossible d'ouvrir le fichier en lecture: ") + m_chemin);
        return lignes;
    }
    while (!fichier.atEnd()) {
        // The whole line, however long.
        const QByteArray octets = fichier.readLine();
        if (octets.size() < 2)
            continue;
        // UTF-8 up to the first NUL byte; the line feed stays with the last field.
        const QStringList champs = QString::fromUtf8(octets.constData()).split(QLatin1Char(';'));
        if (champs.size() < 2) {
            emit onMessageErreur(QStringLiteral("Le fichier n'est pas conforme CSV: ") + m_chemin);
            continue;
        }
        lignes << champs;
    }
    return lignes;
}
