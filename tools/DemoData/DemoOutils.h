#ifndef DEMOOUTILS_H
#define DEMOOUTILS_H

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QXmlStreamWriter>

class QImage;

// What the demo bases share: the seeded generator, people's names and e-mail addresses,
// and the writer of a server base.
namespace DemoOutils {

// splitmix64: tiny, and its output does not depend on the Qt or library version.
class Alea
{
public:
    explicit Alea(quint64 graine) : m_etat(graine) {}

    quint64 suivant()
    {
        quint64 z = (m_etat += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }
    int entre(int n) { return int(suivant() % quint64(n)); }
    bool une(int surN) { return entre(surN) == 0; }
    QString choix(const QStringList& liste) { return liste.at(entre(liste.size())); }

private:
    quint64 m_etat;
};

const QStringList& prenoms(bool femme);
const QStringList& noms();
// "Anne-Laure", "D'Almeida" -> "annelaure", "dalmeida"
QString partieAdresse(const QString& texte);
QString email(Alea& a, const QString& prenom, const QString& nom);

// A picture as PNG bytes.
QByteArray png(const QImage& image);

// Writes a whole file or nothing, creating its folder. False with a French message on failure.
bool ecrireFichier(const QString& chemin, const QByteArray& contenu, QString* erreur = nullptr);

// A server base: one "donnee" element per row, one child element per cell.
class Base
{
public:
    explicit Base(const QString& racine) : m_xml(&m_octets)
    {
        m_xml.setAutoFormatting(true);
        m_xml.writeStartDocument();
        m_xml.writeStartElement(racine);
    }
    void debutLigne() { m_xml.writeStartElement(QStringLiteral("donnee")); }
    void cellule(const QString& colonne, const QString& valeur) { m_xml.writeTextElement(colonne, valeur); }
    void finLigne() { m_xml.writeEndElement(); }
    QByteArray fin()
    {
        m_xml.writeEndDocument();
        return m_octets;
    }

private:
    QByteArray m_octets;
    QXmlStreamWriter m_xml;
};

} // namespace DemoOutils

#endif // DEMOOUTILS_H
