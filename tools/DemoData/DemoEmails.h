#ifndef DEMOEMAILS_H
#define DEMOEMAILS_H

#include <QByteArray>
#include <QString>
#include <QStringList>

// The e-mail module's demo data: contact lists (csv/, ";"-separated UTF-8, addresses under
// .example domains) and the images already on the server (img/email/). Fixed seeds.
namespace DemoEmails {

// The lists' file names, in the order the server gives them.
QStringList listes();
// One list: a header row, then "name;town;address" rows.
QByteArray liste(const QString& nom);
// The images' file names, and one image as PNG bytes.
QStringList images();
QByteArray image(const QString& nom);

// Writes csv/ and img/email/ in the folder. False with a French message on failure.
bool ecrire(const QString& dossier, QString* erreur = nullptr);

} // namespace DemoEmails

#endif // DEMOEMAILS_H
