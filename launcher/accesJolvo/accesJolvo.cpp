/*
 * Registers accesJolvo with Qt's meta-type system during static initialisation, before main runs.
 * The variable exists only to force that call. The file also defines the module table that lists
 * what the launcher can offer.
 */
#include "accesJolvo.h"

#include <QtGlobal>

// The access id is a signal argument: registered, it can be queued or recorded.
static const int typeEnregistre = qRegisterMetaType<accesJolvo>("accesJolvo");

// Each of the 13 ids of accesJolvo appears exactly once, in ascending order. Its string list
// always holds three items: label, description, icon resource. Liste CE and Facture CE share the
// ":/logiciels/ce" icon.
const QList<QPair<accesJolvo, QStringList>> listeLogiciels = {
    {AccesListeClients, {QStringLiteral("Liste Clients"), QStringLiteral("Liste des clients"), QStringLiteral(":/logiciels/client")}},
    {AccesListeCe, {QStringLiteral("Liste CE"), QStringLiteral("Liste des CE"), QStringLiteral(":/logiciels/ce")}},
    {AccesFactureCe, {QStringLiteral("Facture CE"), QStringLiteral("Facturation des CE"), QStringLiteral(":/logiciels/ce")}},
    {AccesEmails, {QStringLiteral("Envois d'emails"), QStringLiteral("Outils d'envois d'emails en masse"), QStringLiteral(":/logiciels/mail")}},
    {AccesRechercheBillet, {QStringLiteral("Recherche Billet"), QStringLiteral("Recherche d'un billet"), QStringLiteral(":/logiciels/cherche")}},
    {AccesBilletsWeb, {QStringLiteral("Billets Web"), QStringLiteral("Affichage des billets Web"), QStringLiteral(":/logiciels/objetClient")}},
    {AccesBilletsCe, {QStringLiteral("Billets Ce"), QStringLiteral("Affichage des billets Ce"), QStringLiteral(":/logiciels/objetCe")}},
    {AccesTousBillets, {QStringLiteral("Tous Billets"), QStringLiteral("Affichage de tous les billets"), QStringLiteral(":/logiciels/listes")}},
    {AccesAbonnements, {QStringLiteral("Abonnements"), QStringLiteral("Affichage des Abonnements"), QStringLiteral(":/logiciels/abonement")}},
    {AccesBilleteriePdf, {QStringLiteral("Billeterie Pdf"), QStringLiteral("Génération de la billeterie Pdf"), QStringLiteral(":/logiciels/pdf")}},
    {AccesBilleteriePapier, {QStringLiteral("Billeterie Papier"), QStringLiteral("Outils de la billeterie Papier"), QStringLiteral(":/logiciels/outil")}},
    {AccesListeBilleterie, {QStringLiteral("Liste Billeterie"), QStringLiteral("Affichage de la billeterie Papier"), QStringLiteral(":/logiciels/papier")}},
    {AccesAnniversaires, {QStringLiteral("Réservations Anniversaire"), QStringLiteral("Affichage des réservations Anniversaire"), QStringLiteral(":/logiciels/anniversaire")}},
};
