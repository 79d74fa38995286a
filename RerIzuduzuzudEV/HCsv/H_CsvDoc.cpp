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
        QByteArray octets = fichier.readLine();
        if (octets.size() < 2)
            continue;
        const int nul = octets.indexOf('\0');
        if (nul >= 0)
            octets.truncate(nul);
        if (octets.endsWith('\n'))
            octets.chop(1);
        const QStringList champs = QString::fromUtf8(octets).split(QLatin1Char(';'));
        if (champs.size() < 2) {
            emit onMessageErreur(QStringLiteral("Le fichier n'est pas conforme CSV: ") + m_chemin);
            continue;
        }
        lignes << champs;
    }
    return lignes;
}
