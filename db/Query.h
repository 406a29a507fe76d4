#pragma once

#include "db/ForwardRows.h"
#include "db/RowSet.h"
#include "db/Statement.h"
#include "db/Value.h"

#include <QHash>
#include <QStringList>
#include <memory>
#include <vector>

namespace db {

class Database;
class Query;

// One field of the current row of a query.
class Field
{
public:
    Field(Query* q, int column) : m_query(q), m_column(column) {}
    QString name() const;
    Value value() const;
    // The value without a copy of its text, for writing many rows out: valid until the query
    // moves or is edited.
    ValueView view() const;
    bool isNull() const;
    double asDouble() const { return value().toDouble(); }
    int asInteger() const;
    QString asString() const { return value().toString(); }
    QDateTime asDateTime() const { return value().toDateTime(); }
    // Only while the query is being edited (Query::edit).
    void setValue(const Value& v);

private:
    Query* m_query;
    int m_column;
};

// A named parameter. One value per name (case-insensitive); cleared means NULL.
struct Param
{
    Value value;
    void clear() { value = Value(); }
};

// A query held as SQL text lines with named parameters. Opening runs it through the dialect
// front end and keeps its rows in memory, so the caller can move back and forth, edit rows
// in memory (never written back) and filter them. A prepared query reopens without being
// translated or prepared again.
class Query
{
public:
    explicit Query(Database& db);
    // On a named connection, looked up when the query first needs it.
    explicit Query(const QString& alias = "Data_Base");
    ~Query();
    Query(const Query&) = delete;
    Query& operator=(const Query&) = delete;

    // SQL text. Changing it closes and unprepares the query.
    const QStringList& sql() const { return m_sql; }
    void setSql(const QStringList& lines);
    void setSql(const QString& text) { setSql(QStringList{text}); }
    QString sqlText() const { return m_sql.join('\n'); }

    Param& param(const QString& name);
    // Names of the parameters the SQL text uses, in upper case, in order of first use.
    QStringList paramNames() const;

    void prepare();
    void unprepare();
    bool isPrepared() const { return !m_statements.empty(); }
    // True when the text is a single statement that returns rows (prepares it).
    bool returnsRows();

    // Runs a statement that returns rows and loads them; the cursor stands on the first row.
    void open();
    // From the next open(), the rows are read as the cursor moves forward (a few blocks ahead,
    // on a thread of their own) and only the last `rowsKeptBehind` behind it stay in memory
    // (0, the default: open() reads every row). The cursor may step back that far; first()
    // runs the statement again when rows were let go. The count of rows, filters and rows
    // further back are refused: for a book laid out from its first row to its last.
    void readForward(int rowsKeptBehind) { m_rowsKeptBehind = rowsKeptBehind; }
    // Open and read forward (above).
    bool isReadForward() const { return m_forward != nullptr; }
    // Read forward, the rows may come in parts: the statement runs once per part, each with
    // its own values over the query's parameters (names as the text writes them), and the
    // parts' rows follow one another as if one statement had read them, from one view of the
    // database. The first rows then wait only for the first part's sort. One part or none:
    // the statement runs once. Only on a database file.
    using PartValues = QHash<QString, Value>;
    void readInParts(std::vector<PartValues> parts) { m_parts = std::move(parts); }
    void close();
    bool isOpen() const { return m_open; }
    // Runs statements that return no rows (an anonymous block may hold several; they succeed
    // or fail together). Returns the number of rows changed.
    int execute();

    // Navigation over the visible rows (all rows, or those the filter admits).
    void first();
    void next();
    void prior();
    void last();
    bool eof() const { return m_eof; }
    bool bof() const { return m_bof; }
    bool isEmpty() const;
    int recordCount() const;
    int recNo() const; // 1-based, 0 when empty
    void setRecNo(int n);

    int fieldCount() const { return int(m_fieldNames.size()); }
    QString fieldName(int i) const { return m_fieldNames[i]; }
    int fieldIndex(const QString& name) const; // -1 when absent (case-insensitive)
    Field field(const QString& name);          // throws when absent
    Field field(int i) { return Field(this, i); }
    Value value(const QString& name) { return field(name).value(); }
    // A value of any visible row, without moving the cursor (for grids).
    Value valueAt(int visibleRow, int column) const;

    // In-memory editing of the current row.
    void edit();
    void post();
    bool isEditing() const { return m_editing; }

    // A filter of comparisons joined by AND, such as "LINHA = 1".
    void setFilter(const QString& expression);
    void setFiltered(bool on);
    bool isFiltered() const { return m_filtered; }

    // Bytes taken by the rows held in memory.
    size_t memoryBytes() const;

    Database* database() const { return m_db; }
    void forgetDatabase() { m_db = nullptr; }

private:
    friend class Field;
    Value currentValue(int column) const;
    ValueView currentView(int column) const;
    bool currentIsNull(int column) const;
    void setCurrentValue(int column, const Value& v);
    void requireOpen() const;
    int currentRow() const; // row index in the row set, -1 when none
    ParamLookup paramLookup() const;
    // The parameters with a part's values over them.
    ParamLookup partLookup(const PartValues& part) const;
    void loadRows(Statement& stmt);
    void readFromStart(Statement& stmt);
    void requireHeld(int row) const;
    Value rowValue(int row, int column) const;
    void applyFilter();
    void moveTo(int visibleIndex);

    Database* m_db;
    QString m_alias; // resolved when the query first needs its connection
    QStringList m_sql;
    QHash<QString, Param> m_params;
    std::vector<std::unique_ptr<Statement>> m_statements;
    std::unique_ptr<RowSet> m_rows;
    std::unique_ptr<ForwardRows> m_forward; // instead of m_rows when read forward
    int m_rowsKeptBehind = 0;
    std::vector<PartValues> m_parts;
    std::vector<QString> m_fieldNames;
    mutable QHash<QString, int> m_fieldLookup; // names asked for, as written, and their columns
    // The same names asked for again by the same strings (a layout's fields, a handler's
    // names): found by where their text is, before any hashing. A slot keeps its string, so
    // that text cannot be freed and another name take its place.
    struct NameSlot
    {
        QString name;
        int column = -1;
    };
    mutable NameSlot m_nameSlots[64];
    void forgetFieldLookups();
    std::vector<int> m_visible; // rows the filter admits
    int m_pos = 0;              // index into the visible rows
    bool m_open = false;
    bool m_eof = true;
    bool m_bof = true;
    bool m_editing = false;
    QHash<int, Value> m_edits;
    QString m_filter;
    bool m_filtered = false;
    struct Condition
    {
        int column;
        QString op;
        Value operand;
    };
    std::vector<Condition> m_conditions;
};

} // namespace db
