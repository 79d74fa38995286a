/*
 * Generates the e-mail module's demo contact lists and banner images from two fixed tables: one of
 * lists, each with a contact count and a seed, and one of images, each with two gradient colours.
 * liste and image look a name up in their table and rebuild the bytes on every call, returning an
 * empty array for an unknown name. ecrire walks the names in table order and writes each file
 * under csv/ or img/email/, stopping at the first failure.
 */
#include "DemoEmails.h"

#include "DemoOutils.h"

#include <QColor>
#include <QDir>
#include <QImage>

namespace DemoEmails {

namespace {

struct Liste
{
    const char* nom;
    int contacts;
    quint64 graine;
};

// Function-local static, built once on first use; its order is the order listes() returns and
// ecrire writes.
const QList<Liste>& tables()
{
    static const QList<Liste> l = {
        {"newsletter.csv", 40, 0x4C6F726D65740001ULL},
        {"anniversaires.csv", 12, 0x4C6F726D65740002ULL},
        {"comites-entreprise.csv", 8, 0x4C6F726D65740003ULL},
    };
    return l;
}

struct Image
{
    const char* nom;
    QRgb gauche;
    QRgb droite;
};

const QList<Image>& dessins()
{
    static const QList<Image> l = {
        {"bienvenue.png", qRgb(0x25, 0xB6, 0x2B), qRgb(0xF2, 0xF9, 0xE8)},
        {"anniversaire.png", qRgb(0xE0, 0x3C, 0x8A), qRgb(0xFF, 0xE4, 0x5C)},
        {"promotion.png", qRgb(0x1F, 0x5F, 0xBF), qRgb(0x9F, 0xD8, 0xFF)},
    };
    return l;
}

} // namespace

QStringList listes()
{
    QStringList noms;
    for (const Liste& l : tables())
        noms << QString::fromLatin1(l.nom);
    return noms;
}

QByteArray liste(const QString& nom)
{
    static const QStringList villes = {"Lyon", "Grenoble", "Saint-Étienne", "Nîmes", "Mâcon", "Valence",
                                       "Chambéry", "Besançon"};
    for (const Liste& l : tables()) {
        if (nom != QLatin1String(l.nom))
            continue;
        // A fresh generator from this list's own seed, so the same name always gives identical
        // bytes, whatever other lists were built before.
        DemoOutils::Alea a(l.graine);
        QString texte = QStringLiteral("Nom;Ville;Email\n");
        for (int i = 0; i < l.contacts; ++i) {
            // a.une(2) picks the female first-name table about one time in two; the draw order
            // (table, first name, surname, town, then the e-mail draws) fixes every later row, so
            // reordering these calls changes the whole file.
            const QString prenom = a.choix(DemoOutils::prenoms(a.une(2)));
            const QString famille = a.choix(DemoOutils::noms());
            texte += prenom + ' ' + famille + ';' + a.choix(villes) + ';' + DemoOutils::email(a, prenom, famille) + '\n';
        }
        return texte.toUtf8();
    }
    return QByteArray();
}

QStringList images()
{
    QStringList noms;
    for (const Image& i : dessins())
        noms << QString::fromLatin1(i.nom);
    return noms;
}

QByteArray image(const QString& nom)
{
    for (const Image& d : dessins()) {
        if (nom != QLatin1String(d.nom))
            continue;
        // A banner: a left-to-right gradient with a row of light discs; pixels only, so no
        // display or font is needed.
        const int largeur = 600;
        const int hauteur = 160;
        QImage image(largeur, hauteur, QImage::Format_RGB32);
        const QColor g(d.gauche);
        const QColor dr(d.droite);
        for (int y = 0; y < hauteur; ++y) {
            QRgb* ligne = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int x = 0; x < largeur; ++x) {
                // t runs from 0 at x = 0 to 1 at x = 599, so each channel goes linearly from the
                // left colour to the right one.
                const double t = double(x) / (largeur - 1);
                QRgb c = qRgb(int(g.red() + t * (dr.red() - g.red())), int(g.green() + t * (dr.green() - g.green())),
                              int(g.blue() + t * (dr.blue() - g.blue())));
                // Centre of the 100-pixel column holding x: x = 237 gives cx = 250, so six discs
                // of radius 30 sit at x = 50, 150 … 550 on the middle row y = 80.
                const int cx = (x / 100) * 100 + 50;
                if ((x - cx) * (x - cx) + (y - hauteur / 2) * (y - hauteur / 2) < 30 * 30)
                    c = qRgb(255, 255, 255);
                ligne[x] = c;
            }
        }
        return DemoOutils::png(image);
    }
    return QByteArray();
}

bool ecrire(const QString& dossier, QString* erreur)
{
    const QDir d(dossier);
    for (const QString& nom : listes()) {
        if (!DemoOutils::ecrireFichier(d.filePath(QStringLiteral("csv/") + nom), liste(nom), erreur))
            return false;
    }
    for (const QString& nom : images()) {
        if (!DemoOutils::ecrireFichier(d.filePath(QStringLiteral("img/email/") + nom), image(nom), erreur))
            return false;
    }
    return true;
}

} // namespace DemoEmails
