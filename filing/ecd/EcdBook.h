#pragma once

#include "frame/Failure.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

namespace db {
class Database;
}
namespace report {
class OutputFile;
}

namespace filing::ecd {

// One digital General Journal (book G) of a company: every entry of the legal entity, whatever
// its branch, over whole months of one calendar year.
struct EcdRequest
{
    double company = 0;
    QDate from, to;
    std::optional<double> bookNumber; // else the journal's series of the fiscal year goes on
    // The hash of the delivered file this one replaces (a substitute file); empty for an original.
    QString substituteHash;
    // Stores the book's number and period among the delivered books, with the file's placing.
    bool record = false;
};

// What keeps the file from being valid: the rule broken, the record it shows in, what breaks it
// (an account, an entry, a month) and what is wrong, in the user's words.
struct Violation
{
    QString rule, record, subject, text;
};

// The violations one per line: "[rule] record subject: text".
QString violationLines(const std::vector<Violation>& violations);

// The file was not written: the data breaks the rules listed.
class EcdRefused : public frame::Failure
{
public:
    explicit EcdRefused(std::vector<Violation> violations);
    const std::vector<Violation>& violations() const { return m_violations; }

private:
    std::vector<Violation> m_violations;
};

struct EcdSummary
{
    double number = 0; // the book's number
    long long lines = 0, entries = 0, items = 0;
    QString hash;         // SHA-1 of the file, upper-case hex
    QStringList warnings; // what the user should know, though the file is valid
};

// Reports a step and its progress (0-100); answers true when the user cancelled.
using EcdProgress = std::function<bool(const QString& step, int percent)>;

// Checks the company's data against the file's rules and writes the file to `out`, completes
// and places it (recording its delivery with request.record, in the same transaction). Throws
// EcdRefused with every violation found, before the file takes its place: nothing is written
// then; frame::Failure for a refusal of the request itself (period, book number, a period
// already delivered); frame::Abort when cancelled.
EcdSummary writeEcd(db::Database& database, const EcdRequest& request, report::OutputFile& out,
                    const EcdProgress& progress = {});

} // namespace filing::ecd
