#pragma once

#include "forms/TermsDevice.h"
#include "report/PdfSignature.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>

namespace db {
class Database;
class Query;
} // namespace db

namespace forms {

class BookOutput;

// The steps a run of either book takes alike before its data sets open. Each refusal says the
// window's message and aborts the run (frame::Abort).

// A period of two valid days, the first not after the last.
void checkPeriod(const std::optional<QDate>& from, const std::optional<QDate>& to, BookOutput& to_);

// Some branch typed (the focus then goes to the branch box).
void checkBranchesGiven(const QString& branchText, BookOutput& to);

// The company's active branches and its head office, by the book's own statement (`sql`).
int activeBranchCount(db::Database& database, const QStringList& sql, double company);

// The lines of a memo box, as typed (a CR before the line feed is not part of the line).
QStringList memoLines(const QString& text);

// Positions the book's list of the user's companies (`Q_Empresa`, opened if it is not) on the
// company; false when the list does not hold it.
bool selectCompany(db::Query& Q_Empresa, double company);

// Refuses a run for a company the user may not see (`listed` false), or for none: the message
// names the company asked for, else the session's.
void checkCompany(bool listed, double company, BookOutput& to);

// The header's warning of closings released on or after `from` and not yet reprocessed, read
// with the book's `Q_Liberacao`; empty when there are none.
QString releasedClosingsWarning(db::Query& Q_Liberacao, const std::optional<QDate>& from, double company);

// The branches a book's run covers, from its branch box: each code typed is looked up among
// the company's active branches with the book's `Q_Id` (a code it does not know is refused with
// the window's message and aborts the run), its id goes to scratch list 1, and the header's
// branch text is composed: `everyBranch` when as many codes as active branches are listed,
// the one branch's name for one code, else the codes joined by " / ". When the codes listed
// are every active branch, the branches deactivated since join the list: their items are the
// company's all the same, and a book of every branch holds whole entries.
QString listBranches(db::Query& Q_Id, const QString& branchText, double company, int activeBranches,
                     const QString& everyBranch, BookOutput& to);

// Whether a certificate may sign the company's books: yes for one of its signers; else the user
// is asked, as the command line's --force.
bool confirmSigner(const report::SigningCertificate& certificate, db::Database& database, double company);

// What a numbered print asks of its book: the terms chosen, the counters used and stored, the
// book (`kind` as the delivered books name it, `bookName` as the terms print it) and period.
struct OfficialPrint
{
    TermsChoice terms;
    bool numbering = false, writeNumbering = false;
    double company = 0;
    QString kind, bookName;
    std::optional<QDate> from, to;
    // Page 1 was left for the opening term (the journal printed without its counters goes on at 2)
    bool pageOneIsTheTerms = false;
};

// Before a print's first page: refuses (output.refuse, then frame::Abort) a numbered print of
// days a delivered book of its kind covers, a volume closed without its counters stored or
// without a fiscal year to keep them, and a company whose facts the terms need are missing; then
// sets the terms on the book's counters and on the output (none when not chosen).
void planOfficialPrint(const OfficialPrint& print, book::Numbering& counters, db::Database& database,
                       BookOutput& output);

} // namespace forms
