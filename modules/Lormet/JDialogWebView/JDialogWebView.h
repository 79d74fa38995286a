#ifndef JDIALOGWEBVIEW_H
#define JDIALOGWEBVIEW_H

#include <QDialog>
#include <QString>

namespace Ui {
class JDialogWebView;
}

// Shows a finished e-mail page as a web page, the way a recipient will see it.
class JDialogWebView : public QDialog
{
    Q_OBJECT
public:
    explicit JDialogWebView(const QString& titre, QWidget* parent = nullptr);
    ~JDialogWebView() override;

    // With an empty base URL: only absolute image and style-sheet URLs load.
    void afficheHtml(const QString& html);

private:
    // Wide enough for the whole width of the page, within the screen.
    void _ajusteTaille();

    Ui::JDialogWebView* ui;
};

#endif // JDIALOGWEBVIEW_H
