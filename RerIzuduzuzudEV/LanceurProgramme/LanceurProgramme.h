#ifndef LANCEURPROGRAMME_H
#define LANCEURPROGRAMME_H

#include <QObject>
#include <QProcess>
#include <QString>
#include <QStringList>

// Starts one external program (or opens a text file in the desktop's editor), either
// detached or as a child process that it follows, and keeps a one-line status message
// about the last attempt.
class LanceurProgramme : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString progExe READ progExe WRITE setProgExe NOTIFY prog_exeChanged)
    Q_PROPERTY(QString progMessage READ progMessage WRITE setProgMessage NOTIFY prog_messageChanged)
    Q_PROPERTY(bool bloquant READ bloquant WRITE setBloquant)
    Q_PROPERTY(bool progActif READ progActif)

public:
    explicit LanceurProgramme(const QString& programme = QString(), QObject* parent = nullptr);
    ~LanceurProgramme() override;

    QString progExe() const { return m_progExe; }
    void setProgExe(const QString& programme);
    QString progMessage() const { return m_progMessage; }
    void setProgMessage(const QString& message);
    bool bloquant() const { return m_bloquant; }
    void setBloquant(bool bloquant) { m_bloquant = bloquant; }
    bool progActif() const;

    // Program and leading arguments actually run for progExe: a text file goes to the
    // desktop's editor; anything else is run itself. A path with spaces stays one item.
    QStringList ligneCommande() const;

    // Values (a password) replaced by "********" in the traced argument list.
    void setValeursMasquees(const QStringList& valeurs) { m_masquees = valeurs; }

signals:
    void prog_exeChanged();
    void prog_etatChanged();
    void prog_demarre();
    void prog_fin();
    void prog_messageChanged();

public slots:
    bool LanceExe(const QStringList& arguments);
    bool LanceExe();
    bool LanceExe(const QString& programme, const QStringList& arguments);
    void FermeExe();

private slots:
    void _fermetureProcessus(int code, QProcess::ExitStatus statut);
    void _etatProcessus(QProcess::ProcessState etat);

private:
    QStringList _argumentsTraces(const QStringList& arguments) const;

    QString m_progExe;
    QString m_progMessage;
    QProcess m_processus;
    bool m_bloquant;
    QStringList m_masquees;
};

#endif // LANCEURPROGRAMME_H
