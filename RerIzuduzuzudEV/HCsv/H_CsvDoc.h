#ifndef H_CSVDOC_H
#define H_CSVDOC_H

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

// Reads a ";"-separated UTF-8 file into rows of fields. No quoting of any kind.
// Problems are reported on onMessageErreur and only cost the rows concerned.
class H_CsvDoc : public QObject
{
    Q_OBJECT
public:
    explicit H_CsvDoc(const QString& chemin, QObject* parent = nullptr);

signals:
    void onMessageErreur(QString texte);

public slots:
    QList<QStringList> parse();

private:
    QString m_chemin;
};

#endif // H_CSVDOC_H
