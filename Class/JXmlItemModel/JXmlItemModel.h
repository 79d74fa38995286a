#ifndef JXMLITEMMODEL_H
#define JXMLITEMMODEL_H

#include "H_XmlDoc.h"
#include "JStandardItemModel.h"

#include <QList>
#include <QVector>

class QStandardItem;

// Table of one server base: <base>.xml fetched from the server's bde/ folder
// (kept one day in the local bde/ folder), one row per "donnee" record, headed
// by the tags of the first record.
class JXmlItemModel : public JStandardItemModel
{
    Q_OBJECT
public:
    explicit JXmlItemModel(const QString& nomBase, QObject* parent = nullptr);
    ~JXmlItemModel() override;

    // Download (or reuse today's copy), then parse; appends the rows.
    void initialise();

signals:
    void onProgressionParse(int pourcentage);

public slots:
    void stoppeOperation();

protected:
    // What one reading of the copy gives.
    struct Lecture
    {
        H_XmlDoc::elementXml premier;          // the first child of the root, which heads the columns
        QVector<bool> estEnregistrement;        // per child of the root: a "donnee" record or not
        QVector<QList<QStandardItem*>> lignes;  // the rows of the records, in order
    };

    // Reads the local copy, then appends its records' rows.
    void _parseXml();
    // Reads the copy into `lue`; false when it could not be read to its end (the reader said why).
    bool _lit(const QString& chemin, Lecture* lue);
    void _ajouteHeaderHorizontal(const H_XmlDoc::elementXml& enregistrement);
    // The row of one record: a cell per child, holding its text.
    QList<QStandardItem*> _parseElement(const H_XmlDoc::elementXml& enregistrement) const;
    // Appends the rows a few at a time, with the progress, the event loop pumped between.
    void _ajouteLignes(Lecture* lue);
    // Once per model: a stopped load says so, whatever stopped it.
    void _signaleArret();

    QString nomBase;
    H_XmlDoc* xmlDoc = nullptr;
    bool stop = false;
    bool arretSignale = false;
};

#endif // JXMLITEMMODEL_H
