#ifndef JQUENBY_H
#define JQUENBY_H

#include "JCalculFacture.h"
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
    JQuenby(const double& tvaReduite, const double& tvaNormale, QWidget* parent = nullptr);
    ~JQuenby() override;

    // What the recapitulations are made of, worked out by JCalculFacture.
    using personne = JCalculFacture::personne;
    using recapBillet = JCalculFacture::recapBillet;
    using recapParcs = JCalculFacture::recapParcs;
    using recapFormules = JCalculFacture::recapFormules;

    // The invoice's parts, in any order: exec() writes the whole document from them.
    // The client's address also goes in the envelope window.
    void setClient(const QString& adresse);
    // Plain texts, shown as they are: the document's markup is its own.
    void setDate(const QString& texte);
    void setTitre(const QString& texte);
    void setSsTitre(const QString& texte);
    // The price in cents as the ticket base holds it, beyond 32 bits too.
    void ajouteBillets(const QString& idCommande, const QString& serialise, qint64 prixCentimes, const QDate& date);

    // Percentage granted to the council; 0 or less: none.
    double commission = 0;

    // The issuer's lines of the letterhead and of the footer, from the configuration.
    static QString ligneActivite();
    static QStringList lignesPied();

    // Why the last exec() made no invoice; empty when it did.
    QString erreur() const { return m_erreur; }
    // The order that stopped it, if one did.
    QString commandeInvalide() const { return m_commandeInvalide; }

public slots:
    // Writes the whole document (address, date, titles, recapitulation, totals, order
    // table) anew, then shows the preview. Orders, rates or commission that no invoice may
    // carry: no preview, 0, and erreur().
    int exec() override;

protected:
    void _ajusteLignes(QTextDocument* document) override;
    void _ajustePages(QTextDocument* document) override;
    void _dessineHeaderPage(const int& page, QPainter* painter, QPrinter* printer) override;
    void _dessineFooterPage(const int& page, QPainter* painter, QPrinter* printer) override;

    void _redige(const JCalculFacture& calcul);
    void _ecritSsTitre(const QString& texte);
    void _ecritHead(const QStringList& colonnes);
    void _ecritRow(const QStringList& valeurs);
    void _finitTable();
    void _ecritRecapitulatif(const JCalculFacture& calcul);
    void _ecritTotaux(const JCalculFacture& calcul);
    void _ecritDetails(const JCalculFacture& calcul);

    QList<JCaddie> caddies;
    double tvaReduite;
    double tvaNormale;

private:
    QString m_date;
    QString m_titre;
    QString m_ssTitre;
    QString m_erreur;
    QString m_commandeInvalide;
    QImage logo; // scaled once for every page
};

#endif // JQUENBY_H
