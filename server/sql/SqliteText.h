#pragma once

#include "server/sql/RunningSums.h"

#include <QString>

namespace server::sql {

// A statement as SQLite runs it, with the running sums its reader adds up: the text delivers
// NULL in place of each sum (see RunningSums), so it is run only through a reader that fills
// them in (db's SQLite statement). A caller that steps the rows itself gets the text only when
// nothing is left to a reader.
class SqliteText
{
public:
    SqliteText() = default;
    SqliteText(QString text, RunningSums sums) : m_text(std::move(text)), m_sums(std::move(sums)) {}

    // The text and the sums together, for a reader that adds them up.
    const QString& textForReader(RunningSums& sums) const
    {
        sums = m_sums;
        return m_text;
    }
    // The text for a caller that steps the rows itself; throws TranslationError when some of
    // its values are the reader's to add up: they would come as NULL.
    const QString& text() const;
    bool leavesSumsToTheReader() const { return !m_sums.columns.empty(); }
    // As written, the sums named after it: to show, never to run.
    QString shown() const;

private:
    QString m_text;
    RunningSums m_sums;
};

} // namespace server::sql
