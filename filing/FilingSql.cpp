#include "filing/FilingSql.h"

#include "frame/SqlText.h"

// The SQL texts compiled into the static library are registered on first use.
static void registerFilingTexts()
{
    Q_INIT_RESOURCE(filing);
}

namespace filing {

QStringList filingSql(const QString& name)
{
    static const bool registered = (registerFilingTexts(), true);
    (void)registered;
    return frame::sqlText(":/filing/sql/" + name + ".sql");
}

} // namespace filing
