/*
 * Cuts a flat token sequence into the clauses of a query and joins them back, so that a pass can
 * edit one clause without searching for keywords. parseQuery splits at the set operators and hands
 * each plain member to parseBlock; the render methods write the pieces back in clause order.
 * forEachQuery ties these together for a whole tree: parse, let the visitor change the Query,
 * render over the old sequence. Parenthesised text is a single group node, so nested queries never
 * disturb the split of the outer one.
 */
#include "server/sql/QueryBlock.h"

namespace server::sql {

namespace {

// The index must be inside the sequence; callers check the bound first.
bool isSetOperator(const Seq& seq, size_t i)
{
    const Node& n = seq[i];
    return n.isWord("UNION") || n.isWord("INTERSECT") || n.isWord("MINUS") || n.isWord("EXCEPT");
}

void append(Seq& out, const char* keyword, const Seq& part)
{
    out.push_back(Node::word(QLatin1String(keyword)));
    out.insert(out.end(), part.begin(), part.end());
}

// Tokens go to whichever clause `target` points at, and a clause keyword only moves that pointer.
// Two-word keywords take an extra ++i so that their second word does not land in the clause.
Block parseBlock(const Seq& seq)
{
    Block b;
    Seq* target = &b.select;
    for (size_t i = 0; i < seq.size(); ++i) {
        const Node& n = seq[i];
        auto next = [&](const char* w) { return i + 1 < seq.size() && seq[i + 1].isWord(w); };
        // Only the first FROM, met while still in the select list, opens the clause; a later one,
        // as in "A IS DISTINCT FROM B" within WHERE, stays in its condition.
        if (n.isWord("FROM") && target == &b.select) {
            b.hasFrom = true;
            target = &b.from;
            continue;
        }
        if (n.isWord("WHERE")) {
            target = &b.where;
            continue;
        }
        if (n.isWord("START") && next("WITH")) {
            b.hierarchical = true;
            target = &b.startWith;
            ++i;
            continue;
        }
        if (n.isWord("CONNECT") && next("BY")) {
            b.hierarchical = true;
            target = &b.connectBy;
            ++i;
            if (i + 1 < seq.size() && seq[i + 1].isWord("NOCYCLE")) {
                b.connectByNocycle = true;
                ++i;
            }
            continue;
        }
        if (n.isWord("GROUP") && next("BY")) {
            target = &b.groupBy;
            ++i;
            continue;
        }
        if (n.isWord("HAVING")) {
            target = &b.having;
            continue;
        }
        if (n.isWord("ORDER") && next("BY")) {
            // Refused here because the cut keeps only the sort terms, and SIBLINGS would otherwise
            // be taken for the first of them.
            if (i + 2 < seq.size() && seq[i + 2].isWord("SIBLINGS"))
                throw TranslationError("ORDER SIBLINGS BY não é suportado pelo servidor embutido");
            target = &b.orderBy;
            ++i;
            continue;
        }
        target->push_back(n);
    }
    return b;
}

} // namespace

// The select part already carries its SELECT, so it is copied as is; the other clauses get their
// keywords back here, and an emptied clause disappears together with its keyword.
Seq Block::render() const
{
    Seq out = select;
    if (hasFrom) append(out, "FROM", from);
    if (!where.empty()) append(out, "WHERE", where);
    if (!startWith.empty()) {
        out.push_back(Node::word("START"));
        append(out, "WITH", startWith);
    }
    if (!connectBy.empty()) {
        out.push_back(Node::word("CONNECT"));
        append(out, "BY", connectBy);
    }
    if (!groupBy.empty()) {
        out.push_back(Node::word("GROUP"));
        append(out, "BY", groupBy);
    }
    if (!having.empty()) append(out, "HAVING", having);
    if (!orderBy.empty()) {
        out.push_back(Node::word("ORDER"));
        append(out, "BY", orderBy);
    }
    if (!limit.empty()) append(out, "LIMIT", limit);
    return out;
}

// Operator i - 1 stands between members i - 1 and i, so a pass that adds or removes a member has
// to keep the operators and the parallel vectors in step.
Seq Query::render() const
{
    Seq out = with;
    for (size_t i = 0; i < blocks.size(); ++i) {
        if (i > 0) out.insert(out.end(), operators[i - 1].begin(), operators[i - 1].end());
        if (isGroupMember[i]) {
            out.push_back(groupMembers[i]);
        } else {
            Seq b = blocks[i].render();
            out.insert(out.end(), b.begin(), b.end());
        }
    }
    if (!compoundOrderBy.empty()) {
        out.push_back(Node::word("ORDER"));
        append(out, "BY", compoundOrderBy);
    }
    return out;
}

bool isQuery(const Seq& seq)
{
    if (seq.empty()) return false;
    if (seq[0].isWord("SELECT") || seq[0].isWord("WITH")) return true;
    // "(SELECT ...) UNION ..." starts with a group that holds a query
    return seq[0].isGroup() && isQuery(seq[0].children) && seq.size() > 1 && isSetOperator(seq, 1);
}

// The sequence must not be empty, since its first token is read unchecked; isQuery rules that out
// for forEachQuery.
Query parseQuery(const Seq& seq)
{
    Query q;
    size_t i = 0;
    if (seq[0].isWord("WITH")) {
        // WITH name AS (...) [, name AS (...)] then the main query
        q.with.push_back(seq[0]);
        i = 1;
        while (i < seq.size() && !seq[i].isWord("SELECT") && !(seq[i].isGroup() && isQuery(seq[i].children)))
            q.with.push_back(seq[i++]);
    }
    Seq current;
    // Ends the current member. All three vectors grow on both branches, with an empty Block or an
    // empty group as filler, so one index serves them all.
    auto flush = [&]() {
        if (current.size() == 1 && current[0].isGroup()) {
            q.blocks.push_back(Block());
            q.groupMembers.push_back(current[0]);
            q.isGroupMember.push_back(true);
        } else {
            q.blocks.push_back(parseBlock(current));
            q.groupMembers.push_back(Node::group({}));
            q.isGroupMember.push_back(false);
        }
        current.clear();
    };
    for (; i < seq.size(); ++i) {
        if (isSetOperator(seq, i)) {
            flush();
            // The operator is kept with its ALL: "A MINUS B UNION ALL C" gives three members and
            // the operators EXCEPT and UNION ALL.
            Seq op{seq[i]};
            if (op[0].isWord("MINUS")) op[0].text = "EXCEPT";
            if (i + 1 < seq.size() && seq[i + 1].isWord("ALL")) op.push_back(seq[++i]);
            q.operators.push_back(op);
            continue;
        }
        current.push_back(seq[i]);
    }
    // A trailing ORDER BY after a parenthesised last member belongs to the compound.
    if (current.size() > 1 && current[0].isGroup() && current[1].isWord("ORDER")) {
        Seq member{current[0]};
        // Skips the group, ORDER and BY: from "(SELECT ...) ORDER BY 1" the group becomes the last
        // member and "1" the compound's sort.
        Seq rest(current.begin() + 3, current.end());
        current = member;
        flush();
        q.compoundOrderBy = rest;
    } else {
        flush();
    }
    // parseBlock gave the trailing ORDER BY to the last plain member; with several members it
    // sorts the whole result, so it moves up. A lone block keeps its own.
    if (q.blocks.size() > 1 && !q.isGroupMember.back() && !q.blocks.back().orderBy.empty()) {
        q.compoundOrderBy = q.blocks.back().orderBy;
        q.blocks.back().orderBy.clear();
    }
    return q;
}

// Each BETWEEN claims the next AND. In "A BETWEEN 1 AND 5 AND B = 2" the first AND brings the
// count from 1 back to 0 and stays, the second starts a new part, which leaves two conjuncts.
std::vector<Seq> splitConjuncts(const Seq& condition)
{
    std::vector<Seq> parts(1);
    int pendingBetween = 0;
    for (const Node& n : condition) {
        if (n.isWord("BETWEEN")) ++pendingBetween;
        if (n.isWord("AND")) {
            if (pendingBetween > 0) {
                --pendingBetween;
            } else {
                parts.emplace_back();
                continue;
            }
        }
        parts.back().push_back(n);
    }
    // An empty condition yields no conjuncts rather than one empty one.
    if (parts.size() == 1 && parts[0].empty()) parts.clear();
    return parts;
}

// No conjuncts give an empty sequence, which makes Block::render leave out the WHERE.
Seq joinConjuncts(const std::vector<Seq>& conjuncts)
{
    Seq out;
    for (size_t i = 0; i < conjuncts.size(); ++i) {
        if (i > 0) out.push_back(Node::word("AND"));
        out.insert(out.end(), conjuncts[i].begin(), conjuncts[i].end());
    }
    return out;
}

// The visitor runs after the loop over the children has ended, so it may replace the whole
// sequence it is given.
void forEachSeqBottomUp(Seq& seq, const std::function<void(Seq&)>& visit)
{
    for (Node& n : seq)
        if (n.isGroup()) forEachSeqBottomUp(n.children, visit);
    visit(seq);
}

// A parenthesised member reaches the visitor as a query of its own, before the compound that holds
// it.
void forEachQuery(Seq& seq, const std::function<void(Query&)>& visit)
{
    forEachSeqBottomUp(seq, [&](Seq& s) {
        if (!isQuery(s)) return;
        Query q = parseQuery(s);
        visit(q);
        s = q.render();
    });
}

} // namespace server::sql
