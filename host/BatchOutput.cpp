/*
 * Sends a batch command's results to a CSV, PDF or dump file and its progress to the error stream.
 * While data is read, callbacks on the database rewrite one counting line; print() and
 * exportRows() end that phase by clearing m_reading. A printed book stays pending until keep()
 * puts it in place or discard() drops it.
 */
#include "host/BatchOutput.h"

#include "db/Database.h"
#include "forms/DelimitedExport.h"
#include "frame/Failure.h"
#include "host/Arguments.h"
#include "report/DumpDevice.h"
#include "report/OutputFile.h"
#include "report/PdfDevice.h"
#include "report/Producer.h"

namespace host {

BatchOutput::BatchOutput(QString csv, QString pdf, QString dump, QTextStream& err)
    : m_csv(std::move(csv)), m_pdf(std::move(pdf)), m_dump(std::move(dump)), m_err(err)
{
    m_clock.start();
}

BatchOutput::~BatchOutput() = default;

void BatchOutput::checkTarget(db::Database& database) const
{
    // Writing over the open database would destroy the data being read, so all three names are
    // checked.
    for (const QString& target : {m_csv, m_pdf, m_dump})
        if (database.isOwnFile(target))
            throw UsageError(
                QString::fromUtf8("o arquivo de saída %1 é o próprio banco de dados; escolha outro nome").arg(target));
}

void BatchOutput::watch(db::Database& database)
{
    // Both callbacks capture this object, so it must outlive their use by the database.
    database.setProgress([this] {
        // Shows the seconds only after one second without news: each row count also moves
        // m_lastTick, so a steady fetch keeps its own line on screen.
        if (m_reading && m_clock.elapsed() - m_lastTick >= 1000) {
            m_lastTick = m_clock.elapsed();
            m_err << QString("\r(%1 s)").arg(m_lastTick / 1000) << Qt::flush;
        }
        return false;
    });
    database.rowsFetched = [this](int rows) {
        if (!m_reading) return;
        m_err << QString::fromUtf8("\rLinhas lidas: %1 (%2 s)").arg(rows).arg(m_clock.elapsed() / 1000) << Qt::flush;
        m_lastTick = m_clock.elapsed();
    };
}

void BatchOutput::refuse(const QString& message, bool)
{
    m_err << message << "\n";
}

int BatchOutput::print(report::Report& layout)
{
    m_reading = false; // the pages count from here
    report::Producer producer;
    producer.progress = [this](int pages) {
        if (pages % 50 == 0) m_err << QString("\rPáginas: %1").arg(pages) << Qt::flush;
    };
    int pages = 0;
    discard(); // a book printed before and never kept
    // The PDF takes precedence: with both names given, no dump is written.
    if (!m_pdf.isEmpty()) {
        m_pendingPdf = std::make_unique<report::PdfDevice>(m_pdf);
        m_pendingPdf->holdUntilKept();
        m_pendingPdf->update = sign;
        // Archival form needs terms, their numbering and its digital mark; the order of the tests
        // keeps a null pointer from being followed.
        m_pendingPdf->setArchival(terms && terms->numbering && terms->numbering->digital);
        if (terms) {
            forms::TermsDevice withTerms(*m_pendingPdf, *terms, m_pendingPdf.get());
            pages = producer.produce(layout, withTerms);
        } else {
            pages = producer.produce(layout, *m_pendingPdf);
        }
    } else {
        m_pendingDump = std::make_unique<report::OutputFile>(m_dump);
        // The device only borrows the file; m_pendingDump still owns it after this function, for
        // keep() to place.
        report::DumpDevice dump(m_pendingDump.get());
        if (terms) {
            forms::TermsDevice withTerms(dump, *terms);
            pages = producer.produce(layout, withTerms);
        } else {
            pages = producer.produce(layout, dump);
        }
        if (!producer.cancelled()) m_pendingDump->complete(); // whole on the disk before it counts
    }
    m_err << QString("\rPáginas: %1\n").arg(pages);
    // The pending file is not dropped here but by discard(), the next print() or destruction.
    if (producer.cancelled()) return 0; // nothing printed to keep or to number
    return pages;
}

void BatchOutput::keep()
{
    // At most one of the two is set, since print() discards first. If placing fails, the pending
    // file is dropped too, and the error goes on as a Failure, so a second keep() finds nothing.
    try {
        if (m_pendingPdf) m_pendingPdf->keep();
        if (m_pendingDump) m_pendingDump->place();
    } catch (const std::runtime_error& e) {
        m_pendingPdf.reset();
        m_pendingDump.reset();
        throw frame::Failure(QString::fromStdString(e.what()));
    }
    m_pendingPdf.reset();
    m_pendingDump.reset();
}

void BatchOutput::discard()
{
    m_pendingPdf.reset(); // the temporary file goes with it
    m_pendingDump.reset();
}

void BatchOutput::exportRows(db::Query& rows, const QString& fieldList, const std::function<void()>& completeRow)
{
    m_reading = false;
    // The CSV has no pending stage in this class: keep() and discard() do not touch it.
    forms::exportDelimited(
        rows, m_csv, fieldList,
        [this](int written, int total) {
            // Without a positive total only the rows written are shown.
            m_err << (total > 0 ? QString("\rExportando: %1 de %2 linhas").arg(written).arg(total)
                                : QString("\rExportando: %1 linhas").arg(written))
                  << Qt::flush;
        },
        completeRow);
    m_err << "\n";
}

void BatchOutput::progress(const QString& step)
{
    // A nonzero m_lastTick means a counting line is still open; without the line break the step
    // would be written onto it. Back at 0, the next tick may print at once when over a second has
    // passed since the start.
    if (m_lastTick > 0) m_err << "\n"; // past the counting line
    m_lastTick = 0;
    m_err << QString("%1 (%2 s)\n").arg(step).arg(m_clock.elapsed() / 1000.0, 0, 'f', 1) << Qt::flush;
}

} // namespace host
