/*
 * Opens message boxes and file and colour dialogs, or answers them from queued test answers. When
 * the queue for a dialog's kind is not empty, the dialog is not shown: the request is recorded in
 * demandes and the first queued answer is returned. Otherwise the Qt dialog runs. All the queues
 * live in one Crochets, found through crochets() on the application object. A message box is fully
 * built before the queue is checked, so an Escape answer is resolved against the same buttons and
 * roles Qt would use.
 */
#include "JDialoguesStandard.h"

#include <QAbstractButton>
#include <QColorDialog>
#include <QCoreApplication>
#include <QFileDialog>
#include <QPushButton>
#include <QVariant>

struct JDialoguesStandard::Crochets
{
    QList<Reponse> messages;
    QStringList fichiers;
    QList<QColor> couleurs;
    QList<Demande> demandes;
};

// The framework is built into the launcher and into each module library, each with its own
// copy of this file: the hooks hang on the application object, so that a test's answer
// reaches the dialog whichever copy opens it.
JDialoguesStandard::Crochets& JDialoguesStandard::crochets()
{
    // This is used alone when there is no application object; each copy of the file then has its
    // own queues.
    static Crochets locaux;
    QCoreApplication* application = QCoreApplication::instance();
    if (!application)
        return locaux;
    const char* const cle = "jolvo.JDialoguesStandard";
    const QVariant enregistres = application->property(cle);
    if (enregistres.isValid())
        return *static_cast<Crochets*>(enregistres.value<void*>());
    // The first copy to get here registers its static object. Later copies find the pointer and
    // use it, since a static lives until the program ends.
    application->setProperty(cle, QVariant::fromValue(static_cast<void*>(&locaux)));
    return locaux;
}

namespace {

JDialoguesStandard::Demande demande(JDialoguesStandard::Demande::Genre genre, const QWidget* parent)
{
    JDialoguesStandard::Demande d;
    d.genre = genre;
    d.parent = parent;
    return d;
}

// The button that Escape presses: the one named, else as QMessageBox documents it, the only
// button, a Cancel button, or the one button with the reject or no role.
int boutonEchap(const QMessageBox& boite, const QList<QPushButton*>& boutons, int nomme)
{
    if (nomme >= 0)
        return nomme;
    // A lone button is always the Escape button.
    if (boutons.size() == 1)
        return 0;
    const int annuler = boutons.indexOf(qobject_cast<QPushButton*>(boite.button(QMessageBox::Cancel)));
    if (annuler >= 0)
        return annuler;
    // For example, "Garder" (AcceptRole) with "Jeter" (RejectRole) gives 1, but two reject-role
    // buttons give -1 because the choice is ambiguous.
    int trouve = -1;
    for (int i = 0; i < boutons.size(); ++i) {
        const QMessageBox::ButtonRole role = boite.buttonRole(boutons.at(i));
        if (role != QMessageBox::RejectRole && role != QMessageBox::NoRole)
            continue;
        if (trouve >= 0)
            return -1;
        trouve = i;
    }
    return trouve;
}

int reponseBoite(const QMessageBox& boite, const QList<QPushButton*>& boutons,
                 const JDialoguesStandard::Message& message, const JDialoguesStandard::Reponse& reponse)
{
    if (reponse.echapper) {
        const int i = boutonEchap(boite, boutons, message.echap);
        if (i < 0)
            qWarning("JDialoguesStandard: Escape presses no button of \"%s\"", qPrintable(message.titre));
        return i;
    }
    for (int i = 0; i < message.boutons.size(); ++i) {
        const JDialoguesStandard::Bouton& b = message.boutons.at(i);
        // A standard answer matches a standard button. A text answer matches only a button of ours
        // with exactly that text.
        if (reponse.standard != QMessageBox::NoButton ? b.standard == reponse.standard
                                                      : (b.standard == QMessageBox::NoButton && b.texte == reponse.texte))
            return i;
    }
    qWarning("JDialoguesStandard: no button \"%s\" in \"%s\"", qPrintable(reponse.texte), qPrintable(message.titre));
    // -1 is the same result as a box closed without any button.
    return -1;
}

} // namespace

int JDialoguesStandard::montrerMessage(const Message& message, QWidget* parent)
{
    // NoButton stops Qt from adding its own OK, so the indices come only from message.boutons.
    QMessageBox boite(message.icone, message.titre, message.texte, QMessageBox::NoButton, parent);
    boite.setTextFormat(message.format);
    if (!message.texteInformatif.isEmpty())
        boite.setInformativeText(message.texteInformatif);
    if (!message.details.isEmpty())
        boite.setDetailedText(message.details);
    QList<QPushButton*> boutons;
    for (const Bouton& b : message.boutons)
        boutons << (b.standard != QMessageBox::NoButton ? boite.addButton(b.standard) : boite.addButton(b.texte, b.role));
    if (message.parDefaut >= 0)
        boite.setDefaultButton(boutons.value(message.parDefaut));
    if (message.echap >= 0)
        boite.setEscapeButton(boutons.value(message.echap));

    Crochets& c = crochets();
    if (!c.messages.isEmpty()) {
        Demande d = demande(Demande::Boite, parent);
        d.message = message;
        c.demandes << d;
        // The answer is consumed here and exec() is never reached.
        return reponseBoite(boite, boutons, message, c.messages.takeFirst());
    }
    boite.exec();
    // A clicked button that is not in the list, or no button at all, gives -1.
    return boutons.indexOf(qobject_cast<QPushButton*>(boite.clickedButton()));
}

QString JDialoguesStandard::choisirFichier(QWidget* parent, const QString& titre, const QString& dossier,
                                           const QString& filtres)
{
    Crochets& c = crochets();
    if (!c.fichiers.isEmpty()) {
        Demande d = demande(Demande::Fichier, parent);
        d.titre = titre;
        d.dossier = dossier;
        d.filtres = filtres;
        c.demandes << d;
        // An empty queued path returns the empty text, which is what a cancelled dialog gives.
        return c.fichiers.takeFirst();
    }
    return QFileDialog::getOpenFileName(parent, titre, dossier, filtres);
}

QColor JDialoguesStandard::choisirCouleur(const QColor& initiale, QWidget* parent)
{
    Crochets& c = crochets();
    if (!c.couleurs.isEmpty()) {
        Demande d = demande(Demande::Couleur, parent);
        d.couleur = initiale;
        c.demandes << d;
        return c.couleurs.takeFirst();
    }
    return QColorDialog::getColor(initiale, parent);
}

void JDialoguesStandard::repondreMessage(const Reponse& reponse)
{
    // Answers queue up and serve the next boxes in the order they were given.
    crochets().messages << reponse;
}

void JDialoguesStandard::repondreFichier(const QString& chemin)
{
    crochets().fichiers << chemin;
}

void JDialoguesStandard::repondreCouleur(const QColor& couleur)
{
    crochets().couleurs << couleur;
}

QList<JDialoguesStandard::Demande> JDialoguesStandard::demandes()
{
    // This returns a copy, so later dialogs do not change the list already returned.
    return crochets().demandes;
}

void JDialoguesStandard::reinitialiser()
{
    // Assigning through the reference clears the shared registered object instead of replacing it.
    crochets() = Crochets();
}
