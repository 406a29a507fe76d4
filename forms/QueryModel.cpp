/*
 * Serves an opened query to a grid straight from the query, keeping no copy of the rows. A grid
 * column is turned into a field index by position or, with chosen columns, by field name, and
 * cells are read by row and that index. The query is held by reference, so it must outlive the
 * model, and refresh() must follow each open or close.
 */
#include "forms/QueryModel.h"

#include "db/Query.h"

#include <QFont>
#include <QLocale>

namespace forms {

QueryModel::QueryModel(db::Query& query, QObject* parent) : QAbstractTableModel(parent), m_query(query) {}

QueryModel::QueryModel(db::Query& query, QList<Column> columns, QObject* parent)
    : QAbstractTableModel(parent), m_query(query), m_columns(std::move(columns))
{}

int QueryModel::fieldOf(int column) const
{
    return m_columns.isEmpty() ? column : m_query.fieldIndex(m_columns.value(column).field);
}

void QueryModel::refresh()
{
    // The query has already changed by now; the empty reset makes the views drop their indexes and
    // ask for the counts again.
    beginResetModel();
    endResetModel();
}

int QueryModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() || !m_query.isOpen() ? 0 : m_query.recordCount();
}

int QueryModel::columnCount(const QModelIndex& parent) const
{
    if (parent.isValid()) return 0;
    if (!m_columns.isEmpty()) return int(m_columns.size());
    return m_query.isOpen() ? m_query.fieldCount() : 0;
}

QVariant QueryModel::data(const QModelIndex& index, int role) const
{
    const int field = fieldOf(index.column());
    // A negative field, as for a column without one, gives an empty cell.
    if (!index.isValid() || field < 0) return {};
    const db::Value v = m_query.valueAt(index.row(), field);
    if (role == Qt::TextAlignmentRole)
        return v.type() == db::Value::Type::Number ? int(Qt::AlignRight | Qt::AlignVCenter)
                                                   : int(Qt::AlignLeft | Qt::AlignVCenter);
    if (role != Qt::DisplayRole) return {};
    if (v.type() == db::Value::Type::Number) return db::numberText(v.toDouble()).replace('.', ',');
    return v.toString();
}

QVariant QueryModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // An empty text replaces the row numbers Qt would show by default.
    if (orientation == Qt::Vertical) return role == Qt::DisplayRole ? QVariant(QString()) : QVariant();
    // Chosen titles show even while the query is closed; field names need it open.
    if (role == Qt::DisplayRole && !m_columns.isEmpty()) return m_columns.value(section).title;
    if (role == Qt::DisplayRole && m_query.isOpen() && section < m_query.fieldCount())
        return m_query.fieldName(section);
    if (role == Qt::FontRole) {
        QFont bold;
        bold.setBold(true);
        return bold;
    }
    return {};
}

} // namespace forms
