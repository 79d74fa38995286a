#ifndef HMIME_H
#define HMIME_H

#include <QString>

// What the multipart messages (e-mails, form uploads) share.
namespace HMime {

// "_" + longueur characters drawn with rand() + "_": letters and digits only, so that
// it never needs quoting and never occurs in Base64 text.
QString genereBoundary(int longueur);

} // namespace HMime

#endif // HMIME_H
