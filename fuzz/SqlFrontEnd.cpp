// The Oracle-dialect front end on any text: a translation or a TranslationError, never a
// crash, a hang or another failure.

#include "server/sql/Node.h"
#include "server/sql/Translator.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    try {
        server::sql::translate(text);
    } catch (const server::sql::TranslationError&) {}
    return 0;
}
