#include "host/BatchOutput.h"

#include "db/Database.h"
#include "forms/DelimitedExport.h"
#include "frame/Failure.h"
#include "report/DumpDevice.h"
#include "report/PdfDevice.h"
#include "report/Producer.h"
#include "report/WriteFailure.h"

#include <QSaveFile>

namespace host {

BatchOutput::BatchOutput(QString csv, QString pdf, QString dump, QTextStream& err)
    : m_csv(std::move(csv)), m_pdf(std::move(pdf)), m_dump(std::move(dump)), m_err(err)
{
    m_clock.start();
}

void BatchOutput::watch(db::Database& database)
{
    database.setProgress([this] {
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
    if (!m_pdf.isEmpty()) {
        report::PdfDevice pdf(m_pdf);
        pages = producer.produce(layout, pdf);
    } else {
        QSaveFile file(m_dump);
        if (!file.open(QIODevice::WriteOnly)) throw frame::Failure(report::writeFailure(m_dump, file.errorString()));
        report::DumpDevice dump(&file);
        pages = producer.produce(layout, dump);
        if (!file.commit()) throw frame::Failure(report::writeFailure(m_dump, file.errorString()));
    }
    m_err << QString("\rPáginas: %1\n").arg(pages);
    return pages;
}

void BatchOutput::exportRows(db::Query& rows, const QString& fieldList)
{
    m_reading = false;
    forms::exportDelimited(rows, m_csv, fieldList, [this](int written, int total) {
        m_err << QString("\rExportando: %1 de %2 linhas").arg(written).arg(total) << Qt::flush;
    });
    m_err << "\n";
}

void BatchOutput::progress(const QString& step)
{
    if (m_lastTick > 0) m_err << "\n"; // past the counting line
    m_lastTick = 0;
    m_err << QString("%1 (%2 s)\n").arg(step).arg(m_clock.elapsed() / 1000.0, 0, 'f', 1) << Qt::flush;
}

} // namespace host
