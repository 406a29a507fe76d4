#include "ledger/FirstAccountPart.h"

#include "db/Database.h"

namespace ledger {

namespace {

// The stored daily balances say which accounts moved; they only choose where to part, so a
// stale one costs time, never a row.
const char* const firstMovedAccount = R"(
SELECT MIN(C.CONTA) CONTA
  FROM VORTA_FIS.CONTA_CONTABIL C
 WHERE C.CODIGO_EMPRESA = :EMPRESA
   AND C.CONTA BETWEEN :CONTA AND :CONTA2
   AND EXISTS (SELECT 1 FROM VORTA_FIS.SALDO_CONTA_DIA S
                WHERE S.CODIGO_CONTA_CONTABIL = C.CODIGO_CONTA_CONTABIL
                  AND S.DATA BETWEEN :DATA_INICIAL AND :DATA_FINAL
                  AND NVL(S.ABERTURA, 0) = 0))";

// The account after it in any company's chart (an item names its account, whatever company
// the chart gives it), and how many accounts of the range would break in another order than
// their numbers.
const char* const nextAccount = R"(
SELECT MIN(CONTA) SEGUINTE,
       (SELECT COUNT(*) FROM VORTA_FIS.CONTA_CONTABIL
         WHERE CONTA BETWEEN :CONTA AND :CONTA2
           AND (CONTA < 0 OR CONTA > 999999999 OR CONTA <> TRUNC(CONTA))) FORA_DE_ORDEM
  FROM VORTA_FIS.CONTA_CONTABIL
 WHERE CONTA > :PRIMEIRA)";

} // namespace

std::vector<db::Query::PartValues> firstAccountParts(db::Query& relatorio, Kind kind)
{
    db::Database& database = *relatorio.database();
    if (database.isServer() || kind != Kind::Account) return {};
    const auto bound = [&](const char* name) { return relatorio.param(name).value; };
    db::Query first(database);
    first.setSql(QString::fromUtf8(firstMovedAccount));
    for (const char* name : {"EMPRESA", "CONTA", "CONTA2", "DATA_INICIAL", "DATA_FINAL"})
        first.param(name).value = bound(name);
    first.open();
    if (first.field("CONTA").isNull()) return {};
    const db::Value firstAccount = first.field("CONTA").value();

    db::Query next(database);
    next.setSql(QString::fromUtf8(nextAccount));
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
