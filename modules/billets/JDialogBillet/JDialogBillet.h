#ifndef JDIALOGBILLET_H
#define JDIALOGBILLET_H

#include <QDialog>
#include <QList>
#include <QSharedPointer>

class JBillet;
class JCaddie;
class QDateTime;
class Ui_JDialogBillet;

// Read-only details of one order: its fields, then one card per ticket line, made as the user
// scrolls to it. The cards point into the order's lines, which the dialog holds meanwhile.
class JDialogBillet : public QDialog
{
    Q_OBJECT
public:
    JDialogBillet(const JCaddie& caddie, QWidget* parent = nullptr);
    ~JDialogBillet() override;

    void setEmailClient(const QString& email);
    void setDetails(const QString& details);
    // The last-use field stays hidden until a time is known.
    void setDateUtilisation(const QDateTime& date);

private:
    void _setBillets(const QList<QSharedPointer<JBillet>>& billets);

    Ui_JDialogBillet* ui;
};

#endif // JDIALOGBILLET_H
