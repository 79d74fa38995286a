#include "HPhpLecteur.h"

#include "PhpTableau.h"

#include <QPair>
#include <QString>
#include <QVarLengthArray>
#include <QVector>

#include <algorithm>
#include <cstring>
#include <limits>

namespace {

using Car = char16_t;

// Longest count or length that we read; beyond it the text cannot hold what it announces.
constexpr qint64 compteMax = std::numeric_limits<int>::max();

// Decimal digits (no sign) at p, advancing p past them.
bool lireCompte(const Car*& p, const Car* fin, qint64& n)
{
    const Car* debut = p;
    n = 0;
    while (p < fin && *p >= u'0' && *p <= u'9') {
        n = n * 10 + (*p - u'0');
        if (n > compteMax)
            return false;
        ++p;
    }
    return p != debut;
}

bool tientDansInt(qint64 x)
{
    return x >= std::numeric_limits<int>::min() && x <= std::numeric_limits<int>::max();
}

// Integers wider than int stay exact as qlonglong.
QVariant variantEntier(qint64 x)
{
    return tientDansInt(x) ? QVariant(int(x)) : QVariant(qlonglong(x));
}

// The same into a fresh variant: setValue then fills it where it stands, without a call into Qt.
void entierDans(QVariant& v, qint64 x)
{
    if (tientDansInt(x))
        v.setValue(int(x));
    else
        v.setValue(qlonglong(x));
}

// Digits beyond 64 bits: PHP takes the largest or smallest 64-bit integer.
qint64 borne(bool negatif)
{
    return negatif ? std::numeric_limits<qint64>::min() : std::numeric_limits<qint64>::max();
}

// Whether the text is a sign and decimal digits only, and its sign.
bool chiffresSeuls(QStringView s, bool* negatif)
{
    *negatif = !s.isEmpty() && s.front() == u'-';
    if (!s.isEmpty() && (s.front() == u'-' || s.front() == u'+'))
        s = s.mid(1);
    return !s.isEmpty() && std::all_of(s.begin(), s.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

// The number of an "i" as Qt reads a decimal integer, held to 64 bits as PHP does; 0 when
// it is no number.
QVariant lireEntierQt(QStringView s, bool* ok)
{
    const qlonglong x = s.toLongLong(ok);
    if (*ok)
        return variantEntier(x);
    bool negatif = false;
    *ok = chiffresSeuls(s, &negatif);
    return *ok ? variantEntier(borne(negatif)) : QVariant(0);
}

// Prices as PHP writes them ("-12.58": at most 15 digits, no exponent): the integer of the
// digits and the power of ten are both exact doubles, so one division is correctly rounded.
bool lireReelSimple(QStringView s, double& d)
{
    static const double puissances[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                        1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    const Car* p = s.utf16();
    const Car* fin = p + s.size();
    const bool negatif = p < fin && *p == u'-';
    if (negatif)
        ++p;
    quint64 m = 0;
    int chiffres = 0;
    int decimales = -1;
    for (; p < fin; ++p) {
        if (*p >= u'0' && *p <= u'9') {
            if (++chiffres > 15)
                return false;
            m = m * 10 + (*p - u'0');
            if (decimales >= 0)
                ++decimales;
        } else if (*p == u'.' && decimales < 0 && chiffres > 0) {
            decimales = 0;
        } else {
            return false;
        }
    }
    if (chiffres == 0 || decimales == 0)
        return false;
    d = double(m) / puissances[std::max(decimales, 0)];
    if (negatif)
        d = -d;
    return true;
}

// The number of a "d" in the C locale (Qt also reads PHP's INF, -INF and NAN).
double lireReel(QStringView s, bool* ok)
{
    double d = 0.0;
    if (lireReelSimple(s, d)) {
        *ok = true;
        return d;
    }
    d = s.toDouble(ok);
    return *ok ? d : 0.0;
}

// For s:N:" at p, the start of the string's content, and N; nullptr when the header is not there.
const Car* debutChaine(const Car* p, const Car* fin, qint64& octets)
{
    if (fin - p < 5 || p[0] != u's' || p[1] != u':')
        return nullptr;
    p += 2;
    if (!lireCompte(p, fin, octets) || fin - p < 2 || p[0] != u':' || p[1] != u'"')
        return nullptr;
    return p + 2;
}

// A declared length lands when it ends on a quote that closes the string: followed by ";" or
// by the end of the text (items of an array come without their ";").
bool fermeChaine(const Car* f, const Car* fin)
{
    return f < fin && *f == u'"' && (f + 1 == fin || f[1] == u';');
}

// The position `octets` UTF-8 bytes after p, or nullptr when they end inside a character or past fin.
const Car* apresOctets(const Car* p, const Car* fin, qint64 octets)
{
    while (octets > 0 && p < fin) {
        const Car c = *p;
        if (c < 0x80) {
            octets -= 1;
            ++p;
        } else if (c < 0x800) {
            octets -= 2;
            ++p;
        } else if (QChar::isHighSurrogate(c) && p + 1 < fin && QChar::isLowSurrogate(p[1])) {
            octets -= 4;
            p += 2;
        } else {
            octets -= 3;
            ++p;
        }
    }
    return octets == 0 ? p : nullptr;
}

QVariant variantTableau(const PhpTableau& tableau)
{
    return QVariant::fromValue(tableau);
}

// Short texts are handled four characters (one 64-bit word) at a time; from four characters on,
// the last word may overlap the one before it.
quint64 mot(const Car* p)
{
    quint64 m;
    std::memcpy(&m, p, sizeof m);
    return m;
}

bool egales(const Car* a, const Car* b, int n)
{
    if (n < 4) {
        for (int i = 0; i < n; ++i) {
            if (a[i] != b[i])
                return false;
        }
        return true;
    }
    for (int i = 0; i < n - 4; i += 4) {
        if (mot(a + i) != mot(b + i))
            return false;
    }
    return mot(a + n - 4) == mot(b + n - 4);
}

// True when no character of [p, p + n) is beyond ASCII: UTF-8 bytes and characters count alike.
bool ascii(const Car* p, qint64 n)
{
    constexpr quint64 horsAscii = 0xFF80FF80FF80FF80ull;
    if (n < 4) {
        Car ou = 0;
        for (qint64 i = 0; i < n; ++i)
            ou |= p[i];
        return ou < 0x80;
    }
    quint64 ou = mot(p + n - 4);
    for (qint64 i = 0; i < n - 4; i += 4)
        ou |= mot(p + i);
    return (ou & horsAscii) == 0;
}

// Keys and short values come back from one order to the next ("nbrAdulte", "prix", "reduit"):
// handing out a shared copy of the one seen last saves an allocation for each. One small table
// per thread, so that no lock is needed.
class Chaines
{
public:
    QVariant variant(const Car* p, int n)
    {
        if (n == 0 || n > longueurMax)
            return QVariant(QString(reinterpret_cast<const QChar*>(p), n));
        QString& c = m_cases[hachage(p, n) & (taille - 1)];
        if (c.size() != n || !egales(reinterpret_cast<const Car*>(c.utf16()), p, n))
            c = QString(reinterpret_cast<const QChar*>(p), n);
        return QVariant(c);
    }

private:
    static constexpr int longueurMax = 32;

    // Fewer than four characters are taken whole; longer strings by their first, middle and last
    // words (the table compares the whole string anyway).
    static uint hachage(const Car* p, int n)
    {
        quint64 h;
        if (n < 4)
            h = p[0] | quint64(p[n >> 1]) << 16 | quint64(p[n - 1]) << 32 | quint64(n) << 48;
        else
            h = (mot(p) + quint64(n)) * 0x9E3779B97F4A7C15ull ^ mot(p + n - 4) * 0xC2B2AE3D27D4EB4Full
                ^ mot(p + (n >> 1) - 2);
        h *= 0x9E3779B97F4A7C15ull;
        return uint(h >> 32);
    }

    static constexpr int taille = 512;
    QString m_cases[taille];
};

Chaines& chainesDuFil()
{
    static thread_local Chaines chaines;
    return chaines;
}

// ---- Exact reading: one pass, fails on the first thing PHP would not have written.

class LecteurExact
{
public:
    LecteurExact(const Car* debut, const Car* fin) : m_p(debut), m_fin(fin), m_chaines(chainesDuFil()) {}

    bool lireTout(QVariant& v) { return valeur(v, 0) && m_p == m_fin; }

private:
    // v is a fresh, invalid variant.
    bool valeur(QVariant& v, int profondeur);
    bool entier(QVariant& v);
    bool chaine(QVariant& v);
    bool tableau(QVariant& v, int profondeur);

    const Car* m_p;
    const Car* m_fin;
    Chaines& m_chaines;
};

bool LecteurExact::valeur(QVariant& v, int profondeur)
{
    if (m_fin - m_p < 2)
        return false;
    const Car* p = m_p;
    if (p[0] == u'N') {
        if (p[1] != u';')
            return false;
        entierDans(v, 0);
        m_p += 2;
        return true;
    }
    if (p[1] != u':')
        return false;
    switch (p[0]) {
    case u's':
        return chaine(v);
    case u'i':
        m_p += 2;
        return entier(v);
    case u'a':
        return tableau(v, profondeur);
    case u'd': {
        const Car* e = std::find(p + 2, m_fin, u';');
        if (e == m_fin)
            return false;
        bool ok = false;
        const double d = lireReel(QStringView(p + 2, e), &ok);
        if (!ok)
            return false;
        v.setValue(d);
        m_p = e + 1;
        return true;
    }
    case u'b':
        if (m_fin - p < 4 || (p[2] != u'0' && p[2] != u'1') || p[3] != u';')
            return false;
        v.setValue(p[2] == u'1');
        m_p += 4;
        return true;
    default:
        return false;
    }
}

bool LecteurExact::chaine(QVariant& v)
{
    qint64 octets = 0;
    const Car* contenu = debutChaine(m_p, m_fin, octets);
    if (!contenu)
        return false;
    // Mostly ASCII: the declared length is then the number of characters.
    const Car* f = nullptr;
    if (octets <= m_fin - contenu - 2 && contenu[octets] == u'"' && contenu[octets + 1] == u';'
        && ascii(contenu, octets)) {
        f = contenu + octets;
    } else {
        f = apresOctets(contenu, m_fin, octets);
        if (!f || !fermeChaine(f, m_fin) || f + 1 == m_fin)
            return false;
    }
    v = m_chaines.variant(contenu, int(f - contenu));
    m_p = f + 2;
    return true;
}

bool LecteurExact::entier(QVariant& v)
{
    const Car* p = m_p;
    const bool negatif = p < m_fin && *p == u'-';
    if (negatif)
        ++p;
    const Car* chiffres = p;
    const quint64 limite = quint64(std::numeric_limits<qint64>::max()) + (negatif ? 1 : 0);
    quint64 x = 0;
    bool deborde = false;
    while (p < m_fin && *p >= u'0' && *p <= u'9') {
        const unsigned chiffre = *p - u'0';
        deborde = deborde || x > (limite - chiffre) / 10;
        if (!deborde)
            x = x * 10 + chiffre;
        ++p;
    }
    if (p == chiffres || p == m_fin || *p != u';')
        return false;
    if (deborde)
        entierDans(v, borne(negatif));
    else
        entierDans(v, negatif ? (x == 0 ? 0 : -qint64(x - 1) - 1) : qint64(x));
    m_p = p + 1;
    return true;
}

bool LecteurExact::tableau(QVariant& v, int profondeur)
{
    if (profondeur >= HPhpLecteur::profondeurMax)
        return false;
    const Car* p = m_p + 2;
    qint64 n = 0;
    if (!lireCompte(p, m_fin, n) || m_fin - p < 2 || p[0] != u':' || p[1] != u'{')
        return false;
    m_p = p + 2;
    // Each pair takes at least four characters ("N;N;"): a larger count is a lie.
    if (n > (m_fin - m_p) / 4)
        return false;
    // Filled where it stands: no copy of the pairs or of the list.
    v = QVariant::fromValue(PhpTableau());
    PhpTableau& t = *static_cast<PhpTableau*>(v.data());
    t.reserve(int(n));
    const QPair<QVariant, QVariant> vide;
    for (qint64 k = 0; k < n; ++k) {
        t.append(vide);
        QPair<QVariant, QVariant>& paire = t.last();
        if (!valeur(paire.first, profondeur + 1) || !valeur(paire.second, profondeur + 1))
            return false;
    }
    if (m_p == m_fin || *m_p != u'}')
        return false;
    ++m_p;
    return true;
}

// ---- Tolerant reading, for text that PHP did not write as it stands.

class LecteurTolerant
{
public:
    explicit LecteurTolerant(QStringView texte)
        : m_t(texte.utf16()), m_taille(int(texte.size())), m_chaines(chainesDuFil())
    {
    }

    QVariant lire(int debut, int fin, int profondeur, bool item = false);

private:
    using Items = QVarLengthArray<QPair<int, int>, 32>;

    QVariant tableau(int debut, int fin, int profondeur);
    void decouper(int debut, int fin, Items& items);
    bool chaineExacte(int debut, int fin, int& contenu, int& finContenu);

    int chercher(int debut, int fin, Car c) const
    {
        const Car* p = std::find(m_t + debut, m_t + fin, c);
        return p == m_t + fin ? -1 : int(p - m_t);
    }

    const Car* m_t;
    int m_taille;
    Chaines& m_chaines;
    // UTF-8 offset of each character, built on the first string met: lets a declared length
    // be checked without walking the text again for every string.
    QVector<qint64> m_octets;
};

QVariant LecteurTolerant::lire(int debut, int fin, int profondeur, bool item)
{
    // An item of an array comes without its ";": there "N" is PHP's null, as "N;" is elsewhere.
    if (item && fin - debut == 1 && m_t[debut] == u'N')
        return QVariant(0);
    if (fin - debut < 2)
        return QVariant(false);
    const Car* t = m_t;
    switch (t[debut]) {
    case u'N':
        return QVariant(0);
    case u'b':
        return QVariant(fin - debut > 2 && t[debut + 2] == u'1');
    case u'i':
    case u'd': {
        const int e = chercher(debut + 2, fin, u';');
        const QStringView nombre(t + debut + 2, (e < 0 ? fin : e) - debut - 2);
        bool ok = false;
        if (t[debut] == u'i')
            return lireEntierQt(nombre, &ok);
        const double d = lireReel(nombre, &ok);
        return QVariant(ok ? d : 0.0);
    }
    case u's': {
        int contenu = 0;
        int finContenu = 0;
        if (!chaineExacte(debut, fin, contenu, finContenu)) {
            // The text between the first two quotes before the first ";".
            const int e = chercher(debut + 2, fin, u';');
            const int finT = e < 0 ? fin : e;
            const int q1 = chercher(debut + 2, finT, u'"');
            contenu = q1 < 0 ? debut + 2 : q1 + 1;
            const int q2 = chercher(contenu, finT, u'"');
            finContenu = q2 < 0 ? finT : q2;
        }
        return m_chaines.variant(t + contenu, finContenu - contenu);
    }
    case u'a':
        return tableau(debut, fin, profondeur);
    default:
        return QVariant();
    }
}

QVariant LecteurTolerant::tableau(int debut, int fin, int profondeur)
{
    if (profondeur >= HPhpLecteur::profondeurMax)
        return QVariant();
    const int c = chercher(debut + 2, fin, u':');
    bool ok = false;
    const int n = QStringView(m_t + debut + 2, (c < 0 ? fin : c) - debut - 2).toInt(&ok);
    if (!ok)
        return variantTableau(PhpTableau());

    // The body runs from the first "{" to the last "}"; a missing brace opens it to that end.
    const int accolade = chercher(debut, fin, u'{');
    const int debutCorps = accolade < 0 ? debut : accolade + 1;
    int derniere = -1;
    for (int i = fin - 1; i >= debut; --i) {
        if (m_t[i] == u'}') {
            derniere = i;
            break;
        }
    }
    const int finCorps = derniere < debutCorps ? fin : derniere;

    Items items;
    decouper(debutCorps, finCorps, items);

    // Pairs as far as the items go, never past them.
    const int paires = int(std::min<qint64>(std::max(n, 0), items.size() / 2));
    PhpTableau t;
    t.reserve(paires);
    for (int k = 0; k < paires; ++k) {
        const QPair<int, int>& cle = items[2 * k];
        const QPair<int, int>& val = items[2 * k + 1];
        t.append(qMakePair(lire(cle.first, cle.second, profondeur + 1, true),
                           lire(val.first, val.second, profondeur + 1, true)));
    }
    return variantTableau(t);
}

// Cuts a body into items: a scalar without its ";" or a whole nested array. Strings whose
// declared length lands are stepped over, so the ";", braces and quotes they hold do not count.
void LecteurTolerant::decouper(int debut, int fin, Items& items)
{
    bool accolades = false;
    int profondeur = 0;
    int item = debut;
    for (int i = debut; i < fin; ++i) {
        const Car c = m_t[i];
        if (c == u's' && (i == item || m_t[i - 1] == u'{' || m_t[i - 1] == u';' || m_t[i - 1] == u'}')) {
            int contenu = 0;
            int finContenu = 0;
            if (chaineExacte(i, fin, contenu, finContenu)) {
                i = finContenu; // the closing quote; the ";" after it is read next
                continue;
            }
        }
        if (c == u'{') {
            ++profondeur;
            accolades = true;
        } else if (c == u'}') {
            accolades = true;
            if (--profondeur == 0) {
                items.append(qMakePair(item, i + 1));
                item = i + 1;
            }
        } else if (c == u';' && profondeur == 0) {
            items.append(qMakePair(item, i));
            item = i + 1;
        }
    }
    items.append(qMakePair(item, fin));
    if (!accolades) {
        // Without braces the body is split at every ";" and empty pieces are dropped.
        int j = 0;
        for (const auto& it : items) {
            if (it.second > it.first)
                items[j++] = it;
        }
        items.resize(j);
    }
}

bool LecteurTolerant::chaineExacte(int debut, int fin, int& contenu, int& finContenu)
{
    qint64 octets = 0;
    const Car* p = debutChaine(m_t + debut, m_t + fin, octets);
    if (!p)
        return false;
    const int c = int(p - m_t);
    if (m_octets.isEmpty()) {
        m_octets.resize(m_taille + 1);
        qint64 somme = 0;
        for (int i = 0; i < m_taille; ++i) {
            m_octets[i] = somme;
            const Car u = m_t[i];
            if (u < 0x80)
                somme += 1;
            else if (u < 0x800)
                somme += 2;
            else if (QChar::isHighSurrogate(u) && i + 1 < m_taille && QChar::isLowSurrogate(m_t[i + 1]))
                somme += 4; // the low surrogate that follows counts nothing
            else if (QChar::isLowSurrogate(u) && i > 0 && QChar::isHighSurrogate(m_t[i - 1]))
                somme += 0;
            else
                somme += 3;
        }
        m_octets[m_taille] = somme;
    }
    const qint64 cible = m_octets[c] + octets;
    const auto debutO = m_octets.constBegin();
    int f = int(std::lower_bound(debutO + c, debutO + fin, cible) - debutO);
    // Landing between the two halves of a surrogate pair means after the whole character.
    if (f < fin && f > 0 && QChar::isLowSurrogate(m_t[f]) && QChar::isHighSurrogate(m_t[f - 1]))
        ++f;
    if (f >= fin || m_octets[f] != cible || !fermeChaine(m_t + f, m_t + fin))
        return false;
    contenu = c;
    finContenu = f;
    return true;
}

} // namespace

namespace HPhpLecteur {

bool lireExact(QStringView texte, QVariant* resultat)
{
    QVariant v;
    LecteurExact lecteur(texte.utf16(), texte.utf16() + texte.size());
    if (!lecteur.lireTout(v))
        return false;
    resultat->swap(v);
    return true;
}

QVariant lireTolerant(QStringView texte)
{
    LecteurTolerant lecteur(texte);
    return lecteur.lire(0, int(texte.size()), 0);
}

} // namespace HPhpLecteur
