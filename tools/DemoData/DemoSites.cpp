/*
 * Builds the demo parks' web sites in memory: for each park a home page, two style sheets and two
 * painted PNG pictures, plus a shared "styles" folder. fichiers() lists every relative path and
 * fichier() maps a path back to its generator by its first segment, so both must be changed
 * together when a file is added. The parks' table is the single source of ids, names and colours
 * for the pictures, the per-park sheets and the shared class sheet. ecrire refuses to run without
 * a QGuiApplication, then writes each listed path under sites/ and stops at the first write error.
 */
#include "DemoSites.h"

#include "DemoOutils.h"

#include <QColor>
#include <QDir>
#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace DemoSites {

namespace {

// The strip colour shared by every park's pictures and by the shared styles folder's site.css.
const QColor VertMaison(0x25, 0xB6, 0x2B);

struct Parc
{
    const char* id;
    const char* nom; // UTF-8
    QRgb couleur;
};

const QList<Parc>& tables()
{
    static const QList<Parc> l = {
        {"jolvo", "Jolvo parc", qRgb(0x25, 0xB6, 0x2B)},
        {"plume", "Plume Aventures", qRgb(0xF0, 0x8A, 0x24)},
        {"tindal", "La Tindal de Jolvo", qRgb(0x1F, 0x7F, 0xBF)},
    };
    return l;
}

// Linear search of the park table; the pointer refers into the static list and stays valid for the
// program's lifetime, or is null for an unknown id.
const Parc* trouve(const QString& id)
{
    for (const Parc& p : tables()) {
        if (id == QLatin1String(p.id))
            return &p;
    }
    return nullptr;
}

// The largest font up to `taille` pixels in which the text fits the width.
QFont police(const QString& texte, int taille, bool gras, int largeur)
{
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setBold(gras);
    // Steps the pixel size down from taille one at a time until the text's advance fits; if even 9
    // pixels is too wide, the loop ends with the font left at 9 pixels.
    for (; taille > 8; --taille) {
        f.setPixelSize(taille);
        if (QFontMetrics(f).horizontalAdvance(texte) <= largeur)
            break;
    }
    return f;
}

// Sky in the park's colour, balloons, hills and a house-green strip, with the park's name.
QByteArray banniere(const Parc& parc)
{
    const int largeur = 820;
    const int hauteur = 287;
    const QColor couleur(parc.couleur);
    QImage image(largeur, hauteur, QImage::Format_RGB32);
    // The painter is ended before encoding (p.end() below) so that every stroke is in the image
    // handed to png().
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // Vertical gradient: the park colour lightened to 175 % at the top, the plain colour at the
    // bottom.
    QLinearGradient ciel(0, 0, 0, hauteur);
    ciel.setColorAt(0, couleur.lighter(175));
    ciel.setColorAt(1, couleur);
    p.fillRect(image.rect(), ciel);

    const QList<QColor> ballons = {QColor(255, 255, 255, 150), QColor(0xFF, 0xE4, 0x5C, 190), VertMaison.lighter(130),
                                   QColor(0xE0, 0x3C, 0x8A, 150)};
    for (int i = 0; i < 7; ++i) {
        // Seven balloons 118 pixels apart, from x = 55 to x = 763, their heights cycling through
        // 50, 68 and 86.
        const QPointF centre(55 + i * 118, 50 + (i % 3) * 18);
        p.setPen(QPen(QColor(255, 255, 255, 160), 1.5));
        // A string from just under the balloon to 85 pixels below its centre, leaning 8 pixels
        // right on odd indices and left on even ones.
        p.drawLine(centre + QPointF(0, 30), centre + QPointF(i % 2 ? 8 : -8, 85));
        p.setPen(Qt::NoPen);
        p.setBrush(ballons.at(i % ballons.size()));
        p.drawEllipse(centre, 22, 29);
    }

    QPainterPath colline;
    colline.moveTo(0, hauteur);
    colline.lineTo(0, 235);
    // Two cubic curves make the hill's top edge, from y = 235 on the left to 208 on the right; the
    // path closes along the bottom edge so fillPath fills everything beneath it.
    colline.cubicTo(200, 195, 380, 262, 560, 225);
    colline.cubicTo(680, 200, 760, 220, largeur, 208);
    colline.lineTo(largeur, hauteur);
    colline.closeSubpath();
    p.fillPath(colline, couleur.darker(135));
    p.fillRect(0, hauteur - 8, largeur, 8, VertMaison);

    const QString nom = QString::fromUtf8(parc.nom);
    const QRect zoneNom(20, 95, largeur - 40, 80);
    p.setFont(police(nom, 64, true, zoneNom.width()));
    p.setPen(QColor(0, 0, 0, 90));
    // A translucent black copy offset by 3 pixels is drawn first, so the white name drawn next
    // sits on top as a drop shadow.
    p.drawText(zoneNom.translated(3, 3), Qt::AlignCenter, nom);
    p.setPen(Qt::white);
    p.drawText(zoneNom, Qt::AlignCenter, nom);
    const QString accroche = QStringLiteral("Parc d'attractions couvert pour enfants");
    p.setFont(police(accroche, 24, false, zoneNom.width()));
    p.drawText(QRect(20, 175, largeur - 40, 36), Qt::AlignCenter, accroche);
    p.end();
    return DemoOutils::png(image);
}

// A band in the park's colour with its name and opening.
QByteArray pied(const Parc& parc)
{
    const int largeur = 822;
    const int hauteur = 64;
    const QColor couleur(parc.couleur);
    QImage image(largeur, hauteur, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient bande(0, 0, largeur, 0);
    bande.setColorAt(0, couleur.darker(120));
    bande.setColorAt(1, couleur.lighter(140));
    p.fillRect(image.rect(), bande);
    p.fillRect(0, 0, largeur, 4, VertMaison);

    const QString nom = QString::fromUtf8(parc.nom);
    p.setPen(Qt::white);
    // The name is fitted to 480 pixels on the left and the opening text to 300 pixels on the
    // right, so the two stay apart on the 822-pixel band.
    p.setFont(police(nom, 26, true, 480));
    p.drawText(QRect(20, 4, 500, hauteur - 4), Qt::AlignLeft | Qt::AlignVCenter, nom);
    const QString ouverture = QStringLiteral("Ouvert toute l'année");
    p.setFont(police(ouverture, 15, false, 300));
    p.drawText(QRect(largeur - 320, 4, 300, hauteur - 4), Qt::AlignRight | Qt::AlignVCenter, ouverture);
    p.end();
    return DemoOutils::png(image);
}

// The classes the templates use, the same on every site of the group.
QByteArray feuilleClasses()
{
    QByteArray css = "/* Classes communes des parcs */\n"
                     ".tac { text-align: center; }\n"
                     ".tar { text-align: right; }\n"
                     ".fs10 { font-size: 10px; }\n"
                     ".fcgf { color: #555555; }\n";
    for (const Parc& p : tables())
        css += '.' + QByteArray(p.id) + " { color: " + QColor(p.couleur).name().toLatin1() + "; font-weight: bold; }\n";
    return css;
}

// The page's look; `couleur` for its titles and links.
QByteArray feuilleSite(const QColor& couleur)
{
    const QByteArray c = couleur.name().toLatin1();
    return "/* Mise en page */\n"
           "body { margin: 0; padding: 10px 0; background: #f6f8f4; color: #333333;\n"
           "       font-family: \"DejaVu Sans\", Verdana, sans-serif; font-size: 14px; }\n"
           "body > div { margin: 0 auto; }\n"
           "img { border: 0; }\n"
           "h1 { color: " + c + "; font-size: 24px; margin: 14px 0; }\n"
           "a { color: " + c + "; }\n";
}

QByteArray accueil(const Parc& parc)
{
    // Escaped once for HTML, then reused in the title, both alt attributes and the heading.
    const QByteArray nom = QString::fromUtf8(parc.nom).toHtmlEscaped().toUtf8();
    return "<!DOCTYPE html>\n<html lang=\"fr\">\n<head>\n<meta charset=\"utf-8\" />\n<title>" + nom
        + "</title>\n<link rel=\"stylesheet\" href=\"css/site.css\" />\n"
          "<link rel=\"stylesheet\" href=\"css/classe.css\" />\n</head>\n<body class=\"tac\">\n"
          "<img src=\"img/layout/banniere_mail.png\" width=\"820\" height=\"287\" alt=\"" + nom + "\" />\n"
          "<h1>Bienvenue sur le site de démonstration de <span class=\"" + QByteArray(parc.id) + "\">" + nom
        + "</span></h1>\n<p class=\"fcgf\">Ce site n'existe que pour la démonstration de JolvoLog.</p>\n"
          "<img src=\"img/layout/pied_mail.png\" width=\"822\" height=\"64\" alt=\"" + nom + "\" />\n</body>\n</html>\n";
}

} // namespace

QStringList parcs()
{
    QStringList ids;
    for (const Parc& p : tables())
        ids << QString::fromLatin1(p.id);
    return ids;
}

QStringList fichiers()
{
    QStringList liste{QStringLiteral("styles/css/site.css"), QStringLiteral("styles/css/classe.css")};
    for (const QString& id : parcs()) {
        for (const char* f : {"index.html", "css/site.css", "css/classe.css", "img/layout/banniere_mail.png",
                              "img/layout/pied_mail.png"})
            liste << id + '/' + QLatin1String(f);
    }
    return liste;
}

QByteArray fichier(const QString& relatif)
{
    // Splits at the first "/": "plume/css/site.css" gives site "plume" and reste "css/site.css".
    const QString site = relatif.section(QLatin1Char('/'), 0, 0);
    const QString reste = relatif.section(QLatin1Char('/'), 1);
    if (site == QLatin1String("styles")) {
        if (reste == QLatin1String("css/site.css"))
            return feuilleSite(VertMaison);
        if (reste == QLatin1String("css/classe.css"))
            return feuilleClasses();
        return QByteArray();
    }
    const Parc* parc = trouve(site);
    if (!parc)
        return QByteArray();
    if (reste == QLatin1String("index.html"))
        return accueil(*parc);
    if (reste == QLatin1String("css/site.css"))
        return feuilleSite(QColor(parc->couleur));
    if (reste == QLatin1String("css/classe.css"))
        return feuilleClasses();
    if (reste == QLatin1String("img/layout/banniere_mail.png"))
        return banniere(*parc);
    if (reste == QLatin1String("img/layout/pied_mail.png"))
        return pied(*parc);
    return QByteArray();
}

bool ecrire(const QString& dossier, QString* erreur)
{
    // Text on a picture needs the fonts of a graphical application.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        if (erreur)
            *erreur = QStringLiteral("Les images des parcs ne se dessinent que dans une application graphique");
        return false;
    }
    // Each path from fichiers() is resolved under <dossier>/sites.
    const QDir sites(QDir(dossier).filePath(QStringLiteral("sites")));
    for (const QString& relatif : fichiers()) {
        if (!DemoOutils::ecrireFichier(sites.filePath(relatif), fichier(relatif), erreur))
            return false;
    }
    return true;
}

} // namespace DemoSites
