#include "JDialogTextView.h"
#include "ui_JDialogTextView.h"

#include <QAbstractTextDocumentLayout>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QPainter>
#include <QPrinter>
#include <QProgressDialog>
#include <QSaveFile>
#include <QTemporaryFile>
#include <QTextDocument>
#include <QTextTable>
#include <QtMath>

namespace {

const Qt::WindowFlags Drapeaux = Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;

QRect rectanglePage(QPrinter* printer)
{
    return printer->pageLayout().paintRectPixels(printer->resolution());
}

qreal largeur(QTextDocument& document, QTextFrame* cadre)
{
    document.size(); // lays the whole document out
    return document.documentLayout()->frameBoundingRect(cadre).width();
}

// The text of a table, piece by piece with its font size, to be written smaller.
struct Morceau
{
    int debut;
    int fin;
    qreal taille;
};

QList<Morceau> morceaux(QTextDocument& document, QTextTable* table)
{
    QList<Morceau> resultat;
    const qreal tailleParDefaut = document.defaultFont().pointSizeF();
    for (QTextBlock bloc = document.findBlock(table->firstPosition());
         bloc.isValid() && bloc.position() <= table->lastPosition(); bloc = bloc.next()) {
        for (auto it = bloc.begin(); !it.atEnd(); ++it) {
            const QTextFragment f = it.fragment();
            const QTextCharFormat format = f.charFormat();
            resultat << Morceau{f.position(), f.position() + f.length(),
                                format.hasProperty(QTextFormat::FontPointSize) ? format.fontPointSize()
                                                                               : tailleParDefaut};
        }
    }
    return resultat;
}

void metALEchelle(QTextDocument& document, const QList<Morceau>& texte, qreal facteur)
{
    QTextCursor curseur(&document);
    // One change for the layout, not one per piece.
    curseur.beginEditBlock();
    for (const Morceau& m : texte) {
        curseur.setPosition(m.debut);
        curseur.setPosition(m.fin, QTextCursor::KeepAnchor);
        QTextCharFormat format;
        format.setFontPointSize(m.taille * facteur);
        curseur.mergeCharFormat(format);
    }
    curseur.endEditBlock();
}

// The layout of one text differs by a few pixels from one wrapping to another: a table
// that grows by no more than this (0.4 mm) still fits.
const qreal Jeu = 20;

// Words are not cut at a line's end. A table then grows wider than it is with words cut
// only when its longest words do not fit the page: it is written smaller, down to 60 %;
// beyond that, or when a word outside the tables is wider than the page, the document is
// laid out as before, words cut where needed, so that nothing is lost past the page's edge.
void ajusteTablesALaLargeur(QTextDocument& document)
{
    QList<QPair<QTextTable*, qreal>> tables;
    for (QTextFrame* cadre : document.rootFrame()->childFrames()) {
        if (auto* table = qobject_cast<QTextTable*>(cadre))
            tables << qMakePair(table, largeur(document, table));
    }
    const qreal largeurDocument = document.size().width();

    const QTextOption coupe = document.defaultTextOption();
    QTextOption motsEntiers = coupe;
    motsEntiers.setWrapMode(QTextOption::WordWrap);
    document.setDefaultTextOption(motsEntiers);

    QList<QList<Morceau>> reduits;
    const auto revientALaCoupe = [&]() {
        for (const QList<Morceau>& texte : qAsConst(reduits))
            metALEchelle(document, texte, 1.0);
        document.setDefaultTextOption(coupe);
    };
    for (const auto& t : qAsConst(tables)) {
        const auto deborde = [&]() { return largeur(document, t.first) > t.second + Jeu; };
        if (!deborde())
            continue;
        reduits << morceaux(document, t.first);
        for (qreal facteur = 0.9; facteur > 0.55 && deborde(); facteur -= 0.1)
            metALEchelle(document, reduits.last(), facteur);
        if (deborde()) {
            revientALaCoupe();
            return;
        }
    }
    if (document.size().width() > largeurDocument + Jeu)
        revientALaCoupe();
}

// The PDF engine does not report a failed write (a full disk): a whole file ends with
// its end-of-file marker.
bool pdfEntier(const QString& chemin)
{
    QFile fichier(chemin);
    if (!fichier.open(QIODevice::ReadOnly) || !fichier.seek(qMax<qint64>(0, fichier.size() - 32)))
        return false;
    return fichier.readAll().trimmed().endsWith("%%EOF");
}

// Why the printer could not write the whole file, in the system's words: one more write
// at its end meets the same refusal (a full disk, a size limit).
QString causeFichierIncomplet(const QString& chemin)
{
    QFile fichier(chemin);
    if (!fichier.open(QIODevice::Append))
        return fichier.errorString();
    if (fichier.write(QByteArray(64 * 1024, ' ')) < 0 || !fichier.flush())
        return fichier.errorString();
    return QStringLiteral("le fichier Pdf est incomplet");
}

// Copies the whole printed file in the invoice's place: the invoice is replaced only once
// the copy is complete, a new one gets the usual mode, an existing one keeps its own.
bool copieEnPlace(const QString& source, const QString& cible, QString* cause)
{
    QFile lu(source);
    if (!lu.open(QIODevice::ReadOnly)) {
        *cause = lu.errorString();
        return false;
    }
    QSaveFile copie(cible);
    if (copie.open(QIODevice::WriteOnly) && copie.write(lu.readAll()) == lu.size() && copie.commit())
        return true;
    *cause = copie.errorString();
    return false;
}

void prepareProgression(QProgressDialog& progression)
{
    progression.setWindowTitle(QStringLiteral("Ecriture du fichier Pdf en cours."));
    progression.setWindowModality(Qt::ApplicationModal);
    progression.setMinimumDuration(100);
    progression.setCancelButton(nullptr);
    progression.show();
    progression.setRange(0, 1);
    QCoreApplication::processEvents();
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
    texteHtml = texte;
}

void JDialogTextView::appendTexteHtml(const QString& texte)
{
    texteHtml.append(texte);
}

void JDialogTextView::setTitrePdf(const QString& titre)
{
    titrePdf = titre;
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
    m_erreurPdf.clear();
    QDir().mkpath(QFileInfo(fichier).absolutePath());
    QProgressDialog progression(QStringLiteral("Veuillez patienter s'il vous plait ..."), QStringLiteral("Annuler"), 0,
                                100, nullptr, Drapeaux);
    prepareProgression(progression);

    // Printed beside the invoice and copied in its place once whole: a failed write never
    // leaves a broken file where a previous invoice of the same number was. A folder that
    // cannot be written fails here, before anything is drawn.
    QTemporaryFile temporaire(QFileInfo(fichier).absolutePath() + QStringLiteral("/.") + QFileInfo(fichier).fileName()
                              + QStringLiteral("-XXXXXX"));
    if (!temporaire.open()) {
        m_erreurPdf = temporaire.errorString();
        return false;
    }
    // The printer writes the file by its name.
    temporaire.close();
    if (!_imprime(temporaire.fileName(), progression)) {
        m_erreurPdf = QStringLiteral("l'impression du fichier Pdf a échoué");
        return false;
    }
    if (!pdfEntier(temporaire.fileName())) {
        m_erreurPdf = causeFichierIncomplet(temporaire.fileName());
        return false;
    }
    return copieEnPlace(temporaire.fileName(), fichier, &m_erreurPdf);
}

bool JDialogTextView::_imprime(const QString& chemin, QProgressDialog& progression)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(chemin);
    printer.setDocName(titrePdf);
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
    _ajusteLignes(&document);
    ajusteTablesALaLargeur(document);
    _ajustePages(&document);

    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    painter.setRenderHint(QPainter::Antialiasing);
    _dessinePages(document, printer, painter, progression);
    return painter.end() && printer.printerState() != QPrinter::Error;
}

