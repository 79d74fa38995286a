#include "DialogTelechargement.h"
#include "ui_DialogTelechargement.h"

#include "H_ThreadTelechargeur.h"

#include <QCoreApplication>
#include <QUrl>

DialogTelechargement::DialogTelechargement(const QString& titre, const QString& texte, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    _initialise(titre, texte);
}

DialogTelechargement::DialogTelechargement(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    _initialise(QStringLiteral("Fenetre de téléchargement"), QStringLiteral("Téléchargez votre page internet."));
}

DialogTelechargement::~DialogTelechargement()
{
    m_buffer.clear();
    delete m_telechargeur;
    delete ui;
}

void DialogTelechargement::_initialise(const QString& titre, const QString& texte)
{
    ui = new Ui::DialogTelechargement;
    ui->setupUi(this);
    setTextes(titre, texte);
    m_fini = false;
    m_telechargeur = new H_ThreadTelechargeur(this);

    connect(m_telechargeur, &H_ThreadTelechargeur::onProvideAuthentication,
            this, &DialogTelechargement::_ProvideAuthentication);
    connect(m_telechargeur, QOverload<QByteArray, QString>::of(&H_ThreadTelechargeur::onFinTelechargement),
            this, &DialogTelechargement::_FinTelechargement);
    connect(m_telechargeur, QOverload<QFile*, QString, QString>::of(&H_ThreadTelechargeur::onFinTelechargement),
            this, &DialogTelechargement::onFinTelechargement);
    connect(m_telechargeur, QOverload<QString>::of(&H_ThreadTelechargeur::onMessageErreur),
            this, &DialogTelechargement::_MessageErreur);
    connect(m_telechargeur, &H_ThreadTelechargeur::onProgressionDownload,
            this, &DialogTelechargement::_ProgressionDownload);
    connect(m_telechargeur, QOverload<QString>::of(&H_ThreadTelechargeur::onMessageErreur),
            this, &DialogTelechargement::onMessageErreur);
}

void DialogTelechargement::setTextes(const QString& titre, const QString& texte)
{
    ui->labelTitre->setText(titre);
    ui->labelTexte->setText(texte);
}

QByteArray DialogTelechargement::telecharge(const QString& url, const QString& urlAffichee)
{
    show();
    QCoreApplication::processEvents();

    m_fini = false;
    m_buffer.clear();
    m_urlAffichee = urlAffichee;

    const QUrl adresse(url, QUrl::TolerantMode);
    m_telechargeur->definirUrlAffichee(urlAffichee);
    m_telechargeur->telecharger(url);
    // An invalid address is refused at once, with no end of download to wait for.
    if (!adresse.isValid())
        m_fini = true;
    // Sleeps in the event dispatcher until something happens, so the wait costs no
    // processor time. Only the end of this download ends the wait: its error may come
    // first, and an end left behind would be taken for the next call's.
    while (!m_fini)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);

    close();
    return m_buffer;
}

void DialogTelechargement::_MessageErreur(const QString& message)
{
    ui->labelTexte->setText(QStringLiteral("Erreur survenue: ") + message);
    m_buffer.clear();
}

void DialogTelechargement::_FinTelechargement(const QByteArray& donnees, const QString& url)
{
    // The body of a failed reply is the server's error page, not an answer; the error
    // text stays shown.
    if (m_telechargeur->telechargementReussi()) {
        ui->labelTexte->setText(QStringLiteral("Fin de téléchargement du fichier ")
                                + (m_urlAffichee.isEmpty() ? url : m_urlAffichee));
        m_buffer.append(donnees);
    }
    m_fini = true;
}

void DialogTelechargement::_ProgressionDownload(qint64 recu, qint64 total)
{
    ui->progressBar_fichier->setMaximum(int(total));
    ui->progressBar_fichier->setValue(int(recu));
}

void DialogTelechargement::_ProvideAuthentication(QNetworkReply* reply, QAuthenticator* authenticator)
{
    emit onProvideAuthentication(reply, authenticator);
}
