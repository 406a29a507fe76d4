#include "forms/OfficialBookSql.h"

#include "frame/SqlText.h"

// The SQL texts compiled into the static library are registered on first use.
static void registerOfficialBookTexts()
{
    Q_INIT_RESOURCE(official_books);
}

namespace forms {

QStringList officialBookSql(const QString& name)
{
    static const bool registered = (registerOfficialBookTexts(), true);
    (void)registered;
    return frame::sqlText(":/forms/sql/" + name + ".sql");
}

} // namespace forms
