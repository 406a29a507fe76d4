#include "ledger/FirstAccountPart.h"

#include "db/Database.h"
#include "ledger/LedgerDataSets.h"

namespace ledger {

std::vector<db::Query::PartValues> firstAccountParts(db::Query& relatorio, Kind kind)
{
    db::Database& database = *relatorio.database();
    if (database.isServer() || kind != Kind::Account) return {};
    const auto bound = [&](const char* name) { return relatorio.param(name).value; };
    // The stored daily balances say which accounts moved; they only choose where to part, so a
    // stale one costs time, never a row.
    db::Query first(database);
    first.setSql(LedgerDataSets::sql("primeira_conta_movimentada"));
    for (const char* name : {"EMPRESA", "CONTA", "CONTA2", "DATA_INICIAL", "DATA_FINAL"})
        first.param(name).value = bound(name);
    first.open();
    if (first.field("CONTA").isNull()) return {};
    const db::Value firstAccount = first.field("CONTA").value();

    // The account after it in any company's chart (an item names its account, whatever company
    // the chart gives it), and how many accounts of the range would break in another order than
    // their numbers.
    db::Query next(database);
    next.setSql(LedgerDataSets::sql("conta_seguinte"));
    next.param("PRIMEIRA").value = firstAccount;
    for (const char* name : {"CONTA", "CONTA2"}) next.param(name).value = bound(name);
    next.open();
    if (next.field("FORA_DE_ORDEM").asInteger() != 0 || next.field("SEGUINTE").isNull()
        || next.field("SEGUINTE").asDouble() > bound("CONTA2").toDouble())
        return {};
    return {{{"CONTA", bound("CONTA")}, {"CONTA2", firstAccount}},
            {{"CONTA", next.field("SEGUINTE").value()}, {"CONTA2", bound("CONTA2")}}};
}

} // namespace ledger