void JDialogTextView::_dessinePages(QTextDocument& document, QPrinter& printer, QPainter& painter,
                                    QProgressDialog& progression)
{
    const QRect page = rectanglePage(&printer);
    const QRect contenu(0, 0, qRound(document.size().width()), qRound(document.size().height()));
    QRect courant(0, 0, page.width(), page.height());
    painter.save();

    nombrePages = qCeil(qreal(contenu.height()) / page.height());
    progression.setMaximum(nombrePages);

    int compteur = 0;
    while (courant.intersects(contenu)) {
        progression.setValue(compteur);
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

    progression.setValue(compteur);
    QCoreApplication::processEvents();
    painter.restore();
}

void JDialogTextView::_ajusteLignes(QTextDocument*)
{
}

void JDialogTextView::_ajustePages(QTextDocument*)
{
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
    // Every character shows: long lines wrap, between words or else anywhere, and the font
    // gets smaller until the whole address fits the window.
    const QRect texte = fenetre.adjusted(40, 40, -40, -40);
    QFont police = painter->font();
    int drapeaux = Qt::AlignCenter | Qt::TextWordWrap;
    for (qreal taille = 12; taille >= 4; taille -= 0.5) {
        police.setPointSizeF(taille);
        painter->setFont(police);
        const QRect mot = painter->boundingRect(texte, Qt::AlignCenter | Qt::TextWordWrap, texteFenetre);
        if (mot.width() <= texte.width() && mot.height() <= texte.height()) {
            drapeaux = Qt::AlignCenter | Qt::TextWordWrap;
            break;
        }
        const QRect partout = painter->boundingRect(texte, Qt::AlignCenter | Qt::TextWrapAnywhere, texteFenetre);
        drapeaux = Qt::AlignCenter | Qt::TextWrapAnywhere;
        if (partout.width() <= texte.width() && partout.height() <= texte.height())
            break;
    }
    painter->drawText(texte, drapeaux, texteFenetre);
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
