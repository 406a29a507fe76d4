/*
 * Runs an Oracle text through the passes and collects the resulting statements in a Translation.
 * translate tokenizes the text and sends a BEGIN block to translateBlock, which cuts it at its
 * semicolons, and other text straight to translateStatement, which appends one statement to the
 * list of the chosen dialect. An exception from any step abandons the whole translation, so no
 * partial block is returned. translateCached wraps translate with a map per dialect shared by the
 * threads.
 */
#include "server/sql/Translator.h"

#include "server/sql/CounterpartPass.h"
#include "server/sql/ExpressionPass.h"
#include "server/sql/HierarchyPass.h"
#include "server/sql/NamePass.h"
#include "server/sql/OrderingPass.h"
#include "server/sql/OuterJoinPass.h"
#include "server/sql/PostgresPass.h"
#include "server/sql/RownumPass.h"
#include "server/sql/SelectListPass.h"
#include "server/sql/SqliteTarget.h"
#include "server/sql/TieBreakPass.h"
#include "server/sql/Tokenizer.h"

#include <QHash>
#include <mutex>

namespace server::sql {

namespace {

// Holds references only, so the catalog and the Translation being filled must outlive it.
struct Target
{
    const Catalog& catalog;
    Dialect dialect;
    Translation& out;
};

void translateStatement(Seq seq, const Target& target)
{
    const Catalog& catalog = target.catalog;
    while (!seq.empty() && seq.back().isSymbol(";")) seq.pop_back();
    if (seq.empty()) throw TranslationError("texto SQL vazio");
    applyNames(seq, catalog);
    applyHierarchy(seq);
    applyOuterJoins(seq);
    applyRownum(seq);
    // Before applyOrdering, because the tie-break pass recognizes a column with ASC or DESC after
    // it, but not with NULLS FIRST or LAST.
    applyTieBreaks(seq, catalog);
    applyOrdering(seq);
    applySelectLiterals(seq);
    applyExpressions(seq);
    // from the shared tree, each server's own statement
    if (target.dialect == Dialect::Postgres) {
        applyCounterpartsSetWise(seq);
        QStringList parameters = applyPostgres(seq, catalog);
        target.out.forPostgres << PostgresText{render(seq), parameters};
    } else {
        target.out.forSqlite << writeForSqlite(std::move(seq));
    }
}

bool isProcedureCall(const Seq& s, const Catalog& catalog)
{
    return s.size() == 2 && s[0].isWord() && catalog.isRoutine(s[0].text) && s[1].isGroup();
}

// BEGIN stmt; stmt; ... END;  ->  one SQLite statement per PL/SQL statement.
void translateBlock(const Seq& seq, const Target& target)
{
    const Catalog& catalog = target.catalog;
    size_t end = seq.size();
    while (end > 0 && (seq[end - 1].isSymbol(";") || seq[end - 1].isSymbol("/"))) --end;
    // END must be the last word once closing semicolons and slashes are set aside.
    if (end < 2 || !seq[end - 1].isWord("END")) throw TranslationError("bloco BEGIN sem END; correspondente");
    Seq current;
    auto flush = [&]() {
        if (current.empty()) return;
        if (current[0].isWord("BEGIN") || current[0].isWord("IF") || current[0].isWord("FOR")
            || current[0].isWord("WHILE") || current[0].isWord("DECLARE") || current[0].isWord("RETURN"))
            throw TranslationError("a instrução PL/SQL " + current[0].text + " não é suportada pelo servidor embutido");
        // A procedure is recognized by its catalog name, so names are resolved on a copy first.
        // Other statements go on from the unchanged tokens, as translateStatement resolves names
        // itself.
        Seq named = current;
        applyNames(named, catalog);
        if (isProcedureCall(named, catalog)) {
            // SQL has no bare call statement, so P(1) is run as SELECT P(1).
            Seq call{Node::word("SELECT")};
            call.insert(call.end(), named.begin(), named.end());
            translateStatement(call, target);
        } else {
            translateStatement(current, target);
        }
        current.clear();
    };
    // Starts after BEGIN and stops before END. Semicolons that follow one another give empty
    // statements, which flush ignores.
    for (size_t i = 1; i + 1 < end; ++i) {
        if (seq[i].isSymbol(";")) {
            flush();
            continue;
        }
        current.push_back(seq[i]);
    }
    flush();
}

} // namespace

Translation translate(const QString& oracleSql, const Catalog& catalog, Dialect dialect)
{
    Seq seq = tokenize(oracleSql);
    Translation t;
    const Target target{catalog, dialect, t};
    if (!seq.empty() && seq[0].isWord("DECLARE"))
        throw TranslationError("blocos PL/SQL com DECLARE não são suportados pelo servidor embutido");
    if (!seq.empty() && seq[0].isWord("BEGIN")) translateBlock(seq, target);
    else translateStatement(seq, target);
    return t;
}

QStringList Translation::shown() const
{
    QStringList out;
    for (const SqliteText& s : forSqlite) out << s.shown();
    for (const PostgresText& p : forPostgres) out << p.text + ";";
    return out;
}

Translation translateCached(const QString& oracleSql, Dialect dialect)
{
    static std::mutex lock;
    // Indexed by the value of Dialect: a new dialect needs another entry here.
    static QHash<QString, Translation> caches[2];
    {
        std::lock_guard held(lock);
        QHash<QString, Translation>& cache = caches[int(dialect)];
        auto it = cache.constFind(oracleSql);
        if (it != cache.constEnd()) return *it;
    }
    // Translated with the lock released, so a long text doesn't hold up other threads. Two threads
    // may then translate the same text, and the later insert replaces an equal result. A text that
    // throws isn't remembered.
    Translation t = translate(oracleSql, Catalog::suite(), dialect);
    std::lock_guard held(lock);
    QHash<QString, Translation>& cache = caches[int(dialect)];
    if (cache.size() > 2000) cache.clear(); // texts built per search or per window are few; bound it anyway
    cache.insert(oracleSql, t);
    // Returned by value, since a reference into the cache could dangle once another thread clears
    // it.
    return t;
}

} // namespace server::sql
