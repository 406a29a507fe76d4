/*
 * Runs an SQL text through the database's statements and offers its rows as a cursor with a
 * position, named fields, edits and a filter. prepare() turns the text into statements; open()
 * then reads the rows whole into m_rows or, when m_rowsKeptBehind is above zero, through
 * m_forward, which holds a stretch of them. Over m_rows the position m_pos indexes m_visible, the
 * rows the filter admits; over m_forward it is the row number itself. An edit gathers in m_edits,
 * and moving, filtering or post() writes it into the rows held in memory, not to the server.
 */
#include "db/Query.h"
#include "base/ScopeExit.h"
#include "server/SqlExec.h"

#include "db/Database.h"
#include "db/DatabaseError.h"
#include "server/sql/Node.h"
#include "server/sql/Tokenizer.h"

#include <algorithm>
#include <functional>

#include <QRegularExpression>

namespace db {

namespace {

// Negative, zero or positive as a comes before, with or after b. One number is enough to compare
// both as numbers, so 10 comes after 9, where as texts "10" would come first. A date against a
// text is compared through the date's toString().
int compareValues(const Value& a, const Value& b)
{
    if (a.type() == Value::Type::Number || b.type() == Value::Type::Number) {
        double x = a.toDouble(), y = b.toDouble();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    if (a.type() == Value::Type::Date && b.type() == Value::Type::Date) {
        QDateTime x = a.toDateTime(), y = b.toDateTime();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    return a.toString().compare(b.toString());
}

} // namespace

// A field keeps just its query and column index, so it reads whatever row is current at the time
// of the call.
QString Field::name() const
{
    return m_query->fieldName(m_column);
}

Value Field::value() const
{
    return m_query->currentValue(m_column);
}

ValueView Field::view() const
{
    return m_query->currentView(m_column);
}

bool Field::isNull() const
{
    return m_query->currentIsNull(m_column);
}

int Field::asInteger() const
{
    // Halves round away from zero: 2.5 gives 3 and -2.5 gives -3.
    return int(std::llround(asDouble()));
}

void Field::setValue(const Value& v)
{
    m_query->setCurrentValue(m_column, v);
}

Query::Query(Database& db) : m_db(&db)
{
    m_db->attach(this);
}

// The alias is resolved at the first prepare(), so the database need not be known yet when the
// query is built.
Query::Query(const QString& alias) : m_db(nullptr), m_alias(alias) {}

Query::~Query()
{
    // Statements go before the detach, while the database is still attached.
    unprepare();
    if (m_db) m_db->detach(this);
}

void Query::setSql(const QStringList& lines)
{
    close();
    // The values in m_params stay, so a new text that uses the same parameter names finds them
    // set.
    unprepare();
    m_sql = lines;
}

Param& Query::param(const QString& name)
{
    // ":codigo", "codigo" and "CODIGO" all reach the entry CODIGO. The lookups given to statements
    // do not fold case, so this upper-case key is the one they must ask for.
    QString key = name.toUpper();
    if (key.startsWith(':')) key.remove(0, 1);
    return m_params[key];
}

// Names in order of first appearance, each once, without their leading mark. It works from the
// text alone, so it needs neither a connection nor a prepared statement.
QStringList Query::paramNames() const
{
    QStringList names;
    std::function<void(const server::sql::Seq&)> walk = [&](const server::sql::Seq& seq) {
        for (const auto& n : seq) {
            if (n.kind == server::sql::Kind::Parameter) {
                QString name = n.text.mid(1);
                if (!names.contains(name)) names << name;
            }
            if (n.isGroup()) walk(n.children);
        }
    };
    try {
        walk(server::sql::tokenize(sqlText()));
    } catch (const std::exception& e) {
        throw DatabaseError(QString::fromUtf8(e.what())); // a text that does not read has no parameters to name
    }
    return names;
}

void Query::prepare()
{
    if (isPrepared()) return;
    if (!m_db && !m_alias.isEmpty()) {
        m_db = &Database::byAlias(m_alias);
        m_db->attach(this);
    }
    if (!m_db) throw DatabaseError("Consulta sem conexão com o banco de dados.");
    m_statements = m_db->prepare(sqlText());
}

bool Query::returnsRows()
{
    prepare();
    // A block of several statements is never opened as rows, even if one of them is a query.
    return m_statements.size() == 1 && m_statements[0]->returnsRows();
}

void Query::unprepare()
{
    // close() resets m_statements[0], so it has to run before the list is cleared.
    if (m_forward) close(); // its reading thread ends before the statement goes
    m_statements.clear();
}

// The pointer handed out leads into m_params itself, and a name never set gives null, which
// PgStatement binds as NULL.
ParamLookup Query::paramLookup() const
{
    return [this](const QString& name) -> const Value* {
        auto it = m_params.constFind(name);
        return it == m_params.constEnd() ? nullptr : &it->value;
    };
}

// The part's own values win over the query's parameters of the same name. They are copied behind a
// shared pointer because a later part is started after this call has returned; the query's
// parameters are looked up only then, with the values they have at that moment.
ParamLookup Query::partLookup(const PartValues& part) const
{
    auto values = std::make_shared<PartValues>();
    for (auto it = part.begin(); it != part.end(); ++it) values->insert(it.key().toUpper(), it.value());
    return [this, values](const QString& name) -> const Value* {
        auto own = values->constFind(name);
        if (own != values->constEnd()) return &*own;
        auto it = m_params.constFind(name);
        return it == m_params.constEnd() ? nullptr : &it->value;
    };
}

void Query::open()
{
    close();
    if (!returnsRows()) throw DatabaseError("O comando SQL não retorna linhas e não pode ser aberto como consulta.");
    Statement& stmt = *m_statements[0];
    if (m_rowsKeptBehind > 0) {
        // readFromStart() leaves m_forward in place, so a filter refused by applyFilter() would
        // otherwise leave a half-opened query behind.
        auto closeAgain = base::onFailure([this] { close(); }); // a failed sort leaves it closed
        readFromStart(stmt);
        m_open = true;
        applyFilter();
        first();
        return;
    }
    // m_open is set only after the load, so a read that throws leaves the query closed.
    loadRows(stmt);
    m_open = true;
    m_visible.clear();
    applyFilter();
    first();
}

void Query::loadRows(Statement& stmt)
{
    const auto reader = stmt.read(paramLookup(), m_db->rowsFetched, false);
    auto rows = std::make_unique<RowSet>(reader->columnCount());
    while (reader->readRow(*rows)) {}
    m_fieldNames = reader->names();
    forgetFieldLookups();
    // Stored last: a failure halfway through the rows drops the partial set with the local
    // pointer.
    m_rows = std::move(rows);
}

// Starts the read of m_forward, at open() or again for a second pass. The first part is read at
// once, since it names the columns; the others are handed over as functions to be started later,
// one after another, because they share one statement and PgStatement::read() closes the cursor
// before it.
void Query::readFromStart(Statement& stmt)
{
    m_forward.reset(); // its reading ends before the statement starts again
    std::shared_ptr<void> view;
    std::deque<ForwardRows::Part> laterParts;
    if (m_parts.size() > 1) {
        view = m_db->holdReadView(); // before the first part reads
        for (size_t i = 1; i < m_parts.size(); ++i)
            laterParts.push_back(
                [this, &stmt, lookup = partLookup(m_parts[i])] { return stmt.read(lookup, m_db->rowsFetched, true); });
    }
    auto firstPart = stmt.read(m_parts.empty() ? paramLookup() : partLookup(m_parts[0]), m_db->rowsFetched, true);
    m_forward =
        std::make_unique<ForwardRows>(std::move(firstPart), m_rowsKeptBehind, std::move(laterParts), std::move(view));
    m_fieldNames = m_forward->names();
    forgetFieldLookups();
}

// Throws for a row no longer held; the message counts from 1, so row 0 is reported as 1.
void Query::requireHeld(int row) const
{
    if (!m_forward->held(row))
        throw DatabaseError(
            QString::fromUtf8("A linha %1 da consulta já foi lida e não está mais na memória.").arg(row + 1));
}

// Takes a row of the set, not a position among the visible ones; callers translate through
// m_visible first.
Value Query::rowValue(int row, int column) const
{
    if (m_forward) return m_forward->value(row, column);
    return m_rows->value(row, column);
}

size_t Query::memoryBytes() const
{
    if (m_forward) return m_forward->memoryBytes();
    return m_rows ? m_rows->memoryBytes() : 0;
}

// Drops the rows and any edit not yet posted, but keeps the statements prepared for the next
// open().
void Query::close()
{
    m_open = false;
    m_editing = false;
    m_edits.clear();
    m_rows.reset();
    if (m_forward) {
        // The reader goes first, so nothing is still fetching when the statement closes its
        // cursor. m_statements[0] exists here because unprepare() closes a forward query before
        // clearing the list.
        m_forward.reset();
        m_statements[0]->reset(); // ends its read of the database
    }
    m_visible.clear();
    m_pos = 0;
    m_eof = m_bof = true;
}

// Returns the sum over the statements: two that change 2 and 3 rows give 5.
int Query::execute()
{
    close();
    prepare();
    const auto runAll = [this] {
        int changed = 0;
        for (const auto& stmt : m_statements) changed += stmt->execute(paramLookup());
        return changed;
    };
    // The statements of a block succeed or fail together, as one statement of the server.
    return m_statements.size() > 1 ? m_db->together(runAll) : runAll();
}

void Query::requireOpen() const
{
    if (!m_open) throw DatabaseError("A consulta não está aberta.");
}

int Query::recordCount() const
{
    if (m_forward)
        throw DatabaseError(QString::fromUtf8("A consulta é lida adiante: o total de linhas só se conhece no fim."));
    return m_open ? int(m_visible.size()) : 0;
}

bool Query::isEmpty() const
{
    // May read on from the server to learn whether a row is there. Rows before firstHeld() are
    // gone, so the question is put from there at the earliest.
    if (m_forward) return !m_open || !m_forward->reach(std::max(m_pos, m_forward->firstHeld()));
    return recordCount() == 0;
}

int Query::recNo() const
{
    return isEmpty() ? 0 : m_pos + 1;
}

// The row under the position, or -1 when there is none. If the filter admits rows 1 and 4,
// m_visible is {1, 4} and position 1 means row 4.
int Query::currentRow() const
{
    if (m_forward) return m_open && m_forward->held(m_pos) ? m_pos : -1;
    if (!m_open || m_visible.empty()) return -1;
    return m_visible[m_pos];
}

void Query::moveTo(int index)
{
    // Must come before the position changes: post() writes to currentRow(), so afterwards the edit
    // would land in the row moved to.
    if (m_editing) post();
    m_pos = index;
}

void Query::first()
{
    requireOpen();
    if (m_forward) {
        if (m_editing) post();
        // Row 0 has left memory, so the statement runs again with the parameters as they are now;
        // values posted into the old rows go with them.
        if (m_forward->firstHeld() > 0) readFromStart(*m_statements[0]); // a second pass reads again
        m_pos = 0;
        m_bof = true;
        m_eof = !m_forward->reach(0);
        return;
    }
    moveTo(0);
    m_bof = true;
    m_eof = m_visible.empty();
}

// At the end the position stays on the last row and only m_eof turns true: with three rows, the
// third call from the first row sets it and the fields still show row three.
void Query::next()
{
    requireOpen();
    if (m_forward) {
        if (!m_forward->reach(m_pos + 1)) {
            m_eof = true;
            return;
        }
        moveTo(m_pos + 1);
        m_bof = false;
        // Reported after the move, when a pending edit has already been written into the row left
        // behind.
        m_forward->passed(m_pos);
        return;
    }
    if (m_pos + 1 < int(m_visible.size())) {
        moveTo(m_pos + 1);
        m_bof = false;
    } else {
        m_eof = true;
    }
}

void Query::prior()
{
    requireOpen();
    if (m_pos > 0) {
        // Checked before moving, so a refusal leaves both the position and the edit as they were.
        if (m_forward) requireHeld(m_pos - 1);
        moveTo(m_pos - 1);
        m_eof = false;
    } else {
        m_bof = true;
    }
}

// A forward query has to be read to its end to find the last row, one next() at a time, so that
// passed() hears of each step.
void Query::last()
{
    requireOpen();
    if (m_forward) {
        while (m_forward->reach(m_pos + 1)) next();
        m_eof = true;
        m_bof = isEmpty();
        return;
    }
    moveTo(std::max(0, int(m_visible.size()) - 1));
    m_eof = true;
    m_bof = m_visible.empty();
}

void Query::setRecNo(int n)
{
    requireOpen();
    if (m_forward) {
        if (isEmpty()) return;
        // n counts from 1. A number past the end stops at the last row, and 0 or less means the
        // first.
        const int target = std::max(0, n - 1);
        while (m_pos < target && m_forward->reach(m_pos + 1)) next();
        if (target < m_pos) {
            requireHeld(target);
            moveTo(target);
        }
        m_bof = m_eof = false;
        return;
    }
    if (m_visible.empty()) return;
    // With five visible rows, 9 goes to index 4 and 0 to index 0.
    moveTo(std::clamp(n - 1, 0, int(m_visible.size()) - 1));
    m_bof = m_eof = false;
}

// Both caches hold column indexes, so they must be emptied whenever m_fieldNames is replaced.
void Query::forgetFieldLookups()
{
    m_fieldLookup.clear();
    for (NameSlot& slot : m_nameSlots) slot = {};
}

int Query::fieldIndex(const QString& name) const
{
    // a page asks for the same few names for every row
    NameSlot& slot = m_nameSlots[(quintptr(name.constData()) >> 4) % std::size(m_nameSlots)];
    // Matches by address and length without reading the characters, so an equal name stored
    // elsewhere simply takes the slower way. Unused slots have an empty name, which is why an
    // empty one may not match here.
    if (slot.name.constData() == name.constData() && slot.name.size() == name.size() && !name.isEmpty())
        return slot.column;
    int found = -1;
    if (auto it = m_fieldLookup.constFind(name); it != m_fieldLookup.constEnd()) {
        found = *it;
    } else {
        for (size_t i = 0; i < m_fieldNames.size() && found < 0; ++i)
            if (m_fieldNames[i].compare(name, Qt::CaseInsensitive) == 0) found = int(i);
        // A name not found is remembered too, as -1. Where two columns share a name, the first
        // wins.
        m_fieldLookup.insert(name, found);
    }
    slot = {name, found};
    return found;
}

Field Query::field(const QString& name)
{
    int i = fieldIndex(name);
    if (i < 0) throw DatabaseError(QString("Campo '%1' não encontrado.").arg(name));
    return Field(this, i);
}

// A null value stands for a position that is outside the rows or no longer held. On the current
// row, an edit not yet posted shows through.
Value Query::valueAt(int visibleRow, int column) const
{
    if (m_forward) {
        if (!m_open || !m_forward->held(visibleRow)) return Value();
    } else if (!m_open || visibleRow < 0 || visibleRow >= int(m_visible.size())) {
        return Value();
    }
    if (m_editing && visibleRow == m_pos && m_edits.contains(column)) return m_edits.value(column);
    return rowValue(m_forward ? visibleRow : m_visible[size_t(visibleRow)], column);
}

Value Query::currentValue(int column) const
{
    if (m_editing) {
        auto it = m_edits.constFind(column);
        if (it != m_edits.constEnd()) return *it;
    }
    int row = currentRow();
    return row < 0 ? Value() : rowValue(row, column);
}

ValueView Query::currentView(int column) const
{
    if (m_editing) {
        auto it = m_edits.constFind(column);
        // Made from the value stored in m_edits; value() would return a temporary that is gone
        // when this returns.
        if (it != m_edits.constEnd()) return ValueView::of(*it);
    }
    int row = currentRow();
    if (row < 0) return {};
    return m_forward ? m_forward->view(row, column) : m_rows->view(row, column);
}

bool Query::currentIsNull(int column) const
{
    if (m_editing && m_edits.contains(column)) return m_edits.value(column).isNull();
    int row = currentRow();
    if (row < 0) return true;
    return m_forward ? m_forward->isNull(row, column) : m_rows->isNull(row, column);
}

void Query::setCurrentValue(int column, const Value& v)
{
    if (!m_editing) throw DatabaseError("A consulta não está em modo de edição.");
    m_edits.insert(column, v);
}

void Query::edit()
{
    requireOpen();
    if (currentRow() < 0) throw DatabaseError("Não há registro para editar.");
    m_editing = true;
    // Calling edit() again before post() discards what was set since the first call.
    m_edits.clear();
}

// Leaves m_visible alone: a row edited so that it no longer fits the filter stays visible until
// the filter is applied again.
void Query::post()
{
    if (!m_editing) return;
    int row = currentRow();
    for (auto it = m_edits.constBegin(); it != m_edits.constEnd(); ++it) {
        if (m_forward) m_forward->setValue(row, it.key(), it.value());
        else m_rows->setValue(row, it.key(), it.value());
    }
    m_edits.clear();
    m_editing = false;
}

void Query::setFilter(const QString& expression)
{
    m_filter = expression;
    m_conditions.clear();
    if (m_open) {
        applyFilter();
        first();
    }
}

void Query::setFiltered(bool on)
{
    const bool was = m_filtered;
    auto restore = base::onFailure([&] { m_filtered = was; }); // a refused filter leaves the rows as they were
    m_filtered = on;
    if (m_open) {
        applyFilter();
        first();
    }
}

void Query::applyFilter()
{
    // Needs the old m_visible to find its row, so it runs before the list is rebuilt.
    if (m_editing) post();
    if (m_forward) {
        if (m_filtered && !m_filter.trimmed().isEmpty())
            throw DatabaseError(QString::fromUtf8("Uma consulta lida adiante não tem filtro."));
        return;
    }
    m_visible.clear();
    const int rows = m_rows ? m_rows->rowCount() : 0;
    m_conditions.clear();
    if (m_filtered && !m_filter.trimmed().isEmpty()) {
        // One condition: a column, an operator and a quoted text or plain number, as in TOTAL >=
        // 10.5. Conditions are joined by AND only; anything else is refused as an invalid filter.
        static const QRegularExpression condition(
            "^\\s*([A-Za-z_][A-Za-z0-9_]*)\\s*(<=|>=|<>|=|<|>)\\s*('(?:[^']|'')*'|-?[0-9]+(?:\\.[0-9]+)?)\\s*$");
        for (const QString& part :
             m_filter.split(QRegularExpression("\\s+AND\\s+", QRegularExpression::CaseInsensitiveOption))) {
            auto m = condition.match(part);
            if (!m.hasMatch()) throw DatabaseError("Filtro inválido: " + m_filter);
            int column = fieldIndex(m.captured(1));
            if (column < 0) throw DatabaseError(QString("Campo '%1' do filtro não encontrado.").arg(m.captured(1)));
            QString literal = m.captured(3);
            // The outer quotes go and doubled ones become single: 'a''b' is compared as a'b.
            Value operand = literal.startsWith('\'') ? Value(literal.mid(1, literal.size() - 2).replace("''", "'"))
                                                     : Value(literal.toDouble());
            m_conditions.push_back({column, m.captured(2), operand});
        }
    }
    for (int r = 0; r < rows; ++r) {
        bool admitted = true;
        for (const Condition& c : m_conditions) {
            // A null fails whatever the operator, <> included, as in an SQL WHERE.
            if (m_rows->isNull(r, c.column)) {
                admitted = false;
                break;
            }
            int cmp = compareValues(m_rows->value(r, c.column), c.operand);
            bool ok = c.op == "="    ? cmp == 0
                      : c.op == "<>" ? cmp != 0
                      : c.op == "<"  ? cmp < 0
                      : c.op == ">"  ? cmp > 0
                      : c.op == "<=" ? cmp <= 0
                                     : cmp >= 0;
            if (!ok) {
                admitted = false;
                break;
            }
        }
        // Rows are tested in ascending order, so the visible ones keep the order they were read
        // in.
        if (admitted) m_visible.push_back(r);
    }
}

} // namespace db
