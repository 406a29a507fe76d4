/*
 * Appends row keys to sort terms so that rows the written order leaves equal get a fixed order.
 * applyTieBreaks hands single-block queries to breakTies, which lists the FROM sources with
 * sourcesOf, then completes the ROW_NUMBER windows and the block's ORDER BY through withKeys. A
 * subquery in FROM is read by outputKeys, which calls sourcesOf in turn, so keys climb from nested
 * tables to the outer block under the names the subquery shows. A source whose keys can't be
 * worked out adds no terms.
 */
#include "server/sql/TieBreakPass.h"

#include "server/sql/QueryBlock.h"

#include <QStringList>

namespace server::sql {

namespace {

// A row source of a FROM clause: its alias and the columns that identify its rows.
struct Source
{
    // Empty for a subquery without an alias; its keys are then written bare, with no table before
    // them.
    QString alias;
    QStringList keys;
};

// Words that may follow a source without being its alias: in "A LEFT JOIN B", LEFT must not be
// read as the alias of A.
bool isClauseWord(const Node& n)
{
    static const char* const words[] = {"ON",   "LEFT",  "RIGHT", "INNER",   "OUTER", "CROSS", "JOIN",
                                        "FULL", "WHERE", "USING", "NATURAL", "GROUP", "ORDER", "AS"};
    for (const char* w : words)
        if (n.isWord(w)) return true;
    return false;
}

// Declared ahead because it and sourcesOf call each other, one level of subquery at a time.
QStringList outputKeys(const Seq& query, const Catalog& catalog);

std::vector<Source> sourcesOf(const Seq& from, const Catalog& catalog)
{
    std::vector<Source> sources;
    bool itemStart = true;
    for (size_t i = 0; i < from.size(); ++i) {
        const Node& n = from[i];
        const bool start = itemStart;
        // A source starts the list or follows a comma or JOIN; the nodes in between (alias, LEFT,
        // ON and its condition) are passed over. Commas inside parentheses sit in a group's
        // children and don't count here.
        itemStart = n.isSymbol(",") || n.isWord("JOIN");
        if (!start) continue;
        size_t aliasAt = i + 1;
        if (aliasAt < from.size() && from[aliasAt].isWord("AS")) ++aliasAt;
        const bool aliased = aliasAt < from.size() && from[aliasAt].isWord() && !isClauseWord(from[aliasAt]);
        // A name followed by a group is a call, not a table. A table without an alias goes by its
        // own name, and one without a primary key is still listed, with no keys, so that its alias
        // can be found.
        if (n.isWord() && catalog.isTable(n.text) && !(i + 1 < from.size() && from[i + 1].isGroup())) {
            const QString key = catalog.primaryKey(n.text);
            sources.push_back(
                {aliased ? from[aliasAt].text : n.text, key.isEmpty() ? QStringList() : QStringList{key}});
        } else if (n.isGroup() && isQuery(n.children)) {
            sources.push_back({aliased ? from[aliasAt].text : QString(), outputKeys(n.children, catalog)});
        }
    }
    return sources;
}

const Source* sourceNamed(const std::vector<Source>& sources, const QString& alias)
{
    for (const Source& s : sources)
        if (s.alias == alias) return &s;
    return nullptr;
}

// The select list's items, without SELECT and DISTINCT/ALL.
std::vector<Seq> selectItems(const Block& b)
{
    size_t start = b.select.empty() ? 0 : 1;
    if (start < b.select.size() && (b.select[start].isWord("DISTINCT") || b.select[start].isWord("ALL"))) ++start;
    return splitCommas(Seq(b.select.begin() + long(start), b.select.end()));
}

// The column a term names without its table, or empty when it is an expression.
QString plainColumn(const Seq& t)
{
    if (t.size() == 1 && t[0].isWord()) return t[0].text;
    if (t.size() == 3 && t[0].isWord() && t[1].isSymbol(".") && t[2].isWord()) return t[2].text;
    return QString();
}

// A grouped block's rows are told apart by its grouping columns, when it shows them all.
QStringList groupKeys(const Block& b)
{
    QStringList shown, keys;
    for (const Seq& item : selectItems(b)) shown << plainColumn(item);
    for (const Seq& term : splitCommas(b.groupBy)) {
        const QString column = plainColumn(term);
        // One grouping column that is hidden or computed voids the whole key: with GROUP BY A, B
        // and only A shown, two rows can share the same A.
        if (column.isEmpty() || !shown.contains(column)) return {};
        keys << column;
    }
    return keys;
}

// The names under which a single-block query passes the keys of its rows on.
QStringList outputKeys(const Seq& query, const Catalog& catalog)
{
    const Query q = parseQuery(query);
    // The rows of a set operation come from several blocks, so no single block's keys identify
    // them.
    if (q.blocks.size() != 1 || q.isGroupMember[0]) return {};
    const Block& b = q.blocks[0];
    if (!b.groupBy.empty()) return groupKeys(b);
    const std::vector<Source> sources = sourcesOf(b.from, catalog);
    QStringList keys;
    for (const Seq& item : selectItems(b)) {
        if (item.size() == 1 && item[0].isSymbol("*")) {
            for (const Source& s : sources) keys << s.keys;
        } else if (item.size() == 3 && item[0].isWord() && item[1].isSymbol(".") && item[2].isSymbol("*")) {
            if (const Source* s = sourceNamed(sources, item[0].text)) keys << s->keys;
        } else if (item.size() >= 3 && item[0].isWord() && item[1].isSymbol(".") && item[2].isWord()) {
            const Source* s = sourceNamed(sources, item[0].text);
            if (!s || !s->keys.contains(item[2].text)) continue;
            // The outer block must sort by the name it can see: "T.ID" passes on ID, while "T.ID
            // AS X" passes on X.
            if (item.size() == 3) keys << item[2].text;
            else if (item.size() <= 5 && item.back().isWord()) keys << item.back().text;
        }
    }
    return keys;
}

// Looks through parentheses and call arguments but not into nested queries, whose aggregates don't
// group this block. A call followed by OVER is a window and leaves the rows as they are, so SUM(V)
// OVER (...) doesn't count, though NVL(SUM(V), 0) does.
bool hasAggregate(const Seq& seq)
{
    for (size_t i = 0; i < seq.size(); ++i) {
        const Node& n = seq[i];
        if (n.isGroup()) {
            if (!isQuery(n.children) && hasAggregate(n.children)) return true;
            continue;
        }
        const bool call = i + 1 < seq.size() && seq[i + 1].isGroup();
        const bool window = i + 2 < seq.size() && seq[i + 2].isWord("OVER");
        if (call && !window
            && (n.isWord("COUNT") || n.isWord("SUM") || n.isWord("MIN") || n.isWord("MAX") || n.isWord("AVG")))
            return true;
    }
    return false;
}

// The column a sort term names with its table, "T.C", or C alone.
QString termColumn(Seq t)
{
    while (!t.empty() && (t.back().isWord("ASC") || t.back().isWord("DESC"))) t.pop_back();
    if (t.size() == 3 && t[1].isSymbol(".")) return t[0].text + '.' + t[2].text;
    if (t.size() == 1 && t[0].isWord()) return t[0].text;
    return QString();
}

// The sort terms completed with the keys of the sources that they do not name yet.
std::vector<Seq> withKeys(std::vector<Seq> terms, const std::vector<Source>& sources)
{
    QStringList present;
    for (const Seq& t : terms) present << termColumn(t);
    for (const Source& s : sources) {
        for (const QString& key : s.keys) {
            const QString column = s.alias.isEmpty() ? key : s.alias + '.' + key;
            // Keys go after the written terms, so they decide only between rows those leave equal.
            // ORDER BY L.DATA over sources L and I, both keyed by ID, becomes L.DATA, L.ID, I.ID;
            // had L.ID been written already, just I.ID would be added.
            if (present.contains(column) || present.contains(key)) continue;
            present << column;
            if (s.alias.isEmpty()) terms.push_back({Node::word(key)});
            else terms.push_back({Node::word(s.alias), Node::symbol("."), Node::word(key)});
        }
    }
    return terms;
}

// ROW_NUMBER() numbers the rows its window leaves tied in one order too.
void breakRowNumberTies(Block& b, const std::vector<Source>& sources)
{
    for (size_t i = 0; i + 3 < b.select.size(); ++i) {
        if (!b.select[i].isWord("ROW_NUMBER") || !b.select[i + 1].isGroup() || !b.select[i + 2].isWord("OVER")
            || !b.select[i + 3].isGroup())
            continue;
        Seq& window = b.select[i + 3].children;
        const int order = findWord(window, "ORDER");
        // A window with a frame is left alone: the frame follows the sort terms, and splitting up
        // to the window's end would take it for part of the last one.
        if (findWord(window, "ROWS") >= 0 || findWord(window, "RANGE") >= 0) continue;
        std::vector<Seq> terms;
        // The 2 skips ORDER and BY. Without an ORDER BY the terms start empty, and the window gets
        // one made of the keys alone; with no keys either, it stays as written.
        if (order >= 0) terms = splitCommas(Seq(window.begin() + order + 2, window.end()));
        terms = withKeys(terms, sources);
        if (terms.empty()) continue;
        Seq rebuilt(window.begin(), order >= 0 ? window.begin() + order : window.end());
        rebuilt.insert(rebuilt.end(), {Node::word("ORDER"), Node::word("BY")});
        const Seq joined = joinCommas(terms);
        rebuilt.insert(rebuilt.end(), joined.begin(), joined.end());
        window = rebuilt;
    }
}

void breakTies(Block& b, const Catalog& catalog)
{
    // Grouped rows each stand for many source rows, so the source keys have no single value to
    // sort them by.
    if (!b.groupBy.empty() || hasAggregate(b.select)) return;
    const std::vector<Source> sources = sourcesOf(b.from, catalog);
    // Done before the DISTINCT test: windows are computed on the rows before duplicates are
    // removed, where the keys still exist.
    breakRowNumberTies(b, sources);
    // A block without ORDER BY asked for no order and is given none.
    if (b.orderBy.empty() || (b.select.size() > 1 && b.select[1].isWord("DISTINCT"))) return;
    b.orderBy = joinCommas(withKeys(splitCommas(b.orderBy), sources));
}

} // namespace

void applyTieBreaks(Seq& seq, const Catalog& catalog)
{
    forEachQuery(seq, [&](Query& q) {
        if (q.blocks.size() == 1 && !q.isGroupMember[0]) breakTies(q.blocks[0], catalog);
    });
}

} // namespace server::sql
