#ifndef DEMOSITES_H
#define DEMOSITES_H

#include <QByteArray>
#include <QString>
#include <QStringList>

// The parks' web sites as the e-mail templates use them, for the demo server's sites/ folder:
//   styles/css/site.css, styles/css/classe.css      the parks' shared style server
//   <park>/index.html                               the page the banner links to
//   <park>/css/site.css, <park>/css/classe.css      the park's own style sheets
//   <park>/img/layout/banniere_mail.png (820 x 287), <park>/img/layout/pied_mail.png (822 x 64)
// for the parks "jolvo", "plume" and "tindal". The pictures are drawn here, with the park's
// name: they need a QGuiApplication (fonts).
namespace DemoSites {

QStringList parcs();
// Every file's path relative to sites/.
QStringList fichiers();
// One file's contents; empty for an unknown path.
QByteArray fichier(const QString& relatif);

// Writes sites/ in the folder. False with a French message on failure.
bool ecrire(const QString& dossier, QString* erreur = nullptr);

} // namespace DemoSites

#endif // DEMOSITES_H
