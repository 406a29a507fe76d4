// Routines of the accounting entries (VORTA_FIS.PKG_LANCAMENTO_CONTABIL) and the cost-object
// description (VORTA_MAT).

#include "base/NumberText.h"
#include "server/routines/Registry.h"
#include "server/routines/SqlValue.h"

#include <QSet>
#include <QString>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace server::routines {

namespace {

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

// The chart's account numbers by account code, read once per change of the data: the items of
// a million entries name a few hundred accounts. An account without a number maps to nullopt.
struct ChartNumbers
{
    quint64 version = ~quint64(0);
    std::unordered_map<double, std::optional<double>> numbers;
};

const std::unordered_map<double, std::optional<double>>& chartNumbers(Session& s)
{
    ChartNumbers& chart = s.state<ChartNumbers>();
    if (chart.version == s.dataVersion()) return chart.numbers;
    chart.numbers.clear();
    Statement q(s, "SELECT CODIGO_CONTA_CONTABIL, CONTA FROM VORTA_FIS_CONTA_CONTABIL "
                   "WHERE CODIGO_CONTA_CONTABIL IS NOT NULL");
    while (q.step()) chart.numbers[q.number(0)] = q.isNull(1) ? std::nullopt : std::optional<double>(q.number(1));
    chart.version = s.dataVersion();
    return chart.numbers;
}

// The counterparts of each item of the last entry asked for, worked out once when the entry's
// items are read: a ledger asks for both counterparts of every item of an entry in a row, a
// million times over a year. An empty text stands for NULL.
struct EntryCounterparts
{
    struct Item
    {
        double id;
        std::string account;
        std::string costObject;
    };
    double entry = -1;
    quint64 version = 0;
    std::vector<Item> items;
};

// The counterpart of an item: the items of the other side of its entry whose accounts are not
// left out by scratch list 99. One counter-item gives its account (or cost object); several
// give "DIVERSOS"; none gives NULL. An item without a side has no counterpart; one whose
// account is not in the chart keeps its side and is no one's counterpart.
const EntryCounterparts& counterpartsOf(Session& s, double entry)
{
    EntryCounterparts& cache = s.state<EntryCounterparts>();
    const quint64 version = s.dataVersion();
    if (cache.entry == entry && cache.version == version) return cache;
    struct Read
    {
        double id;
        QString type;
        std::optional<double> account;
        std::optional<double> costObject;
    };
    std::vector<Read> read;
    const auto& chart = chartNumbers(s);
    Statement q(s, "SELECT ID_ITEM_LANCAMENTO, TIPO, CODIGO_CONTA_CONTABIL, CODIGO_OBJETO_CUSTO "
                   "FROM VORTA_FIS_ITEM_LANCAMENTO_CONTABIL WHERE ID_LANCAMENTO_CONTABIL = ?1");
    q.bind(1, entry);
    auto optional = [&](int column) {
        return q.isNull(column) ? std::nullopt : std::optional<double>(q.number(column));
    };
    while (q.step()) {
        const auto account = q.isNull(2) ? chart.end() : chart.find(q.number(2));
        read.push_back({q.number(0), q.text(1), account == chart.end() ? std::nullopt : account->second, optional(3)});
    }
    const QSet<double>& leftOut = disregarded(s);
    cache.items.clear();
    for (const Read& item : read) {
        EntryCounterparts::Item& out = cache.items.emplace_back(EntryCounterparts::Item{item.id, {}, {}});
        if (item.type.isEmpty()) continue;
        const Read* counter = nullptr;
        int count = 0;
        for (const Read& other : read)
            if (other.type != item.type && other.account && !leftOut.contains(*other.account))
                counter = &other, ++count;
        if (count > 1) out.account = out.costObject = "DIVERSOS";
        else if (count == 1) {
            out.account = base::oracleNumberText(*counter->account).toStdString();
            if (counter->costObject) out.costObject = base::oracleNumberText(*counter->costObject).toStdString();
        }
    }
    cache.entry = entry;
    cache.version = version;
    return cache;
}

template <bool CostObject> void contraPartida(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    guarded(ctx, [&] {
        Session& s = sessionOf(ctx);
        auto entry = optNumber(argv[0], s);
        auto item = optNumber(argv[1], s);
        if (!entry || !item) return sqlite3_result_null(ctx);
        for (const EntryCounterparts::Item& i : counterpartsOf(s, *entry).items)
            if (i.id == *item) return resultUtf8(ctx, CostObject ? i.costObject : i.account);
        sqlite3_result_null(ctx);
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
