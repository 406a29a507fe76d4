/*
 * Moves conditions marked with (+) out of WHERE and into the ON clauses of LEFT JOINs. For each
 * block, rewriteBlock parses the FROM list into items, sorts the conditions into plain ones and
 * marked ones attached to their outer table, and turns some outer tables back into inner ones. It
 * then writes the inner items as a comma list, followed by the outer tables in an order that
 * respects their dependencies. A block without marks is left as it is.
 */
#include "server/sql/OuterJoinPass.h"

#include "server/sql/QueryBlock.h"

#include <QSet>

namespace server::sql {

namespace {

// One entry of the FROM list with its join state. Once marked is cleared, the item is placed in
// the comma list and its conditions belong to WHERE.
struct Item
{
    Seq nodes;
    QString alias;
    QSet<QString> deps;  // aliases this table must follow
    std::vector<Seq> on; // marked conditions
    bool marked = false;
    bool placed = false;
};

// EMP E has the alias E and EMP alone is its own alias. An entry that ends in a group, such as a
// function call without an alias, keeps an empty alias and cannot be referred to.
Item parseItem(const Seq& nodes)
{
    Item it;
    it.nodes = nodes;
    if (nodes.empty()) throw TranslationError("item vazio na cláusula FROM");
    if (nodes.size() >= 2 && nodes.back().isWord()) {
        it.alias = nodes.back().text;
    } else if (nodes.size() == 1 && nodes[0].isWord()) {
        it.alias = nodes[0].text;
    }
    return it;
}

// Collects only names of this FROM list that stand before a dot and not after one: in S.E.ID the
// middle part E is not taken for an alias.
void collectReferences(const Seq& seq, const QSet<QString>& aliases, QSet<QString>& out)
{
    for (size_t i = 0; i < seq.size(); ++i) {
        const Node& n = seq[i];
        if (n.isGroup()) {
            collectReferences(n.children, aliases, out);
            continue;
        }
        if (n.isWord() && i + 1 < seq.size() && seq[i + 1].isSymbol(".") && aliases.contains(n.text)
            && !(i > 0 && seq[i - 1].isSymbol(".")))
            out.insert(n.text);
    }
}

// Removes the (+) marks of a condition and returns the aliases they marked.
void stripMarks(Seq& seq, QSet<QString>& marked)
{
    for (size_t i = 0; i < seq.size();) {
        Node& n = seq[i];
        if (n.isOuterMark()) {
            // For B.A_ID(+) the mark is the fourth token, so the alias is three places back. After
            // the erase the index stays, because the next token has moved into its place.
            if (i >= 3 && seq[i - 1].isWord() && seq[i - 2].isSymbol(".") && seq[i - 3].isWord()) {
                marked.insert(seq[i - 3].text);
            } else {
                throw TranslationError(
                    "o operador (+) deve seguir uma coluna qualificada pela tabela (alias.coluna(+))");
            }
            seq.erase(seq.begin() + i);
            continue;
        }
        if (n.isGroup()) stripMarks(n.children, marked);
        ++i;
    }
}

bool isColumnOf(const Seq& operand, const QString& alias)
{
    return operand.size() == 3 && operand[0].isWord() && operand[0].text == alias && operand[1].isSymbol(".")
           && operand[2].isWord();
}

// True when the condition is false or unknown whenever the columns of `alias` are NULL.
bool rejectsNulls(const Seq& conjunct, const QString& alias)
{
    // Parentheses around the whole condition are peeled off, so that ((B.X = 1)) is judged like
    // B.X = 1.
    Seq c = conjunct;
    while (c.size() == 1 && c[0].isGroup()) c = c[0].children;
    // These words can make a condition true for a row of NULLs, as in B.X IS NULL. They count at
    // any depth, and the answer false merely keeps the outer join.
    if (containsWord(c, "OR") || containsWord(c, "IS") || containsWord(c, "CASE")) return false;
    static const char* comparisons[] = {"=", "<>", "!=", "<", ">", "<=", ">="};
    for (size_t i = 0; i < c.size(); ++i) {
        for (const char* op : comparisons) {
            if (c[i].isSymbol(op)) {
                // An operand must be exactly the column: B.X = 1 rejects NULLs, while NVL(B.X, 0)
                // = 0 does not count, since the function may replace the NULL.
                Seq left(c.begin(), c.begin() + i), right(c.begin() + i + 1, c.end());
                return isColumnOf(left, alias) || isColumnOf(right, alias);
            }
        }
        if (c[i].isWord("BETWEEN") || c[i].isWord("IN") || c[i].isWord("LIKE")) {
            Seq left(c.begin(), c.begin() + i);
            // NOT IN, NOT BETWEEN and NOT LIKE are also unknown for a NULL column, so NOT is
            // dropped before the operand is compared.
            if (!left.empty() && left.back().isWord("NOT")) left.pop_back();
            return isColumnOf(left, alias);
        }
    }
    return false;
}

void rewriteBlock(Block& b)
{
    std::vector<Seq> conjuncts = splitConjuncts(b.where);
    bool anyMark = false;
    for (const Seq& c : conjuncts) anyMark = anyMark || containsOuterMark(c);
    if (!anyMark) {
        if (containsOuterMark(b.select) || containsOuterMark(b.from))
            throw TranslationError("o operador (+) só é suportado em condições da cláusula WHERE");
        return;
    }
    if (containsWord(b.from, "JOIN"))
        throw TranslationError("o operador (+) não pode ser combinado com JOIN explícito");

    std::vector<Item> items;
    QSet<QString> aliases;
    for (const Seq& part : splitCommas(b.from)) {
        items.push_back(parseItem(part));
        if (!items.back().alias.isEmpty()) aliases.insert(items.back().alias);
    }
    // Returns a pointer into items, which must not grow from here on.
    auto itemOf = [&](const QString& alias) -> Item* {
        for (Item& it : items)
            if (it.alias == alias) return &it;
        return nullptr;
    };
    // A table function reads columns of the tables named in its arguments.
    for (Item& it : items)
        if (it.nodes.size() >= 2 && it.nodes[0].isWord() && it.nodes[1].isGroup())
            collectReferences(it.nodes[1].children, aliases, it.deps);

    std::vector<Seq> plain;
    for (Seq c : conjuncts) {
        if (!containsOuterMark(c)) {
            plain.push_back(c);
            continue;
        }
        if (containsWord(c, "OR")) throw TranslationError("uma condição com (+) não pode conter OR (ORA-01719)");
        QSet<QString> marked;
        stripMarks(c, marked);
        // A.X(+) = B.X(+) marks two tables and is refused; B.X(+) = B.Y(+) marks one and passes.
        if (marked.size() != 1)
            throw TranslationError("uma condição com (+) deve marcar uma única tabela externa (ORA-01468)");
        const QString outer = *marked.begin();
        Item* it = itemOf(outer);
        if (!it) throw TranslationError("o operador (+) marca uma tabela que não está no FROM: " + outer);
        it->marked = true;
        // A.ID = B.A_ID(+) gives B the dependency A and the ON condition A.ID = B.A_ID. A marked
        // condition with a constant, B.X(+) = 1, adds no dependency but still goes to ON; in WHERE
        // it would remove the null-extended rows.
        QSet<QString> refs;
        collectReferences(c, aliases, refs);
        refs.remove(outer);
        it->deps.unite(refs);
        it->on.push_back(c);
    }

    // Outer joins that a plain condition turns back into inner joins.
    for (bool changed = true; changed;) {
        changed = false;
        for (Item& it : items) {
            if (!it.marked) continue;
            bool inner = false;
            for (const Seq& c : plain) inner = inner || rejectsNulls(c, it.alias);
            if (!inner) continue;
            it.marked = false;
            plain.insert(plain.end(), it.on.begin(), it.on.end());
            it.on.clear();
            changed = true;
        }
    }

    Seq from;
    QSet<QString> placedAliases;
    for (Item& it : items) {
        if (it.marked) continue;
        // The comma list stands before the LEFT JOINs, so an item in it cannot read a table that
        // joins later.
        for (const QString& d : it.deps)
            if (Item* dep = itemOf(d); dep && dep->marked)
                throw TranslationError("a função de tabela " + it.alias + " depende de uma tabela de junção externa");
        if (!from.empty()) from.push_back(Node::symbol(","));
        from.insert(from.end(), it.nodes.begin(), it.nodes.end());
        it.placed = true;
        placedAliases.insert(it.alias);
    }
    // Each round places the first table in FROM order whose dependencies are all placed, so an ON
    // clause names only tables to its left. If tables remain but none is ready, they wait for each
    // other and the statement is refused.
    for (;;) {
        Item* next = nullptr;
        bool pending = false;
        for (Item& it : items) {
            if (it.placed) continue;
            pending = true;
            bool ready = true;
            for (const QString& d : it.deps) ready = ready && placedAliases.contains(d);
            if (ready) {
                next = &it;
                break;
            }
        }
        if (!pending) break;
        if (!next) throw TranslationError("as junções externas (+) formam um ciclo entre as tabelas");
        from.insert(from.end(), {Node::word("LEFT"), Node::word("JOIN")});
        from.insert(from.end(), next->nodes.begin(), next->nodes.end());
        from.push_back(Node::word("ON"));
        Seq on = joinConjuncts(next->on);
        from.insert(from.end(), on.begin(), on.end());
        next->placed = true;
        placedAliases.insert(next->alias);
    }
    b.from = from;
    b.where = joinConjuncts(plain);
}

} // namespace

void applyOuterJoins(Seq& seq)
{
    forEachQuery(seq, [](Query& q) {
        for (Block& b : q.blocks) rewriteBlock(b);
    });
}

} // namespace server::sql
