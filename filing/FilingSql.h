#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

namespace db {
class Query;
}

namespace filing {

// A statement of the filing tools by its name in filing/sql, compiled into the module.
QStringList filingSql(const QString& name);

// A statement of filing/sql over a company's period: :EMPRESA, :DATA_INICIAL and :DATA_FINAL set.
void setCompanyPeriod(db::Query& q, const QString& name, double company, const QDate& from, const QDate& to);

} // namespace filing
