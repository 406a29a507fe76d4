// The journal's SQL texts on the small suite database.

#include "db/Database.h"
#include "db/Query.h"
#include "frame/SqlText.h"
#include "journal/JournalDataSets.h"
#include "server/SqlExec.h"
#include "server/testing/QtPrinters.h"
#include "server/testing/SmallSuite.h"

#include <gtest/gtest.h>

using namespace db;
using server::testing::SmallSuite;

namespace {

// Each test takes a statement by name from JournalDataSets, binds its parameters and runs it
// straight on the suite database, with no JournalBook in between.
class JournalSqlTest : public ::testing::Test
{
protected:
    // Declared before the database that adopts its handle, so it is destroyed after it.
    SmallSuite suite;
    Database database;
    void SetUp() override
    {
        database.adopt(suite.db);
        // A journal run fills scratch list 1 with its branch ids; no run happens here, so the list
        // is filled by hand.
        server::exec(suite.db, "INSERT INTO VORTA_CLAUSULA_IN (CHAVE, NUMERO) VALUES (1, 0), (1, 1)");
    }
    std::unique_ptr<Query> dataSet(const QString& name)
    {
        auto q = std::make_unique<Query>(database);
        q->setSql(journal::JournalDataSets::sql(name));
        return q;
    }
    // Walks the query to its end and leaves it there; a caller that reads fields afterwards must
    // position it again. A null shows as NULL, distinct from an empty text.
    static QStringList column(Query& q, const QString& field)
    {
        QStringList out;
        for (q.first(); !q.eof(); q.next()) out << (q.field(field).isNull() ? "NULL" : q.field(field).asString());
        return out;
    }
};

TEST_F(JournalSqlTest, EntriesInDayOrder)
{
    auto q = dataSet("Q_Relatorio");
    q->param("DATA_INICIAL").value = QDate(2025, 1, 1);
    q->param("DATA_FINAL").value = QDate(2025, 2, 28);
    q->param("CODIGO_EMPRESA").value = 1.0;
    q->open();
    // One row per item, not per entry: entry 2 has three items, so its id comes three times.
    EXPECT_EQ(column(*q, "ID_LANCAMENTO_CONTABIL"), (QStringList{"1", "1", "2", "2", "2", "3", "3", "4", "4"}));
    q->first();
    EXPECT_EQ(q->field("HISTORICO_FINAL").asString(), "RECEBIMENTO NF 100 VENDA A VISTA CLIENTE BALCAO");
    EXPECT_EQ(q->field("P_DATA_INICIAL").value().type(), Value::Type::Date);
    EXPECT_EQ(q->field("USUARIO").asString(), "TESTE");
    // Records count from 1: after two rows of entry 1 and three of entry 2, the sixth is the first
    // of entry 3.
    q->setRecNo(6);
    EXPECT_EQ(q->field("USUARIO_CRIACAO").asString(), "INTEGRADOR");
    // The trailing blank belongs to the result: the parts are joined by blanks even when the last
    // is missing.
    EXPECT_EQ(q->field("HISTORICO_FINAL").asString(), "PAGAMENTO TED 7 TRANSFERENCIA ");
}

TEST_F(JournalSqlTest, CompaniesBranchesAndCounters)
{
    auto empresas = dataSet("Q_Empresa");
    empresas->open();
    EXPECT_EQ(column(*empresas, "EMPRESA"), (QStringList{"1 - ALFA COMERCIO LTDA", "2 - BETA INDUSTRIA SA"}));
    auto filiais = dataSet("Q_Filial");
    filiais->param("CODIGO_EMPRESA").value = 1.0;
    filiais->open();
    // Branch 2 is not listed, although a run accepts it when typed.
    EXPECT_EQ(column(*filiais, "CODIGO_FILIAL"), (QStringList{"0", "1"}));
    auto id = dataSet("Q_Id");
    id->param("codigo_empresa").value = 1.0;
    id->param("codigo_filial").value = QString("0");
    id->open();
    EXPECT_EQ(column(*id, "RAZAO_FILIAL"), QStringList{"< Matriz >"});

    Query search(database);
    // The company number goes into the text itself, leaving PESQUISA as the one parameter to bind.
    const QString statement =
        frame::substituteNumber(journal::JournalDataSets::sql("pesquisa_filiais").join('\n'), "EMPRESA", 1);
    // The statement becomes a subquery, so the outer clauses must use its quoted output column
    // names.
    search.setSql({"SELECT * FROM (", statement, ")", "/* Clausula WHERE */", "WHERE \"Código\" >= :PESQUISA",
                   "/* Clausula ORDER BY */", "ORDER BY \"Razão Social\""});
    search.param("PESQUISA").value = QString("0");
    search.open();
    // The head office comes first because '<' sorts before letters; its name has no inner blanks
    // here, unlike in Q_Id.
    EXPECT_EQ(column(search, "Razão Social"), (QStringList{"<Matriz>", "ALFA FILIAL NORTE"}));

    auto coligada = dataSet("coligada");
    coligada->param("codigo_empresa").value = 2.0;
    coligada->open();
    EXPECT_EQ(coligada->recordCount(), 1);

    auto counters = dataSet("numero_livro");
    counters->param("empresa").value = 1.0;
    counters->param("Data_Final").value = QDate(2025, 3, 31);
    counters->open();
    EXPECT_EQ(counters->field("ULTIMA_PAGINA").asInteger(), 40);

    auto update = dataSet("grava_numeracao");
    update->param("pagina").value = 45.0;
    update->param("livro").value = 2.0;
    update->param("empresa").value = 1.0;
    update->param("Data_Final").value = QDate(2025, 3, 31);
    EXPECT_EQ(update->execute(), 1);
    // The other parameters keep their values; execute() returns the number of rows changed, so 0
    // means nothing was stored.
    update->param("Data_Final").value = QDate(2026, 3, 31); // no fiscal year holds the day
    EXPECT_EQ(update->execute(), 0);
    // Opened again to read the row anew: 45 comes from the first update, untouched by the second.
    counters->open();
    EXPECT_EQ(counters->field("ULTIMA_PAGINA").asInteger(), 45);
}

} // namespace
