// The official book counters of the ledger, per company and fiscal year, and the memory a long
// book gives back.

#include "ledger/LedgerBook.h"

#include <QCoreApplication>
#include <malloc.h>

namespace ledger {

void LedgerBook::Pesquisa_Numero_Livro()
{
    m_counters.read(*this, request.company, request.to);
}

void LedgerBook::LiberaMemoria()
{
    malloc_trim(0); // the process's free memory back to the system; nothing to fail
    QCoreApplication::processEvents();
}

} // namespace ledger
