#pragma once

#include <QString>
#include <QStringList>

namespace frame {

// The lines of a SQL text compiled into the module, by its resource path
// (":/ledger/sql/Q_Relatorio.sql"). A missing text is a fault of the build: it fails with the
// text's name.
QStringList sqlText(const QString& resource);

// A statement with its substitution variable &NAME replaced by a number, for the statements
// the search dialog wraps: it binds only its own search text, so a company chosen from a list
// travels in the text, as a number and never as typed text.
QString substituteNumber(QString sql, const QString& name, double value);

} // namespace frame
