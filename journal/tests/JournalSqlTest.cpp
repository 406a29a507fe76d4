// The journal's SQL texts on the small suite database.

#include "db/Database.h"
#include "db/Query.h"
#include "server/SqlExec.h"
#include "server/testing/QtPrinters.h"
#include "server/testing/SmallSuite.h"
#include "server/testing/SqlFile.h"

#include <gtest/gtest.h>

using namespace db;
using server::testing::SmallSuite;

namespace {

class JournalSqlTest : public ::testing::Test
{
protected:
    SmallSuite suite;
    Database database;
    void SetUp() override
    {
        database.adopt(suite.db);
        server::exec(suite.db, "INSERT INTO VORTA_CLAUSULA_IN (CHAVE, NUMERO) VALUES (1, 0), (1, 1)");
    }
    std::unique_ptr<Query> dataSet(const QString& name)
    {
        auto q = std::make_unique<Query>(database);
        q->setSql(server::testing::sqlFile(LIVROS_SOURCE_DIR, "journal/sql/" + name + ".sql"));
        return q;
    }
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
    EXPECT_EQ(column(*q, "ID_LANCAMENTO_CONTABIL"), (QStringList{"1", "1", "2", "2", "2", "3", "3", "4", "4"}));
    q->first();
    EXPECT_EQ(q->field("HISTORICO_FINAL").asString(), "RECEBIMENTO NF 100 VENDA A VISTA CLIENTE BALCAO");
    EXPECT_EQ(q->field("P_DATA_INICIAL").value().type(), Value::Type::Date);
    EXPECT_EQ(q->field("USUARIO").asString(), "TESTE");
    q->setRecNo(6);
    EXPECT_EQ(q->field("USUARIO_CRIACAO").asString(), "INTEGRADOR");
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
    EXPECT_EQ(column(*filiais, "CODIGO_FILIAL"), (QStringList{"0", "1"}));
    auto id = dataSet("Q_Id");
    id->param("codigo_empresa").value = 1.0;
    id->param("codigo_filial").value = QString("0");
    id->open();
    EXPECT_EQ(column(*id, "RAZAO_FILIAL"), QStringList{"< Matriz >"});

    Query search(database);
    search.setSql({"SELECT * FROM (",
                   "SELECT /*PRG # 8357*/ * FROM( SELECT F.CODIGO_FILIAL \"Código\", E.RAZAO_SOCIAL \"Razão Social\" "
                   "FROM VORTA_FIS.FILIAL F, VORTA_FIS.EMPRESA E WHERE F.CODIGO_EMPRESA_FILIAL = E.CODIGO_EMPRESA",
                   "AND F.CODIGO_EMPRESA        = DECODE( 1,0,F.CODIGO_EMPRESA,1) ",
                   "     AND F.ATIVO                 = 1 ", "     AND F.COLIGADA              = 0 ",
                   "   UNION ALL                         ", " SELECT 0 \"Código\", '<Matriz>' \"Razão Social\" FROM DUAL",
                   "  ) ORDER BY \"Código\"", ")", "/* Clausula WHERE */", "WHERE \"Código\" >= :PESQUISA",
                   "/* Clausula ORDER BY */", "ORDER BY \"Razão Social\""});
    search.param("PESQUISA").value = QString("0");
    search.open();
    EXPECT_EQ(column(search, "Razão Social"), (QStringList{"<Matriz>", "ALFA FILIAL NORTE"}));

    Query coligada(database);
    coligada.setSql({" Select /*PRG # 8357*/ 1 from vorta_fis.filial ", "  where codigo_empresa_filial = :codigo_empresa ",
                     "    and coligada = 1 "});
    coligada.param("codigo_empresa").value = 2.0;
    coligada.open();
    EXPECT_EQ(coligada.recordCount(), 1);

    Query counters(database);
    counters.setSql({"SELECT /*PRG # 8357*/ nvl(numero_livro,0) numero_livro, nvl(ultima_pagina,0) ultima_pagina, "
                     "nvl(pagina_diario,0) pagina_razao ",
                     " FROM VORTA_FIS.Configuracao_Exercicio C WHERE C.Codigo_Empresa = 1",
                     "   AND :Data_Final BETWEEN Data_Inicio AND Data_Final "});
    counters.param("Data_Final").value = QDate(2025, 3, 31);
    counters.open();
    EXPECT_EQ(counters.field("ULTIMA_PAGINA").asInteger(), 40);

    Query update(database);
    update.setSql({"UPDATE VORTA_FIS.Configuracao_Exercicio ", "   SET ultima_pagina = :pagina, ",
                   "       numero_livro = :livro ", " WHERE Codigo_Empresa = :empresa ",
                   "   AND :Data_Final BETWEEN Data_Inicio AND Data_Final "});
    update.param("pagina").value = 45.0;
    update.param("livro").value = 2.0;
    update.param("empresa").value = 1.0;
    update.param("Data_Final").value = QDate(2025, 3, 31);
    EXPECT_EQ(update.execute(), 1);
    update.param("Data_Final").value = QDate(2026, 3, 31); // no fiscal year holds the day
    EXPECT_EQ(update.execute(), 0);
    counters.open();
    EXPECT_EQ(counters.field("ULTIMA_PAGINA").asInteger(), 45);
}

} // namespace
