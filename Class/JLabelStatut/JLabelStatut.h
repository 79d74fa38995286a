#ifndef JLABELSTATUT_H
#define JLABELSTATUT_H

#include <QLabel>

// Status line of a module window: a long text (an error naming a file, a server's refusal)
// never widens the window. What does not fit ends with an ellipsis, and the whole text is
// then the tool tip. The text is shown as it is, never as markup.
class JLabelStatut : public QLabel
{
    Q_OBJECT
public:
    explicit JLabelStatut(const QString& texte = QString(), QWidget* parent = nullptr);

    QSize minimumSizeHint() const override;

protected:
    bool event(QEvent* e) override;
    void paintEvent(QPaintEvent* e) override;

private:
    QRect zoneTexte() const;
    // The text as it fits in the label now; keeps the tool tip in step with it.
    QString texteVisible();
};

#endif // JLABELSTATUT_H
