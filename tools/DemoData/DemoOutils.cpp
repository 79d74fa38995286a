/*
 * Shared helpers for the demo generators: fixed name tables, an address builder that draws from
 * the caller's seeded generator, in-memory PNG encoding and an all-or-nothing file writer that
 * creates the parent folder. Each draw in email advances the caller's Alea, so it shifts
 * everything the caller draws afterwards.
 */
#include "DemoOutils.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QSaveFile>

namespace DemoOutils {

const QStringList& prenoms(bool femme)
{
    static const QStringList femmes = {
        "Hélène", "Éloïse", "Chloé", "Zoé", "Léa", "Anaïs", "Amélie", "Océane", "Gaëlle", "Thérèse",
        "Géraldine", "Agnès", "Inès", "Maëlys", "Aurélie", "Valérie", "Lucie", "Camille", "Manon",
        "Sarah", "Anne-Laure", "Noémie"};
    static const QStringList hommes = {
        "Maël", "Noël", "Jérôme", "Cédric", "Frédéric", "Loïc", "Benoît", "Raphaël", "Joël", "Clément",
        "Mathéo", "Léon", "Stéphane", "Sébastien", "Émile", "Hugo", "Nathan", "Julien", "Jean-François",
        "Anthony"};
    return femme ? femmes : hommes;
}

const QStringList& noms()
{
    static const QStringList l = {
        "Lefèvre", "Dupré", "Bérard", "Mercier", "Fournier", "Girard", "Bonnet", "Lambert",
        "Fontaine", "Rousseau", "Vincent", "Gauthier", "Chevalier", "Barbier", "Brunet",
        "Perrin", "Lemaître", "Rivière", "Lacroix", "Duchêne", "Pélissier", "Aubé", "Hébert",
        "Thébault", "Lévêque", "Périer", "Crépin", "Besnard", "Guérin", "Leroy", "Morel",
        "Faure", "Renaud", "Caron", "Le Goff", "D'Almeida", "Saint-Martin", "Mégret"};
    return l;
}

QString partieAdresse(const QString& texte)
{
    QString r;
    // Form D splits an accented letter into its base letter plus a combining mark; keeping only
    // ASCII letters and digits drops the marks, hyphens, apostrophes and spaces, so "Lévêque"
    // gives "leveque" and "Le Goff" gives "legoff".
    for (const QChar c : texte.normalized(QString::NormalizationForm_D)) {
        if (c.isLetterOrNumber() && c.unicode() < 128)
            r += c.toLower();
    }
    return r;
}

QString email(Alea& a, const QString& prenom, const QString& nom)
{
    static const QStringList domaines = {"courriel.example", "orange.example", "laposte.example",
                                         "free.example", "mail.example"};
    // The separator is "_" one time in three, "." otherwise.
    QString local = partieAdresse(prenom) + (a.une(3) ? "_" : ".") + partieAdresse(nom);
    // One time in four a two-digit suffix is added: entre(90) gives 0 to 89, so 10 to 99.
    if (a.une(4))
        local += QString::number(10 + a.entre(90));
    return local + '@' + a.choix(domaines);
}

QByteArray png(const QImage& image)
{
    QByteArray octets;
    QBuffer tampon(&octets);
    tampon.open(QIODevice::WriteOnly);
    // The byte array holds the encoded PNG once save returns through the buffer.
    image.save(&tampon, "PNG");
    return octets;
}

bool ecrireFichier(const QString& chemin, const QByteArray& contenu, QString* erreur)
{
    const QString dossier = QFileInfo(chemin).path();
    if (!QDir().mkpath(dossier)) {
        if (erreur)
            *erreur = QStringLiteral("Impossible de créer le dossier %1").arg(dossier);
        return false;
    }
    QSaveFile f(chemin);
    // QSaveFile replaces the target only on commit, so a failed open or short write leaves any
    // earlier file untouched; the && order means commit runs only after a full write.
    if (f.open(QIODevice::WriteOnly) && f.write(contenu) == contenu.size() && f.commit())
        return true;
    if (erreur)
        *erreur = QStringLiteral("Impossible d'écrire le fichier %1 : %2").arg(chemin, f.errorString());
    return false;
}

} // namespace DemoOutils
