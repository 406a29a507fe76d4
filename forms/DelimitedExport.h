#pragma once

#include <QString>
#include <functional>

namespace db {
class Query;
class Value;
} // namespace db

namespace forms {

// Writes the rows of a data set to a delimited text file, as the field list (a JSON array of
// {"campo": column, "descricao": heading}) asks: UTF-8 with a byte order mark, CR LF after
// every line, ";" after every value and removed from the values; numbers without thousands
// separator and with the decimal comma; dates dd/mm/yyyy (and hh:mm:ss when not midnight);
// NULL as nothing. A column the data set lacks yields no column. Rows from the first one.
// The file is written beside the target and then put in its place, so a failure never
// leaves a half-written file. Failures: "Erro ao Gerar Arquivo!" + CR + the cause.
// `progress` hears of every 10,000 rows written (rows written, rows in all: 0 for a data set
// read forward, whose count is known only at its end). `completeRow`, when given, completes
// each row before it is written (it may edit the row's values).
using ExportProgress = std::function<void(int written, int rows)>;
void exportDelimited(db::Query& dataSet, const QString& path, const QString& fieldListJson,
                     const ExportProgress& progress = {}, const std::function<void()>& completeRow = {});

// A value as the file writes it (before ";" is removed).
QString exportedText(const db::Value& v);

} // namespace forms
