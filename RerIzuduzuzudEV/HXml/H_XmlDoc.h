#ifndef H_XMLDOC_H
#define H_XMLDOC_H

#include <QElapsedTimer>
#include <QMetaType>
#include <QObject>
#include <QPointer>
#include <QPair>
#include <QString>
#include <QStringRef>
#include <QVariant>
#include <QVector>

#include <functional>

class QFile;
class QProgressDialog;
class QTimer;
class QXmlStreamReader;

// Reads a whole XML file into a tree of plain records, behind a progress dialog whose
// close stops the parse; the window stays responsive meanwhile.
class H_XmlDoc : public QObject
{
    Q_OBJECT
public:
    struct elementXml
    {
        QString balise;                             // local name
        QString texte;                              // own text: trimmed pieces, joined
        QVector<QPair<QString, QVariant>> attributs; // local name, value, in document order
        QVector<elementXml> enfants;                // child elements, in document order
    };

    explicit H_XmlDoc(const QString& chemin, QObject* parent = nullptr);
    ~H_XmlDoc() override;

    // Same reading as parse(), but each child element of the root goes to `enfant` as soon
    // as it is read instead of into the tree: a big file is never whole in memory. Returns
    // the root without its children.
    elementXml lire(const std::function<void(elementXml&)>& enfant);
    // True once stopped, by stoppeOperation() or by closing the progress dialog.
    bool estArrete() const { return stop; }

signals:
    void onMessageErreur(QString texte);

public slots:
    H_XmlDoc::elementXml parse();
    void stoppeOperation();
    void _progression();

private:
    // `entier` tells whether the element was read to its end tag.
    elementXml _continueParse(QXmlStreamReader& reader, bool* entier);
    // The tag's name, shared with the elements of the same name read before.
    QString _nom(const QStringRef& nom);
    void _pompe();
    void _compteLignes(QFile& fichier);

    QString chemin;
    bool stop;
    qint64 nombreLignes;
    QXmlStreamReader* reader;
    QTimer* timer;
    QPointer<QProgressDialog> dialog;

    // Events are pumped on a time budget, not once per element: the pump costs far more
    // than reading an element.
    QElapsedTimer m_chrono;
    quint32 m_appels;
    QVector<QString> m_noms;
    int m_prochainNom = 0;
};

Q_DECLARE_TYPEINFO(H_XmlDoc::elementXml, Q_MOVABLE_TYPE);
Q_DECLARE_METATYPE(H_XmlDoc::elementXml)

#endif // H_XMLDOC_H
