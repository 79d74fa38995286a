#ifndef JXMLITEMMODEL_H
#define JXMLITEMMODEL_H

#include "H_XmlDoc.h"
#include "JStandardItemModel.h"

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
    void _parseXml();
    void _ajouteHeaderHorizontal(const H_XmlDoc::elementXml& enregistrement);
    // Once per model: a stopped load says so, whatever stopped it.
    void _signaleArret();

    QString nomBase;
    H_XmlDoc* xmlDoc = nullptr;
    bool stop = false;
    bool arretSignale = false;
};

#endif // JXMLITEMMODEL_H
