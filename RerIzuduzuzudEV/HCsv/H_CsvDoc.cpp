#include "H_CsvDoc.h"

#include <QFile>
#include <QTextCodec>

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
    QTextCodec* utf8 = QTextCodec::codecForName("UTF-8");
    QStringList illisibles;
    for (int numero = 1; !fichier.atEnd(); ++numero) {
        // The whole line, however long.
        const QByteArray octets = fichier.readLine();
        if (octets.size() < 2)
            continue;
        // UTF-8 up to the first NUL byte; the line feed stays with the last field. A line
        // in another encoding would give names and addresses with replacement characters.
        QTextCodec::ConverterState etat;
        const QString texte = utf8->toUnicode(octets.constData(), int(qstrlen(octets.constData())), &etat);
        if (etat.invalidChars > 0 || etat.remainingChars > 0) {
            illisibles << QString::number(numero);
            continue;
        }
        const QStringList champs = texte.split(QLatin1Char(';'));
        if (champs.size() < 2) {
            emit onMessageErreur(QStringLiteral("Le fichier n'est pas conforme CSV: ") + m_chemin);
            continue;
        }
        lignes << champs;
    }
    if (!illisibles.isEmpty()) {
        // A whole file in another encoding would name every line: the first ones are enough.
        const int nommees = 10;
        QString liste = QStringList(illisibles.mid(0, nommees)).join(QStringLiteral(", "));
        if (illisibles.size() > nommees)
            liste += QStringLiteral(" et %1 autres").arg(illisibles.size() - nommees);
        emit onMessageErreur(QStringLiteral("Lignes ignorées, texte non UTF-8 (") + liste + QStringLiteral("): ")
                             + m_chemin);
    }
    return lignes;
}
