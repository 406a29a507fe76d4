/*
 * Builds the in-memory database that tests check figures against. The constructor opens a session,
 * inserts the fixed rows through fill and then selects the company; the destructor closes the
 * session. fill can also be used alone on another empty database, and scalar reads back a single
 * value from either.
 */
#include "server/testing/SmallSuite.h"

#include "server/Schema.h"
#include "server/SqlExec.h"
#include "server/SuiteServer.h"

#include <sqlite3.h>

namespace server::testing {

SmallSuite::SmallSuite()
{
    SessionOptions options;
    options.user = "TESTE";
    db = openSession(":memory:", options);
    fill(db);
    // Run after fill, so that company 1 already has its rows when the session is set to it.
    exec(db, "SELECT VORTA_SET_NLS_PARAMETERS(), VORTA_PKG_VORTA_SET_EMPRESA(1)");
}

SmallSuite::~SmallSuite()
{
    // The object owns the session, which is why it can't be copied: two copies would close it
    // twice.
    closeSession(db);
}

void SmallSuite::fill(sqlite3* db)
{
    // Most inserts name no columns, so their values follow the column order of the schema and must
    // change with it. Debits equal credits in each entry, as in entry 2: 300 = 50 + 250. Account
    // id 4 (CAIXA) ends at 1000 + 100 - 50 + 40 + 10.5 = 1100.5 and id 5 (BANCOS) at 300 - 40 =
    // 260; changing an amount changes the figures tests can expect.
    exec(db, R"SQL(
INSERT INTO VORTA_CONFIG_VORTA VALUES (1, 'Região', 'Canal', 'Projeto');
INSERT INTO VORTA_FIS_EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, CGC, INSCRICAO_ESTADUAL) VALUES
  (1, 'ALFA COMERCIO LTDA', '12345678000190', '110.042.490.114'),
  (2, 'BETA INDUSTRIA SA', '98765432000155', 'ISENTO'),
  (3, 'ALFA FILIAL NORTE', '12345678000270', '110.042.490.225'),
  (4, 'GAMA SERVICOS', '11222333000144', NULL),
  (5, 'ALFA FILIAL SUL', '12345678000351', NULL);
INSERT INTO VORTA_FIS_FILIAL VALUES
  (1, 1, 3, 1, 1, 1, 0),
  (2, 1, 2, 2, 1, 1, 1),
  (3, 1, 5, 3, 1, 0, 0);
INSERT INTO VORTA_EMPRESAS_PERMITIDAS_USUARIO VALUES (NULL, 1), (NULL, 2), (NULL, 3), ('OUTRO', 4);
INSERT INTO VORTA_FIS_CONTA_CONTABIL VALUES
  (1, 1, 1, '1', 'ATIVO'),
  (2, 1, 101, '1.01', 'ATIVO CIRCULANTE'),
  (3, 1, 10101, '1.01.01', 'DISPONIVEL'),
  (4, 1, 1101, '1.01.01.001', 'CAIXA'),
  (5, 1, 1102, '1.01.01.002', 'BANCOS'),
  (6, 1, 2, '2', 'PASSIVO'),
  (7, 1, 2101, '2.01.01.001', 'FORNECEDORES'),
  (8, 1, 3101, '3.01.01.001', 'RECEITA DE VENDAS');
INSERT INTO VORTA_GER_ATRIBUTO_UM_OBJETO_CUSTO VALUES (1, 100, 'REGIAO NORTE'), (2, 200, 'REGIAO SUL');
INSERT INTO VORTA_GER_ATRIBUTO_DOIS_OBJETO_CUSTO VALUES (1, 7, 'CANAL VAREJO');
INSERT INTO VORTA_GER_OBJETO_CUSTO VALUES
  (10, 'ADMINISTRACAO', 1, NULL, 1, NULL, NULL),
  (11, 'VENDAS', 1, 10, 2, 1, NULL),
  (12, 'VENDAS SUL', 0, 11, 2, NULL, NULL),
  (20, 'PRODUCAO', 1, NULL, NULL, NULL, NULL);
INSERT INTO VORTA_FIS_HISTORICO VALUES (1, 'PAGAMENTO'), (2, 'RECEBIMENTO');
INSERT INTO VORTA_FIN_CONTA_CORRENTE VALUES (501, 'BANCO DO BRASIL CC 123');
INSERT INTO VORTA_FIN_CLIENTE VALUES (601, 'CLIENTE UM LTDA');
INSERT INTO VORTA_MAT_FORNECEDOR VALUES (701, 'FORNECEDOR UM SA');
INSERT INTO VORTA_FIS_LANCAMENTO_CONTABIL VALUES
  (1, 1, '2025-01-10 00:00:00', 'C', 1, 2, 'NF 100', 'VENDA A VISTA', NULL, '2025-01-10 09:15:00', 'MARIA'),
  (2, 1, '2025-01-15 00:00:00', 'C', 1, 1, 'NF 200', 'COMPRA DE MERCADORIA', NULL, '2025-01-15 10:00:00', 'JOAO'),
  (3, 1, '2025-02-01 00:00:00', 'I', 1, 1, 'TED 7', 'TRANSFERENCIA', 9, '2025-02-01 08:00:00', 'SISTEMA'),
  (4, 1, '2025-02-01 00:00:00', 'C', 2, 2, NULL, 'SERVICO' || char(13) || char(10) || 'AVULSO', NULL, '2025-02-01 11:30:00', 'MARIA');
INSERT INTO VORTA_FIS_ITEM_LANCAMENTO_CONTABIL VALUES
  (11, 1, 4, NULL, 11, '.', NULL, 100, 'D', 'CLIENTE BALCAO'),
  (12, 1, 8, 1, NULL, '.', NULL, 100, 'C', NULL),
  (21, 2, 5, NULL, 10, 'DAB', 501, 300, 'D', NULL),
  (22, 2, 4, NULL, 11, '.', NULL, 50, 'C', NULL),
  (23, 2, 7, NULL, NULL, 'DAF', 701, 250, 'C', 'DUPLICATA 55'),
  (31, 3, 4, NULL, NULL, '.', NULL, 40, 'D', NULL),
  (32, 3, 5, 1, NULL, '.', NULL, 40, 'C', NULL),
  (41, 4, 4, NULL, 20, '.', NULL, 10.5, 'D', NULL),
  (42, 4, 8, NULL, 20, '.', NULL, 10.5, 'C', NULL);
INSERT INTO VORTA_FIS_HIST_INTEGRACAO_CONTABIL VALUES (9, 3, 'INTEGRADOR');
INSERT INTO VORTA_FIS_SALDO_CONTA_DIA (CODIGO_CONTA_CONTABIL, ID_FILIAL, CODIGO_OBJETO_CUSTO, ORIGEM_ANALITICA,
                                   CODIGO_ANALITICO, DATA, SALDO, ABERTURA)
  VALUES (4, NULL, NULL, '.', NULL, '2024-12-31 00:00:00', 1000, 1);
INSERT INTO VORTA_FIS_CONFIGURACAO_EXERCICIO VALUES
  (1, '2025-01-01 00:00:00', '2025-12-31 00:00:00', 3, 250, 0, 2, 40, 0);
INSERT INTO VORTA_FIS_LIBERACAO_FECHAMENTO VALUES
  (1, '2025-02-01 00:00:00', 0), (1, '2025-01-05 00:00:00', 1), (1, '2025-02-03 00:00:00', 0);
)SQL");
    // Last, once the entries and the opening balance it works from are in place.
    rebuildStoredBalances(db);
}

// Steps once and reads one value. No row and a NULL value both come back as a null QString, so a
// caller can't tell them apart. Text after the first statement is ignored, because the tail
// pointer isn't asked for.
QString scalar(sqlite3* db, const QString& sql)
{
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &stmt, nullptr) != SQLITE_OK)
        throw ServerError(lastError(db));
    QString out;
    int rc = sqlite3_step(stmt);
    // Copied into a QString here, since SQLite's pointer is no longer valid once the statement is
    // finalized.
    if (rc == SQLITE_ROW) out = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
    // The message is fetched before sqlite3_finalize, and thrown after it, so that a failed step
    // doesn't leak the statement.
    QString error = rc == SQLITE_ROW || rc == SQLITE_DONE ? QString() : lastError(db);
    sqlite3_finalize(stmt);
    if (!error.isEmpty()) throw ServerError(error);
    return out;
}

} // namespace server::testing
