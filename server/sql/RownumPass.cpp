#include "server/sql/RownumPass.h"

#include "server/sql/QueryBlock.h"

namespace server::sql {

namespace {

const char* const aggregates[] = {"COUNT", "SUM", "MIN", "MAX", "AVG"};

bool hasAggregate(const Seq& select)
{
    for (size_t i = 0; i + 1 < select.size(); ++i)
        for (const char* a : aggregates)
            if (select[i].isWord(a) && select[i + 1].isGroup()) return true;
    return false;
}

// The row limit a conjunct states, or 0 when it is not a ROWNUM limit.
long long rownumLimit(const Seq& c)
{
    if (c.size() != 3 || !c[0].isWord("ROWNUM") || c[2].kind != Kind::Number) return 0;
    bool ok = false;
    long long n = c[2].text.toLongLong(&ok);
    if (!ok) return 0;
    if (c[1].isSymbol("=")) return n == 1 ? 1 : 0;
    if (c[1].isSymbol("<=")) return n;
    if (c[1].isSymbol("<")) return n - 1;
    return 0;
}

// The name a lone FROM item is known by in the block: its alias, the table's own name, or
// nothing for a subquery without alias. False when the FROM list is not one table or subquery.
bool loneSource(const Seq& from, QString& name)
{
    size_t n = from.size();
    if (n == 0 || n > 3) return false;
    for (const Node& t : from)
        if (t.isSymbol(",") || t.isWord("JOIN")) return false;
    const bool table = from[0].isWord(), subquery = from[0].isGroup();
    if (!table && !subquery) return false;
    if (n == 1) {
        name = table ? from[0].text : QString();
        return true;
    }
    if (n == 2 && from[1].isWord() && !from[1].isWord("AS")) return name = from[1].text, true;
    if (n == 3 && from[1].isWord("AS") && from[2].isWord()) return name = from[2].text, true;
    return false;
}

// Oracle numbers rows as the WHERE clause keeps them, before grouping, DISTINCT and sorting:
// the limited rows come first, from a subquery that keeps the source's name.
bool limitBeforeGrouping(Block& b, const Seq& limit)
{
    QString name;
    if (b.hierarchical || !loneSource(b.from, name)) return false;
    Seq inner{Node::word("SELECT"), Node::symbol("*"), Node::word("FROM")};
    inner.insert(inner.end(), b.from.begin(), b.from.end());
    if (!b.where.empty()) {
        inner.push_back(Node::word("WHERE"));
        inner.insert(inner.end(), b.where.begin(), b.where.end());
    }
    inner.push_back(Node::word("LIMIT"));
    inner.insert(inner.end(), limit.begin(), limit.end());
    b.from = {Node::group(inner)};
    if (!name.isEmpty()) b.from.push_back(Node::word(name));
    b.where.clear();
    return true;
}

void rewriteBlock(Block& b, bool compoundMember)
{
    if (!containsWord(b.where, "ROWNUM")) {
        if (containsWord(b.select, "ROWNUM") || containsWord(b.orderBy, "ROWNUM"))
            throw TranslationError("ROWNUM só é suportado como limite de linhas na cláusula WHERE (ROWNUM = 1)");
        return;
    }
    std::vector<Seq> conjuncts = splitConjuncts(b.where);
    long long limit = 0;
    std::vector<Seq> rest;
    for (const Seq& c : conjuncts) {
        long long n = rownumLimit(c);
        if (n > 0 && limit == 0) {
            limit = n;
            continue;
        }
        if (containsWord(c, "ROWNUM"))
            throw TranslationError("ROWNUM só é suportado como limite de linhas na cláusula WHERE (ROWNUM = 1)");
        rest.push_back(c);
    }
    b.where = joinConjuncts(rest);
    Seq limitSeq{Node::number(QString::number(limit))};
    const bool distinct = b.select.size() > 1 && b.select[1].isWord("DISTINCT");
    if (!b.orderBy.empty() || !b.groupBy.empty() || hasAggregate(b.select) || (distinct && limit > 1)) {
        if (!limitBeforeGrouping(b, limitSeq))
            throw TranslationError("ROWNUM junto de ORDER BY, GROUP BY, DISTINCT ou agregação só é suportado sobre "
                                   "uma única tabela ou subconsulta");
        return;
    }
    if (!compoundMember) {
        b.limit = limitSeq;
        return;
    }
    // A member of a UNION cannot carry its own LIMIT: wrap it in a subquery.
    Seq inner = b.render();
    inner.push_back(Node::word("LIMIT"));
    inner.insert(inner.end(), limitSeq.begin(), limitSeq.end());
    Block wrapped;
    wrapped.select = {Node::word("SELECT"), Node::symbol("*")};
    wrapped.hasFrom = true;
    wrapped.from = {Node::group(inner)};
    b = wrapped;
}

} // namespace

void applyRownum(Seq& seq)
{
    forEachQuery(seq, [](Query& q) {
        for (size_t i = 0; i < q.blocks.size(); ++i)
            if (!q.isGroupMember[i]) rewriteBlock(q.blocks[i], q.blocks.size() > 1 || !q.compoundOrderBy.empty());
    });
}

} // namespace server::sql
