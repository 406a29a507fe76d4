/*
 * Keeps rows by column, in a compact form chosen by the first value that is not NULL. Numbers and
 * dates are stored as doubles, and texts as ids into a store that holds equal texts once. A column
 * that meets a second kind of value is converted whole to a vector of Value and stays so. The
 * append methods grow one column at a time, each column counting its own cells, and reading goes
 * through viewOf, which turns a cell back into a typed view. NULL has a mark in each form: NaN,
 * text id 0 or a null Value.
 */
#include "db/RowSet.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace db {

namespace {
// Has to be tested with isnan, since NaN compares unequal even to itself. A NaN stored as a number
// therefore reads back as NULL.
constexpr double nullNumber = std::numeric_limits<double>::quiet_NaN();
constexpr size_t firstBlock = 64 * 1024;
constexpr size_t largestBlock = 8 * 1024 * 1024;
} // namespace

// Id 0 is taken here by an empty text that is never put in the hash table, so that columns can use
// 0 for NULL. The number of slots must be a power of two, because `size - 1` serves as the bit
// mask.
TextStore::TextStore() : m_slots(1024, 0)
{
    m_texts.push_back(std::string_view());
    m_hashes.push_back(0);
}

// Looks the text up by linear probing and returns the id it already has, or copies it in. Slots
// hold id + 1, leaving 0 to mean a free slot, and the search ends at the first free one, which is
// where a new text goes.
uint32_t TextStore::add(std::string_view text)
{
    const size_t hash = std::hash<std::string_view>{}(text);
    size_t mask = m_slots.size() - 1;
    size_t i = hash & mask;
    for (; m_slots[i] != 0; i = (i + 1) & mask) {
        const uint32_t id = m_slots[i] - 1;
        if (m_hashes[id] == hash && m_texts[id] == text) return id;
    }
    // A text is never split between blocks. Blocks double from 64 KB up to 8 MB, and a text larger
    // than that gets a block of its own size. Filled blocks stay where they are, so the views in
    // m_texts remain valid as more are added.
    if (m_blockUsed + text.size() > m_blockSize) {
        m_blockSize = std::max(std::min(m_blockSize == 0 ? firstBlock : m_blockSize * 2, largestBlock), text.size());
        m_blocks.push_back(std::make_unique<char[]>(m_blockSize));
        m_allocated += m_blockSize;
        m_blockUsed = 0;
    }
    char* at = m_blocks.back().get() + m_blockUsed;
    std::memcpy(at, text.data(), text.size());
    m_blockUsed += text.size();
    const uint32_t id = uint32_t(m_texts.size());
    m_texts.emplace_back(at, text.size());
    m_hashes.push_back(hash);
    m_slots[i] = id + 1;
    // The table is kept at most half full, which guarantees the free slot that ends a search. With
    // 1024 slots it grows when m_texts reaches 513 entries.
    if (m_texts.size() * 2 > m_slots.size()) grow();
    return id;
}

// Positions depend on the mask, so all ids are placed again from their stored hashes. The texts
// need no comparing, as they are already known to differ.
void TextStore::grow()
{
    m_slots.assign(m_slots.size() * 2, 0);
    const size_t mask = m_slots.size() - 1;
    for (uint32_t id = 1; id < m_texts.size(); ++id) {
        size_t i = m_hashes[id] & mask;
        while (m_slots[i] != 0) i = (i + 1) & mask;
        m_slots[i] = id + 1;
    }
}

size_t TextStore::memoryBytes() const
{
    return m_allocated + m_texts.capacity() * sizeof(std::string_view) + m_hashes.capacity() * sizeof(size_t)
           + m_slots.capacity() * sizeof(uint32_t);
}

RowSet::RowSet(int columns) : m_columns(columns) {}

// Takes the date and clock time as they read and labels them UTC, whatever zone the value carries:
// 10:00 local time is stored as 10:00 and comes back as 10:00.
qint64 RowSet::dateToMsecs(const QDateTime& d)
{
    return QDateTime(d.date(), d.time(), Qt::UTC).toMSecsSinceEpoch();
}

