#include "OracleRunner.h"

#include "server/SqlExec.h"

#include <sqlite3.h>

namespace server::testing {

namespace {

sqlite3_stmt* prepared(sqlite3* db, const QString& text, const QMap<QString, QVariant>& params)
{
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, text.toUtf8().constData(), -1, &stmt, nullptr) != SQLITE_OK)
        throw ServerError(lastError(db));
    for (int i = 1; i <= sqlite3_bind_parameter_count(stmt); ++i) {
        QString name = QString::fromUtf8(sqlite3_bind_parameter_name(stmt, i)).mid(1);
        QVariant v;
        for (auto it = params.begin(); it != params.end(); ++it)
            if (it.key().compare(name, Qt::CaseInsensitive) == 0) v = it.value();
        if (!v.isValid() || v.isNull()) sqlite3_bind_null(stmt, i);
        else if (v.typeId() == QMetaType::Int || v.typeId() == QMetaType::LongLong)
            sqlite3_bind_int64(stmt, i, v.toLongLong());
        else if (v.typeId() == QMetaType::Double) sqlite3_bind_double(stmt, i, v.toDouble());
        else sqlite3_bind_text(stmt, i, v.toString().toUtf8().constData(), -1, SQLITE_TRANSIENT);
    }
    return stmt;
}

} // namespace

std::vector<QStringList> oracleRows(sqlite3* db, const QString& sql, const QMap<QString, QVariant>& params)
{
    std::vector<QStringList> rows;
    for (const sql::SqliteText& translated : sql::translate(sql).forSqlite) {
        const QString& text = translated.text(); // refused when a reader would have to add sums
        rows.clear();
        sqlite3_stmt* stmt = prepared(db, text, params);
        int rc;
        while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
            QStringList row;
            for (int c = 0; c < sqlite3_column_count(stmt); ++c)
                row << (sqlite3_column_type(stmt, c) == SQLITE_NULL
                            ? QString("NULL")
                            : QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, c))));
            rows.push_back(row);
        }
        QString error = rc == SQLITE_DONE ? QString() : lastError(db);
        sqlite3_finalize(stmt);
        if (!error.isEmpty()) throw ServerError(error);
    }
    return rows;
}

QString oracleScalar(sqlite3* db, const QString& sql, const QMap<QString, QVariant>& params)
{
    auto rows = oracleRows(db, sql, params);
    return rows.empty() ? QString("<no row>") : rows[0].value(0);
}

void oracleExec(sqlite3* db, const QString& sql, const QMap<QString, QVariant>& params)
{
    oracleRows(db, sql, params);
}

} // namespace server::testing
