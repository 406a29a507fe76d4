/*
 * Presents a query as a read-only table, fetching every cell on demand and keeping no rows of its
 * own. Nothing here notices a reopened or closed query, so refresh must follow such a change or
 * the views keep stale counts.
 */
#include "lookup/QueryModel.h"

#include "db/Query.h"

#include <QFont>
#include <QLocale>

namespace lookup {

QueryModel::QueryModel(db::Query& query, QObject* parent) : QAbstractTableModel(parent), m_query(query) {}

void QueryModel::refresh()
{
    // The reset makes attached views drop their current index and selection, so a row has to be
    // selected again afterwards.
    beginResetModel();
    endResetModel();
}

int QueryModel::rowCount(const QModelIndex& parent) const
{
    // A valid parent has no children, which keeps the table flat; a closed query counts as empty.
    return parent.isValid() || !m_query.isOpen() ? 0 : m_query.recordCount();
}

int QueryModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() || !m_query.isOpen() ? 0 : m_query.fieldCount();
}

QVariant QueryModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid()) return {};
    const db::Value v = m_query.valueAt(index.row(), index.column());
    if (role == Qt::TextAlignmentRole)
        return v.type() == db::Value::Type::Number ? int(Qt::AlignRight | Qt::AlignVCenter)
                                                   : int(Qt::AlignLeft | Qt::AlignVCenter);
    if (role != Qt::DisplayRole) return {};
    if (v.type() == db::Value::Type::Number) return db::numberText(v.toDouble()).replace('.', ',');
    return v.toString();
}

QVariant QueryModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Row headers stay blank instead of numbered.
    if (orientation == Qt::Vertical) return role == Qt::DisplayRole ? QVariant(QString()) : QVariant();
    if (role == Qt::DisplayRole && m_query.isOpen() && section < m_query.fieldCount())
        return m_query.fieldName(section);
    if (role == Qt::FontRole) {
        QFont bold;
        bold.setBold(true);
        return bold;
    }
    return {};
}

} // namespace lookup
