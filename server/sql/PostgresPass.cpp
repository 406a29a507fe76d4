#include "server/sql/PostgresPass.h"

#include "server/pg/PgSchema.h"
#include "server/sql/ExpressionPass.h"
#include "server/sql/Tokenizer.h"

#include <QRegularExpression>

namespace server::sql {

namespace {

// Oracle's functions whose PostgreSQL namesakes differ (an empty text is NULL in Oracle, a
// number reads as text, ...) or are missing: each has its counterpart in the schema "ora".
// ORA_CONCAT, ORA_NUM and ORA_DIV come from the expression pass.
bool isOracleFunction(const QString& word)
{
    static const char* const names[] = {"SUBSTR", "LENGTH", "TRIM",    "LTRIM",     "RTRIM",   "REPLACE",
                                        "INSTR",  "CHR",    "TO_CHAR", "TO_NUMBER", "TO_DATE", "TRUNC",
                                        "LPAD",   "RPAD",   "SYSDATE", "NVL",       "MOD"};
    for (const char* n : names)
        if (word == QLatin1String(n)) return true;
    return word.startsWith("ORA_");
}

// Words after which a subquery in FROM has no alias of its own.
bool endsFromItem(const Node& n)
{
    static const char* const words[] = {"WHERE", "GROUP",  "ORDER",  "UNION", "INTERSECT", "EXCEPT", "LEFT",
                                        "RIGHT", "INNER",  "JOIN",   "CROSS", "FULL",      "ON",     "HAVING",
                                        "LIMIT", "OFFSET", "WINDOW", "USING", "NATURAL"};
    if (!n.isWord()) return true;
    for (const char* w : words)
        if (n.text == QLatin1String(w)) return true;
    return false;
}

bool isSubquery(const Node& n)
{
    return n.isGroup() && !n.children.empty() && (n.children[0].isWord("SELECT") || n.children[0].isWord("WITH"));
}

bool endsFromClause(const Node& n)
{
    static const char* const words[] = {"WHERE",  "GROUP", "ORDER",  "UNION",  "INTERSECT", "EXCEPT",
                                        "HAVING", "LIMIT", "OFFSET", "WINDOW", "CONNECT",   "START"};
    for (const char* w : words)
        if (n.isWord(w)) return true;
    return false;
}

// In a FROM clause that mixes commas with explicit joins, the commas become CROSS JOIN: in
// PostgreSQL an explicit join binds tighter than a comma, and a join's ON clause could not
// name the tables listed before it with commas.
void joinCommaLists(Seq& seq)
{
    for (size_t i = 0; i < seq.size(); ++i) {
        if (!seq[i].isWord("FROM")) continue;
        size_t end = i + 1;
        bool joins = false;
        for (; end < seq.size() && !endsFromClause(seq[end]); ++end)
            if (seq[end].isWord("JOIN")) joins = true;
        if (!joins) continue;
        for (size_t k = i + 1; k < end; ++k)
            if (seq[k].isSymbol(",")) {
                seq[k] = Node::word("CROSS");
                seq.insert(seq.begin() + k + 1, Node::word("JOIN"));
                ++end;
            }
        i = end - 1;
    }
}

// NVL(:x, 0): a NULL bind value takes the type of the default, as the number it stands for.
void typeBindByDefault(Seq& arguments)
{
    if (arguments.size() != 3 || arguments[0].kind != Kind::Parameter || !arguments[1].isSymbol(",")) return;
    const char* type = arguments[2].kind == Kind::Number   ? "numeric"
                       : arguments[2].kind == Kind::String ? "text"
                                                           : nullptr;
    if (type) arguments.insert(arguments.begin() + 1, {Node::symbol("::"), Node::word(type)});
}

// SUBSTR(x, 1, 100): with a start and a length that are whole numbers from 1, Oracle's SUBSTR
// is PostgreSQL's with an empty result as NULL, written inline. The server runs it in the
// statement itself, where the general function (starts from the end, fractions) is a call of
// its own for each row. False when the arguments are not such numbers.
bool writeFixedSubstr(Node& function, Node& arguments)
{
    static const QRegularExpression whole("^[1-9][0-9]{0,8}$");
    const std::vector<Seq> parts = splitCommas(arguments.children);
    auto isWhole = [&](const Seq& part) {
        return part.size() == 1 && part[0].kind == Kind::Number && whole.match(part[0].text).hasMatch();
    };
    if (parts.size() != 3 || !isWhole(parts[1]) || !isWhole(parts[2])) return false;
    Seq written = tokenize(QString("substr(ORA_TEXT(X), %1, %2), ''").arg(parts[1][0].text, parts[2][0].text));
    written[0].text = "substr"; // PostgreSQL's own, not Oracle's
    written[1].children[1].children = parts[0];
    function.text = "NULLIF";
    arguments.children = written;
    return true;
}

struct Rewriter
{
    const Catalog& catalog;
    QStringList parameters;
    int aliases = 0;

    void rewrite(Seq& seq)
    {
        joinCommaLists(seq);
        bool inFrom = false;
        for (size_t i = 0; i < seq.size(); ++i) {
            Node& n = seq[i];
            const bool beforeGroup = i + 1 < seq.size() && seq[i + 1].isGroup();
            if (n.isGroup()) {
                rewrite(n.children);
                const bool fromItem =
                    i > 0
                    && (seq[i - 1].isWord("FROM") || seq[i - 1].isWord("JOIN") || (inFrom && seq[i - 1].isSymbol(",")));
                if (fromItem && isSubquery(n) && (i + 1 == seq.size() || endsFromItem(seq[i + 1])))
                    seq.insert(seq.begin() + i + 1, Node::word(QString("ora_sub_%1").arg(++aliases)));
                continue;
            }
            if (n.kind == Kind::Parameter) {
                // each use a position of its own: the server types each from where it stands,
                // as Oracle converts a bind value for each use
                parameters << n.text.mid(1).toUpper();
                n.text = QString("$%1").arg(parameters.size());
                continue;
            }
            if (!n.isWord()) continue;
            if (n.isWord("FROM")) inFrom = true;
            else if (n.isWord("WHERE") || n.isWord("GROUP") || n.isWord("ORDER") || n.isWord("SELECT") || n.isWord("ON")
                     || n.isWord("HAVING"))
                inFrom = false;
            const bool afterDot = i > 0 && seq[i - 1].isSymbol(".");
            if (afterDot) continue;
            if (n.isWord(nullMatchingEquals)) {
                n.text = "IS NOT DISTINCT FROM";
            } else if (n.isWord("NUMBER") && i > 0 && seq[i - 1].isWord("AS")) {
                n.text = "numeric";
            } else if (n.isWord("USER") && beforeGroup) {
                n.text = "vorta.ora_user";
            } else if (n.isWord("SUBSTR") && beforeGroup && writeFixedSubstr(n, seq[i + 1])) {
                continue;
            } else if (beforeGroup && isOracleFunction(n.text)) {
                if (n.text == "NVL") typeBindByDefault(seq[i + 1].children);
                n.text = n.text.startsWith("ORA_") ? "ora." + n.text.mid(4).toLower() : "ora." + n.text.toLower();
            } else if (catalog.isRoutine(n.text) || catalog.isTable(n.text) || n.text == "DUAL") {
                n.text = pg::serverName(n.text);
            }
        }
    }
};

} // namespace

QStringList applyPostgres(Seq& seq, const Catalog& catalog)
{
    Rewriter r{catalog, {}};
    r.rewrite(seq);
    return r.parameters;
}

} // namespace server::sql
