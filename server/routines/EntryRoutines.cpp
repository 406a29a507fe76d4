// Routines of the accounting entries (VORTA_FIS.PKG_LANCAMENTO_CONTABIL) and the cost-object
// description (VORTA_MAT).

#include "base/NumberText.h"
#include "server/routines/Registry.h"
#include "server/routines/SqlValue.h"

#include <QSet>
#include <QString>
#include <vector>

namespace server::routines {

namespace {

struct EntryItem
{
    double id;
    QString type;
    std::optional<double> account; // none: its account is not in the chart
    std::optional<double> costObject;
};

// The items of the last entry asked for: a ledger asks for every item of an entry in a row.
struct EntryCache
{
    double entry = -1;
    quint64 version = 0;
    std::vector<EntryItem> items;
};

const std::vector<EntryItem>& itemsOf(Session& s, double entry)
{
    EntryCache& cache = s.state<EntryCache>();
    quint64 version = s.dataVersion();
    if (cache.entry == entry && cache.version == version) return cache.items;
    cache.items.clear();
    // an item whose account is not in the chart keeps its side, and is no one's counterpart
    Statement q(s, "SELECT I.ID_ITEM_LANCAMENTO, I.TIPO, C.CONTA, I.CODIGO_OBJETO_CUSTO, C.CODIGO_CONTA_CONTABIL "
                   "FROM VORTA_FIS_ITEM_LANCAMENTO_CONTABIL I "
                   "LEFT JOIN VORTA_FIS_CONTA_CONTABIL C ON C.CODIGO_CONTA_CONTABIL = I.CODIGO_CONTA_CONTABIL "
                   "WHERE I.ID_LANCAMENTO_CONTABIL = ?1 ORDER BY I.ID_ITEM_LANCAMENTO");
    q.bind(1, entry);
    auto optional = [&](int column) {
        return q.isNull(column) ? std::nullopt : std::optional<double>(q.number(column));
    };
    while (q.step())
        cache.items.push_back({q.number(0), q.text(1), q.isNull(4) ? std::nullopt : optional(2), optional(3)});
    cache.entry = entry;
    cache.version = version;
    return cache.items;
}

// The accounts of scratch list 99: left out of the counterparts.
struct DisregardedAccounts
{
    quint64 version = ~quint64(0);
    QSet<double> accounts;
};

const QSet<double>& disregarded(Session& s)
{
    DisregardedAccounts& d = s.state<DisregardedAccounts>();
    if (d.version == s.dataVersion()) return d.accounts;
    d.accounts.clear();
    Statement q(s, "SELECT NUMERO FROM VORTA_CLAUSULA_IN WHERE CHAVE = 99 AND NUMERO IS NOT NULL");
    while (q.step()) d.accounts.insert(q.number(0));
    d.version = s.dataVersion();
    return d.accounts;
}

// The counterpart of an item: the items of the other side of its entry whose accounts are not
// left out by scratch list 99. One counter-item gives its account (or cost object); several
// give "DIVERSOS"; none gives NULL.
template <bool CostObject> void contraPartida(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    guarded(ctx, [&] {
        Session& s = sessionOf(ctx);
        auto entry = optNumber(argv[0], s);
        auto item = optNumber(argv[1], s);
        if (!entry || !item) return sqlite3_result_null(ctx);
        const auto& items = itemsOf(s, *entry);
        QString type;
        for (const EntryItem& i : items)
            if (i.id == *item) type = i.type;
        if (type.isEmpty()) return sqlite3_result_null(ctx);
        const QSet<double>& leftOut = disregarded(s);
        const EntryItem* counter = nullptr;
        int count = 0;
        for (const EntryItem& i : items)
            if (i.type != type && i.account && !leftOut.contains(*i.account)) counter = &i, ++count;
        if (count == 0) return sqlite3_result_null(ctx);
        if (count > 1) return resultText(ctx, "DIVERSOS");
        if (!CostObject) return resultText(ctx, base::oracleNumberText(*counter->account));
        if (!counter->costObject) return sqlite3_result_null(ctx);
        resultText(ctx, base::oracleNumberText(*counter->costObject));
    });
}

// Name of the bank account, customer or supplier behind an analytical code.
void descricaoAnalitica(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    guarded(ctx, [&] {
        Session& s = sessionOf(ctx);
        auto origin = optText(argv[0], s);
        auto code = optNumber(argv[1], s);
        if (!origin || !code) return sqlite3_result_null(ctx);
        QString sql;
        if (*origin == "DAB") sql = "SELECT NOME FROM VORTA_FIN_CONTA_CORRENTE WHERE NUMERO_CONTA = ?1";
        else if (*origin == "DAC" || *origin == "AC")
            sql = "SELECT RAZAO_SOCIAL FROM VORTA_FIN_CLIENTE WHERE CODIGO_CLIENTE = ?1";
        else if (*origin == "DAF" || *origin == "AF")
            sql = "SELECT RAZAO_SOCIAL FROM VORTA_MAT_FORNECEDOR WHERE CODIGO_FORNECEDOR = ?1";
        else return sqlite3_result_null(ctx);
        Statement q(s, sql);
        q.bind(1, *code);
        if (!q.step() || q.isNull(0)) return sqlite3_result_null(ctx);
        resultText(ctx, q.text(0));
    });
}

void descricaoObjetoCusto(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    guarded(ctx, [&] {
        Session& s = sessionOf(ctx);
        auto code = optNumber(argv[0], s);
        if (!code) return sqlite3_result_null(ctx);
        Statement q(s, "SELECT DESCRICAO FROM VORTA_GER_OBJETO_CUSTO WHERE CODIGO_OBJETO_CUSTO = ?1");
        q.bind(1, *code);
        if (!q.step() || q.isNull(0)) return sqlite3_result_null(ctx);
        resultText(ctx, q.text(0));
    });
}

} // namespace

const std::vector<Routine>& entryRoutines()
{
    static const std::vector<Routine> table = {
        {"VORTA_FIS_PKG_LANCAMENTO_CONTABIL_CONTRA_PARTIDA", 2, contraPartida<false>, false},
        {"VORTA_FIS_PKG_LANCAMENTO_CONTABIL_CONTRA_PARTIDA_OBJ_CUSTO", 2, contraPartida<true>, false},
        {"VORTA_FIS_PKG_LANCAMENTO_CONTABIL_DESCRICAO_ANALITICA", 2, descricaoAnalitica, false},
        {"VORTA_MAT_DESCRICAO_OBJETO_CUSTO", 1, descricaoObjetoCusto, false},
    };
    return table;
}

} // namespace server::routines
