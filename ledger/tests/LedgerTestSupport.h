#pragma once

// What the ledger's tests share: the book on the small suite database, and the recording output.

#include "forms/testing/RecordingOutput.h"
#include "frame/DataModule.h"
#include "ledger/LedgerBook.h"
#include "server/testing/SmallSuite.h"

#include <gtest/gtest.h>

namespace ledger::testing {

using forms::testing::cents;
using forms::testing::RecordingOutput;

// The ledger of the small suite database: the book on its session, company 1 chosen.
class SmallSuiteLedgerTest : public ::testing::Test
{
protected:
    server::testing::SmallSuite suite;
    frame::TDataModule_Library module;
    std::unique_ptr<LedgerBook> book;
    RecordingOutput out;

    void SetUp() override
    {
        module.adopt(suite.db);
        book = std::make_unique<LedgerBook>(module.Database1);
        ASSERT_TRUE(book->selectCompany(1));
    }

    // January 2025 of company 1, every branch, accounts 0 to 9999.
    static LedgerRequest january()
    {
        LedgerRequest r;
        r.company = 1;
        r.from = QDate(2025, 1, 1);
        r.to = QDate(2025, 1, 31);
        r.branchText = "0\n1\n2";
        r.accountTo = 9999;
        return r;
    }
};

} // namespace ledger::testing
