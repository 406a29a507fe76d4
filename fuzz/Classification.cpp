// The classification conversion on any text ("1.01.001" read as the number 1,01001).

#include "ledger/LedgerBook.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    (void)ledger::LedgerBook::ClassificacaoParaNumero(text);
    return 0;
}
