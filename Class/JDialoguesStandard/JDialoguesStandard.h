#ifndef JDIALOGUESSTANDARD_H
#define JDIALOGUESSTANDARD_H

#include <QColor>
#include <QList>
#include <QMessageBox>
#include <QString>

class QWidget;

// Qt's message boxes and its open-file and colour dialogs, opened from this one place so
// that a test can answer them in advance instead of looking for them on screen.
class JDialoguesStandard
{
public:
    // A button of a message box: one of Qt's standard buttons (with Qt's translated text),
    // or a text of ours with its role.
    struct Bouton
    {
        Bouton(QMessageBox::StandardButton standard)
            : standard(standard)
        {
        }
        Bouton(const QString& texte, QMessageBox::ButtonRole role)
            : texte(texte)
            , role(role)
        {
        }

        QMessageBox::StandardButton standard = QMessageBox::NoButton;
        QString texte;
        QMessageBox::ButtonRole role = QMessageBox::InvalidRole;
    };

    // A message box as the user sees it.
    struct Message
    {
        QMessageBox::Icon icone = QMessageBox::NoIcon;
        QString titre;
        QString texte;
        Qt::TextFormat format = Qt::AutoText;
        QString texteInformatif;
        QString details;       // behind the details button; none when empty
        QList<Bouton> boutons;
        int parDefaut = -1;    // index in boutons; -1 leaves the choice to Qt
        int echap = -1;        // the button that Escape and the close button press; -1: Qt's rules
    };

    // Runs the box modally; returns the index in boutons of the button pressed, -1 if none.
    static int montrerMessage(const Message& message, QWidget* parent = nullptr);
    // Qt's dialog for one existing file; the empty text when cancelled.
    static QString choisirFichier(QWidget* parent, const QString& titre, const QString& dossier,
                                  const QString& filtres);
    // Qt's colour dialog, default title and options; an invalid colour when cancelled.
    static QColor choisirCouleur(const QColor& initiale, QWidget* parent);

    // For tests: how the next message box is answered.
    struct Reponse
    {
        Reponse(const QString& texte) // the button that shows this text
            : texte(texte)
        {
        }
        Reponse(const char* texte)
            : texte(QString::fromUtf8(texte))
        {
        }
        Reponse(QMessageBox::StandardButton standard)
            : standard(standard)
        {
        }
        static Reponse echap() // the Escape key
        {
            Reponse r{QString()};
            r.echapper = true;
            return r;
        }

        QString texte;
        QMessageBox::StandardButton standard = QMessageBox::NoButton;
        bool echapper = false;
    };

    // Test hooks. An answer given here goes to the next dialog of its kind, which is then
    // not shown at all; answers given in a row serve the next dialogs in turn.
    static void repondreMessage(const Reponse& reponse);
    static void repondreFichier(const QString& chemin); // empty: the dialog is cancelled
    static void repondreCouleur(const QColor& couleur); // invalid: the dialog is cancelled

    // What a dialog answered through a hook was asked.
    struct Demande
    {
        enum Genre { Boite, Fichier, Couleur };
        Genre genre = Boite;
        const QWidget* parent = nullptr; // to compare only: it may be gone
        Message message;                 // Boite
        QString titre;                   // Fichier
        QString dossier;                 // Fichier
        QString filtres;                 // Fichier
        QColor couleur;                  // Couleur: the colour it opens on
    };
    // The dialogs answered since the last reinitialiser(), in order.
    static QList<Demande> demandes();
    // Forgets the answers not used and the dialogs noted.
    static void reinitialiser();

private:
    struct Crochets;
    static Crochets& crochets();
};

#endif // JDIALOGUESSTANDARD_H
