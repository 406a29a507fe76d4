#include "server/sql/CounterpartPass.h"

#include "server/sql/QueryBlock.h"
#include "server/sql/Tokenizer.h"

#include <QStringList>

namespace server::sql {

namespace {

const char* const itemTable = "VORTA_FIS_ITEM_LANCAMENTO_CONTABIL";
const char* const entryTable = "VORTA_FIS_LANCAMENTO_CONTABIL";
const char* const accountRoutine = "VORTA_FIS_PKG_LANCAMENTO_CONTABIL_CONTRA_PARTIDA";
const char* const costObjectRoutine = "VORTA_FIS_PKG_LANCAMENTO_CONTABIL_CONTRA_PARTIDA_OBJ_CUSTO";

// One column of the items' derived table: an aggregate over the item's entry less the same over
// the item's own side (none there adds nothing).
QString otherSide(const char* aggregate, const char* column, const char* name)
{
    return QString(
               "%1(CONTRA_ITEM.%2) OVER (PARTITION BY CONTRA_ITEM.ID_LANCAMENTO_CONTABIL) - COALESCE(%1(CONTRA_ITEM.%2) "
               "OVER (PARTITION BY CONTRA_ITEM.ID_LANCAMENTO_CONTABIL, CONTRA_ITEM.TIPO), 0) %3")
        .arg(aggregate, column, name);
}

// The items with what the other side of their entry holds: its kept items, and the count and
// sum of their accounts and of their cost objects. With one counter-item, the sums are its
// account (its cost object); the counts of values say whether that one is NULL. `entries`
// limits the items to those of the entries read, or is empty.
QString itemsWithCounterparts(const QString& entries)
{
    const QStringList columns{
        otherSide("COUNT", "CONTRA_MANTIDO", "CONTRA_ITENS"), otherSide("COUNT", "CONTRA_CONTA", "CONTRA_CONTAS"),
        otherSide("SUM", "CONTRA_CONTA", "CONTRA_CONTA_UNICA"), otherSide("COUNT", "CONTRA_OBJETO", "CONTRA_OBJETOS"),
        otherSide("SUM", "CONTRA_OBJETO", "CONTRA_OBJETO_UNICO")};
    return "SELECT CONTRA_ITEM.*, " + columns.join(", ") + R"( FROM (
        SELECT CONTRA_O.*, CONTRA_K.CODIGO_CONTA_CONTABIL CONTRA_MANTIDO, CONTRA_K.CONTA CONTRA_CONTA,
               CASE WHEN CONTRA_K.CODIGO_CONTA_CONTABIL IS NOT NULL THEN CONTRA_O.CODIGO_OBJETO_CUSTO END CONTRA_OBJETO
          FROM VORTA_FIS_ITEM_LANCAMENTO_CONTABIL CONTRA_O
          LEFT JOIN (SELECT CONTRA_C.CODIGO_CONTA_CONTABIL, CONTRA_C.CONTA FROM VORTA_FIS_CONTA_CONTABIL CONTRA_C
                      WHERE NOT EXISTS (SELECT 1 FROM VORTA_CLAUSULA_IN CONTRA_L
                                         WHERE CONTRA_L.CHAVE = 99 AND CONTRA_L.NUMERO = CONTRA_C.CONTA)) CONTRA_K
            ON CONTRA_K.CODIGO_CONTA_CONTABIL = CONTRA_O.CODIGO_CONTA_CONTABIL )"
           + entries + ") CONTRA_ITEM";
}

// What the routine answers, from those columns of the item's alias.
QString counterpartOf(const QString& alias, bool costObject)
{
    const QString count = costObject ? "CONTRA_OBJETOS" : "CONTRA_CONTAS";
    const QString value = costObject ? "CONTRA_OBJETO_UNICO" : "CONTRA_CONTA_UNICA";
    return QString("CASE WHEN %1.CONTRA_ITENS = 0 THEN NULL WHEN %1.CONTRA_ITENS = 1 THEN "
                   "ORA_TEXT(CASE WHEN %1.%2 = 1 THEN %1.%3 END) ELSE 'DIVERSOS' END")
        .arg(alias, count, value);
}

bool isKeyword(const Node& n)
{
    static const char* const words[] = {"WHERE", "LEFT",  "RIGHT",   "INNER", "JOIN",  "CROSS",   "FULL", "ON",
                                        "GROUP", "ORDER", "CONNECT", "START", "UNION", "NATURAL", "USING"};
    for (const char* w : words)
        if (n.isWord(w)) return true;
    return false;
}

// The alias of a table named in a FROM clause, with the table's position; -1 when it is not
// there or not given an alias.
int tableAt(const Seq& from, const char* table, QString& alias)
{
    for (size_t i = 0; i + 1 < from.size(); ++i) {
        if (!from[i].isWord(table) || !from[i + 1].isWord() || isKeyword(from[i + 1])) continue;
        if (i > 0 && !from[i - 1].isSymbol(",") && !from[i - 1].isWord("JOIN")) continue;
        alias = from[i + 1].text;
        return int(i);
    }
    return -1;
}

// The call's arguments are the entry and the item of that alias, in that order.
bool callsOnAlias(const Node& arguments, const QString& alias)
{
    const Seq& a = arguments.children;
    auto column = [&](size_t at, const char* name) {
        return a[at].isWord() && a[at].text == alias && a[at + 1].isSymbol(".") && a[at + 2].isWord(name);
    };
    return a.size() == 7 && column(0, "ID_LANCAMENTO_CONTABIL") && a[3].isSymbol(",")
           && column(4, "ID_ITEM_LANCAMENTO");
}

// Replaces each call on the alias in a part of the block; true when one was.
bool replaceCalls(Seq& seq, const QString& alias)
{
    bool replaced = false;
    for (size_t i = 0; i < seq.size(); ++i) {
        Node& n = seq[i];
        if (n.isGroup()) {
            // a subquery's own tables may take the same alias; its calls were its own block's
            const bool subquery =
                !n.children.empty() && (n.children[0].isWord("SELECT") || n.children[0].isWord("WITH"));
            if (!subquery) replaced |= replaceCalls(n.children, alias);
            continue;
        }
        const bool account = n.isWord(accountRoutine), costObject = n.isWord(costObjectRoutine);
        if (!(account || costObject) || i + 1 >= seq.size() || !seq[i + 1].isGroup()
            || !callsOnAlias(seq[i + 1], alias))
            continue;
        Node expression = Node::group(tokenize(counterpartOf(alias, costObject)));
        expression.prefix = n.prefix;
        seq[i] = expression;
        seq.erase(seq.begin() + i + 1);
        replaced = true;
    }
    return replaced;
}

// A condition on the entry's alias alone, in the simplest words: its columns, bind values,
// literals, comparisons, BETWEEN and AND.
bool onlyOn(const Seq& condition, const QString& entry)
{
    for (size_t i = 0; i < condition.size(); ++i) {
        const Node& n = condition[i];
        if (n.isGroup() || n.kind == Kind::Quoted) return false;
        if (!n.isWord()) continue;
        const bool column =
            i + 2 < condition.size() && n.text == entry && condition[i + 1].isSymbol(".") && condition[i + 2].isWord();
        if (column) i += 2;
        else if (!n.isWord("BETWEEN") && !n.isWord("AND")) return false;
    }
    return true;
}

// The entries the block reads, when it joins its items to their entry and chooses entries by
// conditions on the entry alone (a period, a company): the counterparts are then computed for
// those entries' items only, not for every item of the table.
QString entriesRead(const Block& block, const QString& item)
{
    QString entry;
    if (tableAt(block.from, entryTable, entry) < 0) return {};
    const QString join1 = item + ".ID_LANCAMENTO_CONTABIL = " + entry + ".ID_LANCAMENTO_CONTABIL";
    const QString join2 = entry + ".ID_LANCAMENTO_CONTABIL = " + item + ".ID_LANCAMENTO_CONTABIL";
    // conditions joined by AND alone: with an OR, no part holds for every row read
    if (findWord(block.where, "OR") >= 0) return {};
    bool joined = false;
    std::vector<Seq> conditions;
    for (const Seq& c : splitConjuncts(block.where)) {
        const QString text = render(c).simplified();
        if (text == join1 || text == join2) joined = true;
        else if (onlyOn(c, entry)) conditions.push_back(c);
    }
    if (!joined || conditions.empty()) return {};
    return QString("WHERE CONTRA_O.ID_LANCAMENTO_CONTABIL IN (SELECT %1.ID_LANCAMENTO_CONTABIL FROM %2 %1 WHERE %3)")
        .arg(entry, entryTable, render(joinConjuncts(conditions)));
}

// A block that selects every column of its tables would show the added ones.
bool selectsStar(const Seq& select)
{
    for (const Seq& item : splitCommas(select))
        if (!item.empty() && item.back().isSymbol("*")) return true;
    return false;
}

} // namespace

void applyCounterpartsSetWise(Seq& seq)
{
    forEachQuery(seq, [](Query& q) {
        for (size_t b = 0; b < q.blocks.size(); ++b) {
            Block& block = q.blocks[b];
            // a grouped block could not name the added columns, which are not grouped
            if (q.isGroupMember[b] || selectsStar(block.select) || !block.groupBy.empty() || !block.having.empty())
                continue;
            QString alias;
            const int at = tableAt(block.from, itemTable, alias);
            if (at < 0) continue;
            bool replaced = false;
            for (Seq* part : {&block.select, &block.where, &block.orderBy}) replaced |= replaceCalls(*part, alias);
            if (!replaced) continue;
            Node derived = Node::group(tokenize(itemsWithCounterparts(entriesRead(block, alias))));
            derived.prefix = block.from[at].prefix;
            block.from[at] = derived;
        }
    });
}

} // namespace server::sql
