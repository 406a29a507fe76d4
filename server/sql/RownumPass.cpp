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
    bool distinct = b.select.size() > 1 && b.select[1].isWord("DISTINCT");
    if (!b.orderBy.empty() || !b.groupBy.empty() || hasAggregate(b.select) || (distinct && limit > 1))
        throw TranslationError("ROWNUM junto de ORDER BY, GROUP BY, DISTINCT ou agregação não é suportado");
    b.where = joinConjuncts(rest);
    Seq limitSeq{Node::number(QString::number(limit))};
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
