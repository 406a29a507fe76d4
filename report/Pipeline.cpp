/*
 * Adapts two kinds of rows, a query and a table in memory, to the one cursor the engine reads
 * through. The query's record numbers count from 1 and positions from 0, so its cursor methods
 * shift by one. Reading from empty rows, or a field that does not exist, gives a null value
 * instead of an error.
 */
#include "report/Pipeline.h"

#include "db/Query.h"
#include "db/RowSet.h"

#include <algorithm>

namespace report {

void QueryPipeline::first()
{
    if (m_query.isOpen()) m_query.first();
}

void QueryPipeline::next()
{
    m_query.next();
}

bool QueryPipeline::eof() const
{
    return !m_query.isOpen() || m_query.eof();
}

bool QueryPipeline::isEmpty() const
{
    return !m_query.isOpen() || m_query.isEmpty();
}

int QueryPipeline::position() const
{
    // A recNo of 0 also gives position 0, not -1; record 5 gives 4.
    return std::max(0, m_query.recNo() - 1);
}

void QueryPipeline::moveTo(int position)
{
    m_query.setRecNo(position + 1);
}

db::Value QueryPipeline::value(const QString& field) const
{
    if (!m_query.isOpen() || m_query.isEmpty()) return db::Value();
    int i = m_query.fieldIndex(field);
    return i < 0 ? db::Value() : m_query.field(i).value();
}

db::Value QueryPipeline::valueOrAscii(const QString& field, std::optional<std::string_view>& ascii) const
{
    if (!m_query.isOpen() || m_query.isEmpty()) return db::Value();
    const int i = m_query.fieldIndex(field);
    if (i < 0) return db::Value();
    const db::ValueView v = m_query.field(i).view();
    // `ascii` borrows the bytes instead of copying them; on every other path it keeps what the
    // caller had in it.
    if (v.type == db::Value::Type::Text && !v.value
        && std::all_of(v.utf8.begin(), v.utf8.end(), [](char c) { return uchar(c) < 0x80; })) {
        ascii = v.utf8;
        return db::Value();
    }
    return v.toValue();
}

db::Value MemoryPipeline::value(const QString& field) const
{
    if (m_rows.empty()) return db::Value();
    for (int i = 0; i < m_columns.size(); ++i)
        if (m_columns[i].compare(field, Qt::CaseInsensitive) == 0) return m_rows[size_t(m_at)][size_t(i)];
    return db::Value();
}

} // namespace report
