#include "H_XmlDoc.h"

#include "HFenetre.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QProgressDialog>
#include <QTimer>
#include <QXmlStreamReader>

#include <algorithm>

namespace {

// At most this long between two event pumps while parsing.
const qint64 BudgetPompeMs = 10;
// The clock is read once every so many elements.
const quint32 AppelsParLecture = 8;
// Distinct tag names kept to be shared by the elements.
const int NomsRetenus = 64;

H_XmlDoc::elementXml debutElement(const QXmlStreamReader& reader, const QString& nom)
{
    H_XmlDoc::elementXml e;
    e.balise = nom;
    const QXmlStreamAttributes attributs = reader.attributes();
    e.attributs.reserve(attributs.size());
    for (const QXmlStreamAttribute& a : attributs)
        e.attributs.append(qMakePair(a.name().toString(), QVariant(a.value().toString())));
    return e;
}

inline void ajouteTexte(H_XmlDoc::elementXml& e, const QXmlStreamReader& reader)
{
    const QStringRef t = reader.text().trimmed();
    if (t.isEmpty())
        return;
    // Most elements have one piece of text: it is copied at its size, not grown into (nor
    // shared with the reader's buffer, as toString() may).
    if (e.texte.isEmpty())
        e.texte = QString(t.unicode(), t.size());
    else
        e.texte += t;
}

// Closes the innermost open element into its parent.
inline void fermeElement(QVector<H_XmlDoc::elementXml>& pile)
{
    H_XmlDoc::elementXml fini = std::move(pile.last());
    pile.removeLast();
    pile.last().enfants.append(std::move(fini));
}

} // namespace

H_XmlDoc::H_XmlDoc(const QString& chemin, QObject* parent)
    : QObject(parent)
    , chemin(chemin)
    , stop(false)
    , nombreLignes(1)
    , reader(new QXmlStreamReader)
    , timer(nullptr)
    , dialog(nullptr)
    , m_appels(0)
{
}

H_XmlDoc::~H_XmlDoc()
{
    stop = true;
    delete dialog.data();
    delete reader;
}

H_XmlDoc::elementXml H_XmlDoc::parse()
{
    QVector<elementXml> enfants;
    elementXml racine = lire([&enfants](elementXml& enfant) { enfants.append(std::move(enfant)); });
    racine.enfants = std::move(enfants);
    return racine;
}

