// Routines of the chart of accounts (VORTA_FIS.PKG_CONTA_CONTABIL).

#include "server/routines/Registry.h"
#include "server/routines/SqlValue.h"

namespace server::routines {

namespace {

// 1 when another account of the company lies under this one's classification, else 0.
void possuiFilhos(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    guarded(ctx, [&] {
        Session& s = sessionOf(ctx);
        auto key = optNumber(argv[0], s);
        if (!key) return sqlite3_result_int(ctx, 0);
        // '/' follows '.' in the collating order: the range holds exactly the "parent." prefixes.
        Statement q(s, "SELECT EXISTS (SELECT 1 FROM VORTA_FIS_CONTA_CONTABIL F "
                       "WHERE F.CODIGO_EMPRESA = P.CODIGO_EMPRESA "
                       "AND F.CLASSIFICACAO > P.CLASSIFICACAO || '.' AND F.CLASSIFICACAO < P.CLASSIFICACAO || '/') "
                       "FROM VORTA_FIS_CONTA_CONTABIL P WHERE P.CODIGO_CONTA_CONTABIL = ?1");
        q.bind(1, *key);
        sqlite3_result_int(ctx, q.step() && q.number(0) != 0 ? 1 : 0);
    });
}

// Level of a classification: its number of segments (1.01.02 is level 3).
void nivel(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    guarded(ctx, [&] {
        auto c = optText(argv[0], sessionOf(ctx));
        if (!c) return sqlite3_result_null(ctx);
        sqlite3_result_int64(ctx, c->count('.') + 1);
    });
}

// Length of the parent's part of a classification, its last dot included: what an account
// shares with the accounts under the same parent.
void classificacao(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    guarded(ctx, [&] {
        auto c = optText(argv[0], sessionOf(ctx));
        if (!c) return sqlite3_result_null(ctx);
        sqlite3_result_int64(ctx, c->lastIndexOf('.') + 1);
    });
}

} // namespace

const std::vector<Routine>& accountRoutines()
{
    static const std::vector<Routine> table = {
        {"VORTA_FIS_PKG_CONTA_CONTABIL_POSSUI_FILHOS", 1, possuiFilhos, false},
        {"VORTA_FIS_PKG_CONTA_CONTABIL_NIVEL", 1, nivel, true},
        {"VORTA_FIS_PKG_CONTA_CONTABIL_CLASSIFICACAO", 1, classificacao, true},
    };
    return table;
}

} // namespace server::routines
