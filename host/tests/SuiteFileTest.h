#pragma once

// What the batch commands' tests share: the small suite database written to a file of its own.

#include "server/SuiteServer.h"
#include "server/testing/SmallSuite.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace host::testing {

class SuiteFileTest : public ::testing::Test
{
protected:
    QTemporaryDir dir;
    QString path; // the suite database
    void SetUp() override
    {
        path = dir.filePath("suite.db");
        sqlite3* db = server::openSession(path);
        server::testing::SmallSuite::fill(db);
        server::closeSession(db);
    }
};

} // namespace host::testing
