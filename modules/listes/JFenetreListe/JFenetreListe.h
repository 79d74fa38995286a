#ifndef JFENETRELISTE_H
#define JFENETRELISTE_H

#include "JMainWindowBde.h"

class QBoxLayout;
class QLineEdit;
class QPushButton;

// The list modules' window: one server base searched by name or by e-mail. The modules
// differ only by a row of values (JFenetreListe::Liste) and by their Designer form.
class JFenetreListe : public JMainWindowBde
{
    Q_OBJECT
public:
    struct Liste
    {
        const char* base;       // server base
        const char* version;    // shown in the menu bar
        const char* colonneNom; // column searched by name
    };
    static const Liste Clients;
    static const Liste ComitesEntreprise;

    // The module's form widgets the window works with.
    struct Formulaire
    {
        QLineEdit* nom;
        QLineEdit* email;
        QPushButton* rechercher;
        QBoxLayout* disposition; // the central widget's layout; the table goes below the form
    };

public slots:
    void rechercher();

protected:
    JFenetreListe(const Liste& liste, QWidget* parent);
    // Once the derived window has set up its form.
    void installe(const Formulaire& formulaire);

private:
    const Liste& m_liste;
    Formulaire m_formulaire{};
};

#endif // JFENETRELISTE_H
