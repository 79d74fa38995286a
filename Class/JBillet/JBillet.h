#ifndef JBILLET_H
#define JBILLET_H

#include "JFormule.h"
#include "PhpTableau.h"

#include <QList>
#include <QSharedPointer>
#include <QString>

// One ticket line of an order: for one park entry and one ticket type, the counts,
// unit prices, the product park's share of those prices, and the formulas that come with it.
class JBillet
{
public:
    explicit JBillet(const QString& parc);

    // Reads a type's "PRIX" array.
    void setPrix(const PhpTableau& prix);
    // Hands each formula of the line its entry of a "FORMULE" price block.
    void setPrixFormules(const PhpTableau& prixFormules);
    // Creates the line's formulas from a type's "FORMULE" array.
    void setFormules(const PhpTableau& formules);
    // The same for an old-format basket: identifiers are prefixed "formule_".
    void setFormulesVieuxBillet(const PhpTableau& formules);

    // Neither total includes the formulas.
    double totalBillet() const;
    double totalBilletVovezuvor() const;
    // Every count, price, share and formula of the line usable (JFormule's rule).
    bool valide() const;

    QString parc;
    QString type;
    // Counts as PHP writes them, beyond 32 bits too.
    quint64 nbrAdulte = 0;
    quint64 nbrEnfant = 0;
    quint64 nbrEnfant3 = 0;
    double prixAdulte = 0.0;
    double prixEnfant = 0.0;
    double prixEnfant3 = 0.0;
    // Copies of a line share its formulas.
    QList<QSharedPointer<JFormule>> formules;
    double prixAdulteVovezuvor = 0.0;
    double prixEnfantVovezuvor = 0.0;
    double prixEnfant3Vovezuvor = 0.0;

private:
    void ajouteFormules(const PhpTableau& formules, const QString& prefixe);
};

#endif // JBILLET_H
