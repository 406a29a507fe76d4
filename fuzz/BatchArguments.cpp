// The batch commands' arguments, any of them (NUL-separated in the input): the options read,
// their numbers, dates and lists converted, as the ledger and journal commands read them.

#include "host/Arguments.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QStringList args = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size)).split(QChar(0));
    try {
        const host::Arguments a(args, {"db", "company", "from", "to", "branches", "range", "csv", "pdf", "language"},
                                {"help", "summary", "numbering"});
        (void)a.integer("language", 1);
        (void)host::dateOption(a, "from");
        for (const QString& part : a.value("range").split(':')) (void)host::number(part, "range");
        (void)host::number(a.value("company"), "company");
        (void)host::lines(a.value("branches"));
    } catch (const host::UsageError&) {}
    return 0;
}
