#ifndef JACCESLOGICIELS_H
#define JACCESLOGICIELS_H

#include "accesJolvo.h"

#include <QList>
#include <QObject>

// Turns the server's rights answer into granted ids, and granted ids into the rows of
// the module table, in the table's order.
class JAccesLogiciels : public QObject
{
    Q_OBJECT
public:
    explicit JAccesLogiciels(QObject* parent = nullptr);

    // Reads a comma-separated list of ids; true when every item was an integer.
    bool setAcces(const QString& reponse);
    QList<MenuEntry> listeMenu() const;

private:
    QList<int> m_acces;
};

#endif // JACCESLOGICIELS_H
