#pragma once

#include "db/Value.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <string_view>
#include <vector>

namespace db {
class Query;
}

namespace report {

// The rows a report reads, with a cursor the engine and the handlers share.
class Pipeline
{
public:
    virtual ~Pipeline() = default;
    virtual void first() = 0;
    virtual void next() = 0; // past the last row: eof, the cursor stays on the last row
    virtual bool eof() const = 0;
    virtual bool isEmpty() const = 0;
    virtual int position() const = 0;      // of the current row, from 0
    virtual void moveTo(int position) = 0; // clears eof
    virtual db::Value value(const QString& field) const = 0;
    // The same, but a text of ASCII characters that the rows hold comes as `ascii` instead (the
    // value then NULL): the page prints it without converting it twice.
    virtual db::Value valueOrAscii(const QString& field, std::optional<std::string_view>& /*ascii*/) const
    {
        return value(field);
    }
};

// A pipeline over an opened query (its visible rows).
class QueryPipeline : public Pipeline
{
public:
    explicit QueryPipeline(db::Query& query) : m_query(query) {}
    void first() override;
    void next() override;
    bool eof() const override;
    bool isEmpty() const override;
    int position() const override;
    void moveTo(int position) override;
    db::Value value(const QString& field) const override;
    db::Value valueOrAscii(const QString& field, std::optional<std::string_view>& ascii) const override;
    db::Query& query() const { return m_query; }

private:
    db::Query& m_query;
};

// A pipeline over rows held by the caller, for small data sets.
class MemoryPipeline : public Pipeline
{
public:
    MemoryPipeline(QStringList columns, std::vector<std::vector<db::Value>> rows)
        : m_columns(std::move(columns)), m_rows(std::move(rows))
    {}
    void first() override
    {
        m_at = 0;
        m_eof = m_rows.empty();
    }
    void next() override
    {
        if (m_at + 1 < int(m_rows.size())) ++m_at;
        else m_eof = true;
    }
    bool eof() const override { return m_eof; }
    bool isEmpty() const override { return m_rows.empty(); }
    int position() const override { return m_at; }
    void moveTo(int position) override
    {
        m_at = position;
        m_eof = false;
    }
    db::Value value(const QString& field) const override;
    void setRows(std::vector<std::vector<db::Value>> rows)
    {
        m_rows = std::move(rows);
        first();
    }

private:
    QStringList m_columns;
    std::vector<std::vector<db::Value>> m_rows;
    int m_at = 0;
    bool m_eof = true;
};

} // namespace report