H_XmlDoc::elementXml H_XmlDoc::lire(const std::function<void(elementXml&)>& enfant)
{
    elementXml racine;
    if (!QFile::exists(chemin)) {
        emit onMessageErreur(QStringLiteral("Le fichier n'existe pas."));
        return racine;
    }
    QFile fichier(chemin);
    if (!fichier.open(QIODevice::ReadOnly | QIODevice::Text)) {
        emit onMessageErreur(QStringLiteral("Impossible d'ouvrir le fichier ") + chemin + QStringLiteral(" : ")
                             + fichier.errorString());
        return racine;
    }

    // Above the window it reads for, but blocking none: Qt drops a close request aimed at a
    // window that a modal dialog blocks, and the window's close must stop the parse.
    dialog = new QProgressDialog(QStringLiteral("Analyse du fichier ") + chemin + QStringLiteral(" en cours ..."),
                                 QStringLiteral("Annuler"), 0, 100, HFenetre::fenetreProprietaire(this),
                                 Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    dialog->setWindowTitle(QStringLiteral("Lecture du fichier Xml."));
    // Only the close button stops the parse.
    dialog->setCancelButton(nullptr);
    dialog->setMinimumDuration(10);
    connect(dialog, &QProgressDialog::canceled, this, &H_XmlDoc::stoppeOperation);

    timer = new QTimer(this);
    connect(timer, &QTimer::timeout, this, &H_XmlDoc::_progression);
    timer->start(100);

    _compteLignes(fichier);
    fichier.seek(0);
    reader->setDevice(&fichier);
    m_chrono.start();
    m_appels = 0;

    reader->readNext(); // start of document
    // Comments, processing instructions and a document type may stand before the root.
    QXmlStreamReader::TokenType jeton = reader->readNext();
    while (jeton != QXmlStreamReader::StartElement && !reader->atEnd() && !stop)
        jeton = reader->readNext();

    if (jeton == QXmlStreamReader::StartElement) {
        racine = debutElement(*reader, _nom(reader->name()));
        while (!reader->atEnd() && !stop) {
            _pompe();
            if (reader->readNext() == QXmlStreamReader::StartElement) {
                bool entier = false;
                elementXml e = _continueParse(*reader, &entier);
                // A child cut short by a stop was not read: it is not handed on.
                if (entier || !stop)
                    enfant(e);
            } else {
                ajouteTexte(racine, *reader);
            }
        }
    }

    // What was read before an error is kept; the error is still reported.
    if (reader->hasError() && !stop) {
        emit onMessageErreur(QStringLiteral("Fichier Xml invalide (ligne %1, colonne %2) : %3 (fichier %4)")
                                 .arg(reader->lineNumber())
                                 .arg(reader->columnNumber())
                                 .arg(reader->errorString(), QFileInfo(chemin).fileName()));
    }

    reader->setDevice(nullptr);
    fichier.close();
    timer->stop();
    delete timer;
    timer = nullptr;
    delete dialog.data();
    return racine;
}

H_XmlDoc::elementXml H_XmlDoc::_continueParse(QXmlStreamReader& reader, bool* entier)
{
    _pompe();
    if (stop)
        return elementXml();

    // Open elements, innermost last.
    QVector<elementXml> pile;
    pile.append(debutElement(reader, _nom(reader.name())));
    for (;;) {
        const QXmlStreamReader::TokenType jeton = reader.readNext();
        if (jeton == QXmlStreamReader::StartElement) {
            _pompe();
            if (stop)
                break;
            pile.append(debutElement(reader, _nom(reader.name())));
        } else if (jeton == QXmlStreamReader::EndElement) {
            if (pile.size() == 1) {
                *entier = true;
                break;
            }
            fermeElement(pile);
            if (stop)
                break;
        } else if (reader.atEnd()) {
            break;
        } else {
            ajouteTexte(pile.last(), reader);
        }
    }
    while (pile.size() > 1)
        fermeElement(pile);
    return std::move(pile.first());
}

QString H_XmlDoc::_nom(const QStringRef& nom)
{
    // The tags of a base come back in the same order record after record: the next one
    // known is tried first, then the others.
    if (m_prochainNom < m_noms.size() && m_noms.at(m_prochainNom) == nom)
        return m_noms.at(m_prochainNom++);
    for (int i = 0; i < m_noms.size(); ++i) {
        if (m_noms.at(i) == nom) {
            m_prochainNom = i + 1;
            return m_noms.at(i);
        }
    }
    const QString nouveau = nom.toString();
    if (m_noms.size() < NomsRetenus)
        m_noms.append(nouveau);
    return nouveau;
}

void H_XmlDoc::_pompe()
{
    if (++m_appels % AppelsParLecture != 0)
        return;
    if (m_chrono.elapsed() < BudgetPompeMs)
        return;
    QCoreApplication::processEvents();
    m_chrono.restart();
}

void H_XmlDoc::_compteLignes(QFile& fichier)
{
    nombreLignes = 1;
    char dernier = '\n';
    QByteArray morceau;
    while (!stop) {
        morceau = fichier.read(1 << 16);
        if (morceau.isEmpty())
            break;
        nombreLignes += std::count(morceau.constBegin(), morceau.constEnd(), '\n');
        dernier = morceau.at(morceau.size() - 1);
    }
    // A last line without its newline is a line too.
    if (dernier != '\n')
        ++nombreLignes;
}

void H_XmlDoc::_progression()
{
    if (!dialog)
        return;
    const int pourcentage = int(reader->lineNumber() * 100 / nombreLignes);
    if (dialog->isHidden())
        dialog->show();
    dialog->setValue(pourcentage);
}

void H_XmlDoc::stoppeOperation()
{
    stop = true;
}
