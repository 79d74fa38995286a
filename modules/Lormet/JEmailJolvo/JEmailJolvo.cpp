#include "JEmailJolvo.h"

#include "JConfiguration.h"

#include <QFile>
#include <QUrl>

static void chargeTemplates()
{
    // The templates live in a static library: their resource must be registered by hand.
    static const bool charge = [] {
        Q_INIT_RESOURCE(lormet_html);
        return true;
    }();
    Q_UNUSED(charge)
}

// The parks' addresses, each in place of its marker "{<key>}"; they only ever stand inside
// attributes.
static void remplitParcs(QString& page)
{
    using Cle = JConfiguration::Cle;
    struct Marque
    {
        Cle cle;
        bool url;
    };
    const Marque marques[] = {
        {Cle::ParcsStyles, true},        {Cle::ParcJolvoSite, true},
        {Cle::ParcJolvoContact, false},  {Cle::ParcPlumeSite, true},
        {Cle::ParcPlumeContact, false},  {Cle::ParcTindalSite, true},
        {Cle::ParcTindalContact, false},
    };
    for (const Marque& m : marques) {
        QString valeur = JConfiguration::texte(m.cle);
        // The templates add "/css/...": a base written with its final "/" still works.
        while (m.url && valeur.endsWith(QLatin1Char('/')))
            valeur.chop(1);
        page.replace(QLatin1Char('{') + JConfiguration::nom(m.cle) + QLatin1Char('}'), valeur.toHtmlEscaped());
    }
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

    // First: a subject or text that holds a marker is never filled.
    remplitParcs(page);

    // The editor's alignments become the style sheets' classes; its zero margins go.
    QString corps = texte;
    corps.replace(QStringLiteral("align=\"center\""), QStringLiteral("class=\"tac\""));
    corps.replace(QStringLiteral("align=\"right\""), QStringLiteral("class=\"tar\""));
    for (const char* fragment : {"margin-top:0px;", "margin-bottom:0px;", "margin-left:0px;",
                                 "margin-right:0px;", "-qt-block-indent:0;", "text-indent:0px;"})
        corps.remove(QLatin1String(fragment));

    // In this order: NOM and EMAIL typed in the text become each recipient's own.
    // The subject typed, the name and the address are shown as text, never as markup.
    page.replace(QStringLiteral("OBJET"), objet.isEmpty() ? m_objetDefaut : objet.toHtmlEscaped());
    page.replace(QStringLiteral("DATE"), m_date.toString(Qt::TextDate));
    page.replace(QStringLiteral("TEXTE"), corps.isEmpty() ? m_texteDefaut : corps);
    page.replace(QStringLiteral("NOM"), nom.isEmpty() ? m_nomDefaut : nom.toHtmlEscaped());
    page.replace(QStringLiteral("EMAIL"), email.isEmpty() ? m_emailDefaut : email.toHtmlEscaped());
    return page;
}

QString JEmailJolvo::imagesVersServeur(const QString& html, const QString& dossierLocal,
                                       const QString& dossierServeur)
{
    // The editor writes its attributes HTML-escaped.
    const QString debut = QStringLiteral(" src=\"") + dossierLocal.toHtmlEscaped();
    const QString serveur = QStringLiteral(" src=\"") + dossierServeur.toHtmlEscaped();
    QString resultat;
    int position = 0;
    for (int i = html.indexOf(debut); i >= 0; i = html.indexOf(debut, position)) {
        const int nom = i + debut.size();
        const int fin = html.indexOf(QLatin1Char('"'), nom);
        if (fin < 0)
            break;
        QString fichier = html.mid(nom, fin - nom);
        fichier.replace(QLatin1String("&quot;"), QLatin1String("\""))
            .replace(QLatin1String("&lt;"), QLatin1String("<"))
            .replace(QLatin1String("&gt;"), QLatin1String(">"))
            .replace(QLatin1String("&amp;"), QLatin1String("&"));
        resultat += html.midRef(position, i - position) + serveur
            + QString::fromLatin1(QUrl::toPercentEncoding(fichier, "/"));
        position = fin; // the closing quote stays
    }
    return resultat + html.midRef(position);
}
