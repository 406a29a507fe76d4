// The ledger's SQL texts, word for word, on the small suite database: the results the
// layouts and the run depend on.

#include "db/Database.h"
#include "db/DatabaseError.h"
#include "db/Query.h"
#include "ledger/LedgerDataSets.h"
#include "ledger/LedgerSearches.h"
#include "server/SqlExec.h"
#include "server/testing/QtPrinters.h"
#include "server/testing/SmallSuite.h"

#include <gtest/gtest.h>

using namespace db;
namespace searches = ledger::searches;
using server::testing::SmallSuite;

namespace {

// Fixture for running the ledger's SQL texts. GoogleTest builds a new one for each test, so rows a
// test inserts and branches it selects start from the same state every time. Helpers change data
// through server::exec on suite.db while tests read through Query objects on database. Both use
// the connection joined in SetUp, so a change shows at the next open().
class LedgerSqlTest : public ::testing::Test
{
protected:
    // Declared before database on purpose: members are destroyed in reverse order, so database
    // goes before the suite whose connection it was given.
    SmallSuite suite;
    Database database;

    void SetUp() override
    {
        database.adopt(suite.db);
        // Default selection is head office (0) plus branch 1. Without a selection the
        // branch-restricted statements find nothing to add up, as the balance test shows with an
        // empty list.
        branches({0, 1});
    }

    // Replaces the branch selection that the statements read from a table rather than from a
    // parameter. An empty list leaves no branch selected. A query that is already open keeps its
    // rows until it is opened again.
    void branches(std::initializer_list<int> ids)
    {
        // Limited to key 1 because the same table holds other lists, such as the accounts under
        // key 99 in the counterpart test.
        server::exec(suite.db, "DELETE FROM VORTA_CLAUSULA_IN WHERE CHAVE = 1");
        for (int id : ids)
            server::exec(suite.db, QString("INSERT INTO VORTA_CLAUSULA_IN (CHAVE, NUMERO) VALUES (1, %1)").arg(id));
    }

    std::unique_ptr<Query> dataSet(const QString& name)
    {
        // The query comes back unopened with no values bound; the caller binds them and opens it.
        // It refers to the fixture's database, so it must not outlive the test.
        auto q = std::make_unique<Query>(database);
        q->setSql(ledger::LedgerDataSets::sql(name));
        return q;
    }

    // The parameters of the detailed data set as the run binds them for an unfiltered
    // account ledger of January 2025.
    static void bindDetail(Query& q, int kind)
    {
        // Zero switches each filter off. Only these names are reset: range values such as OBJETO,
        // CONTA or CODIGO_ANALITICO keep what an earlier binding gave them, and stay without
        // effect while their FILTRA_ flag is 0.
        for (const char* p : {"atributo1", "atributo2", "atributo3", "CODIGO_ATRIBUTO_UM_OBJETO",
                              "CODIGO_ATRIBUTO_DOIS_OBJETO", "CODIGO_ATRIBUTO_TRES_OBJETO", "FILTRA_CONTA",
                              "FILTRA_OBJETO", "FILTRA_ANALITICO", "INCLUIR_FILHOS", "DESCONSIDERA_CONTRA"})
            q.param(p).value = 0.0;
        // Chooses the grouping: the tests use 0 for account, 1 for cost object, 2 for analytical
        // code and 3 for classification.
        q.param("ESPECIE").value = kind;
        // Tests that need another period must overwrite the dates after calling this helper, since
        // it always puts January back.
        q.param("DATA_INICIAL").value = QDate(2025, 1, 1);
        q.param("DATA_FINAL").value = QDate(2025, 1, 31);
        q.param("EMPRESA").value = 1.0;
    }

