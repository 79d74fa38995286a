#ifndef JPLATEFORME_H
#define JPLATEFORME_H

#include <QString>
#include <QStringList>

// What the launcher asks of the operating system: a reachability check of the server
// and where the update program lives. The configuration may put other programs in
// place of ping and of the program's folder.
namespace JPlateforme {

// The host without its port, for ping ("[::1]:8080" gives "::1").
QString hoteSeul(const QString& hote);

// The ping program and its arguments for one echo request to the host.
QString programmePing();
QStringList argumentsPing(const QString& hote);

// Runs ping once and waits for it (bounded); true only on exit code 0.
bool hoteJoignable(const QString& hote);

// The folder of the program, where the update program lies.
QString dossierProgramme();
QString cheminMiseAJour();

// The launcher's own executable file name, as the update program expects it.
QString nomExecutable();

} // namespace JPlateforme

#endif // JPLATEFORME_H
