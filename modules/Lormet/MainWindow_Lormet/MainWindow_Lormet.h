#ifndef MAINWINDOW_LORMET_H
#define MAINWINDOW_LORMET_H

#include "MainWindowModule.h"

#include <QColor>
#include <QFont>
#include <QModelIndex>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTextCharFormat>

#ifdef LORMET_LIBRARY
#define LORMET_EXPORT Q_DECL_EXPORT
#else
#define LORMET_EXPORT Q_DECL_IMPORT
#endif

class H_ThreadTelechargeur;
class H_Uploadeur;
class JDialogImageServeur;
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
    // On a close request: the downloads and the upload under way stop, as the other module
    // windows stop their load; the operation waiting for them ends there.
    void _arreteTransferts();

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
    // The end of an operation: its success text, unless a failure was told since `echecs`
    // (the count of failures when it began); the status then stays on the last failure.
    void _finOperation(int echecs, const QString& succes);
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
    // Failures told so far, and the last one.
    int m_echecs = 0;
    QString m_dernierEchec;
    // What a close stops.
    QPointer<H_ThreadTelechargeur> m_requete;
    QPointer<H_Uploadeur> m_uploadeur;
    QPointer<JDialogImageServeur> m_dialogueImages; // while it loads
    bool m_chargementContacts = false;
    // The close stopped the operation under way: it goes no further.
    bool m_arrete = false;
};

#endif // MAINWINDOW_LORMET_H
