#ifndef TESTSUPPORT_H
#define TESTSUPPORT_H

#include "FakeHttpServer.h"
#include "JConfiguration.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariant>

#include <functional>
#include <sys/resource.h>

class QSignalSpy;
class QWidget;

namespace TestSupport {

// A private data folder and configuration file for one test program: points
// $JOLVO_CONFIG at an INI file in a temporary folder whose donnees/dossier is that folder.
class Environnement
{
public:
    Environnement();
    ~Environnement();

    QString dossier() const { return m_dossier.path(); }
    QString chemin(const QString& relatif) const { return m_dossier.filePath(relatif); }

    // Writes a key to the INI file and reloads the configuration.
    void definir(JConfiguration::Cle cle, const QVariant& valeur);
    // Server host for the configuration, e.g. FakeHttpServer::hote().
    void definirHote(const QString& hote) { definir(JConfiguration::Cle::ServeurHote, hote); }

    // Writes a file (folders created) and sets its modification time.
    bool ecrireFichier(const QString& relatif, const QByteArray& contenu,
                       const QDateTime& modification = QDateTime::currentDateTime()) const;

private:
    QTemporaryDir m_dossier;
    QByteArray m_ancienneConfig;
    bool m_avaitConfig;
};

// A server base: one "donnee" record per row, one cell per column tag. Cell r (from 0)
// of column c holds `c + " " + (r + 1)` unless `cellule` says otherwise.
QByteArray baseXml(int lignes, const QStringList& colonnes = {QStringLiteral("id"), QStringLiteral("nom"),
                                                             QStringLiteral("email")},
                   const std::function<QString(int ligne, int colonne)>& cellule = nullptr);

// An answer that asks for the configured robot account (Basic authentication).
FakeHttpServer::Reponse reponseRobot(const QByteArray& corps);

// The first argument of each signal a spy recorded, as text.
QStringList textes(const QSignalSpy& spy);

// Writes a shell script (folders created), executable unless told otherwise; returns its
// path, empty on failure. For fake programs: ping, the update program...
QString ecrireScript(const QString& chemin, const QString& corps, bool executable = true);

// The lines of a text file (UTF-8), without the empty one after a final line break.
QStringList lignesFichier(const QString& chemin);

// Calls `action` on the next application-modal widget that appears (polled every 20 ms,
// for at most `delaiMs`). Use it before the call that opens a modal dialog. A watch for a
// dialog that must not come is given a `contexte` that ends with the test: it stops with
// it, rather than act on a later test's dialog with what the test left behind.
void surDialogueModal(const std::function<void(QWidget*)>& action, int delaiMs = 10000,
                      QObject* contexte = nullptr);

// Same, for a widget whose class inherits `classe` (e.g. "JDialogDate").
void surDialogue(const char* classe, const std::function<void(QWidget*)>& action, int delaiMs = 10000,
                 QObject* contexte = nullptr);

// While it lives, the files of this process can grow no larger than `octets`, as on a
// full disk; a write past it fails instead of ending the process.
class LimiteTailleFichiers
{
public:
    explicit LimiteTailleFichiers(rlim_t octets);
    ~LimiteTailleFichiers();

private:
    rlimit m_avant;
};

} // namespace TestSupport

// Keys in the tests' data tables.
Q_DECLARE_METATYPE(JConfiguration::Cle)

#endif // TESTSUPPORT_H
