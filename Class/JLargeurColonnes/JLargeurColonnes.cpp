#include "JLargeurColonnes.h"

#include <QHeaderView>
#include <QTableView>
#include <QTimer>

void JLargeurColonnes::ajuste(QTableView* table, int lignesEchantillon, int largeurMax)
{
    if (!table->model())
        return;
    delete table->findChild<JLargeurColonnes*>(QString(), Qt::FindDirectChildrenOnly);
    auto* travail = new JLargeurColonnes(table, lignesEchantillon, largeurMax);
    travail->_suite();
}

bool JLargeurColonnes::enCours(const QTableView* table)
{
    const auto* travail = table->findChild<JLargeurColonnes*>(QString(), Qt::FindDirectChildrenOnly);
    return travail && !travail->m_fini;
}

QVector<int> JLargeurColonnes::echantillon(int total, int taille)
{
    QVector<int> lignes;
    if (total <= 0 || taille <= 0)
        return lignes;
    if (total <= taille) {
        lignes.reserve(total);
        for (int r = 0; r < total; ++r)
            lignes << r;
        return lignes;
    }
    // A third at each end, the rest spread evenly over the rows between.
    const int bout = taille / 3;
    const int milieu = taille - 2 * bout;
    lignes.reserve(taille);
    for (int r = 0; r < bout; ++r)
        lignes << r;
    const qint64 entre = total - 2 * bout;
    for (int i = 0; i < milieu; ++i)
        lignes << bout + int((2 * i + 1) * entre / (2 * milieu));
    for (int r = total - bout; r < total; ++r)
        lignes << r;
    return lignes;
}

JLargeurColonnes::JLargeurColonnes(QTableView* table, int lignesEchantillon, int largeurMax)
    : QObject(table)
    , m_table(table)
    , m_modele(table->model())
    , m_lignesEchantillon(lignesEchantillon)
    , m_largeurMax(largeurMax)
{
}

void JLargeurColonnes::_suite()
{
    if (_tranche()) {
        QTimer::singleShot(0, this, &JLargeurColonnes::_suite);
        return;
    }
    m_fini = true;
    deleteLater();
}

bool JLargeurColonnes::_tranche()
{
    // A new model is sized by whoever set it.
    if (!m_modele || m_table->model() != m_modele)
        return false;
    const QAbstractItemModel* m = m_modele;
    const int colonnes = m->columnCount();
    if (m_colonne >= colonnes)
        return false;
    // Rows are read again at each slice: a filter may have changed them meanwhile.
    const int parColonne =
        qMin(m_lignesEchantillon, qMax(LignesMin, CellulesMax / colonnes));
    const QVector<int> lignes = echantillon(m->rowCount(), parColonne);
    QHeaderView* entete = m_table->horizontalHeader();
    const int grille = m_table->showGrid() ? 1 : 0;

    QVector<QPair<int, int>> largeurs;
    int cellules = 0;
    for (; m_colonne < colonnes && cellules < CellulesParTour; ++m_colonne) {
        const int c = m_colonne;
        ++cellules;
        if (m_table->isColumnHidden(c))
            continue;
        int largeur = entete->sectionSizeHint(c);
        for (int r : lignes) {
            if (largeur >= m_largeurMax)
                break;
            largeur = qMax(largeur, m_table->sizeHintForIndex(m->index(r, c)).width() + grille);
            ++cellules;
        }
        largeurs << qMakePair(c, qMin(largeur, m_largeurMax));
    }

    // A width set on a header that paints goes over every section to find what to repaint:
    // held, the whole slice costs what one width would.
    const bool peint = entete->updatesEnabled();
    entete->setUpdatesEnabled(false);
    for (const auto& l : largeurs)
        m_table->setColumnWidth(l.first, l.second);
    entete->setUpdatesEnabled(peint);
    return m_colonne < colonnes;
}
