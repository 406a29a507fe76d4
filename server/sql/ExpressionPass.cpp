/*
 * Rewrites operators in a token tree into function calls with Oracle's meaning. Operands are found
 * by position alone: primaryEnd measures one operand, termEnd a product of them, and both return
 * their start index when nothing fits there. rewriteChains joins terms into chains and rebuilds
 * those with "||" or "/", while rewriteSums does the same for "+" and "-" in a separate, later
 * pass. Each result is put back as a single group, so the code around it sees one operand.
 */
#include "server/sql/ExpressionPass.h"

#include "server/sql/QueryBlock.h"

namespace server::sql {

namespace {

// Words that cannot begin an operand; any other word is taken for a column or function name. CASE
// is absent because primaryEnd handles it first, and nullMatchingEquals is here so that the
// comparison rewriteDecode inserts is not read as a name.
const char* const nonPrimaryWords[] = {
    "SELECT",    "FROM",   "WHERE",  "AND",       "OR",        "NOT",       "IN",      "IS",    "LIKE",
    "BETWEEN",   "THEN",   "ELSE",   "WHEN",      "END",       "AS",        "ON",      "BY",    "GROUP",
    "ORDER",     "HAVING", "UNION",  "ALL",       "DISTINCT",  "JOIN",      "LEFT",    "RIGHT", "INNER",
    "OUTER",     "FULL",   "CROSS",  "EXCEPT",    "INTERSECT", "ASC",       "DESC",    "NULLS", "FIRST",
    "LAST",      "ROWS",   "RANGE",  "PRECEDING", "FOLLOWING", "UNBOUNDED", "CURRENT", "ROW",   "OVER",
    "PARTITION", "SET",    "VALUES", "INTO",      "INSERT",    "UPDATE",    "DELETE",  "WITH",  "RECURSIVE",
    "LIMIT",     "ESCAPE", "EXISTS", "PRIOR",     "START",     "CONNECT",   "BEGIN",   "LIMIT", nullMatchingEquals};

bool isNonPrimaryWord(const QString& w)
{
    for (const char* k : nonPrimaryWords)
        if (w == QLatin1String(k)) return true;
    return false;
}

bool isComparison(const Node& n)
{
    return n.isSymbol("=") || n.isSymbol("<>") || n.isSymbol("!=") || n.isSymbol("<") || n.isSymbol(">")
           || n.isSymbol("<=") || n.isSymbol(">=");
}

// End (exclusive) of the primary operand that starts at i, or i when none starts there.
size_t primaryEnd(const Seq& s, size_t i)
{
    if (i >= s.size()) return i;
    const Node& n = s[i];
    switch (n.kind) {
    case Kind::Number:
    case Kind::String:
    case Kind::Parameter:
    case Kind::Group:
        return i + 1;
    case Kind::Symbol:
        return i;
    case Kind::Quoted:
    case Kind::Word:
        break;
    }
    if (n.isWord() && n.text == "CASE") {
        // A CASE is not a group: its tokens lie in the same sequence, so nested ones are counted
        // to find the END that closes the first.
        int depth = 0;
        for (size_t j = i; j < s.size(); ++j) {
            if (s[j].isWord("CASE")) ++depth;
            if (s[j].isWord("END") && --depth == 0) return j + 1;
        }
        throw TranslationError("CASE sem END no texto SQL");
    }
    if (n.isWord() && isNonPrimaryWord(n.text)) return i;
    // Takes in a dotted name, then its arguments, then a window: A.B(1) OVER (...) is six nodes,
    // the two groups counting as one each.
    size_t j = i + 1;
    while (j + 1 < s.size() && s[j].isSymbol(".") && (s[j + 1].isWord() || s[j + 1].kind == Kind::Quoted)) j += 2;
    if (j < s.size() && s[j].isGroup()) ++j;
    if (j + 1 < s.size() && s[j].isWord("OVER") && s[j + 1].isGroup()) j += 2;
    return j;
}

// End of a term: [unary sign] primary { (* | /) [unary sign] primary }.
size_t termEnd(const Seq& s, size_t i)
{
    size_t j = i;
    while (j < s.size() && (s[j].isSymbol("-") || s[j].isSymbol("+"))) ++j;
    size_t e = primaryEnd(s, j);
    if (e == j) return i;
    while (e < s.size() && (s[e].isSymbol("*") || s[e].isSymbol("/"))) {
        size_t k = e + 1;
        while (k < s.size() && (s[k].isSymbol("-") || s[k].isSymbol("+"))) ++k;
        size_t e2 = primaryEnd(s, k);
        // An operator with no operand after it is left out, and the term ends before it.
        if (e2 == k) return e;
        e = e2;
    }
    return e;
}

void rewrite(Seq& s);

Seq sub(const Seq& s, size_t from, size_t to)
{
    // Callers pass pieces with no "/" or "||" outside a CASE, so this recursion ends. What it
    // still has to reach is the inside of a CASE.
    Seq out(s.begin() + from, s.begin() + to);
    rewrite(out);
    return out;
}

// The operands are moved, not copied: a chain of a thousand terms nests a thousand calls.
Node call(const char* fn, Seq a, Seq b)
{
    a.push_back(Node::symbol(","));
    a.insert(a.end(), std::make_move_iterator(b.begin()), std::make_move_iterator(b.end()));
    Seq callSeq;
    callSeq.push_back(Node::word(QLatin1String(fn)));
    callSeq.push_back(Node::group(std::move(a)));
    // The outer group makes name and arguments one node, which primaryEnd steps over whole and a
    // later operator can wrap again.
    return Node::group(std::move(callSeq));
}

// Operators of one chain that become nested calls: each call nests the chain so far one level
// deeper, and every later pass walks the levels by recursion. No statement of the suite comes
// near; a text that does is refused.
constexpr int maxChain = 250;

// acc becomes fn(acc, next); `wraps` counts the calls of the chain so far
void wrapInCall(Seq& acc, const char* fn, Seq next, int& wraps)
{
    // The count belongs to the caller's chain, so the divisions of one term and the concatenations
    // around it are limited separately. The 251st wrap throws.
    if (++wraps > maxChain)
        throw TranslationError(
            QString::fromUtf8("expressão longa demais no texto SQL (mais de %1 operadores em sequência)")
                .arg(maxChain));
    Node wrapped = call(fn, std::move(acc), std::move(next));
    acc.clear();
    acc.push_back(std::move(wrapped));
}

// Builds the operand for a term, turning its divisions into ORA_DIV.
Seq rewriteTerm(const Seq& s, size_t from, size_t to)
{
    bool hasDivision = false;
    for (size_t k = from; k < to; ++k) {
        if (s[k].isSymbol("/")) hasDivision = true;
        // A "/" inside a CASE belongs to that CASE, so the scan jumps to its END.
        if (s[k].isWord("CASE")) k = primaryEnd(s, k) - 1;
    }
    if (!hasDivision) return sub(s, from, to);
    // left to right over the factors
    int wraps = 0;
    Seq acc;
    size_t k = from;
    size_t e = k;
    while (e < to && (s[e].isSymbol("-") || s[e].isSymbol("+"))) ++e;
    e = primaryEnd(s, e);
    acc = sub(s, k, e);
    while (e < to) {
        const Node op = s[e];
        size_t start = e + 1;
        size_t f = start;
        while (f < to && (s[f].isSymbol("-") || s[f].isSymbol("+"))) ++f;
        f = primaryEnd(s, f);
        Seq factor = sub(s, start, f);
        // A division wraps all that was gathered so far, which keeps the order left to right: A *
        // B / C gives ORA_DIV(A * B, C), and A / B * C gives ORA_DIV(A, B) * C.
        if (op.isSymbol("/")) {
            wrapInCall(acc, "ORA_DIV", std::move(factor), wraps);
        } else {
            acc.push_back(op);
            acc.insert(acc.end(), factor.begin(), factor.end());
        }
        e = f;
    }
    return acc;
}

void rewriteChains(Seq& s)
{
    for (size_t i = 0; i < s.size();) {
        size_t t = termEnd(s, i);
        if (t == i) {
            ++i;
            continue;
        }
        // collect the additive chain
        std::vector<std::pair<size_t, size_t>> terms{{i, t}};
        std::vector<Node> ops;
        size_t e = t;
        while (e < s.size() && (s[e].isSymbol("||") || s[e].isSymbol("+") || s[e].isSymbol("-"))) {
            size_t t2 = termEnd(s, e + 1);
            if (t2 == e + 1) break;
            ops.push_back(s[e]);
            terms.push_back({e + 1, t2});
            e = t2;
        }
        bool concat = false, division = false;
        for (const Node& op : ops) concat = concat || op.isSymbol("||");
        for (auto [a, b] : terms)
            for (size_t k = a; k < b; ++k) {
                if (s[k].isWord("CASE")) k = primaryEnd(s, k) - 1;
                else if (s[k].isSymbol("/")) division = true;
            }
        // A chain with only "+" and "-" stays as it is here.
        if (!concat && !division) {
            // step into a CASE expression; otherwise past the first operand
            size_t p = primaryEnd(s, i);
            // Moves past one operand, not the whole chain, so that a CASE further along, as in A +
            // CASE ... END, is still reached and entered.
            i = (s[i].isWord("CASE") || p == i) ? i + 1 : p;
            continue;
        }
        Seq acc = rewriteTerm(s, terms[0].first, terms[0].second);
        int wraps = 0;
        for (size_t k = 0; k < ops.size(); ++k) {
            Seq next = rewriteTerm(s, terms[k + 1].first, terms[k + 1].second);
            // "||" has the same rank as "+" and "-", so it also takes everything to its left: A +
            // B || C gives ORA_CONCAT(A + B, C), and A || B + C gives ORA_CONCAT(A, B) + C.
            if (ops[k].isSymbol("||")) {
                wrapInCall(acc, "ORA_CONCAT", std::move(next), wraps);
            } else {
                acc.push_back(ops[k]);
                acc.insert(acc.end(), next.begin(), next.end());
            }
        }
        // Several nodes are grouped so that the operators left between them cannot mix with those
        // outside.
        Node replacement = acc.size() == 1 ? acc[0] : Node::group(acc);
        replacement.prefix = s[i].prefix;
        s.erase(s.begin() + i, s.begin() + e);
        s.insert(s.begin() + i, replacement);
        ++i;
    }
}

void rewriteDecode(Seq& s)
{
    for (size_t i = 0; i + 1 < s.size(); ++i) {
        if (!s[i].isWord("DECODE") || !s[i + 1].isGroup()) continue;
        std::vector<Seq> args = splitCommas(s[i + 1].children);
        if (args.size() < 3) throw TranslationError("DECODE exige ao menos três argumentos");
        Seq c{Node::word("CASE")};
        size_t k = 1;
        // Takes search and result in pairs; an argument left over is the default. DECODE(X, 1,
        // 'a', 'b') has four: the pair at 1 and 2, then k = 3 gives ELSE 'b'. With three or five
        // there is no ELSE, and no match yields NULL. The groups keep operators inside an argument
        // from binding to the words around it.
        for (; k + 1 < args.size(); k += 2) {
            c.insert(c.end(), {Node::word("WHEN"), Node::group(args[0]), Node::word(nullMatchingEquals),
                               Node::group(args[k]), Node::word("THEN"), Node::group(args[k + 1])});
        }
        if (k < args.size()) c.insert(c.end(), {Node::word("ELSE"), Node::group(args[k])});
        c.push_back(Node::word("END"));
        Node g = Node::group(c);
        g.prefix = s[i].prefix;
        s[i] = g;
        s.erase(s.begin() + i + 1);
    }
}

bool isNumberLiteral(const Seq& s, size_t i)
{
    return i < s.size() && s[i].kind == Kind::Number;
}

void wrapParameter(Seq& s, size_t i)
{
    Seq callSeq{Node::word("ORA_NUM"), Node::group({s[i]})};
    Node g = Node::group(callSeq);
    g.prefix = s[i].prefix;
    // The node is now a group, no longer a parameter, so when sub() runs rewrite over the same
    // piece again it is not wrapped twice.
    s[i] = g;
}

bool isArithmetic(const Node& n)
{
    return n.isSymbol("+") || n.isSymbol("-") || n.isSymbol("*") || n.isSymbol("/");
}

// A bind value in arithmetic, or compared with a number literal, is read as a number.
void rewriteParameterOperands(Seq& s)
{
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i].kind != Kind::Parameter) continue;
        // With nothing before the comparison, s.size() stands in as an index that isNumberLiteral
        // rejects; i - 2 would wrap around.
        bool before =
            i > 0
            && (isArithmetic(s[i - 1]) || (isComparison(s[i - 1]) && isNumberLiteral(s, i >= 2 ? i - 2 : s.size())));
        // A negative literal on the right is two nodes, a sign and a number, so :P > -5 needs the
        // look at i + 3.
        bool after = i + 1 < s.size()
                     && (isArithmetic(s[i + 1])
                         || (isComparison(s[i + 1])
                             && (isNumberLiteral(s, i + 2)
                                 || (i + 2 < s.size() && s[i + 2].isSymbol("-") && isNumberLiteral(s, i + 3)))));
        if (before || after) wrapParameter(s, i);
    }
}

