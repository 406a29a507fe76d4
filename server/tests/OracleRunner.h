#pragma once

#include "server/sql/Translator.h"
#include "server/testing/QtPrinters.h"

#include <QMap>
#include <QStringList>
#include <QVariant>

struct sqlite3;

namespace server::testing {

// Runs an Oracle text through the front end on a session and returns its rows, each value as
// text ("NULL" for NULL). Parameters are bound by name, numbers as numbers.
std::vector<QStringList> oracleRows(sqlite3* db, const QString& sql, const QMap<QString, QVariant>& params = {});
QString oracleScalar(sqlite3* db, const QString& sql, const QMap<QString, QVariant>& params = {});
// Runs every statement of an Oracle text (a block too); throws ServerError.
void oracleExec(sqlite3* db, const QString& sql, const QMap<QString, QVariant>& params = {});

} // namespace server::testing
