#include "JEmailJolvo.h"

#include <QFile>

static void chargeTemplates()
{
    // The templates live in a static library: their resource must be registered by hand.
    static const bool charge = [] {
        Q_INIT_RESOURCE(lormet_html);
        return true;
    }();
    Q_UNUSED(charge)
}

JEmailJolvo::JEmailJolvo(const QString& cheminTemplate, QObject* parent)
    : QObject(parent)
    , m_date(QDate::currentDate())
    , m_objetDefaut(QStringLiteral("objet du email"))
    , m_texteDefaut(QStringLiteral("texte du email"))
    , m_nomDefaut(QStringLiteral("nom du destinataire"))
    , m_emailDefaut(QStringLiteral("email du destinataire"))
    , m_cheminTemplate(cheminTemplate)
{
    chargeTemplates();
}

QString JEmailJolvo::genereEmail(const QString& objet, const QString& texte, const QString& nom,
                                 const QString& email) const
{
    QFile fichier(m_cheminTemplate);
    if (!fichier.open(QIODevice::ReadOnly | QIODevice::Text))
        return QString();
    // UTF-8 up to the first NUL byte.
    QString page = QString::fromUtf8(fichier.readAll().constData());

    // The editor's alignments become the style sheets' classes; its zero margins go.
    QString corps = texte;
    corps.replace(QStringLiteral("align=\"center\""), QStringLiteral("class=\"tac\""));
    corps.replace(QStringLiteral("align=\"right\""), QStringLiteral("class=\"tar\""));
    for (const char* fragment : {"margin-top:0px;", "margin-bottom:0px;", "margin-left:0px;",
                                 "margin-right:0px;", "-qt-block-indent:0;", "text-indent:0px;"})
        corps.remove(QLatin1String(fragment));

    // In this order: NOM and EMAIL typed in the text become each recipient's own.
    // The name and address come from the contact lists: shown as text, never as markup.
    page.replace(QStringLiteral("OBJET"), objet.isEmpty() ? m_objetDefaut : objet);
    page.replace(QStringLiteral("DATE"), m_date.toString(Qt::TextDate));
    page.replace(QStringLiteral("TEXTE"), corps.isEmpty() ? m_texteDefaut : corps);
    page.replace(QStringLiteral("NOM"), nom.isEmpty() ? m_nomDefaut : nom.toHtmlEscaped());
    page.replace(QStringLiteral("EMAIL"), email.isEmpty() ? m_emailDefaut : email.toHtmlEscaped());
    return page;
}
