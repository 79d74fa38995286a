/*
 * Builds the private environment and small tools the test programs share. Environnement points
 * JOLVO_CONFIG at an INI file in its temporary folder for as long as it lives. It reloads
 * JConfiguration after each change so the libraries see the new values, and at destruction it
 * restores the previous variable. The dialog watchers re-arm a 20 ms single-shot timer until a
 * finder returns a widget or the time runs out. LimiteTailleFichiers lowers the soft file-size
 * limit for its lifetime and puts the old limits back afterwards.
 */
#include "TestSupport.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QSettings>
#include <QSignalSpy>
#include <QTimer>
#include <QWidget>
#include <QXmlStreamWriter>

#include <csignal>

namespace TestSupport {

// Whether the variable was set at all is kept apart from its value, so that the destructor can
// tell "unset" from "set to empty" and restore the right one.
Environnement::Environnement()
    : m_avaitConfig(qEnvironmentVariableIsSet("JOLVO_CONFIG"))
{
    m_ancienneConfig = qgetenv("JOLVO_CONFIG");
    qputenv("JOLVO_CONFIG", chemin(QStringLiteral("jolvo.ini")).toUtf8());
    // This first definir creates the INI file and makes the data folder the temporary folder
    // itself.
    definir(JConfiguration::Cle::DonneesDossier, dossier());
}

Environnement::~Environnement()
{
    if (m_avaitConfig)
        qputenv("JOLVO_CONFIG", m_ancienneConfig);
    else
        qunsetenv("JOLVO_CONFIG");
    JConfiguration::recharger();
}

void Environnement::definir(JConfiguration::Cle cle, const QVariant& valeur)
{
    {
        // The QSettings lives in an inner scope, so the file is written and released before
        // recharger reads it again.
        QSettings ini(chemin(QStringLiteral("jolvo.ini")), QSettings::IniFormat);
        ini.setIniCodec("UTF-8");
        ini.setValue(JConfiguration::nom(cle), valeur);
        ini.sync();
    }
    JConfiguration::recharger();
}

bool Environnement::ecrireFichier(const QString& relatif, const QByteArray& contenu,
                                  const QDateTime& modification) const
{
    const QString p = chemin(relatif);
    QDir().mkpath(QFileInfo(p).absolutePath());
    QFile f(p);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    if (f.write(contenu) != contenu.size())
        return false;
    // The file is closed before its time is set, so that no buffered write can later move the
    // modification time.
    f.close();
    if (!f.open(QIODevice::ReadWrite))
        return false;
    // setFileTime needs an open file, hence the second open in ReadWrite mode, which does not
    // truncate.
    const bool ok = f.setFileTime(modification, QFileDevice::FileModificationTime);
    f.close();
    return ok;
}

QString ecrireScript(const QString& chemin, const QString& corps, bool executable)
{
    QDir().mkpath(QFileInfo(chemin).absolutePath());
    QFile f(chemin);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return QString();
    f.write("#!/bin/sh\n" + corps.toUtf8() + "\n");
    f.close();
    // Only the owner's execute bit is added to whatever permissions the file already has.
    if (executable && !f.setPermissions(f.permissions() | QFileDevice::ExeOwner))
        return QString();
    return chemin;
}

QStringList lignesFichier(const QString& chemin)
{
    QFile f(chemin);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QStringList lignes = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
    // For example, "a\nb\n" splits into "a", "b", "" and becomes "a", "b"; an empty file gives
    // [""] and so an empty list.
    if (!lignes.isEmpty() && lignes.last().isEmpty())
        lignes.removeLast();
    return lignes;
}

namespace {

void attendre(const std::function<QWidget*()>& trouver, const std::function<void(QWidget*)>& action,
              int restantMs, QObject* contexte)
{
    // Each tick is 20 ms. With restantMs 10000 the finder runs at 10000, 9980, … down to 20, which
    // is 500 tries. The context's destruction cancels any pending tick.
    QTimer::singleShot(20, contexte, [=]() {
        if (QWidget* w = trouver()) {
            action(w);
            return;
        }
        if (restantMs > 20)
            attendre(trouver, action, restantMs - 20, contexte);
        else
            qWarning("TestSupport: no dialog appeared");
    });
}

} // namespace

QByteArray baseXml(int lignes, const QStringList& colonnes,
                   const std::function<QString(int ligne, int colonne)>& cellule)
{
    QByteArray xml;
    QXmlStreamWriter w(&xml);
    w.setAutoFormatting(true);
    w.writeStartDocument();
    w.writeStartElement(QStringLiteral("base"));
    for (int r = 0; r < lignes; ++r) {
        w.writeStartElement(QStringLiteral("donnee"));
        for (int c = 0; c < colonnes.size(); ++c) {
            // With the default cell, column "nom" in row r = 0 holds "nom 1".
            w.writeTextElement(colonnes.at(c), cellule ? cellule(r, c)
                                                        : colonnes.at(c) + QLatin1Char(' ') + QString::number(r + 1));
        }
        w.writeEndElement();
    }
    w.writeEndDocument();
    return xml;
}

FakeHttpServer::Reponse reponseRobot(const QByteArray& corps)
{
    FakeHttpServer::Reponse r = FakeHttpServer::Reponse::texte(corps);
    // The credentials are those of the configuration at the time of the call, so definir them
    // before building the answer.
    r.utilisateur = JConfiguration::utilisateur();
    r.motDePasse = JConfiguration::motDePasse();
    return r;
}

QStringList textes(const QSignalSpy& spy)
{
    QStringList l;
    for (const QList<QVariant>& signal : spy)
        l << signal.value(0).toString();
    return l;
}

void surDialogueModal(const std::function<void(QWidget*)>& action, int delaiMs, QObject* contexte)
{
    attendre([]() -> QWidget* {
        // An active modal widget may still be hidden, and it is only acted on once it shows.
        QWidget* w = QApplication::activeModalWidget();
        return (w && w->isVisible()) ? w : nullptr;
    }, action, delaiMs, contexte ? contexte : qApp);
}

void surDialogue(const char* classe, const std::function<void(QWidget*)>& action, int delaiMs, QObject* contexte)
{
    // The class name is copied into the closure so that it stays valid across timer ticks that may
    // outlive the caller's string.
    const QByteArray nom(classe);
    attendre([nom]() -> QWidget* {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (w->isVisible() && w->inherits(nom.constData()))
                return w;
        }
        return nullptr;
    }, action, delaiMs, contexte ? contexte : qApp);
}

LimiteTailleFichiers::LimiteTailleFichiers(rlim_t octets)
{
    getrlimit(RLIMIT_FSIZE, &m_avant);
    // Ignoring SIGXFSZ turns a write past the limit into a failed write instead of the signal's
    // default ending of the process.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit limite = m_avant;
    // Only the soft limit changes; the hard limit keeps its earlier value.
    limite.rlim_cur = octets;
    setrlimit(RLIMIT_FSIZE, &limite);
}

LimiteTailleFichiers::~LimiteTailleFichiers()
{
    setrlimit(RLIMIT_FSIZE, &m_avant);
}

} // namespace TestSupport
