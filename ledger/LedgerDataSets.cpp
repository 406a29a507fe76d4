/*
 * Loads the ledger's SQL texts from the compiled-in resources, gives each data set its text at
 * construction, and opens the main ones. The open methods set the child-object flag and the
 * reading mode first, since both must be in place when the statement runs. Other parameters are
 * left to the caller, who binds them beforehand.
 */
#include "ledger/LedgerDataSets.h"

#include "db/Database.h"
#include "frame/SqlText.h"

// The SQL texts compiled into the static library are registered on first use.
static void registerLedgerTexts()
{
    // Q_INIT_RESOURCE must be used outside any namespace, hence this global function.
    Q_INIT_RESOURCE(ledger);
}

namespace ledger {

QStringList LedgerDataSets::sql(const QString& name)
{
    // A local static is initialised once, so the registration runs on the first call only and
    // before any text is read.
    static const bool registered = (registerLedgerTexts(), true);
    (void)registered;
    return frame::sqlText(":/ledger/sql/" + name + ".sql");
}

LedgerDataSets::LedgerDataSets(db::Database& database)
    : Q_Empresa(database), Q_Filial(database), Q_Id(database), Q_Liberacao(database), Q_Relatorio(database),
      Q_Relatorio2(database), Q_Resumo(database), Q_Saldo_Anterior(database), Q_detalhe(database)
{
    Q_Empresa.setSql(sql("Q_Empresa"));
    Q_Filial.setSql(sql("Q_Filial"));
    Q_Id.setSql(sql("Q_Id"));
    Q_Liberacao.setSql(sql("Q_Liberacao"));
    Q_Relatorio.setSql(sql("Q_Relatorio"));
    Q_Relatorio2.setSql(sql("Q_Relatorio2"));
    Q_Resumo.setSql(sql("Q_Resumo"));
    Q_Saldo_Anterior.setSql(sql("Q_Saldo_Anterior"));
    Q_detalhe.setSql(sql("Q_detalhe"));
}

void LedgerDataSets::openRelatorio()
{
    Q_Relatorio.param("INCLUIR_FILHOS").value = includeChildObjects ? 1.0 : 0.0;
    // The reset has to finish before the open, or the ledger's running balances would start from
    // what an earlier read left.
    db::Query reset(*Q_Relatorio.database());
    reset.setSql(sql("reinicia_saldo_atual"));
    reset.execute();
    Q_Relatorio.readForward(rowsKeptBehind);
    Q_Relatorio.readInParts(relatorioParts); // they apply to a read forward; a whole read runs once
    Q_Relatorio.open();
}

void LedgerDataSets::openRelatorio2()
{
    Q_Relatorio2.param("INCLUIR_FILHOS").value = includeChildObjects ? 1.0 : 0.0;
    Q_Relatorio2.readForward(rowsKeptBehind);
    Q_Relatorio2.open();
}

void LedgerDataSets::openResumo()
{
    Q_Resumo.param("INCLUIR_FILHOS").value = includeChildObjects ? 1.0 : 0.0;
    Q_Resumo.open();
}

void LedgerDataSets::openSaldoAnterior(bool withChildObjects)
{
    Q_Saldo_Anterior.param("INCLUIR_OBJETOS_FILHO").value = withChildObjects ? 1.0 : 0.0;
    Q_Saldo_Anterior.open();
}

} // namespace ledger
