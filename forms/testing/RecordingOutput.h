#pragma once

// A run's output for the tests of both books: it records refusals, prints to a page dump read
// back into pages, and writes the export through the real delimited-text writer.

#include "db/Query.h"
#include "forms/BookOutput.h"
#include "forms/DelimitedExport.h"
#include "report/DumpDevice.h"
#include "report/Producer.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace forms::testing {

class RecordingOutput : public forms::BookOutput
{
public:
    QStringList refusals;
    QList<bool> focusBranches;
    bool printAnswer = false;
    int printDialogs = 0;
    int previews = 0, prints = 0;
    bool exportedFiltered = false;
    QList<QStringList> rows; // the exported file's lines split at ";", heading first

    void refuse(const QString& message, bool focus) override
    {
        refusals << message;
        focusBranches << focus;
    }
    QStringList informed;
    void inform(const QString& message) override { informed << message; }
    bool confirmPrint() override
    {
        ++printDialogs;
        return printAnswer;
    }
    int preview(report::Report&) override
    {
        ++previews;
        return 0;
    }
    // The printer is a page dump, read back into `pages`.
    int print(report::Report& layout) override
    {
        ++prints;
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        int produced = 0;
        {
            report::DumpDevice dump(&buffer);
            produced = report::Producer().produce(layout, dump);
        }
        pages = report::readDump(QString::fromUtf8(buffer.data()));
        return produced;
    }
    std::vector<report::DumpPage> pages;

    // The printed lines of every page, texts joined by " | ".
    QStringList lines() const
    {
        QStringList out;
        for (const report::DumpPage& p : pages) out << p.lineTexts();
        return out;
    }
    void exportRows(db::Query& q, const QString& fieldList, const std::function<void()>& completeRow) override
    {
        exportedFiltered = q.isFiltered();
        const QString path = m_dir.filePath("export.txt");
        forms::exportDelimited(q, path, fieldList, {}, completeRow);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        rows.clear();
        for (const QString& line :
             QString::fromUtf8(f.readAll()).remove(QChar(0xFEFF)).split("\r\n", Qt::SkipEmptyParts)) {
            QStringList cells = line.split(';');
            cells.removeLast(); // every value ends with ";"
            rows << cells;
        }
    }

    // The column of the exported rows under a heading (the first of that name).
    QStringList column(const QString& heading) const
    {
        const qsizetype c = rows.isEmpty() ? -1 : rows[0].indexOf(heading);
        QStringList out;
        for (qsizetype r = 1; r < rows.size(); ++r) out << (c < 0 || c >= rows[r].size() ? QString() : rows[r][c]);
        return out;
    }

private:
    QTemporaryDir m_dir;
};

// An exported amount ("1.234,56" style without separators: "-1234,5") in cents.
inline long long cents(const QString& text)
{
    return text.isEmpty() ? 0 : llround(QString(text).replace(',', '.').toDouble() * 100);
}

} // namespace forms::testing
