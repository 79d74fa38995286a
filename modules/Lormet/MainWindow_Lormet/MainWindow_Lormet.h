#ifndef MAINWINDOW_LORMET_H
#define MAINWINDOW_LORMET_H

#include "MainWindowModule.h"

#include <QColor>
#include <QFont>
#include <QModelIndex>
#include <QString>
#include <QStringList>
#include <QTextCharFormat>

#ifdef LORMET_LIBRARY
#define LORMET_EXPORT Q_DECL_EXPORT
#else
#define LORMET_EXPORT Q_DECL_IMPORT
#endif

class JCsvItemModel;
class JItem;
class QLabel;
class QProgressBar;
class QTextEdit;
class Smtp;

namespace Ui {
class MainWindow_Lormet;
}

// Module window of the e-mail campaigns: an HTML message written on a park template,
// with images, sent through the SMTP relay to the ticked contacts of the server's lists.
class LORMET_EXPORT MainWindow_Lormet : public MainWindowModule
{
    Q_OBJECT
public:
    explicit MainWindow_Lormet(QWidget* parent = nullptr);
    ~MainWindow_Lormet() override;

private slots:
    void _initialise();
    void _statusServeur(QString texte);
    void _statusServeurErreur(QString texte);
    void _progressionParse(int valeur);
    void _message(QString texte);
    void _messageErreur(QString texte);
    void _treeViewClicked(QModelIndex index);
    void _champsImportantModifie(QString texte = QString());
    void _undo();
    void _redo();
    void _copie();
    void _coupe();
    void _colle();
    void _textSize(int taille);
    void _textBold();
    void _textItalic();
    void _textUnderline();
    void _textColor();
    void _texteGauche();
    void _texteCentre();
    void _texteDroite();
    void _texteJustifie();
    void _insereImageServeur();
    void _insereImageDisque();
    void _currentCharFormatChanged(QTextCharFormat format);
    void _cursorPositionChanged();
    void _fontChanged(QFont police);
    void _colorChanged(QColor couleur);
    void _alignmentChanged(Qt::Alignment alignement);
    void _uploadFichierEmail(QString chemin);

public slots:
    void previsuEmail();
    void Lormets();

private:
    // The complete page of the message for one recipient; uploads the pending images.
    QString _messageEmail(const QString& nom, const QString& email);
    // The comma-separated names the server lists at `url`; none when the query fails,
    // which is reported with the downloader's own reason.
    QStringList _listeServeur(const QString& url);
    void _insereImage(const QString& chemin);
    void _ajouteLog(QTextEdit* log, const QString& texte, bool erreur);
    // A campaign stops after the message under way.
    bool _arret() const;
    // Names and addresses shown whole, each column within a cap.
    void _ajusteColonnes();

    // How a campaign went.
    struct Bilan
    {
        int aServir = 0;
        int envoyes = 0;
        int refuses = 0;
        bool enPanne = false; // the relay failed: no use trying the next contacts
        bool arrete = false;
    };
    // The contacts ticked in a list that is ticked, whole or in part.
    int _compteAServir() const;
    // Sends the message to one contact, unticked once it needs no new send.
    void _envoieA(JItem* contact, const QString& sujet, Bilan& bilan);
    void _afficheBilan(const Bilan& bilan);

    Ui::MainWindow_Lormet* ui;
    QLabel* m_statusServeur;
    QLabel* m_message;
    QProgressBar* m_progression;
    Smtp* m_smtp;
    JCsvItemModel* m_modele;
    QStringList m_aUploader;

    bool m_campagneEnCours = false;
};

#endif // MAINWINDOW_LORMET_H
