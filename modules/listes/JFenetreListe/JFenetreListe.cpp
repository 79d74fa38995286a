/*
 * A window that searches one server base. Its Liste row names the base and gives the version
 * passed to installeStatut. The derived window must call installe with its form before any search;
 * that connects the button to rechercher and adds the table to the form's layout.
 */
#include "JFenetreListe.h"

#include <QBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>

// m_liste keeps a reference, so each Liste given to the constructor must outlive the window, as
// these static rows do.
const JFenetreListe::Liste JFenetreListe::Clients = {"jolvoclients", "1.0.1.6", "nomClient"};
const JFenetreListe::Liste JFenetreListe::ComitesEntreprise = {"vuvadoz", "1.0.0.1", "nom"};

JFenetreListe::JFenetreListe(const Liste& liste, QWidget* parent)
    : JMainWindowBde(QString::fromUtf8(liste.base), parent)
    , m_liste(liste)
{
}

void JFenetreListe::installe(const Formulaire& formulaire)
{
    m_formulaire = formulaire;
    installeStatut(QString::fromUtf8(m_liste.version), {labelMessage, barreProgression});
    connect(m_formulaire.rechercher, &QPushButton::released, this, &JFenetreListe::rechercher);
    m_formulaire.disposition->addWidget(tableView);
}

void JFenetreListe::rechercher()
{
    QString colonne;
    QString valeur;
    // A name takes precedence and clears the e-mail field; only an empty name leads to a search by
    // e-mail.
    if (!m_formulaire.nom->text().isEmpty()) {
        colonne = QString::fromUtf8(m_liste.colonneNom);
        valeur = m_formulaire.nom->text();
        if (!m_formulaire.email->text().isEmpty())
            m_formulaire.email->clear();
    } else {
        colonne = QStringLiteral("email");
        valeur = m_formulaire.email->text();
    }
    rechercheModel(colonne, valeur);
}

