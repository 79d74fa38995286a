#include "JDialogWebView.h"
#include "ui_JDialogWebView.h"

#include <QScreen>
#include <QStyle>
#include <QUrl>
#include <QWebFrame>
#include <QWebView>

JDialogWebView::JDialogWebView(const QString& titre, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , ui(new Ui::JDialogWebView)
{
    ui->setupUi(this);
    ui->labelTitre->setText(titre);
    // A dialog grown to the page's size gives the room to the page, not to the title.
    ui->verticalLayout->setStretchFactor(ui->webView, 1);
    // The page's size is known once it is laid out.
    connect(ui->webView, &QWebView::loadFinished, this, &JDialogWebView::_ajusteTaille);
}

JDialogWebView::~JDialogWebView()
{
    // A page still loading ends its load as the view goes, after this part of the dialog.
    disconnect(ui->webView, nullptr, this, nullptr);
    delete ui;
}

void JDialogWebView::afficheHtml(const QString& html)
{
    ui->webView->setHtml(html, QUrl());
}

void JDialogWebView::_ajusteTaille()
{
    const QSize page = ui->webView->page()->mainFrame()->contentsSize();
    layout()->activate();
    const QSize autour = size() - ui->webView->size();
    const int barre = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    QSize voulue(qMax(width(), page.width() + barre + autour.width()),
                 qMax(height(), page.height() + autour.height()));
    // The window's frame is not known before it shows: some room is kept for it.
    const QWidget* reference = parentWidget() ? parentWidget() : this;
    const QRect ecran = reference->screen()->availableGeometry();
    voulue = voulue.boundedTo(ecran.size() - QSize(20, 60));
    if (voulue == size())
        return;
    resize(voulue);
    if (!isVisible())
        return;
    // Grown while shown: kept on the screen.
    const QRect cadre = frameGeometry();
    move(qBound(ecran.left(), cadre.left(), ecran.right() + 1 - cadre.width()),
         qBound(ecran.top(), cadre.top(), ecran.bottom() + 1 - cadre.height()));
}