    static QStringList column(Query& q, const QString& field)
    {
        QStringList out;
        // Walks the whole result and leaves the cursor past the last row, so a test must call
        // first() before it reads single fields. NULL is written as the word "NULL" to keep it
        // apart from an empty or blank text.
        for (q.first(); !q.eof(); q.next()) out << (q.field(field).isNull() ? "NULL" : q.field(field).asString());
        return out;
    }
};

TEST_F(LedgerSqlTest, CompaniesAndBranches)
{
    auto empresas = dataSet("Q_Empresa");
    empresas->open();
    // 3 is a plain branch of 1, 4 is not permitted, 5 is an (inactive) branch of 1
    EXPECT_EQ(column(*empresas, "EMPRESA"), (QStringList{"1-ALFA COMERCIO LTDA", "2-BETA INDUSTRIA SA"}));
    empresas->first();
    EXPECT_EQ(empresas->field("CGC").asString(), "12.345.678/0001-90");

    auto filiais = dataSet("Q_Filial");
    filiais->param("CODIGO_EMPRESA").value = 1.0;
    filiais->open();
    EXPECT_EQ(column(*filiais, "RAZAO_SOCIAL"), (QStringList{"<Matriz>", "( 01) ALFA FILIAL NORTE"}));
    // Code 0, the head office, gets id 1 and branch 1 gets id 2.
    EXPECT_EQ(column(*filiais, "ID_FILIAL"), (QStringList{"1", "2"})); // ids shifted by one
    filiais->param("CODIGO_EMPRESA").value = 2.0;                      // the affiliate sees its own record
    filiais->open();
    EXPECT_EQ(column(*filiais, "CODIGO_FILIAL"), (QStringList{"0", "2"}));

    auto id = dataSet("Q_Id");
    // This statement spells the head office "< Matriz >", with blanks, unlike the "<Matriz>" of
    // the branch list; the two texts are not interchangeable.
    id->param("codigo_empresa").value = 1.0;
    struct Case
    {
        // Bound as text, the way it is typed, so input that is not a number reaches the database
        // too.
        const char* typed;
        QStringList rows;
    } cases[] = {{"1", {"1-ALFA FILIAL NORTE"}}, {"0", {"< Matriz >"}}, {"3", {}}, {"7", {}}};
    for (const Case& c : cases) {
        id->param("codigo_filial").value = QString(c.typed);
        id->open();
        EXPECT_EQ(column(*id, "RAZAO_FILIAL"), c.rows) << c.typed;
    }
    // Unknown numbers simply give no row, but text that is no number makes open() throw, so a
    // caller has to handle both outcomes.
    id->param("codigo_filial").value = QString("x");
    EXPECT_THROW(id->open(), DatabaseError);
}

TEST_F(LedgerSqlTest, DetailedLedgerByAccount)
{
    auto q = dataSet("Q_Relatorio");
    bindDetail(*q, 0);
    q->open();
    // The lists that follow share one row order, so the same position in each describes the same
    // item: 11, 22, 21, 23, 12.
    EXPECT_EQ(column(*q, "DESCRICAO_QUEBRA"), (QStringList{"1101 - CAIXA", "1101 - CAIXA", "1102 - BANCOS",
                                                           "2101 - FORNECEDORES", "3101 - RECEITA DE VENDAS"}));
    // The account code is padded with zeros to a fixed width, so sorting it as text gives numeric
    // order.
    EXPECT_EQ(column(*q, "QUEBRA").first(), " 000001101");
    // items without a branch are kept by the outer join, with a NULL branch code
    EXPECT_EQ(column(*q, "CODIGO_FILIAL"), (QStringList{"NULL", "NULL", "NULL", "NULL", "1"}));
    // Running balance within the group, debits positive and credits negative. Account 1101 goes
    // 100, then 100 - 50 = 50; account 1102 starts afresh at 300.
    EXPECT_EQ(column(*q, "SALDO_QUEBRA"), (QStringList{"100", "50", "300", "-250", "-100"}));
    EXPECT_EQ(column(*q, "SALDO"), (QStringList{"100", "50", "300", "-250", "-100"}));
    // An item facing one item shows that account. The 300 on 1102 faces two credits, 50 on 1101
    // and 250 on 2101, so it shows DIVERSOS.
    EXPECT_EQ(column(*q, "CONTRA_PARTIDA"), (QStringList{"3101", "1102", "DIVERSOS", "1102", "1101"}));
    EXPECT_EQ(column(*q, "CREDITO"), (QStringList{"NULL", "50", "NULL", "250", "100"}));
    EXPECT_EQ(column(*q, "ANALITICO"), (QStringList{"NULL", "NULL", "DAB - 501", "DAF - 701", "NULL"}));
    EXPECT_EQ(
        column(*q, "HISTORICO"),
        (QStringList{"RECEBIMENTO NF 100 VENDA A VISTA - CLIENTE BALCAO", "PAGAMENTO NF 200 COMPRA DE MERCADORIA -",
                     "PAGAMENTO NF 200 COMPRA DE MERCADORIA -", "PAGAMENTO NF 200 COMPRA DE MERCADORIA - DUPLICATA 55",
                     "RECEBIMENTO NF 100 VENDA A VISTA -"}));
    q->first();
    EXPECT_EQ(q->field("USUARIO").asString(), "TESTE");
    // With no attribute level chosen the column holds a single blank, not NULL.
    EXPECT_EQ(q->field("ATRIBUTO").asString(), " ");
    EXPECT_EQ(q->field("USUARIO_CRIACAO").asString(), "MARIA");
}

TEST_F(LedgerSqlTest, DetailedLedgerFilters)
{
    auto q = dataSet("Q_Relatorio");
    // Rebinds the defaults before each case so that no filter flag carries over from the previous
    // one, then applies the case's own values and reopens the same query.
    auto items = [&](auto bind) {
        bindDetail(*q, 0);
        bind(*q);
        q->open();
        return column(*q, "ID_ITEM_LANCAMENTO");
    };
    auto objects = [](double from, double to, double children) {
        // Captures by copy because the returned function runs after the parameters of this call
        // are gone.
        return [=](Query& q) {
            q.param("FILTRA_OBJETO").value = 1.0;
            q.param("OBJETO").value = from;
            q.param("OBJETO2").value = to;
            q.param("INCLUIR_FILHOS").value = children;
        };
    };
    // Without children only the item booked directly on object 10 counts.
    EXPECT_EQ(items(objects(10, 10, 0)), QStringList{"21"});
    EXPECT_EQ(items(objects(10, 10, 1)), (QStringList{"11", "22", "21"})); // 11 and 12 descend from 10
    EXPECT_EQ(items(objects(0, 0, 0)), (QStringList{"23", "12"}));         // lower bound 0: no cost object
    // attribute level one with code 0: items whose object has an attribute of that level
    EXPECT_EQ(items([](Query& q) { q.param("atributo1").value = 1.0; }), (QStringList{"11", "22", "21"}));
    EXPECT_EQ(items([](Query& q) {
                  // Code 100 narrows the level to a single attribute. Items 11 and 22 drop out
                  // because their object carries attribute 200.
                  q.param("atributo1").value = 1.0;
                  q.param("CODIGO_ATRIBUTO_UM_OBJETO").value = 100.0;
              }),
              QStringList{"21"});
    // in this data set an analytical filter without origin matches nothing
    EXPECT_EQ(items([](Query& q) {
                  // The range 0 to 999 covers both codes in the data, 501 and 701, so the empty
                  // result comes from the missing origin and not from the bounds.
                  q.param("FILTRA_ANALITICO").value = 1.0;
                  q.param("CODIGO_ANALITICO").value = 0.0;
                  q.param("CODIGO_ANALITICO2").value = 999.0;
              }),
              QStringList{});
    // only the head office
    branches({0});
    // Item 12 is the one booked on branch 1. Items with a NULL branch count as head office and
    // stay.
    EXPECT_EQ(items([](Query&) {}), (QStringList{"11", "22", "21", "23"}));
    // blank counterparts dropped when the disregard list is in force
    server::exec(
        suite.db,
        "INSERT INTO VORTA_FIS_LANCAMENTO_CONTABIL VALUES (5, 1, '2025-01-20 00:00:00', 'C', 1, 1, "
        "'AJ', NULL, NULL, NULL, 'MARIA');"
        "INSERT INTO VORTA_FIS_ITEM_LANCAMENTO_CONTABIL VALUES (51, 5, 4, NULL, NULL, '.', NULL, 1, 'D', NULL),"
        "(52, 5, 5, NULL, NULL, '.', NULL, 1, 'D', NULL);");
    // The selection is still head office only: the four items from before plus the two new ones.
    // Both new items are marked 'D', so neither has an opposite side to name as its counterpart,
    // and the flag takes exactly these two away again.
    EXPECT_EQ(items([](Query&) {}).size(), 6);
    EXPECT_EQ(items([](Query& q) { q.param("DESCONSIDERA_CONTRA").value = 1.0; }).size(), 4);
}

TEST_F(LedgerSqlTest, DetailedLedgerByCostObjectAttributeAndAnalytic)
{
    auto q = dataSet("Q_Relatorio");
    bindDetail(*q, 1);
    q->param("FILTRA_OBJETO").value = 1.0;
    q->param("OBJETO").value = 10.0;
    q->param("OBJETO2").value = 11.0;
    // Level one with code 0 names no particular attribute, but it is what fills the ATRIBUTO
    // column checked below.
    q->param("atributo1").value = 1.0;
    q->open();
    EXPECT_EQ(column(*q, "DESCRICAO_QUEBRA"), (QStringList{"10 - ADMINISTRACAO", "11 - VENDAS", "11 - VENDAS"}));
    EXPECT_EQ(column(*q, "ATRIBUTO"), (QStringList{"100 - REGIAO NORTE", "200 - REGIAO SUL", "200 - REGIAO SUL"}));
    EXPECT_EQ(column(*q, "SALDO_QUEBRA"), (QStringList{"300", "100", "50"}));

    // Clears the cost object and attribute filters of the first half. OBJETO and OBJETO2 still
    // hold 10 and 11 but no longer act.
    bindDetail(*q, 2);
    q->param("FILTRA_ANALITICO").value = 1.0;
    // Needed here: this data set returns nothing for an analytical filter without an origin.
    q->param("ORIGEM_ANALITICA").value = QString("DAB");
    q->param("CODIGO_ANALITICO").value = 501.0;
    q->param("CODIGO_ANALITICO2").value = 501.0;
    q->open();
    // The group key begins with the name, while the description begins with origin and code, so
    // groups sort by name and not by code.
    EXPECT_EQ(column(*q, "QUEBRA"), QStringList{"BANCO DO BRASIL CC 123 - DAB - 501"});
    EXPECT_EQ(column(*q, "DESCRICAO_QUEBRA"), QStringList{"DAB - 501 - BANCO DO BRASIL CC 123"});
}

TEST_F(LedgerSqlTest, ClassificationLedger)
{
    auto q = dataSet("Q_Relatorio2");
    bindDetail(*q, 3);
    q->param("ORDEM").value = 0;
    q->param("CLASSIFICACAO_INICIAL").value = 1.0101001;
    q->param("CLASSIFICACAO_FINAL").value = 1.0101002;
    // Extends the January period set by bindDetail, so the February items join the running
    // balances.
    q->param("DATA_FINAL").value = QDate(2025, 2, 28);
    q->open();
    EXPECT_EQ(column(*q, "ORDEM"),
              (QStringList{"1.01.01.001", "1.01.01.001", "1.01.01.001", "1.01.01.001", "1.01.01.002", "1.01.01.002"}));
    // The balance runs on across the month end: 50 + 40 = 90 and 90 + 10.5 = 100.5 for the first
    // account, 300 - 40 = 260 for the second.
    EXPECT_EQ(column(*q, "SALDO_QUEBRA"), (QStringList{"100", "50", "90", "100.5", "300", "260"}));
    q->first();
    EXPECT_EQ(q->field("DESCRICAO_QUEBRA").asString(), "1.01.01.001 - 1101 - CAIXA");
    // a NULL origin admits every origin here
    q->param("FILTRA_ANALITICO").value = 1.0;
    q->param("CODIGO_ANALITICO").value = 0.0;
    q->param("CODIGO_ANALITICO2").value = 999.0;
    q->open();
    // The same six rows as without the filter. Even the January items of 1101, which have no
    // analytical code, remain.
    EXPECT_EQ(q->recordCount(), 6);
}

TEST_F(LedgerSqlTest, SummaryListsGroupsWithOnlyABalance)
{
    auto q = dataSet("Q_Resumo");
    bindDetail(*q, 0);
    q->param("DATA_INICIAL").value = QDate(2025, 2, 1);
    q->param("DATA_FINAL").value = QDate(2025, 2, 28);
    q->param("FILTRA_CONTA").value = 1.0;
    q->param("CONTA").value = 1.0;
    // The account filter is on, but its bounds, like those of the classification below, are wide
    // enough to keep every account of the suite that has a balance.
    q->param("CONTA2").value = 99999.0;
    q->param("ORDEM").value = 0;
    q->param("CLASSIFICACAO_INICIAL").value = 0.0;
    q->param("CLASSIFICACAO_FINAL").value = 1e16;
    q->open();
    // Applied to the opened result, not to the SQL. It keeps one row per group, so each account
    // appears once in the lists below.
    q->setFilter("LINHA = 1");
    q->setFiltered(true);
    EXPECT_EQ(column(*q, "DESCRICAO_QUEBRA"),
              (QStringList{"1101 - CAIXA", "1102 - BANCOS", "2101 - FORNECEDORES", "3101 - RECEITA DE VENDAS"}));
    // Account 2101 has no February item and is listed only for the balance it brings from January.
    EXPECT_EQ(column(*q, "LANCAMENTOS_QUEBRA"), (QStringList{"2", "1", "0", "1"}));
    EXPECT_EQ(column(*q, "DEBITO_QUEBRA"), (QStringList{"50.5", "0", "0", "0"}));
    // Covers the period alone: 1101 shows 50.5, the sum of 40 and 10.5, without the 50 left from
    // January, and 2101 shows 0 in spite of its earlier -250.
    EXPECT_EQ(column(*q, "SALDO_ATUAL_QUEBRA"), (QStringList{"50.5", "-40", "0", "-10.5"}));
}

TEST_F(LedgerSqlTest, BalanceBroughtForwardAndCounterpartDetail)
{
    auto saldo = dataSet("Q_Saldo_Anterior");
    saldo->param("CONTA").value = 1101.0;
    saldo->param("CONTA2").value = 1101.0;
    saldo->param("DATA_INICIAL").value = QDate(2025, 2, 1);
    saldo->param("CODIGO_EMPRESA").value = 1.0;
    // This statement has parameter names of its own, such as INCLUIR_OBJETOS_FILHO and
    // CODIGO_EMPRESA, so bindDetail cannot serve it.
    for (const char* p : {"ATRIBUTO1", "ATRIBUTO2", "ATRIBUTO3", "CODIGO_ATRIBUTO_UM_OBJETO",
                          "CODIGO_ATRIBUTO_DOIS_OBJETO", "CODIGO_ATRIBUTO_TRES_OBJETO", "INCLUIR_OBJETOS_FILHO"})
        saldo->param(p).value = 0.0;
    saldo->open();
    EXPECT_DOUBLE_EQ(saldo->field("SALDO_ANTERIOR").asDouble(), 1050.0); // 1000 + 100 - 50
    // Nothing of account 1101 belongs to branch 1, the opening 1000 included, so the sum is a real
    // zero. With no branch selected at all, below, the result is NULL instead, and a reader of the
    // field must tell the two apart.
    branches({1});
    saldo->open();
    EXPECT_DOUBLE_EQ(saldo->field("SALDO_ANTERIOR").asDouble(), 0.0);
    branches({});
    saldo->open();
    EXPECT_TRUE(saldo->field("SALDO_ANTERIOR").isNull());

    auto detalhe = dataSet("Q_detalhe");
    // Asks for the other items of entry 2: item 21 itself, on account 1102, is left out of the
    // answer. The branch selection is still empty here and does not hold these rows back.
    detalhe->param("ID_LANCAMENTO_CONTABIL").value = 2.0;
    detalhe->param("ID_ITEM_LANCAMENTO").value = 21.0;
    detalhe->open();
    EXPECT_EQ(column(*detalhe, "CONTA"), (QStringList{"1101", "2101"}));
    // An item without an analytical code gives ". - " rather than NULL.
    EXPECT_EQ(column(*detalhe, "ANALITICO"), (QStringList{". - ", "DAF - 701"}));
    // Key 99 holds the accounts to disregard, so 2101 disappears from the counterparts at the next
    // open.
    server::exec(suite.db, "INSERT INTO VORTA_CLAUSULA_IN (CHAVE, NUMERO) VALUES (99, 2101)");
    detalhe->open();
    EXPECT_EQ(column(*detalhe, "CONTA"), QStringList{"1101"});
    // Zero ids match no entry, giving an open but empty result and no error.
    detalhe->param("ID_LANCAMENTO_CONTABIL").value = 0.0;
    detalhe->param("ID_ITEM_LANCAMENTO").value = 0.0;
    detalhe->open();
    EXPECT_TRUE(detalhe->isEmpty());

    auto liberacao = dataSet("Q_Liberacao");
    liberacao->param("codigo_empresa").value = 1.0;
    liberacao->param("data_inicial").value = QDate(2025, 1, 1);
    liberacao->open();
    // The dates come joined as one text in a single row, so this string is compared whole,
    // separators included.
    EXPECT_EQ(liberacao->field("DATAS").asString(), "01/02/2025, 03/02/2025");
}

// The window's and the run's other statements, each as the module builds it, with a search
// condition and a sort where the search dialog wraps it.
TEST_F(LedgerSqlTest, SearchesAndRunStatementsRun)
{
    auto search = [](const QString& statement, const QString& column, const QString& sortColumn) {
        // The inner statement sits in parentheses so that the condition and the sort can use its
        // column titles, which need quotes for their accents and mixed case. The column is
        // upper-cased but the pattern is not, so a caller must supply the pattern in capitals.
        return QStringList{"SELECT * FROM (",
                           statement,
                           ")",
                           "/* Clausula WHERE */",
                           "WHERE Upper(\"" + column + "\") LIKE :PESQUISA",
                           "/* Clausula ORDER BY */",
                           "ORDER BY \"" + sortColumn + "\""};
    };
    const auto sql = [](const char* name) { return ledger::LedgerDataSets::sql(QString::fromLatin1(name)); };
    struct Case
    {
        const char* name;
        QStringList sql;
        // Zero is a real expectation: the statement must run and find nothing.
        int rows; // -1: only that it runs
    } cases[] = {
        {"leaf accounts", search(searches::leafAccounts(1).sql, "Descrição", "Conta"), 4},
        {"leaf accounts by classification",
         search(searches::leafAccountsByClassification(1).sql, "Descrição", "Classificação"), 4},
        {"active cost objects", search(searches::activeCostObjects().sql, "Descrição", "Código"), 3},
        {"all cost objects", search(searches::allCostObjects().sql, "Descrição", "Código"), 4},
        {"bank accounts", search(searches::analyticCodes(0).sql, "Descrição", "Código"), 1},
        {"customers", search(searches::analyticCodes(3).sql, "Descrição", "Código"), 1},
        {"suppliers", search(searches::analyticCodes(4).sql, "Descrição", "Código"), 1},
        {"branches", search(searches::branches(1).sql, "Razão Social", "Código"), 2},
        {"branches of every company", search(searches::branches(0).sql, "Razão Social", "Código"), 2},
        {"attributes of level one", search(searches::attributes(0).sql, "Descrição", "Código"), 3},
        {"attributes of level two", search(searches::attributes(1).sql, "Descrição", "Código"), 2},
        {"attributes of level three", search(searches::attributes(2).sql, "Descrição", "Código"), 1},
        {"attribute configuration", sql("configuracao_atributos"), 1},
        {"default company", sql("empresa_padrao"), 1},
        {"affiliate check", sql("coligada"), 0},
        {"inactive cost object", sql("objeto_custo_ativo"), 0},
        {"active branch count", sql("quantidade_filiais"), 1},
        {"book counters", sql("numero_livro"), 1},
        {"book counters written back", sql("grava_numeracao"), -1},
        {"brought-forward state reset", sql("reinicia_saldo_atual"), -1},
    };
    for (const Case& c : cases) {
        // A new query for each case, so no statement or value is left over from the one before.
        Query q(database);
        q.setSql(c.sql);
        // One set of values serves all the cases, and each statement draws on the names it
        // contains. A bare "%" lets every non-NULL title through, so the row counts are those of
        // the inner statement.
        q.param("PESQUISA").value = QString("%");
        q.param("codigo_empresa").value = 1.0;
        q.param("codigo_objeto_custo").value = 99.0;
        q.param("data").value = QDate(2025, 6, 30);
        q.param("pagina").value = 251.0;
        q.param("livro").value = 3.0;
        q.param("empresa").value = 1.0;
        // Catching here reports the failing statement by name and lets the loop go on; otherwise
        // the first error would hide the state of the remaining statements.
        try {
            // Statements that write return no rows and go through execute() instead of open().
            // They stand last in the table, so their changes cannot disturb the counts checked
            // before them.
            if (c.rows < 0) {
                q.execute();
                continue;
            }
            q.open();
            EXPECT_EQ(q.recordCount(), c.rows) << c.name;
        } catch (const std::exception& e) {
            ADD_FAILURE() << c.name << ": " << e.what();
        }
    }
}

} // namespace
