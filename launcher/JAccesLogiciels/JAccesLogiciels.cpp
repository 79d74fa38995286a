/*
 * Parses the server's comma list into m_acces, then keeps only the rows of listeLogiciels whose id
 * it holds.
 */
#include "JAccesLogiciels.h"

#include <QStringList>

JAccesLogiciels::JAccesLogiciels(QObject* parent)
    : QObject(parent)
{
}

bool JAccesLogiciels::setAcces(const QString& reponse)
{
    bool ok = false;
    for (const QString& element : reponse.split(QLatin1Char(','))) {
        const int id = element.toInt(&ok, 10);
        // Stops at the first non-integer, keeping the ids already appended; an empty answer splits
        // into one empty item and so fails.
        if (!ok)
            break;
        m_acces.append(id);
    }
    return ok;
}

QList<MenuEntry> JAccesLogiciels::listeMenu() const
{
    QList<MenuEntry> menu;
    for (const auto& ligne : listeLogiciels) {
        // Rows keep the table's order, and a repeated id still gives one row.
        if (m_acces.contains(ligne.first))
            menu.append({ligne.second.at(0), ligne.second.at(1), ligne.second.at(2), ligne.first});
    }
    return menu;
}
