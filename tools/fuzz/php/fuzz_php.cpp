// Feeds arbitrary text to the PHP reader and the order decoding. Bytes are read as UTF-8,
// or as raw UTF-16 after a FE FF marker (reaches lone surrogates, which UTF-8 decoding never makes).
#include "HPhpFonctions.h"
#include "HPhpLecteur.h"
#include "JCaddie.h"
#include "PhpTest.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QString texte;
    if (size >= 2 && data[0] == 0xFE && data[1] == 0xFF)
        texte = QString::fromUtf16(reinterpret_cast<const char16_t*>(data + 2), int((size - 2) / 2));
    else
        texte = QString::fromUtf8(reinterpret_cast<const char*>(data), int(size));

    const QVariant valeur = HPhpFonctions().unserialize(texte);

    // Where the text is well-formed, the reading for damaged text must say the same.
    QVariant exact;
    if (HPhpLecteur::lireExact(texte, &exact)) {
        const QString a = PhpTest::decrire(exact);
        const QString b = PhpTest::decrire(HPhpLecteur::lireTolerant(texte));
        if (a != b || PhpTest::decrire(valeur) != a) {
            std::fprintf(stderr, "exact:\n%s\ntolerant:\n%s\n", qPrintable(a), qPrintable(b));
            std::abort();
        }
    }

    JCaddie caddie(texte);
    const QList<JCaddie> copies{caddie, caddie};
    double somme = 0;
    for (const auto& billet : copies.last().billets) {
        somme += billet->totalBillet() + billet->totalBilletVovezuvor();
        for (const auto& formule : billet->formules)
            somme += formule->total() + formule->nom.size() + formule->tva.size();
    }
    return somme == 0.5 ? 1 : 0;
}
