#ifndef JDIALOGTEXTVIEW_H
#define JDIALOGTEXTVIEW_H

#include <QDialog>
#include <QString>

class QPainter;
class QPrinter;
class QProgressDialog;
class QTextDocument;
class Ui_JDialogTextView;

// Modal preview of an HTML document, editable, and its export to a PDF file on A4 pages.
// A subclass decorates the pages through the drawing hooks.
class JDialogTextView : public QDialog
{
    Q_OBJECT
public:
    explicit JDialogTextView(QWidget* parent = nullptr);
    ~JDialogTextView() override;

    void setTexteHtml(const QString& texte);
    void appendTexteHtml(const QString& texte);
    // The PDF's Title.
    void setTitrePdf(const QString& titre);

    // Writes the text as it stands in the view (the user's edits included). Returns false
    // when the file could not be written: erreurPdf() then tells why.
    virtual bool exportePdf(const QString& fichier);
    // Why the last export wrote nothing, in the system's words; empty when it wrote.
    QString erreurPdf() const { return m_erreurPdf; }

public slots:
    // Loads texteHtml into the view and runs the dialog: 1 for OK, 0 otherwise.
    int exec() override;

protected:
    // Called on the document to print before its tables are fitted to the page's width: a
    // subclass may keep some texts on one line.
    virtual void _ajusteLignes(QTextDocument* document);
    // Called once the document is laid out on the pages, before they are drawn: a subclass
    // may move parts of it to the next page.
    virtual void _ajustePages(QTextDocument* document);
    virtual void _dessineFenetreEnveloppe(QPainter* painter, QPrinter* printer);
    // The painter's origin is the top-left corner of the printable area.
    virtual void _dessineHeaderPage(const int& page, QPainter* painter, QPrinter* printer);
    virtual void _dessineFooterPage(const int& page, QPainter* painter, QPrinter* printer);

    // Bottom edge of the printable area, in device pixels from the paper's top edge.
    static int basPage(QPrinter* printer);

    Ui_JDialogTextView* ui;
    // Bands and margin in printer device pixels (1200 per inch).
    int hauteurEntete = 30;
    int hauteurPied = 30;
    int marge = 450;
    QString texteFenetre; // envelope window of the first page; empty: none
    QString texteHtml;
    QString titrePdf;
    int nombrePages = 0; // of the last export

private:
    // Prints the view's text into that file, page after page.
    bool _imprime(const QString& chemin, QProgressDialog& progression);
    void _dessinePages(QTextDocument& document, QPrinter& printer, QPainter& painter, QProgressDialog& progression);

    QString m_erreurPdf;
};

#endif // JDIALOGTEXTVIEW_H
