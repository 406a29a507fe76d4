// The statements of the session helpers and of the error window, as the module sends them.

#include "db/Database.h"
#include "db/Query.h"
#include "server/testing/QtPrinters.h"
#include "server/testing/SmallSuite.h"

#include <gtest/gtest.h>

using namespace db;
using server::testing::SmallSuite;

namespace {

// Runs each case of the table as a Query on the suite's database and compares the first column of
// its first row with the expected text. A statement that throws is reported under its case name
// and the loop goes on to the next. The cases share one database, so their order matters: the
// settings are selected before the case that deletes them, and the scratch date is inserted before
// it is read back.
TEST(SessionStatements, RunWithTheResultsTheHelpersRead)
{
    SmallSuite suite;
    Database database;
    // The queries and the direct scalar calls work on the same suite database, so the cases see
    // the rows inserted below. The suite is declared first and is therefore destroyed after the
    // database that adopts its handle.
    database.adopt(suite.db);
    // The last values run against the insert order: by n_value, DEFAULT COMPANY (1) precedes
    // LANGUAGE (2), so rows returned in insert order would fail the first case.
    server::testing::scalar(suite.db, "INSERT INTO VORTA_VORTA_SESSION VALUES ('*BDE*LANGUAGE', '3', 2), "
                                      "('*BDE*DEFAULT COMPANY', '5', 1), ('OUTRO', 'x', 0)");
    struct Case
    {
        const char* name;
        QStringList sql;
        QMap<QString, Value> params;
        QString expected; // first column of the first row; empty: a command
    } cases[] = {
        {"session settings", {"select * from vorta.vorta_session where name like '*BDE*%' order by n_value"}, {},
         "*BDE*DEFAULT COMPANY"},
        {"session settings consumed", {"delete vorta.vorta_session where name like '*BDE*%'"}, {}, ""},
        {"company name", {"select RAZAO_SOCIAL NOME from VORTA_FIS.EMPRESA WHERE Codigo_Empresa=:empresa"},
         {{"empresa", 2.0}}, "BETA INDUSTRIA SA"},
        {"logo", {"SELECT LOGOTIPO FROM VORTA_FIS.EMPRESA", " WHERE CODIGO_EMPRESA = VORTA.PKG_VORTA.GET_EMPRESA"}, {}, ""},
        {"database user", {"SELECT USER \"USER\" FROM dual"}, {}, "TESTE"},
        {"generic lookup", {"SELECT descricao FROM vorta_ger.atributo_um_objeto_custo WHERE codigo_atributo_um_objeto = :1"},
         {{"1", QString("200")}}, "REGIAO SUL"},
        {"current company", {"select VORTA.PKG_VORTA.Get_Empresa EMPRESA from dual"}, {}, "1"},
        {"company of a branch",
         {" select codigo_empresa from ( ", "                   select codigo_empresa ",
          "                     from vorta_fis.filial ", "                    where codigo_empresa_filial = :codigo_empresa ",
          "      union all ", "                   select codigo_empresa ", "                     from vorta_fis.empresa ",
          "                    where codigo_empresa = :codigo_empresa ", " ) where rownum = 1 "},
         {{"codigo_empresa", 3.0}}, "1"},
        {"scratch list element", {"INSERT INTO VORTA.CLAUSULA_IN ( CHAVE , ", "DATA )", "VALUES ( :CHAVE , :DADOS )"},
         {{"CHAVE", 5}, {"DADOS", QString("05/03/2024")}}, ""},
        {"scratch list date read back", {"SELECT DATA FROM VORTA.CLAUSULA_IN WHERE CHAVE = 5"}, {}, "05/03/2024"},
        {"company setting", {"BEGIN VORTA.PKG_VORTA.SET_EMPRESA(:empresa); END;"}, {{"empresa", 1.0}}, ""},
        {"national settings", {"BEGIN VORTA.SET_NLS_PARAMETERS; END;"}, {}, ""},
        {"error text", {"select vorta.pkg_erro.mensagem_erro(:1) mensagem from dual"},
         {{"1", QString("ORA-01476: divisor is equal to zero")}}, QString::fromUtf8("Divisão por zero.")},
        {"inconsistencies", {"select i.*,", "       substr(i.descricao_erro, 1, 250) descricao",
                             "  from vorta_fis.inconsistencia_contabilizacao i", "order by i.data,", "         i.especie"},
         {}, "<empty>"},
    };
    for (const Case& c : cases) {
        Query q(database);
        q.setSql(c.sql);
        for (auto it = c.params.begin(); it != c.params.end(); ++it) q.param(it.key()).value = it.value();
        try {
            // A case run as a command must expect no text, so a select wrongly taken for a command
            // fails here if it has an expected value.
            if (!q.returnsRows()) {
                q.execute();
                EXPECT_TRUE(c.expected.isEmpty()) << c.name;
                continue;
            }
            q.open();
            // The marker keeps a result without rows apart from a first row whose column reads as
            // empty text.
            QString first = q.isEmpty() ? QString("<empty>") : q.field(0).asString();
            // The logo select returns rows but expects no text, so it only has to open and give up
            // its first field without throwing.
            if (!c.expected.isEmpty()) {
                EXPECT_EQ(first, c.expected) << c.name;
            }
        } catch (const std::exception& e) {
            ADD_FAILURE() << c.name << ": " << e.what();
        }
    }
    // Three rows went in and the delete case takes the two starting with *BDE*, leaving 1.
    EXPECT_EQ(server::testing::scalar(suite.db, "SELECT COUNT(*) FROM VORTA_VORTA_SESSION"), "1"); // OUTRO stays
}

} // namespace
