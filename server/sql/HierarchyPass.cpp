/*
 * Turns a hierarchical block into a plain one that selects from a recursive query. applyHierarchy
 * walks the queries of a statement and hands each hierarchical block to rewriteBlock, which first
 * refuses what it cannot express, then builds the root query and the recursive step, taking the
 * step's condition from recursiveCondition. The new subquery keeps the old table's alias, so the
 * block's other clauses can go on naming its columns as before.
 */
#include "server/sql/HierarchyPass.h"

#include "server/sql/QueryBlock.h"

namespace server::sql {

namespace {

// Words that recursiveCondition must not take for a column: without NULL here, MGR IS NULL would
// become E.MGR IS E.NULL. The comparison is exact and relies on word nodes being in upper case.
const char* const conditionKeywords[] = {"AND", "OR", "NOT", "NULL", "IS", "IN", "BETWEEN", "LIKE", "ESCAPE"};

bool isConditionKeyword(const QString& w)
{
    for (const char* k : conditionKeywords)
        if (w == QLatin1String(k)) return true;
    return false;
}

// Rewrites the CONNECT BY condition for the recursive step: PRIOR columns come from the
// parent row, every other column from the child table.
Seq recursiveCondition(const Seq& cond, const QString& alias, const QString& parent)
{
    Seq out;
    for (size_t i = 0; i < cond.size(); ++i) {
        const Node& n = cond[i];
        if (n.isGroup()) {
            Node g = n;
            g.children = recursiveCondition(n.children, alias, parent);
            out.push_back(g);
            continue;
        }
        // With alias E, both PRIOR ID and PRIOR E.ID become CB__P.ID. The index moves past the
        // tokens used, so the column is not visited again and given the child's alias.
        if (n.isWord("PRIOR")) {
            if (i + 1 >= cond.size() || !cond[i + 1].isWord())
                throw TranslationError("PRIOR deve ser seguido de uma coluna no CONNECT BY");
            QString column = cond[i + 1].text;
            i += 1;
            if (i + 2 < cond.size() && cond[i + 1].isSymbol(".") && cond[i + 2].isWord()) {
                if (column != alias)
                    throw TranslationError("PRIOR refere-se a uma tabela fora do CONNECT BY: " + column);
                column = cond[i + 2].text;
                i += 2;
            }
            out.push_back(Node::word(parent));
            out.push_back(Node::symbol("."));
            out.push_back(Node::word(column));
            continue;
        }
        // The step joins two sources with the same column names, so a bare column would be
        // ambiguous: MGR becomes E.MGR. Both halves of a qualified name and a function name before
        // its parentheses stay as they are.
        bool qualified = (i + 1 < cond.size() && cond[i + 1].isSymbol(".")) || (i > 0 && cond[i - 1].isSymbol("."));
        bool call = i + 1 < cond.size() && cond[i + 1].isGroup();
        if (n.isWord() && !qualified && !call && !isConditionKeyword(n.text)) {
            out.push_back(Node::word(alias));
            out.push_back(Node::symbol("."));
        }
        out.push_back(n);
    }
    return out;
}

void rewriteBlock(Block& b, int& counter)
{
    if (b.connectBy.empty()) throw TranslationError("START WITH sem CONNECT BY");
    if (!containsWord(b.connectBy, "PRIOR")) throw TranslationError("CONNECT BY sem PRIOR não é suportado");
    for (const Seq* part : {&b.select, &b.where, &b.startWith, &b.connectBy, &b.orderBy})
        if (containsWord(*part, "LEVEL"))
            throw TranslationError("a pseudocoluna LEVEL não é suportada pelo servidor embutido");

    std::vector<Seq> items = splitCommas(b.from);
    if (items.size() != 1 || items[0].empty() || !items[0][0].isWord() || items[0].size() > 2)
        throw TranslationError("CONNECT BY só é suportado sobre uma única tabela");
    const QString table = items[0][0].text;
    const QString alias = items[0].size() == 2 ? items[0][1].text : table;
    const QString cte = QString("CB__%1").arg(++counter);
    const QString parent = "CB__P";

    auto star = [&]() { return Seq{Node::word("SELECT"), Node::word(alias), Node::symbol("."), Node::symbol("*")}; };
    Seq body = star();
    body.insert(body.end(), {Node::word("FROM"), Node::word(table), Node::word(alias)});
    // Without START WITH, every row of the table is a root.
    if (!b.startWith.empty()) {
        body.push_back(Node::word("WHERE"));
        body.insert(body.end(), b.startWith.begin(), b.startWith.end());
    }
    body.push_back(Node::word("UNION"));
    Seq step = star();
    // For EMP E and MGR = PRIOR ID the step reads SELECT E.* FROM CB__1 CB__P, EMP E WHERE E.MGR =
    // CB__P.ID: the rows found so far are the parents, and their children are added.
    step.insert(step.end(), {Node::word("FROM"), Node::word(cte), Node::word(parent), Node::symbol(","),
                             Node::word(table), Node::word(alias), Node::word("WHERE")});
    Seq cond = recursiveCondition(b.connectBy, alias, parent);
    step.insert(step.end(), cond.begin(), cond.end());
    body.insert(body.end(), step.begin(), step.end());

    Seq cteQuery{Node::word("WITH"),   Node::word("RECURSIVE"), Node::word(cte),    Node::word("AS"), Node::group(body),
                 Node::word("SELECT"), Node::symbol("*"),       Node::word("FROM"), Node::word(cte)};
    b.from = Seq{Node::group(cteQuery), Node::word(alias)};
    b.startWith.clear();
    b.connectBy.clear();
    b.hierarchical = false;
}

} // namespace

void applyHierarchy(Seq& seq)
{
    // Shared by all blocks of the statement, so that their recursive queries get different names:
    // CB__1, CB__2.
    int counter = 0;
    forEachQuery(seq, [&](Query& q) {
        for (Block& b : q.blocks)
            if (b.hierarchical) rewriteBlock(b, counter);
    });
}

} // namespace server::sql
