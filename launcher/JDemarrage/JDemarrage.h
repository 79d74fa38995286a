#ifndef JDEMARRAGE_H
#define JDEMARRAGE_H

#include <QByteArray>
#include <QString>

// The launcher's start-up once the application object exists: version check and
// hand-over to the update program, log-in, then the main window until the user quits.
namespace JDemarrage {

// Returns the program's exit code: the event loop's result after a log-in, else 1.
int executer();

// A server answer as text: UTF-8 up to the first NUL byte.
QString texteReponse(const QByteArray& corps);

// The rights query, the name and the password each one percent-encoded path segment;
// empty when either is "." or "..", which no path can carry (a refused attempt).
QString requeteDroits(const QString& nom, const QString& motDePasse);

} // namespace JDemarrage

#endif // JDEMARRAGE_H
