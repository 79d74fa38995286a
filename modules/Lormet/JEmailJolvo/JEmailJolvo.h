#ifndef JEMAILJOLVO_H
#define JEMAILJOLVO_H

#include <QDate>
#include <QObject>
#include <QString>

// Fills a park's e-mail template (":/html/jolvo", ":/html/plume", ":/html/tindal") with
// the parks' addresses from the configuration (markers "{<key>}", e.g. "{parcs/plume/site}"),
// then the subject, the date, the editor's text and one recipient's name and address.
class JEmailJolvo : public QObject
{
    Q_OBJECT
public:
    explicit JEmailJolvo(const QString& cheminTemplate, QObject* parent = nullptr);

    // The whole page; empty when the template cannot be read.
    QString genereEmail(const QString& objet, const QString& texte, const QString& nom,
                        const QString& email) const;

    // Points every image of the local folder at the server's folder (both ending in "/"),
    // with the file name percent-encoded so that each address is a valid URL.
    static QString imagesVersServeur(const QString& html, const QString& dossierLocal,
                                     const QString& dossierServeur);

private:
    QDate m_date;
    QString m_objetDefaut;
    QString m_texteDefaut;
    QString m_nomDefaut;
    QString m_emailDefaut;
    QString m_cheminTemplate;
};

#endif // JEMAILJOLVO_H
