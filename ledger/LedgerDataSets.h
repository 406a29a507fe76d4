#pragma once

#include "db/Query.h"

namespace db {
class Database;
}

namespace ledger {

// The nine data sets of the ledger window, with their SQL texts as the window holds them.
class LedgerDataSets
{
public:
    explicit LedgerDataSets(db::Database& database);

    db::Query Q_Empresa;
    db::Query Q_Filial;
    db::Query Q_Id;
    db::Query Q_Liberacao;
    db::Query Q_Relatorio;
    db::Query Q_Relatorio2;
    db::Query Q_Resumo;
    db::Query Q_Saldo_Anterior;
    db::Query Q_detalhe;

    // Whether one of the "Incluir Objetos Filhos" boxes is checked (read by the open handlers).
    bool includeChildObjects = false;
    // The rows the book's data set keeps behind its cursor when read forward (0: all rows).
    int rowsKeptBehind = 0;
    // Q_Relatorio's parts when it is read forward (none: one statement).
    std::vector<db::Query::PartValues> relatorioParts;

    // Opening with the open handlers: INCLUIR_FILHOS (INCLUIR_OBJETOS_FILHO as asked) from the boxes,
    // and before the detailed ledger the reset of the balance routine's running state.
    void openRelatorio();
    void openRelatorio2();
    void openResumo();
    void openSaldoAnterior(bool includeChildObjects);

    // A data set's SQL text, from the texts compiled into the module.
    static QStringList sql(const QString& name);
};

} // namespace ledger
