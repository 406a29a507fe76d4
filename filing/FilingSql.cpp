#include "filing/FilingSql.h"

#include "db/Query.h"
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

void setCompanyPeriod(db::Query& q, const QString& name, double company, const QDate& from, const QDate& to)
{
    q.setSql(filingSql(name));
    q.param("EMPRESA").value = company;
    q.param("DATA_INICIAL").value = from;
    q.param("DATA_FINAL").value = to;
}

} // namespace filing
