#ifndef JQUENBY_H
#define JQUENBY_H

#include "JCaddie.h"
#include "JDialogTextView.h"

#include <QDate>
#include <QImage>
#include <QList>
#include <QStringList>

// The invoice of one works council for one period: the client address, the orders, the
// recapitulation by park and by formula with the VAT split and the totals, the order table;
// each PDF page carries the issuer's letterhead and footer.
class JQuenby : public JDialogTextView
{
    Q_OBJECT
public:
    enum personne { adulte = 0, enfant = 1, enfant3 = 2 };

    struct recapBillet
    {
        QString type;
        JQuenby::personne personne;
        double prix;         // unit price including VAT
        quint64 nombre; // persons
    };

    struct recapParcs
    {
        QString parc;
        QList<recapBillet> billets;
    };

    struct recapFormules
    {
        QString identifiant;
        QString nom;
        double prix;
        quint64 nombre;
    };

    JQuenby(const double& tvaReduite, const double& tvaNormale, QWidget* parent = nullptr);
    ~JQuenby() override;

    // Replaces the document: call it first.
    void setClient(const QString& adresse);
    // Plain texts, shown as they are: the document's markup is its own.
    void setDate(const QString& texte);
    void setTitre(const QString& texte);
    void setSsTitre(const QString& texte);
    void ajouteBillets(const QString& idCommande, const QString& serialise, const unsigned int& prixCentimes,
                       const QDate& date);

    // Percentage granted to the council; 0 or less: none.
    double commission = 0;

    // The issuer's lines of the letterhead and of the footer, from the configuration.
    static QString ligneActivite();
    static QStringList lignesPied();

public slots:
    // Writes the recapitulation, the totals and the order table, then shows the preview.
    int exec() override;

protected:
    void _ajustePages(QTextDocument* document) override;
    void _dessineHeaderPage(const int& page, QPainter* painter, QPrinter* printer) override;
    void _dessineFooterPage(const int& page, QPainter* painter, QPrinter* printer) override;

    void _ecritHead(const QStringList& colonnes);
    void _ecritRow(const QStringList& valeurs);
    void _finitTable();
    static recapBillet _creerRecapBillet(const QString& type, personne qui, quint64 nombre, double prix);
    void _creerRecapitulatif(const JBillet* billet, recapParcs& recap);
    void _ajouteRecapitulatif(const JBillet* billet, recapParcs& recap);
    void _remplisRecapitulatif(const JCaddie& caddie, double& sommeReduite, double& sommeNormale);
    void _ajouteDetails(const JCaddie& caddie);

    QList<JCaddie> caddies;
    QList<recapParcs> recapitulatifParcs;
    QList<recapFormules> recapitulatifFormules;
    double tvaReduite;
    double tvaNormale;

private:
    QImage logo; // scaled once for every page
};

#endif // JQUENBY_H
