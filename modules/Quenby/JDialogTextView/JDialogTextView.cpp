#include "JDialogTextView.h"
#include "ui_JDialogTextView.h"

#include <QAbstractTextDocumentLayout>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QPainter>
#include <QPrinter>
#include <QProgressDialog>
#include <QScopedPointer>
#include <QTextDocument>
#include <QtMath>

namespace {

const Qt::WindowFlags Drapeaux = Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;

QRect rectanglePage(QPrinter* printer)
{
    return printer->pageLayout().paintRectPixels(printer->resolution());
}

} // namespace

JDialogTextView::JDialogTextView(QWidget* parent)
    : QDialog(parent, Drapeaux)
    , ui(new Ui_JDialogTextView)
{
    ui->setupUi(this);
    ui->textEdit->clear();
}

JDialogTextView::~JDialogTextView()
{
    delete ui;
}

void JDialogTextView::setTexteHtml(const QString& texte)
{
    texteHtml.clear();
    texteHtml = texte;
}

void JDialogTextView::appendTexteHtml(const QString& texte)
{
    texteHtml.append(texte);
}

int JDialogTextView::exec()
{
    ui->textEdit->setHtml(texteHtml);
    return QDialog::exec();
}

int JDialogTextView::basPage(QPrinter* printer)
{
    return rectanglePage(printer).bottom();
}

bool JDialogTextView::exportePdf(const QString& fichier)
{
    QDir().mkpath(QFileInfo(fichier).absolutePath());

    QScopedPointer<QProgressDialog> progression(new QProgressDialog(
        QStringLiteral("Veuillez patienter s'il vous plait ..."), QStringLiteral("Annuler"), 0, 100, nullptr, Drapeaux));
    progression->setWindowTitle(QStringLiteral("Ecriture du fichier Pdf en cours."));
    progression->setWindowModality(Qt::ApplicationModal);
    progression->setMinimumDuration(100);
    progression->setCancelButton(nullptr);
    progression->show();
    progression->setRange(0, 1);
    QCoreApplication::processEvents();

    QPrinter printer(QPrinter::HighResolution);
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(fichier);
    // The layout works in points: the sizes are device pixels.
    const qreal point = 72.0 / printer.resolution();
    printer.setPageMargins(QMarginsF(marge * point, (marge + hauteurEntete) * point, marge * point,
                                     (marge + hauteurPied) * point),
                           QPageLayout::Point);

    QTextDocument document;
    document.setHtml(ui->textEdit->toHtml());
    document.documentLayout()->setPaintDevice(&printer);
    const QRect page = rectanglePage(&printer);
    document.setPageSize(QSizeF(page.width(), page.height()));

    const QRect contenu(0, 0, qRound(document.size().width()), qRound(document.size().height()));
    QRect courant(0, 0, page.width(), page.height());

    QPainter painter;
    if (!painter.begin(&printer)) {
        progression->close();
        return false;
    }
    painter.setRenderHint(QPainter::Antialiasing);
    painter.save();

    nombrePages = qCeil(qreal(contenu.height()) / page.height());
    progression->setMaximum(nombrePages);

    int compteur = 0;
    while (courant.intersects(contenu)) {
        progression->setValue(compteur);
        QCoreApplication::processEvents();
        if (compteur == 0 && !texteFenetre.isEmpty())
            _dessineFenetreEnveloppe(&painter, &printer);
        document.drawContents(&painter, QRectF(courant));
        ++compteur;
        courant.translate(0, courant.height());
        // The decoration is drawn in page coordinates, without the page's translation.
        painter.restore();
        _dessineHeaderPage(compteur, &painter, &printer);
        _dessineFooterPage(compteur, &painter, &printer);
        painter.save();
        painter.translate(0, -courant.height() * compteur);
        if (courant.intersects(contenu))
            printer.newPage();
    }

    progression->setValue(compteur);
    QCoreApplication::processEvents();
    painter.restore();
    const bool ecrit = painter.end() && printer.printerState() != QPrinter::Error;
    progression->close();
    return ecrit;
}

void JDialogTextView::_dessineFenetreEnveloppe(QPainter* painter, QPrinter* printer)
{
    const int w = printer->width();
    const QRect fenetre(w / 2 - 500, 150, w / 2, 1500);
    painter->save();
    QPen stylo = painter->pen();
    stylo.setColor(Qt::black);
    painter->setPen(stylo);
    painter->drawRect(fenetre);
    QFont police = painter->font();
    police.setPointSize(12);
    painter->setFont(police);
    painter->drawText(fenetre, Qt::AlignCenter, texteFenetre);
    painter->restore();
}

void JDialogTextView::_dessineHeaderPage(const int& page, QPainter* painter, QPrinter*)
{
    painter->save();
    painter->drawText(QPoint(0, -hauteurEntete), QStringLiteral("entete %1").arg(page));
    painter->restore();
}

void JDialogTextView::_dessineFooterPage(const int& page, QPainter* painter, QPrinter* printer)
{
    painter->save();
    painter->drawText(QPoint(0, basPage(printer) - marge), QStringLiteral("Pied de page %1").arg(page));
    painter->restore();
}
