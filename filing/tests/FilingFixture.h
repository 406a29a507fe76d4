/*
 * Builds the database that filing tests start from: the small suite with the filing rows added,
 * adopted by the db::Database that the tested code takes. FilingSuite does this in its constructor
 * and can stand alone, so a test may make a new one for each case; FilingFixture only joins it to
 * GoogleTest.
 */
#pragma once

#include "db/Database.h"
#include "server/SqlExec.h"
#include "server/testing/QtPrinters.h"
#include "server/testing/SmallSuite.h"

#include <gtest/gtest.h>

namespace filing::testing {

// The small suite with what filing needs: a retained-earnings account (2301, classification
// 2.03.01.001), natures for the top levels only, and the company's registry naming 2301.
inline const char* const filingData = R"SQL(
INSERT INTO VORTA_FIS_CONTA_CONTABIL VALUES (9, 1, 2301, '2.03.01.001', 'LUCROS ACUMULADOS');
INSERT INTO LIVROS_NATUREZA_CONTA VALUES
  (1, '1', '01', '2020-01-01 00:00:00'), (1, '2', '02', '2020-01-01 00:00:00'),
  (1, '2.03', '03', '2020-01-01 00:00:00'), (1, '3', '04', '2021-06-01 00:00:00');
INSERT INTO LIVROS_EMPRESA_REGISTRO (CODIGO_EMPRESA, NOME_EMPRESARIAL, UF, CODIGO_MUNICIPIO, MUNICIPIO,
                                     CONTA_LUCROS_ACUMULADOS)
  VALUES (1, 'ALFA COMERCIO LIMITADA', 'SP', '3550308', 'SAO PAULO', 2301);
)SQL";

struct FilingSuite
{
    // Declared before `database`, so it is built first and destroyed last, after the object that
    // adopted its connection.
    server::testing::SmallSuite suite;
    db::Database database;

    FilingSuite()
    {
        server::exec(suite.db, filingData);
        database.adopt(suite.db);
    }

    QString scalar(const QString& sql) { return server::testing::scalar(suite.db, sql); }
};

class FilingFixture : public ::testing::Test, protected FilingSuite
{
};

} // namespace filing::testing
