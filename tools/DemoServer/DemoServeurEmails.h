#ifndef DEMOSERVEUREMAILS_H
#define DEMOSERVEUREMAILS_H

#include <QString>

class FakeHttpServer;

// The demo server's routes for the e-mail module, on the data folder's csv/, img/email/ and sites/:
//   GET  /qt/liste-csv          the lists' names, comma-separated
//   GET  /csv/<list>            one list, behind the programs' account
//   GET  /qt/liste-image-email  the images' names, comma-separated
//   GET  /img/email/<image>     one image, public like the images of a sent e-mail
//   POST /qt/post-image-email   one multipart "upload" field, kept under the base name of its
//                               file name (the program sends its full local path)
//   GET  /sites/<path>          the parks' sites and their shared style server, as the
//                               e-mail templates use them (see DemoSites); "/" is index.html
namespace DemoServeurEmails {

void installer(FakeHttpServer& http, const QString& dossier, const QString& robot, const QString& motDePasse);

} // namespace DemoServeurEmails

#endif // DEMOSERVEUREMAILS_H
