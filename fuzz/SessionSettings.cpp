// The settings the suite's host leaves for the module ("*BDE*" rows: the language, the default
// company and the connection's parameters), any names and values, adopted as DBSync adopts
// them.

#include "frame/DataModule.h"
#include "server/SqlExec.h"
#include "server/SuiteServer.h"

#include <QApplication>
#include <cstddef>
#include <cstdint>
#include <sqlite3.h>

namespace {
sqlite3* session = nullptr;
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    new QApplication(*argc, *argv);
    session = server::openSession(":memory:");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QStringList lines =
        QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size)).split('\n', Qt::SkipEmptyParts);
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(session, "INSERT INTO VORTA_VORTA_SESSION (NAME, C_VALUE, N_VALUE) VALUES (?, ?, ?)", -1,
                       &insert, nullptr);
    int order = 0;
    for (const QString& line : lines) {
        const QByteArray name = "*BDE*" + line.section('=', 0, 0).toUtf8(), value = line.section('=', 1).toUtf8();
        sqlite3_bind_text(insert, 1, name.constData(), int(name.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 2, value.constData(), int(value.size()), SQLITE_TRANSIENT);
        sqlite3_bind_int(insert, 3, ++order);
        sqlite3_step(insert);
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    frame::TDataModule_Library module;
    try {
        module.adopt(session);
    } catch (const std::exception&) {
        // a setting the module refuses is said, not a crash
    }
    return 0;
}
