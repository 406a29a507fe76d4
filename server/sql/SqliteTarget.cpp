#include "server/sql/SqliteTarget.h"

#include "server/sql/ExpressionPass.h"
#include "server/sql/QueryBlock.h"
#include "server/sql/Windows.h"

#include <QStringList>
#include <algorithm>
#include <optional>

namespace server::sql {

namespace {

// A sort term that names a column and goes up with NULLs last (Oracle's default), or nothing.
std::optional<Seq> ascendingColumn(Seq t)
{
    if (t.size() >= 2 && t[t.size() - 2].isWord("NULLS")) {
        if (!t.back().isWord("LAST")) return std::nullopt;
        t.resize(t.size() - 2);
    }
    if (!t.empty() && t.back().isWord("DESC")) return std::nullopt;
    if (!t.empty() && t.back().isWord("ASC")) t.pop_back();
    if (sortColumn(t).isEmpty()) return std::nullopt;
    return t;
}

// Whether two sort terms name the same column: the same name, and the same table when both
// say which.
bool sameColumn(const Seq& a, const Seq& b)
{
    if (sortColumn(a) != sortColumn(b)) return false;
    const bool qualifiedA = a.size() >= 3 && a[1].isSymbol("."), qualifiedB = b.size() >= 3 && b[1].isSymbol(".");
    return !qualifiedA || !qualifiedB || a[0].text == b[0].text;
}

// Whether a name of the ORDER BY is the alias of a select-list expression other than the column
// of that name: the bare name then means the expression, and the same name inside the
// expression "(t IS NULL)" would mean the column.
bool aliasesAnExpression(const Block& b, const QString& name)
{
    Seq items(b.select.begin() + (b.select.empty() ? 0 : 1), b.select.end());
    for (const Seq& item : splitCommas(items)) {
        if (item.size() < 2 || !item.back().isWord() || item.back().text != name) continue;
        if (item[item.size() - 2].isSymbol(".")) continue; // a column written with its table
        Seq expression(item.begin(), item.end() - 1);
        if (!expression.empty() && expression.back().isWord("AS")) expression.pop_back();
        if (sortColumn(expression) != name) return true;
    }
    return false;
}

// "t NULLS LAST" as two terms SQLite can also put in a PARTITION BY: "(t IS NULL), t". The
// NULLS FIRST spelled out is SQLite's default going up; it keeps the NULLS pass off them.
Seq nullsLastKey(const Seq& column, bool inPartition)
{
    Seq isNull = column;
    isNull.push_back(Node::word("IS"));
    isNull.push_back(Node::word("NULL"));
    std::vector<Seq> terms{{Node::group(isNull)}, column};
    if (!inPartition)
        for (Seq& t : terms) t.insert(t.end(), {Node::word("NULLS"), Node::word("FIRST")});
    return joinCommas(terms);
}

Seq nullsLastKeys(const std::vector<Seq>& columns, bool inPartition)
{
    std::vector<Seq> keys;
    for (const Seq& c : columns) keys.push_back(nullsLastKey(c, inPartition));
    return joinCommas(keys);
}

// SQLite sorts the rows once for each distinct window and once more for the ORDER BY, and the
// rows of a book are wide: four sorts of a million rows. When every window of the block is a
// running frame partitioned by the first columns of the block's ORDER BY and ordered by the
// rest (completed as above), all of them and the ORDER BY are written with one and the same
// sort key, which SQLite then sorts by once. The rows and their running values are the same:
// within a partition its own columns are constant, and NULLs still sort last.
struct SharedSort
{
    std::vector<Seq> columns;   // the block's sort columns, going up with NULLs last
    std::vector<size_t> widths; // of each window of the select list: its partition's columns
};

std::optional<SharedSort> shareTheBlockSort(Block& b)
{
    std::vector<Seq> blockColumns;
    for (const Seq& t : splitCommas(b.orderBy)) {
        std::optional<Seq> c = ascendingColumn(t);
        if (!c || aliasesAnExpression(b, sortColumn(*c))) return std::nullopt;
        blockColumns.push_back(*c);
    }
    if (blockColumns.empty()) return std::nullopt;
    std::vector<Seq*> clauses;
    forEachWindow(b.select, [&](Seq& clause) { clauses.push_back(&clause); });
    if (clauses.empty()) return std::nullopt;

    // whether a term is one of the block's first k sort columns
    const auto amongLeading = [&](const Seq& t, size_t k) {
        for (size_t i = 0; i < k; ++i)
            if (sameColumn(blockColumns[i], t)) return true;
        return false;
    };
    std::vector<Window> rewritten;
    std::vector<size_t> widths;
    for (Seq* clause : clauses) {
        Window w = splitWindow(*clause);
        if (!w.hasOrder || w.frame.empty() || !w.frame[0].isWord("ROWS")) return std::nullopt;
        std::vector<Seq> partition;
        if (!w.before.empty()) {
            if (w.before.size() < 3 || !w.before[0].isWord("PARTITION") || !w.before[1].isWord("BY"))
                return std::nullopt;
            partition = splitCommas(Seq(w.before.begin() + 2, w.before.end()));
        }
        const size_t k = partition.size();
        if (k > blockColumns.size()) return std::nullopt;
        // the partition, in the order of the block's leading columns, and nothing else
        std::vector<Seq> partitionKey;
        for (size_t i = 0; i < k; ++i) {
            auto it = std::find_if(partition.begin(), partition.end(),
                                   [&](const Seq& p) { return sameColumn(p, blockColumns[i]); });
            if (it == partition.end()) return std::nullopt;
            partitionKey.push_back(*it);
        }
        for (const Seq& p : partition)
            if (!amongLeading(p, k)) return std::nullopt;
        // the window's own order without the partition's columns: the rest of the block's
        std::vector<Seq> orderKey;
        for (const Seq& t : splitCommas(w.order)) {
            std::optional<Seq> c = ascendingColumn(t);
            if (!c) return std::nullopt;
            if (!amongLeading(*c, k)) orderKey.push_back(*c);
        }
        if (orderKey.empty()) return std::nullopt; // nothing left to run over
        if (!std::equal(orderKey.begin(), orderKey.end(), blockColumns.begin() + long(k), blockColumns.end(),
                        sameColumn))
            return std::nullopt;
        w.before.clear();
        if (k > 0) {
            w.before = {Node::word("PARTITION"), Node::word("BY")};
            Seq keys = nullsLastKeys(partitionKey, true);
            w.before.insert(w.before.end(), keys.begin(), keys.end());
        }
        w.order = nullsLastKeys(orderKey, false);
        rewritten.push_back(w);
        widths.push_back(k);
    }
    for (size_t i = 0; i < clauses.size(); ++i) *clauses[i] = joinWindow(rewritten[i]);
    b.orderBy = nullsLastKeys(blockColumns, false);
    return SharedSort{blockColumns, widths};
}

bool isStar(const Seq& item)
{
    return !item.empty() && item.back().isSymbol("*");
}

// Whether the result has exactly one column named as `column` ("T.C"), and it is that column:
// the one item T.* (the names of a subquery's columns are made unique) and no other item
// named C, or the item T.C itself.
bool deliveredOnce(const std::vector<Seq>& items, const Seq& column)
{
    // a column named with its table, in plain words
    if (column.size() != 3 || !column[0].isWord() || !column[1].isSymbol(".") || !column[2].isWord()) return false;
    const QString name = column[2].text;
    const auto namedAs = [&](const Seq& item) {
        if (item.empty()) return false;
        const Node& last = item.back();
        const QString bare = last.kind == Kind::Quoted ? last.text.mid(1, last.text.size() - 2) : last.text;
        return (last.isWord() || last.kind == Kind::Quoted) && bare.compare(name, Qt::CaseInsensitive) == 0;
    };
    const auto isColumn = [&](const Seq& item) { // "T.C", "T.C C" or "T.C AS C"
        const bool alias = item.size() == 4 || (item.size() == 5 && item[3].isWord("AS"));
        return (item.size() == 3 || alias) && item[0].text == column[0].text && item[1].isSymbol(".")
               && item[2].text == column[2].text;
    };
    int stars = 0, named = 0;
    bool starOfTable = false, itself = false;
    for (const Seq& item : items) {
        if (isStar(item)) {
            ++stars;
            starOfTable = item.size() == 3 && item[0].text == column[0].text;
        } else if (namedAs(item)) {
            ++named;
            itself = isColumn(item);
        }
    }
    return named == 0 ? stars == 1 && starOfTable : named == 1 && itself && stars == 0;
}

// A select-list item "SUM(T.C) OVER (...) alias" (in plain words) whose frame runs from the partition's start to
// the row: its column and alias; nothing for any other item.
std::optional<std::pair<Seq, Node>> runningItem(const Seq& item)
{
    if (item.size() < 5 || !item[0].isWord("SUM") || !item[1].isGroup() || !item[2].isWord("OVER")
        || !item[3].isGroup())
        return std::nullopt;
    const bool as = item.size() == 6 && item[4].isWord("AS");
    const Node& alias = item.back();
    if (item.size() != (as ? 6u : 5u) || !alias.isWord() || alias.isWord("AS")) return std::nullopt;
    QStringList frame;
    for (const Node& n : splitWindow(item[3].children).frame) frame << n.text;
    const QString f = frame.join(' ');
    if (f != "ROWS UNBOUNDED PRECEDING" && f != "ROWS BETWEEN UNBOUNDED PRECEDING AND CURRENT ROW") return std::nullopt;
    return std::make_pair(item[1].children, alias);
}

// The outermost block's running sums whose windows share its sort (above) go to its reader,
// when the columns they add and their partitions' columns are among the block's own (see
// RunningSums). Only where the rows the caller reads are the rows the windows ran over: no
// DISTINCT, grouping or LIMIT after them. The reader tells partitions apart byte for byte, as
// the suite's columns compare: a COLLATE anywhere in the query leaves the windows to SQLite.
void takeRunningSums(Block& b, const SharedSort& shared, RunningSums& sums)
{
    if (b.select.size() < 2 || b.select[1].isWord("DISTINCT") || !b.groupBy.empty() || !b.having.empty()
        || !b.limit.empty())
        return;
    for (const Seq* part : {&b.select, &b.from, &b.where, &b.orderBy})
        if (containsWord(*part, "COLLATE")) return;
    std::vector<Seq> items = splitCommas(Seq(b.select.begin() + 1, b.select.end()));
    size_t window = 0, keys = 0;
    std::vector<RunningSum> found;
    for (size_t i = 0; i < items.size(); ++i) {
        size_t windows = 0;
        forEachWindow(items[i], [&](Seq&) { ++windows; });
        const auto running = windows == 1 ? runningItem(items[i]) : std::nullopt;
        const size_t width = windows == 1 ? shared.widths[window] : 0;
        window += windows;
        if (!running || !deliveredOnce(items, running->first)) continue;
        bool delivered = true;
        for (size_t k = 0; k < width; ++k) delivered = delivered && deliveredOnce(items, shared.columns[k]);
        for (size_t j = i + 1; j < items.size(); ++j) delivered = delivered && !isStar(items[j]);
        if (!delivered) continue;
        found.push_back({running->second.text, int(items.size() - 1 - i), running->first[2].text, int(width)});
        keys = std::max(keys, width);
        items[i] = {Node::word("NULL"), running->second};
    }
    if (found.empty()) return;
    // with no window left, the ORDER BY needs no key a window could share
    if (window == found.size()) b.orderBy = withNulls(joinCommas(shared.columns));
    b.select.resize(1);
    const Seq list = joinCommas(items);
    b.select.insert(b.select.end(), list.begin(), list.end());
    sums.columns = found;
    for (size_t k = 0; k < keys; ++k) sums.partition << shared.columns[k][2].text;
}

// Oracle's words that SQLite spells its own way.
void sqliteWords(Seq& seq)
{
    forEachSeqBottomUp(seq, [](Seq& s) {
        for (size_t i = 0; i < s.size(); ++i) {
            Node& n = s[i];
            if (n.isWord("NVL") && i + 1 < s.size() && s[i + 1].isGroup()) n.text = "IFNULL";
            else if (n.isWord(nullMatchingEquals)) n.text = "IS";
        }
    });
}

} // namespace

const QString& SqliteText::text() const
{
    if (leavesSumsToTheReader())
        throw TranslationError("o comando deixa somas acumuladas para o leitor das suas linhas: lido sem ele, "
                               "traria NULL no lugar delas");
    return m_text;
}

QString SqliteText::shown() const
{
    QString out = m_text + ";";
    for (const RunningSum& sum : m_sums.columns)
        out += "\n-- " + sum.name + ": soma acumulada de " + sum.amount + " na leitura das linhas"
               + (sum.keys ? ", por " + m_sums.partition.mid(0, sum.keys).join(", ") : QString());
    return out;
}

namespace {

// A chain of "||" comes as calls of ORA_CONCAT of two texts each, one inside the other: each
// call copies the text so far again. SQLite's function takes the chain's texts in one call,
// up to this many (its limit on arguments is 127).
constexpr size_t concatArguments = 100;

bool isConcatCall(const Node& n)
{
    return n.isGroup() && n.children.size() == 2 && n.children[0].isWord("ORA_CONCAT") && n.children[1].isGroup();
}

void flattenConcats(Seq& seq)
{
    forEachSeqBottomUp(seq, [](Seq& s) {
        for (Node& n : s) {
            if (!isConcatCall(n)) continue;
            std::vector<Seq> arguments = splitCommas(n.children[1].children);
            if (arguments.empty() || arguments[0].size() != 1 || !isConcatCall(arguments[0][0])) continue;
            std::vector<Seq> inner = splitCommas(arguments[0][0].children[1].children);
            if (inner.size() + arguments.size() - 1 > concatArguments) continue;
            inner.insert(inner.end(), std::make_move_iterator(arguments.begin() + 1),
                         std::make_move_iterator(arguments.end()));
            n.children[1].children = joinCommas(inner);
        }
    });
}

} // namespace

SqliteText writeForSqlite(Seq seq)
{
    RunningSums sums;
    Seq* outermost = &seq;
    forEachSeqBottomUp(seq, [&](Seq& s) {
        if (!isQuery(s)) return;
        Query q = parseQuery(s);
        if (q.blocks.size() != 1 || q.isGroupMember[0]) return;
        std::optional<SharedSort> shared = shareTheBlockSort(q.blocks[0]);
        if (!shared) return;
        if (&s == outermost) takeRunningSums(q.blocks[0], *shared, sums);
        s = q.render();
    });
    sqliteWords(seq);
    applyExactSums(seq);
    flattenConcats(seq);
    return SqliteText(render(seq), std::move(sums));
}

} // namespace server::sql