QDateTime RowSet::msecsToDate(qint64 ms)
{
    // Dates carry no time zone: kept as UTC so that no zone rules are looked up per value.
    return QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC);
}

RowSet::Kind RowSet::kindOf(const Value& v)
{
    switch (v.type()) {
    case Value::Type::Number:
        return Kind::Number;
    case Value::Type::Date:
        return Kind::Date;
    case Value::Type::Text:
        return Kind::Text;
    default:
        return Kind::Generic;
    }
}

// Gives a form to a column that has held nothing but NULLs, writing one mark for each cell counted
// so far. After three NULLs, a first number finds three NaN in place and is pushed as the fourth.
// The size is left to the caller.
void RowSet::begin(Column& c, Kind kind)
{
    c.kind = kind;
    if (kind == Kind::Text) c.texts.assign(c.size, 0);
    else if (kind == Kind::Generic) c.values.assign(c.size, Value());
    else c.numbers.assign(c.size, nullNumber);
}

// The cells are read out before the kind changes, because valueOf decodes them by the current
// kind. The reserve leaves room for the value whose arrival usually caused the change.
void RowSet::toGeneric(Column& c)
{
    std::vector<Value> values;
    values.reserve(c.size + 1);
    for (int r = 0; r < c.size; ++r) values.push_back(valueOf(c, r));
    c.values = std::move(values);
    c.numbers = {};
    c.texts = {};
    c.kind = Kind::Generic;
}

void RowSet::appendNull(int column)
{
    Column& c = m_columns[column];
    switch (c.kind) {
    // A column without a kind stores nothing for its NULLs; they are only counted.
    case Kind::Empty:
        break;
    case Kind::Number:
    case Kind::Date:
        c.numbers.push_back(nullNumber);
        break;
    case Kind::Text:
        c.texts.push_back(0);
        break;
    case Kind::Generic:
        c.values.emplace_back();
        break;
    }
    ++c.size;
}

void RowSet::appendNumber(int column, double v)
{
    Column& c = m_columns[column];
    if (c.kind == Kind::Empty) begin(c, Kind::Number);
    if (c.kind == Kind::Number) c.numbers.push_back(v);
    else {
        if (c.kind != Kind::Generic) toGeneric(c);
        c.values.emplace_back(v);
    }
    ++c.size;
}

void RowSet::appendDate(int column, qint64 msecs)
{
    Column& c = m_columns[column];
    if (c.kind == Kind::Empty) begin(c, Kind::Date);
    // A double holds whole numbers exactly up to 2^53, about 9.0e15, while the last millisecond of
    // the year 9999 is about 2.5e14, so no precision is lost.
    if (c.kind == Kind::Date) c.numbers.push_back(double(msecs));
    else {
        if (c.kind != Kind::Generic) toGeneric(c);
        c.values.emplace_back(msecsToDate(msecs));
    }
    ++c.size;
}

void RowSet::appendText(int column, std::string_view utf8)
{
    Column& c = m_columns[column];
    // Tested before the column is given a kind, so empty texts alone do not make it a text column.
    if (utf8.empty()) return appendNull(column); // an empty text is NULL
    if (c.kind == Kind::Empty) begin(c, Kind::Text);
    if (c.kind == Kind::Text) {
        // a column often repeats the row before (the account, its description, the user)
        const uint32_t last = c.texts.empty() ? 0 : c.texts.back();
        c.texts.push_back(last != 0 && m_text.get(last) == utf8 ? last : m_text.add(utf8));
    } else {
        if (c.kind != Kind::Generic) toGeneric(c);
        c.values.emplace_back(QString::fromUtf8(utf8.data(), qsizetype(utf8.size())));
    }
    ++c.size;
}

void RowSet::append(int column, const Value& v)
{
    switch (v.type()) {
    case Value::Type::Null:
        return appendNull(column);
    case Value::Type::Number:
        return appendNumber(column, v.toDouble());
    case Value::Type::Date:
        return appendDate(column, dateToMsecs(v.toDateTime()));
    case Value::Type::Text: {
        QByteArray utf8 = v.toString().toUtf8();
        return appendText(column, std::string_view(utf8.constData(), size_t(utf8.size())));
    }
    // Blobs have no compact form, so one blob makes the whole column generic.
    case Value::Type::Blob: {
        Column& c = m_columns[column];
        if (c.kind != Kind::Generic) {
            if (c.kind == Kind::Empty) begin(c, Kind::Generic);
            else toGeneric(c);
        }
        c.values.push_back(v);
        ++c.size;
        return;
    }
    }
}

