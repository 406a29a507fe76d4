#pragma once

#include "db/Value.h"

#include <memory>
#include <string_view>
#include <vector>

namespace db {

// Texts of a row set, stored once each as UTF-8 in large blocks. Id 0 is NULL.
class TextStore
{
public:
    TextStore();
    uint32_t add(std::string_view text);
    std::string_view get(uint32_t id) const { return m_texts[id]; }
    size_t memoryBytes() const;

private:
    std::vector<std::unique_ptr<char[]>> m_blocks;
    size_t m_blockUsed = 0;
    size_t m_blockSize = 0;
    size_t m_allocated = 0;
    std::vector<std::string_view> m_texts;
    // An open-addressing table of ids + 1 (0: free) by the texts' hashes, kept at most half
    // full: a million rows bring hundreds of thousands of distinct texts, and a node per text
    // made the lookups miss the cache.
    std::vector<uint32_t> m_slots;
    std::vector<size_t> m_hashes; // by id
    void grow();
};

// A value where its row set holds it, its text not copied: valid while the row set is unchanged.
// Numbers and dates come as doubles (a date in milliseconds since 1970, a wall-clock time held
// as UTC); a value the row set keeps whole (a column of mixed kinds, an edited one) comes as a
// pointer to it.
struct ValueView
{
    Value::Type type = Value::Type::Null;
    double number = 0;
    std::string_view utf8;
    const Value* value = nullptr;

    static ValueView of(const Value& v) { return {v.type(), 0, {}, &v}; }
    Value toValue() const; // a copy that holds its text
};

// The rows of an opened query, column by column: numbers and dates as 8-byte doubles, texts as
// 4-byte ids into a shared text store; a column whose values mix kinds falls back to Value.
// A million ledger rows of forty columns take a few hundred megabytes.
class RowSet
{
public:
    explicit RowSet(int columns = 0);

    int columnCount() const { return int(m_columns.size()); }
    int rowCount() const { return m_rows; }

    // Appends a row; call append() once per column, in order, then endRow().
    void append(int column, const Value& v);
    void appendNumber(int column, double v);
    void appendText(int column, std::string_view utf8);
    void appendDate(int column, qint64 msecs);
    void appendNull(int column);
    void endRow() { ++m_rows; }

    Value value(int row, int column) const;
    ValueView view(int row, int column) const;
    bool isNull(int row, int column) const;
    void setValue(int row, int column, const Value& v);

    size_t memoryBytes() const;

    static qint64 dateToMsecs(const QDateTime& d);
    static QDateTime msecsToDate(qint64 ms);

private:
    enum class Kind : uint8_t { Empty, Number, Date, Text, Generic };
    struct Column
    {
        Kind kind = Kind::Empty;
        std::vector<double> numbers; // Number and Date (msecs); NaN is NULL
        std::vector<uint32_t> texts; // Text: ids, 0 is NULL
        std::vector<Value> values;   // Generic
        int size = 0;                // rows held (leading NULLs of an Empty column included)
    };

    void begin(Column& c, Kind kind);
    void toGeneric(Column& c);
    Value valueOf(const Column& c, int row) const;
    ValueView viewOf(const Column& c, int row) const;
    static Kind kindOf(const Value& v);

    std::vector<Column> m_columns;
    TextStore m_text;
    int m_rows = 0;
};

} // namespace db
