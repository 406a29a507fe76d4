#pragma once

#include "forms/TermsDevice.h"

#include <QString>
#include <functional>
#include <optional>

namespace db {
class Query;
}
namespace report {
class Report;
}

namespace forms {

// Where a book's run sends its results and refusals: the window's boxes, preview, printer and
// export dialog, or the batch command line's files and messages.
class BookOutput
{
public:
    virtual ~BookOutput() = default;
    // A check the run does not pass: the message, in an error box; `focusBranches` puts the
    // focus on the branch list. The run then ends silently (frame::Abort).
    virtual void refuse(const QString& message, bool focusBranches) = 0;
    // Something the user should know that stops nothing by itself ("Nenhum lançamento no
    // período"), in an information box.
    virtual void inform(const QString& message) = 0;
    // The printer dialog before printing; false when cancelled.
    virtual bool confirmPrint() = 0;
    // Shows the layout in the preview window; returns the pages printed from there (0 when
    // the user only looked).
    virtual int preview(report::Report& layout) = 0;
    // Prints the layout; returns the number of pages printed. A book written to a file waits
    // for keep() or discard() before it takes the target's place.
    virtual int print(report::Report& layout) = 0;
    // The last printed book replaces its target (throws when it cannot), or is thrown away.
    // A printer's pages are out already: nothing to keep or discard.
    virtual void keep() {}
    virtual void discard() {}
    // The rows of a data set to delimited text, with the field list (JSON). `completeRow` is
    // given only to an output that exports as the rows are read (below): it completes each row
    // before it is written.
    virtual void exportRows(db::Query& rows, const QString& fieldList, const std::function<void()>& completeRow) = 0;
    // How many rows a printed book's data set keeps behind its cursor: the rows are read as the
    // pages need them, and those further back let go (a file takes the pages once, from first
    // to last; a preview pages back and keeps them all).
    virtual int rowsKeptBehind() const { return 0; }
    // Whether an export takes the rows as they are read, each written once from first to last
    // (a file of the command line), rather than all of them read and completed first (the
    // window's export dialog counts them, and may write them again).
    virtual bool exportsAsRead() const { return false; }
    // A step of a long run, for a progress line.
    virtual void progress(const QString& step) { (void)step; }

    // The terms a print puts among its pages (see TermsDevice); set by the run before it
    // prints, when the user asked for them.
    std::optional<TermsPlan> terms;
};

} // namespace forms