Value ValueView::toValue() const
{
    if (value) return *value;
    switch (type) {
    case Value::Type::Number:
        return Value(number);
    case Value::Type::Date:
        return Value(RowSet::msecsToDate(qint64(number)));
    case Value::Type::Text:
        return Value(QString::fromUtf8(utf8.data(), qsizetype(utf8.size())));
    default:
        return Value();
    }
}

Value RowSet::valueOf(const Column& c, int row) const
{
    return viewOf(c, row).toValue();
}

// A row beyond the cells the column has counted reads as NULL. For text the view points into the
// text store, without a copy.
ValueView RowSet::viewOf(const Column& c, int row) const
{
    if (row >= c.size) return {};
    switch (c.kind) {
    case Kind::Empty:
        return {};
    case Kind::Number:
    case Kind::Date: {
        const double d = c.numbers[row];
        if (std::isnan(d)) return {};
        return {c.kind == Kind::Number ? Value::Type::Number : Value::Type::Date, d, {}, nullptr};
    }
    case Kind::Text: {
        const uint32_t id = c.texts[row];
        if (id == 0) return {};
        return {Value::Type::Text, 0, m_text.get(id), nullptr};
    }
    case Kind::Generic:
        return ValueView::of(c.values[row]);
    }
    return {};
}

ValueView RowSet::view(int row, int column) const
{
    return viewOf(m_columns[column], row);
}

Value RowSet::value(int row, int column) const
{
    return valueOf(m_columns[column], row);
}

bool RowSet::isNull(int row, int column) const
{
    const Column& c = m_columns[column];
    if (row >= c.size) return true;
    switch (c.kind) {
    case Kind::Empty:
        return true;
    case Kind::Number:
    case Kind::Date:
        return std::isnan(c.numbers[row]);
    case Kind::Text:
        return c.texts[row] == 0;
    case Kind::Generic:
        return c.values[row].isNull();
    }
    return true;
}

void RowSet::setValue(int row, int column, const Value& v)
{
    // Cells the column lacks are first filled with NULLs, so that `row` is a valid index in the
    // vector written below.
    Column& c = m_columns[column];
    while (c.size < m_rows) appendNull(column);
    // Setting NULL writes the mark of the column's present form and never changes its kind.
    if (v.isNull()) {
        switch (c.kind) {
        case Kind::Empty:
            return;
        case Kind::Number:
        case Kind::Date:
            c.numbers[row] = nullNumber;
            return;
        case Kind::Text:
            c.texts[row] = 0;
            return;
        case Kind::Generic:
            c.values[row] = Value();
            return;
        }
    }
    Kind k = kindOf(v);
    if (c.kind == Kind::Empty) begin(c, k);
    // One value of another kind converts all cells: a text set in a number column turns every
    // number into a Value first.
    if (c.kind != k && c.kind != Kind::Generic) toGeneric(c);
    switch (c.kind) {
    case Kind::Number:
        c.numbers[row] = v.toDouble();
        break;
    case Kind::Date:
        c.numbers[row] = double(dateToMsecs(v.toDateTime()));
        break;
    case Kind::Text: {
        QByteArray utf8 = v.toString().toUtf8();
        // The text replaced stays in the store, which only grows; other cells may share its id.
        c.texts[row] = m_text.add(std::string_view(utf8.constData(), size_t(utf8.size())));
        break;
    }
    default:
        c.values[row] = v;
    }
}

// Counts reserved capacity and not just the cells in use. What a generic Value holds outside
// itself is not included.
size_t RowSet::memoryBytes() const
{
    size_t bytes = m_text.memoryBytes();
    for (const Column& c : m_columns)
        bytes += c.numbers.capacity() * sizeof(double) + c.texts.capacity() * sizeof(uint32_t)
                 + c.values.capacity() * sizeof(Value);
    return bytes;
}

} // namespace db
