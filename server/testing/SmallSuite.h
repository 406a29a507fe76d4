#pragma once

#include <QString>

struct sqlite3;

namespace server::testing {

// A small suite database whose figures can be checked by hand: company 1 (ALFA) with a branch
// company 3 (code 1, id 1), an affiliate 2 (code 2, id 2, COLIGADA = 1) and an inactive branch
// (code 3, id 3); company 4 not permitted. Accounts 1101 CAIXA (opening balance 1000,00 D),
// 1102 BANCOS, 2101 FORNECEDORES, 3101 RECEITA under a dotted chart; cost objects
// 10 > 11 > 12 and 20. Entries of January and February 2025:
//   E1 10/01 seq 1: D 1101 100,00 (obj 11)          / C 3101 100,00 (branch id 1)
//   E2 15/01 seq 1: D 1102 300,00 (obj 10)          / C 1101 50,00 (obj 11), C 2101 250,00 (DAF 701)
//   E3 01/02 seq 1: D 1101 40,00                    / C 1102 40,00 (branch id 1), integration 9
//   E4 01/02 seq 2: D 1101 10,50 (complement with a line break) / C 3101 10,50
// The session runs with the suite's national settings, user TESTE, company 1.
struct SmallSuite
{
    SmallSuite();
    ~SmallSuite();
    SmallSuite(const SmallSuite&) = delete;
    SmallSuite& operator=(const SmallSuite&) = delete;

    sqlite3* db;

    // Fills a fresh database with the data above (the file's own session not changed).
    static void fill(sqlite3* db);
};

// Runs a statement in SQLite's dialect and returns the first column of the first row as text.
QString scalar(sqlite3* db, const QString& sql);

} // namespace server::testing