void rewrite(Seq& s)
{
    rewriteDecode(s);
    // Must come before rewriteChains, which turns :P / 2 into ORA_DIV(:P, 2) and leaves no
    // operator beside the parameter to recognise it by.
    rewriteParameterOperands(s);
    rewriteChains(s);
}

// Every chain of "+" and "-" becomes nested ORA_ADD and ORA_SUB calls, left to right.
void rewriteSums(Seq& s)
{
    for (size_t i = 0; i < s.size();) {
        const size_t t = termEnd(s, i);
        if (t == i) {
            ++i;
            continue;
        }
        size_t e = t;
        int wraps = 0;
        // A leading sign is part of the first term: -A + B - C gives ORA_SUB(ORA_ADD(-A, B), C).
        Seq acc(s.begin() + i, s.begin() + t);
        while (e < s.size() && (s[e].isSymbol("+") || s[e].isSymbol("-"))) {
            const size_t t2 = termEnd(s, e + 1);
            if (t2 == e + 1) break;
            wrapInCall(acc, s[e].isSymbol("+") ? "ORA_ADD" : "ORA_SUB", Seq(s.begin() + e + 1, s.begin() + t2), wraps);
            e = t2;
        }
        if (e == t) {
            // no sum here: step into a CASE expression, else past the first operand
            const size_t p = primaryEnd(s, i);
            i = (s[i].isWord("CASE") || p == i) ? i + 1 : p;
            continue;
        }
        // At least one operator was wrapped to get here, so acc holds exactly one node, the
        // outermost call.
        Node replacement = acc[0];
        replacement.prefix = s[i].prefix;
        s.erase(s.begin() + i, s.begin() + e);
        s.insert(s.begin() + i, std::move(replacement));
        ++i;
    }
}

} // namespace

void applyExpressions(Seq& seq)
{
    // Inner groups are finished before the sequence that holds them, so rewriteChains treats a
    // group as a closed operand and does not look inside.
    forEachSeqBottomUp(seq, [](Seq& s) { rewrite(s); });
}

void applyExactSums(Seq& seq)
{
    // Needs "||" gone already, because rewriteSums does not know it: on A || B + C it would add B
    // and C first.
    forEachSeqBottomUp(seq, [](Seq& s) { rewriteSums(s); });
}

} // namespace server::sql
