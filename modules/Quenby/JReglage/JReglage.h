#ifndef JREGLAGE_H
#define JREGLAGE_H

// One number the invoice module keeps between runs in the user's settings store, where
// it lives (organisation, application, key) and its value while nothing is stored.
struct JReglage
{
    const char* organisation;
    const char* application;
    const char* cle;
    double defaut;

    // Each call uses its own short-lived store. A stored value that is no number, or one
    // beyond what the settings' dialogs allow, reads as the default.
    double lire() const;
    void ecrire(double valeur) const;

    // The VAT rates and the commission granted to a works council, in percent.
    static const JReglage TvaNormale;
    static const JReglage TvaReduite;
    static const JReglage Commission;
};

#endif // JREGLAGE_H
