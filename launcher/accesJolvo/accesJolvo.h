#ifndef ACCESJOLVO_H
#define ACCESJOLVO_H

#include <QList>
#include <QMetaType>
#include <QPair>
#include <QString>
#include <QStringList>

// Access id of a module or feature. The values travel in the server's rights list.
enum accesJolvo : int {
    AccesListeClients = 22,
    AccesListeCe = 23,
    AccesFactureCe = 24,
    AccesEmails = 26,
    AccesRechercheBillet = 27,
    AccesBilletsWeb = 28,
    AccesBilletsCe = 29,
    AccesTousBillets = 30,
    AccesAbonnements = 35,
    AccesBilleteriePdf = 36,
    AccesBilleteriePapier = 37,
    AccesListeBilleterie = 38,
    AccesAnniversaires = 40,
};
Q_DECLARE_METATYPE(accesJolvo)

// One row of the module table granted to the user.
struct MenuEntry
{
    QString libelle;
    QString infoBulle; // also the module window's title
    QString icone;     // resource path
    accesJolvo acces;
};

// The modules the launcher offers, in button order: id, then label, description, icon.
extern const QList<QPair<accesJolvo, QStringList>> listeLogiciels;

#endif // ACCESJOLVO_H
