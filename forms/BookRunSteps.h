#pragma once

#include "filing/PdfSignature.h"
#include "forms/TermsDevice.h"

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

// A numbered print of days a delivered book of the same kind already covers is refused
// (to.refuse, then frame::Abort) before any page: its pages would be a second book of them.
void checkNotDelivered(db::Database& database, const QString& kind, double company, const std::optional<QDate>& from,
                       const std::optional<QDate>& to, BookOutput& output);

// Whether a certificate may sign the company's books: yes for one of its signers; else the user
// is asked, as the command line's --force.
bool confirmSigner(const filing::SigningCertificate& certificate, db::Database& database, double company);

// Sets the print's terms on the book's counters and on the output (none when not chosen);
// refuses (to.refuse, then frame::Abort) a company whose facts the terms need are missing,
// before any page is produced.
void planTerms(const TermsChoice& choice, book::Numbering& counters, db::Database& database, double company,
               const QString& bookName, const std::optional<QDate>& from, const std::optional<QDate>& to,
               bool pageOneIsTheTerms, BookOutput& output);

} // namespace forms
