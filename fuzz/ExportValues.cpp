// The export writer's forms of a value: the bytes read as a number (every double, infinities
// and NaN among them), as a date and as a text.

#include "db/Value.h"
#include "forms/DelimitedExport.h"

#include <QDateTime>
#include <cstddef>
#include <cstdint>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size >= sizeof(double)) {
        double number;
        std::memcpy(&number, data, sizeof number);
        (void)forms::exportedText(db::Value(number));
        qint64 msecs;
        std::memcpy(&msecs, data, sizeof msecs);
        (void)forms::exportedText(db::Value(QDateTime::fromMSecsSinceEpoch(msecs % 253402300800000LL)));
    }
    (void)forms::exportedText(db::Value(QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size))));
    return 0;
}
