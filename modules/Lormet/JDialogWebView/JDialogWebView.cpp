#include "JDialogWebView.h"
#include "ui_JDialogWebView.h"

#include <QUrl>

JDialogWebView::JDialogWebView(const QString& titre, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , ui(new Ui::JDialogWebView)
{
    ui->setupUi(this);
    ui->labelTitre->setText(titre);
}

JDialogWebView::~JDialogWebView()
{
    delete ui;
}

void JDialogWebView::afficheHtml(const QString& html)
{
    ui->webView->setHtml(html, QUrl());
}
