#ifndef JFENETREBILLETS_H
#define JFENETREBILLETS_H

#include "JMainWindowBde.h"

class QAction;
class QBoxLayout;
class QLineEdit;
class QMenu;
class QPushButton;
class QToolBar;

// The ticket modules' window: the orders of one server base, searched by order id (and by
// e-mail where the form has the field), filtered by creation date, each opened in the order
// dialog on a double click. The modules differ only by a row of values (Billetterie) and by
// their Designer form.
class JFenetreBillets : public JMainWindowBde
{
    Q_OBJECT
public:
    // Column positions in the base; -1 where the base has no such column.
    struct Billetterie
    {
        const char* base = nullptr;    // server base
        const char* version = nullptr; // shown in the menu bar
        int colonneCaddie = -1;        // PHP-serialized order
        int colonneOrderId = -1;
        int colonneCreation = -1;      // Unix time; also the date-filter column
        int colonnePrix = -1;          // cents
        int colonneEmail = -1;
        int colonneActif = -1;         // "1": active
        int colonnePaiement = -1;      // "00": paid
        int colonneUtilisation = -1;   // Unix time of last use, may be empty
    };
    static const Billetterie Web;
    static const Billetterie Ce;

    // The module's form widgets the window works with.
    struct Formulaire
    {
        QLineEdit* orderId;
        QLineEdit* email; // null: the module searches by order id only
        QPushButton* rechercher;
        QBoxLayout* disposition; // the central widget's layout; the table goes below the search row
        QMenu* menuOutils;
        QToolBar* barreOutils;
        QAction* selectionDates;
    };

public slots:
    void rechercher();
    void filtreDates();
    void doubleClickedTable(const QModelIndex& index);

protected:
    JFenetreBillets(const Billetterie& billetterie, QWidget* parent);
    // Once the derived window has set up its form.
    void installe(const Formulaire& formulaire);

private:
    QString _texte(int ligne, int colonne) const;
    qint64 _entier(int ligne, int colonne, bool* ok = nullptr) const;

    const Billetterie& m_billetterie;
    Formulaire m_formulaire{};
};

#endif // JFENETREBILLETS_H
