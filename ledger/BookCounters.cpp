// The official book counters of the ledger, per company and fiscal year.

#include "ledger/LedgerBook.h"

#include "db/Database.h"

#include <QCoreApplication>
#include <malloc.h>

namespace ledger {

void LedgerBook::Pesquisa_Numero_Livro()
{
    db::Query q(m_database);
    // the company is bound like the day, never written into the statement
    q.setSql(LedgerDataSets::sql("numero_livro"));
    q.param("empresa").value = request.company;
    q.param("data").value = request.to ? db::Value(*request.to) : db::Value();
    q.open();
    const bool found = !q.isEmpty();
    numero_livro = found ? q.field("numero_livro").asDouble() : 0;
    pagina_livro = found ? q.field("ultima_pagina").asDouble() : 0;
    pagina_maxima = found ? q.field("pagina_razao").asDouble() : 0;
    m_countersRead = {numero_livro, pagina_livro};
}

void LedgerBook::gravaNumeracao()
{
    db::Query q(m_database);
    q.setSql(LedgerDataSets::sql("grava_numeracao"));
    q.param("pagina").value = pagina_livro;
    q.param("livro").value = numero_livro;
    q.param("empresa").value = request.company;
    q.param("data").value = request.to ? db::Value(*request.to) : db::Value();
    q.execute();
}

void LedgerBook::LiberaMemoria()
{
    malloc_trim(0); // the process's free memory back to the system; nothing to fail
    QCoreApplication::processEvents();
}

} // namespace ledger
