/*
 * Holds the storage layout as SQL text and applies it to SQLite connections, either building a new
 * file or bringing an older one forward. Each of those two jobs runs in one transaction that ends
 * by writing the version number, so a file's number and its tables change together. Scratch tables
 * stand apart: they live in each connection's temporary database, carry no version and must be
 * created again for each connection. The same SQL text is also parsed, once per process, to answer
 * which tables exist and which column is their key, so the way the statements are laid out matters
 * as much as their meaning.
 */
#include "server/Schema.h"
#include "base/ScopeExit.h"

#include "server/SqlExec.h"

#include <QHash>
#include <QRegularExpression>
#include <sqlite3.h>

namespace server {

namespace {

// Each schema's table X is stored as SCHEMA_X. Types follow the suite's Oracle columns:
// NUMBER, VARCHAR2, DATE (ISO text "YYYY-MM-DD HH:MM:SS"), BLOB.
const char* const ddl = R"SQL(
-- One row: Oracle's DUAL.
CREATE TABLE DUAL (DUMMY VARCHAR2(1));
INSERT INTO DUAL VALUES ('X');

-- Suite-wide settings; one row. EXIBIR_ATRIBUTOS_OBJETO_CUSTO = 1 switches the cost-object
-- attribute options on, with the names of the three attribute levels.
CREATE TABLE VORTA_CONFIG_VORTA (
    EXIBIR_ATRIBUTOS_OBJETO_CUSTO NUMBER,
    NOME_ATRIBUTO_UM_OBJ_CUSTO VARCHAR2(30),
    NOME_ATRIBUTO_DOIS_OBJ_CUSTO VARCHAR2(30),
    NOME_ATRIBUTO_TRES_OBJ_CUSTO VARCHAR2(30));

-- Database roles of the suite; SENHA_HASH is the SHA-256 digest (hex) of the role's password,
-- NULL for a role enabled without one.
CREATE TABLE VORTA_PAPEL (
    NOME VARCHAR2(30) PRIMARY KEY,
    SENHA_HASH VARCHAR2(64));

-- Companies a user may report on; USUARIO NULL grants the company to every user.
CREATE TABLE VORTA_EMPRESAS_PERMITIDAS_USUARIO (
    USUARIO VARCHAR2(30),
    CODIGO_EMPRESA NUMBER NOT NULL);
-- What the session's user may see, as the suite's view of the same name.
CREATE VIEW VORTA_EMPRESAS_PERMITIDAS AS
    SELECT DISTINCT CODIGO_EMPRESA FROM VORTA_EMPRESAS_PERMITIDAS_USUARIO
     WHERE USUARIO IS NULL OR USUARIO = USER();

-- Companies. CGC is the 14-digit tax number without punctuation.
CREATE TABLE VORTA_FIS_EMPRESA (
    CODIGO_EMPRESA NUMBER PRIMARY KEY,
    RAZAO_SOCIAL VARCHAR2(40) NOT NULL,
    CGC VARCHAR2(14),
    INSCRICAO_ESTADUAL VARCHAR2(20),
    LOGOTIPO BLOB);

-- Branches. A branch of company CODIGO_EMPRESA is itself registered as the company
-- CODIGO_EMPRESA_FILIAL; COLIGADA = 1 marks an affiliate registered as a branch of its
-- owner. The head office ("Matriz") has no row: it is branch id 0.
CREATE TABLE VORTA_FIS_FILIAL (
    ID_FILIAL NUMBER PRIMARY KEY,
    CODIGO_EMPRESA NUMBER NOT NULL,
    CODIGO_EMPRESA_FILIAL NUMBER NOT NULL,
    CODIGO_FILIAL NUMBER NOT NULL,
    PADRAO NUMBER DEFAULT 1,
    ATIVO NUMBER DEFAULT 1,
    COLIGADA NUMBER DEFAULT 0);
CREATE INDEX FILIAL_EMPRESA ON VORTA_FIS_FILIAL (CODIGO_EMPRESA, CODIGO_FILIAL);
CREATE INDEX FILIAL_EMPRESA_FILIAL ON VORTA_FIS_FILIAL (CODIGO_EMPRESA_FILIAL);

-- Chart of accounts of a company. CLASSIFICACAO is dotted (1.01.02.003.0001); an account
-- whose classification prefixes another's is a synthetic parent. CONTA is the account number.
CREATE TABLE VORTA_FIS_CONTA_CONTABIL (
    CODIGO_CONTA_CONTABIL NUMBER PRIMARY KEY,
    CODIGO_EMPRESA NUMBER NOT NULL,
    CONTA NUMBER NOT NULL,
    CLASSIFICACAO VARCHAR2(30) NOT NULL,
    DESCRICAO VARCHAR2(60) NOT NULL);
CREATE INDEX CONTA_EMPRESA_CONTA ON VORTA_FIS_CONTA_CONTABIL (CODIGO_EMPRESA, CONTA);
CREATE INDEX CONTA_EMPRESA_CLASSIFICACAO ON VORTA_FIS_CONTA_CONTABIL (CODIGO_EMPRESA, CLASSIFICACAO);

-- Standard histories: the opening words of an entry's text.
CREATE TABLE VORTA_FIS_HISTORICO (
    ID_HISTORICO NUMBER PRIMARY KEY,
    DESCRICAO VARCHAR2(100));

-- Accounting entries: one per document and day, numbered by SEQUENCIAL_DIA within the day.
-- ID_INTEGRACAO_CONTABIL links the entry to the integration that produced it, if any.
CREATE TABLE VORTA_FIS_LANCAMENTO_CONTABIL (
    ID_LANCAMENTO_CONTABIL NUMBER PRIMARY KEY,
    CODIGO_EMPRESA NUMBER NOT NULL,
    DATA DATE NOT NULL,
    ORIGEM VARCHAR2(1),
    SEQUENCIAL_DIA NUMBER NOT NULL,
    ID_HISTORICO NUMBER,
    DOCUMENTO VARCHAR2(20),
    COMPLEMENTO VARCHAR2(200),
    ID_INTEGRACAO_CONTABIL NUMBER,
    DATA_CRIACAO DATE,
    USUARIO_CRIACAO VARCHAR2(30));
CREATE INDEX LANCAMENTO_EMPRESA_DATA ON VORTA_FIS_LANCAMENTO_CONTABIL (CODIGO_EMPRESA, DATA, SEQUENCIAL_DIA);

-- Items of an entry: VALOR is positive, TIPO 'D' debit or 'C' credit; the items of an entry
-- balance. ID_FILIAL NULL belongs to the head office; ORIGEM_ANALITICA '.' means no
-- analytical code (else DAB, DAC, DAF, AC, AF with CODIGO_ANALITICO).
CREATE TABLE VORTA_FIS_ITEM_LANCAMENTO_CONTABIL (
    ID_ITEM_LANCAMENTO NUMBER PRIMARY KEY,
    ID_LANCAMENTO_CONTABIL NUMBER NOT NULL,
    CODIGO_CONTA_CONTABIL NUMBER NOT NULL,
    ID_FILIAL NUMBER,
    CODIGO_OBJETO_CUSTO NUMBER,
    ORIGEM_ANALITICA VARCHAR2(3) DEFAULT '.',
    CODIGO_ANALITICO NUMBER,
    VALOR NUMBER NOT NULL,
    TIPO VARCHAR2(1) NOT NULL,
    COMPLEMENTO VARCHAR2(200));
CREATE INDEX ITEM_LANCAMENTO ON VORTA_FIS_ITEM_LANCAMENTO_CONTABIL (ID_LANCAMENTO_CONTABIL);
CREATE INDEX ITEM_CONTA ON VORTA_FIS_ITEM_LANCAMENTO_CONTABIL (CODIGO_CONTA_CONTABIL);

-- Stored balances: one row per account, branch, cost object and analytical code per day,
-- holding that day's net movement (debit positive) in SALDO, so that the balance of any
-- selection before a day is the sum of its rows dated earlier. ABERTURA = 1 marks the
-- balances brought into the books from before the first entry kept (opening balances), with
-- the day they were taken on; the other rows are the sums of the items of their day (see
-- rebuildStoredBalances).
CREATE TABLE VORTA_FIS_SALDO_CONTA_DIA (
    CODIGO_CONTA_CONTABIL NUMBER NOT NULL,
    ID_FILIAL NUMBER,
    CODIGO_OBJETO_CUSTO NUMBER,
    ORIGEM_ANALITICA VARCHAR2(3) DEFAULT '.',
    CODIGO_ANALITICO NUMBER,
    DATA DATE NOT NULL,
    SALDO NUMBER NOT NULL,
    ABERTURA NUMBER DEFAULT 0);
CREATE INDEX SALDO_CONTA_DATA ON VORTA_FIS_SALDO_CONTA_DIA (CODIGO_CONTA_CONTABIL, DATA);
CREATE INDEX SALDO_OBJETO_DATA ON VORTA_FIS_SALDO_CONTA_DIA (CODIGO_OBJETO_CUSTO, DATA);
CREATE INDEX SALDO_ANALITICO_DATA ON VORTA_FIS_SALDO_CONTA_DIA (CODIGO_ANALITICO, DATA);

-- The stored balances as the suite reads them. An opening balance stands before every period,
-- whatever day it was taken on: it holds what the books kept before their first entry, so the
-- balance at the end of any day does not depend on where a period starts.
CREATE VIEW VORTA_FIS_SALDO_CONTA AS
SELECT CODIGO_CONTA_CONTABIL, ID_FILIAL, CODIGO_OBJETO_CUSTO, ORIGEM_ANALITICA, CODIGO_ANALITICO,
       CASE WHEN ABERTURA = 1 THEN '0001-01-01 00:00:00' ELSE DATA END DATA, SALDO, ABERTURA
  FROM VORTA_FIS_SALDO_CONTA_DIA;

-- Fiscal years of a company with the official book counters of the ledger (..._RAZAO) and of
-- the journal: current book number, last page used, pages per book (0 = no limit).
CREATE TABLE VORTA_FIS_CONFIGURACAO_EXERCICIO (
    CODIGO_EMPRESA NUMBER NOT NULL,
    DATA_INICIO DATE NOT NULL,
    DATA_FINAL DATE NOT NULL,
    NUMERO_LIVRO_RAZAO NUMBER,
    ULTIMA_PAGINA_RAZAO NUMBER,
    PAGINA_RAZAO NUMBER,
    NUMERO_LIVRO NUMBER,
    ULTIMA_PAGINA NUMBER,
    PAGINA_DIARIO NUMBER);
CREATE INDEX EXERCICIO_EMPRESA ON VORTA_FIS_CONFIGURACAO_EXERCICIO (CODIGO_EMPRESA, DATA_INICIO);

-- Inconsistencies recorded by a failed online accounting, listed to the user and cleared.
CREATE TABLE VORTA_FIS_INCONSISTENCIA_CONTABILIZACAO (
    CODIGO_EMPRESA NUMBER,
    DATA DATE,
    CHAVE NUMBER,
    ESPECIE VARCHAR2(30),
    DOCUMENTO VARCHAR2(30),
    DESCRICAO_ERRO VARCHAR2(2000));
-- What the accounting integration found wrong and has not yet recorded for the user.
CREATE TABLE VORTA_FIS_INCONSISTENCIA_PENDENTE (
    CODIGO_EMPRESA NUMBER,
    DATA DATE,
    CHAVE NUMBER,
    ESPECIE VARCHAR2(30),
    DOCUMENTO VARCHAR2(30),
    DESCRICAO_ERRO VARCHAR2(2000));

-- Closings of a day that were released (reopened) and await reprocessing: REPROCESSADO 0.
CREATE TABLE VORTA_FIS_LIBERACAO_FECHAMENTO (
    CODIGO_EMPRESA NUMBER NOT NULL,
    DATA DATE NOT NULL,
    REPROCESSADO NUMBER DEFAULT 0);
CREATE INDEX LIBERACAO_EMPRESA_DATA ON VORTA_FIS_LIBERACAO_FECHAMENTO (CODIGO_EMPRESA, DATA);

-- Integration history: which user's integration produced which entry.
CREATE TABLE VORTA_FIS_HIST_INTEGRACAO_CONTABIL (
    ID_INTEGRACAO_CONTABIL NUMBER NOT NULL,
    ID_LANCAMENTO_CONTABIL NUMBER NOT NULL,
    USUARIO VARCHAR2(30));
CREATE INDEX HIST_INTEGRACAO ON VORTA_FIS_HIST_INTEGRACAO_CONTABIL (ID_INTEGRACAO_CONTABIL);

-- Cost objects form a tree by CODIGO_OBJETO_CUSTO_PAI; each may carry one attribute of
-- each of three levels (ID_ATRIBUTO_..._OBJETO_CUSTO).
CREATE TABLE VORTA_GER_OBJETO_CUSTO (
    CODIGO_OBJETO_CUSTO NUMBER PRIMARY KEY,
    DESCRICAO VARCHAR2(60) NOT NULL,
    ATIVO NUMBER DEFAULT 1,
    CODIGO_OBJETO_CUSTO_PAI NUMBER,
    ID_ATRIBUTO_UM_OBJETO_CUSTO NUMBER,
    ID_ATRIBUTO_DOIS_OBJETO_CUSTO NUMBER,
    ID_ATRIBUTO_TRES_OBJETO_CUSTO NUMBER);
CREATE INDEX OBJETO_PAI ON VORTA_GER_OBJETO_CUSTO (CODIGO_OBJETO_CUSTO_PAI);

CREATE TABLE VORTA_GER_ATRIBUTO_UM_OBJETO_CUSTO (
    ID_ATRIBUTO_UM_OBJETO_CUSTO NUMBER PRIMARY KEY,
    CODIGO_ATRIBUTO_UM_OBJETO NUMBER NOT NULL,
    DESCRICAO VARCHAR2(60));
CREATE TABLE VORTA_GER_ATRIBUTO_DOIS_OBJETO_CUSTO (
    ID_ATRIBUTO_DOIS_OBJETO_CUSTO NUMBER PRIMARY KEY,
    CODIGO_ATRIBUTO_DOIS_OBJETO NUMBER NOT NULL,
    DESCRICAO VARCHAR2(60));
CREATE TABLE VORTA_GER_ATRIBUTO_TRES_OBJETO_CUSTO (
    ID_ATRIBUTO_TRES_OBJETO_CUSTO NUMBER PRIMARY KEY,
    CODIGO_ATRIBUTO_TRES_OBJETO NUMBER NOT NULL,
    DESCRICAO VARCHAR2(60));

-- Analytical origins: bank accounts (DAB), customers (DAC, AC), suppliers (DAF, AF).
CREATE TABLE VORTA_FIN_CONTA_CORRENTE (
    NUMERO_CONTA NUMBER PRIMARY KEY,
    NOME VARCHAR2(60));
CREATE TABLE VORTA_FIN_CLIENTE (
    CODIGO_CLIENTE NUMBER PRIMARY KEY,
    RAZAO_SOCIAL VARCHAR2(60));
CREATE TABLE VORTA_MAT_FORNECEDOR (
    CODIGO_FORNECEDOR NUMBER PRIMARY KEY,
    RAZAO_SOCIAL VARCHAR2(60));
)SQL";

// The module's own tables (schema LIVROS), beside the suite's: what filing the books needs and
// the suite does not hold. Other programs of the suite read the suite's tables, so those are
// never changed; these are added to an earlier file by the upgrade to version 3.
const char* const moduleDdl = R"SQL(
-- The company as its registry knows it, one row per company: the full registered name (the
-- suite's 40 characters stay for the pages), state (UF), IBGE municipality code and name,
-- address, NIRE and the day the articles were registered at the junta, municipal
-- registration, large-company flag (1), and the account (CONTA) the year-end closing carries
-- the result to.
CREATE TABLE LIVROS_EMPRESA_REGISTRO (
    CODIGO_EMPRESA NUMBER PRIMARY KEY,
    NOME_EMPRESARIAL VARCHAR2(250) NOT NULL,
    UF VARCHAR2(2),
    CODIGO_MUNICIPIO VARCHAR2(7),
    MUNICIPIO VARCHAR2(60),
    ENDERECO VARCHAR2(200),
    NIRE VARCHAR2(11),
    DATA_ARQUIVAMENTO DATE,
    INSCRICAO_MUNICIPAL VARCHAR2(20),
    GRANDE_PORTE NUMBER DEFAULT 0,
    CONTA_LUCROS_ACUMULADOS NUMBER);

-- The nature of the accounts of a company by classification: 01 assets, 02 liabilities,
-- 03 equity, 04 result, 05 memorandum, 09 other. An account takes the nature of the longest
-- classification listed that is its own or a dotted prefix of it (its nearest listed
-- ancestor), so a chart needs only its top levels set. DATA_INCLUSAO: when the account came
-- into the chart (the fiscal year's first day when empty).
CREATE TABLE LIVROS_NATUREZA_CONTA (
    CODIGO_EMPRESA NUMBER NOT NULL,
    CLASSIFICACAO VARCHAR2(30) NOT NULL,
    NATUREZA VARCHAR2(2) NOT NULL,
    DATA_INCLUSAO DATE);
CREATE INDEX NATUREZA_EMPRESA ON LIVROS_NATUREZA_CONTA (CODIGO_EMPRESA, CLASSIFICACAO);

-- The kind of an entry that is not a normal one: E the year-end closing of the result
-- accounts, X extemporaneous, with the day it should have had (DATA_ORIGINAL).
CREATE TABLE LIVROS_ESPECIE_LANCAMENTO (
    ID_LANCAMENTO_CONTABIL NUMBER PRIMARY KEY,
    ESPECIE VARCHAR2(1) NOT NULL,
    DATA_ORIGINAL DATE);

-- Who signs a company's books: name, CPF (or a company's CNPJ), qualification and its code in
-- the official table (900 accountant, 203 director, 205 administrator...), the accountant's
-- CRC number, state, sequential number and validity, e-mail and phone, and whether the signer
-- is the company's legal representative (1).
CREATE TABLE LIVROS_SIGNATARIO (
    ID_SIGNATARIO NUMBER PRIMARY KEY,
    CODIGO_EMPRESA NUMBER NOT NULL,
    NOME VARCHAR2(100) NOT NULL,
    CPF_CNPJ VARCHAR2(14) NOT NULL,
    QUALIFICACAO VARCHAR2(60) NOT NULL,
    CODIGO_QUALIFICACAO VARCHAR2(3) NOT NULL,
    CRC VARCHAR2(20),
    UF_CRC VARCHAR2(2),
    NUMERO_SEQUENCIAL_CRC VARCHAR2(30),
    VALIDADE_CRC DATE,
    EMAIL VARCHAR2(60),
    TELEFONE VARCHAR2(14),
    RESPONSAVEL_LEGAL NUMBER DEFAULT 0);
CREATE INDEX SIGNATARIO_EMPRESA ON LIVROS_SIGNATARIO (CODIGO_EMPRESA);

-- The lines of a company's statements: DEMONSTRACAO BP the balance sheet, DRE the income
-- statement; TIPO T a total of the lines below it (CODIGO_SUPERIOR), D a detail that adds up
-- accounts; GRUPO A assets or P liabilities and equity (BP), D reducing or R increasing the
-- result (DRE); ORDEM the order shown.
CREATE TABLE LIVROS_LINHA_DEMONSTRACAO (
    CODIGO_EMPRESA NUMBER NOT NULL,
    DEMONSTRACAO VARCHAR2(3) NOT NULL,
    CODIGO VARCHAR2(30) NOT NULL,
    DESCRICAO VARCHAR2(200) NOT NULL,
    NIVEL NUMBER NOT NULL,
    CODIGO_SUPERIOR VARCHAR2(30),
    TIPO VARCHAR2(1) NOT NULL,
    GRUPO VARCHAR2(1) NOT NULL,
    ORDEM NUMBER NOT NULL);
CREATE INDEX LINHA_EMPRESA ON LIVROS_LINHA_DEMONSTRACAO (CODIGO_EMPRESA, DEMONSTRACAO, ORDEM);
-- The accounts of a detail line: each account goes to the line of the longest classification
-- prefix listed that is its own or a dotted prefix of it.
CREATE TABLE LIVROS_LINHA_DEMONSTRACAO_CONTA (
    CODIGO_EMPRESA NUMBER NOT NULL,
    PREFIXO_CLASSIFICACAO VARCHAR2(30) NOT NULL,
    CODIGO_LINHA VARCHAR2(30) NOT NULL);
CREATE INDEX LINHA_CONTA_EMPRESA ON LIVROS_LINHA_DEMONSTRACAO_CONTA (CODIGO_EMPRESA, PREFIXO_CLASSIFICACAO);

-- The books delivered: the company, the book (DIARIO the paper journal, RAZAO the paper
-- ledger, ECD the digital journal), its number, the period it covers, when and by whom, and
-- for a digital journal the file's hash (a substitute file names it).
CREATE TABLE LIVROS_LIVRO_ENTREGUE (
    CODIGO_EMPRESA NUMBER NOT NULL,
    LIVRO VARCHAR2(6) NOT NULL,
    NUMERO_LIVRO NUMBER NOT NULL,
    DATA_INICIAL DATE NOT NULL,
    DATA_FINAL DATE NOT NULL,
    DATA_ENTREGA DATE NOT NULL,
    USUARIO VARCHAR2(30) NOT NULL,
    HASH VARCHAR2(40));
CREATE INDEX LIVRO_ENTREGUE_EMPRESA ON LIVROS_LIVRO_ENTREGUE (CODIGO_EMPRESA, LIVRO, DATA_INICIAL);
)SQL";

// Private to each connection, so two users never see each other's rows.
const char* const sessionDdl = R"SQL(
-- Keyed scratch lists feeding IN (...) filters: exactly one of NUMERO, DATA, CARACTER is set.
CREATE TEMP TABLE IF NOT EXISTS VORTA_CLAUSULA_IN (
    CHAVE NUMBER NOT NULL,
    NUMERO NUMBER,
    DATA DATE,
    CARACTER VARCHAR2(4000));
CREATE INDEX IF NOT EXISTS temp.CLAUSULA_IN_CHAVE ON VORTA_CLAUSULA_IN (CHAVE);
-- Values written as text take the column's type under the session's national settings, as
-- Oracle converts them on insert. Dates written by the module itself arrive as ISO text.
CREATE TEMP TRIGGER IF NOT EXISTS CLAUSULA_IN_NUMERO_TEXTO AFTER INSERT ON VORTA_CLAUSULA_IN
    WHEN typeof(NEW.NUMERO) = 'text'
BEGIN
    UPDATE VORTA_CLAUSULA_IN SET NUMERO = TO_NUMBER(NEW.NUMERO) WHERE rowid = NEW.rowid;
END;
CREATE TEMP TRIGGER IF NOT EXISTS CLAUSULA_IN_DATA_TEXTO AFTER INSERT ON VORTA_CLAUSULA_IN
    WHEN typeof(NEW.DATA) = 'text' AND NEW.DATA NOT GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]*'
BEGIN
    UPDATE VORTA_CLAUSULA_IN SET DATA = TO_DATE(NEW.DATA) WHERE rowid = NEW.rowid;
END;
-- Settings the host leaves for the module: NAME "*BDE*" + parameter, C_VALUE its value,
-- N_VALUE the order in which they were written.
CREATE TEMP TABLE IF NOT EXISTS VORTA_VORTA_SESSION (
    NAME VARCHAR2(100),
    C_VALUE VARCHAR2(4000),
    N_VALUE NUMBER);
)SQL";

} // namespace

// Expects a file without these tables: the CREATE statements carry no IF NOT EXISTS, so a second
// run on the same file fails at DUAL, the first table. A new file gets the current layout directly
// and does not pass through the steps of upgradeSchema, so a change to the stored layout has to be
// made both in the SQL text above and as an upgrade step.
void createSchema(sqlite3* db)
{
    exec(db, "BEGIN");
    // Declared after BEGIN, so a BEGIN that fails leaves no rollback to run against a transaction
    // that was never opened. It stays in scope through the COMMIT, so a failure there is covered
    // too.
    auto rollback = base::onFailure([db] { exec(db, "ROLLBACK"); });
    exec(db, ddl);
    // The same text serves upgradeSchema for files older than version 3, which gives new and
    // upgraded files identical module tables.
    exec(db, moduleDdl);
    exec(db, QString("PRAGMA user_version = %1").arg(schemaVersion));
    exec(db, "COMMIT");
}

// The steps are separate tests, not alternatives, and run from oldest to newest. A file at version
// 1 gets the renamed balances and then the module's tables, one at version 2 gets just the
// module's tables, and one at version 3 has its number written again and nothing else. A new step
// belongs after the existing ones, with schemaVersion raised to match.
void upgradeSchema(sqlite3* db, int fromVersion)
{
    // IMMEDIATE takes the write lock at once instead of at the first change, so a file that
    // another connection is writing is refused or waited for here, before any step has run.
    exec(db, "BEGIN IMMEDIATE");
    auto rollback = base::onFailure([db] { exec(db, "ROLLBACK"); });
    // The rename has to come first, because tables and views share one set of names in SQLite and
    // the view takes over the table's old one. The rows and indexes stay with the renamed table.
    // Queries that read VORTA_FIS_SALDO_CONTA go on working, while statements that change balances
    // must name VORTA_FIS_SALDO_CONTA_DIA, since a plain view cannot be written to.
    if (fromVersion < 2) {
        // the stored balances behind a view that stands the opening balances before every period
        exec(db, "ALTER TABLE VORTA_FIS_SALDO_CONTA RENAME TO VORTA_FIS_SALDO_CONTA_DIA");
        // Must keep the same columns and CASE as the view in the main SQL text, or new and
        // upgraded files would report different balances. For example, an opening balance of 100
        // taken on 2024-03-10 reads as dated 0001-01-01, so a sum of the rows before 2024-01-01
        // includes it. ISO dates sort correctly as text, which is what makes that comparison work.
        // A row whose ABERTURA is NULL falls to the ELSE and keeps its own day.
        exec(db, "CREATE VIEW VORTA_FIS_SALDO_CONTA AS SELECT CODIGO_CONTA_CONTABIL, ID_FILIAL, CODIGO_OBJETO_CUSTO, "
                 "ORIGEM_ANALITICA, CODIGO_ANALITICO, CASE WHEN ABERTURA = 1 THEN '0001-01-01 00:00:00' ELSE DATA "
                 "END DATA, SALDO, ABERTURA FROM VORTA_FIS_SALDO_CONTA_DIA");
    }
    // Files already at version 3 skip this, so a table added to this text later reaches them only
    // through a further step with a higher number.
    if (fromVersion < 3) exec(db, moduleDdl); // the module's own tables
    // Written after the steps but inside their transaction: an upgrade that is rolled back leaves
    // the old number, and the next attempt starts again from the same version.
    exec(db, QString("PRAGMA user_version = %1").arg(schemaVersion));
    exec(db, "COMMIT");
}

// Replaces the computed rows completely instead of adjusting them, so running it twice gives the
// same balances as running it once. It opens no transaction of its own and can therefore be called
// inside the caller's, where a BEGIN of its own would fail.
void rebuildStoredBalances(sqlite3* db)
{
    // IFNULL makes a row with no ABERTURA count as a computed one; left in place, it would be
    // added to the new sum for the same day. Debits add and other items subtract: 100.00 D and
    // 30.25 C on one account and day store 69.75. ROUND removes the binary remainders that summing
    // decimals leaves. GROUP BY puts NULLs together, so head office items, whose ID_FILIAL is
    // NULL, share a row when their other columns agree. Movements that cancel out still leave a
    // row, with SALDO 0.
    exec(db, R"SQL(
        DELETE FROM VORTA_FIS_SALDO_CONTA_DIA WHERE IFNULL(ABERTURA, 0) = 0;
        INSERT INTO VORTA_FIS_SALDO_CONTA_DIA (CODIGO_CONTA_CONTABIL, ID_FILIAL, CODIGO_OBJETO_CUSTO,
                                           ORIGEM_ANALITICA, CODIGO_ANALITICO, DATA, SALDO, ABERTURA)
        SELECT I.CODIGO_CONTA_CONTABIL, I.ID_FILIAL, I.CODIGO_OBJETO_CUSTO, I.ORIGEM_ANALITICA,
               I.CODIGO_ANALITICO, L.DATA,
               ROUND(SUM(CASE I.TIPO WHEN 'D' THEN I.VALOR ELSE -I.VALOR END), 2), 0
          FROM VORTA_FIS_ITEM_LANCAMENTO_CONTABIL I
          JOIN VORTA_FIS_LANCAMENTO_CONTABIL L ON L.ID_LANCAMENTO_CONTABIL = I.ID_LANCAMENTO_CONTABIL
         GROUP BY I.CODIGO_CONTA_CONTABIL, I.ID_FILIAL, I.CODIGO_OBJETO_CUSTO, I.ORIGEM_ANALITICA,
                  I.CODIGO_ANALITICO, L.DATA;
    )SQL");
}

// Needed on each new connection, because SQLite drops temporary tables when their connection
// closes. Repeating it on the same connection does no harm: IF NOT EXISTS keeps the tables and the
// rows already in them.
void createSessionTables(sqlite3* db)
{
    // TO_NUMBER, TO_DATE and USER are not SQLite built-ins. The first two must be registered on
    // the connection by the time a text value reaches the triggers. A NUMERO of '12' becomes a
    // number through the column's own affinity and fires nothing, while '1,5' stays text and goes
    // through TO_NUMBER. For DATA, '2024-01-31' matches the ISO pattern and is kept, while
    // '31/01/2024' is converted.
    exec(db, sessionDdl);
}

// Reads the names from the SQL text, not from a database, so the answer is the current layout
// whatever version an open file has. The list is built on the first call and the reference stays
// valid for the rest of the program.
const QStringList& tableNames()
{
    static const QStringList names = [] {
        // The session tables are entered by hand because their SQL is not scanned. A table added
        // to that text needs its name added here as well.
        QStringList out{"VORTA_CLAUSULA_IN", "VORTA_VORTA_SESSION"};
        const QString text = QString::fromUtf8(ddl) + QString::fromUtf8(moduleDdl);
        int pos = 0;
        // The match is exact, including case and the single space. CREATE TABLE IF NOT EXISTS in
        // the scanned text would give the name IF, and a marker quoted inside an SQL comment would
        // be taken for a declaration.
        static const QString markers[] = {"CREATE TABLE ", "CREATE VIEW "};
        for (;;) {
            int best = -1;
            int len = 0;
            // Takes whichever marker comes next in the text. Looking for tables first would jump
            // past a view that stands between two tables, as VORTA_EMPRESAS_PERMITIDAS does, and
            // lose it. The length is stored together with the position because the markers differ:
            // 13 characters for a table, 12 for a view.
            for (const QString& m : markers) {
                int p = text.indexOf(m, pos);
                if (p >= 0 && (best < 0 || p < best)) best = p, len = m.size();
            }
            // Neither marker occurs after the last name, so the text is used up.
            if (best < 0) break;
            int start = best + len;
            // The name ends at the first character that is not a letter, digit or underscore: in
            // "CREATE TABLE DUAL (DUMMY" the blank ends it, giving DUAL.
            int end = start;
            while (end < text.size() && (text[end].isLetterOrNumber() || text[end] == '_')) ++end;
            out << text.mid(start, end - start);
            // Continuing behind the name moves the search forward on each pass, which is what ends
            // the loop.
            pos = end;
        }
        return out;
    }();
    return names;
}

// Like tableNames, answers from the SQL text and builds its table once. VORTA_FIS_EMPRESA gives
// CODIGO_EMPRESA. The lookup is case-sensitive, so the name must be in capitals as declared.
QString primaryKeyOf(const QString& flatTable)
{
    static const QHash<QString, QString> keys = [] {
        QHash<QString, QString> out;
        // The second group is the column list, which may run over several lines but stops at the
        // first semicolon. A semicolon within the list, even in an SQL comment, would make the
        // table go unrecognised. Views do not match, so they have no key here.
        static const QRegularExpression table(R"(CREATE TABLE (\w+) \(([^;]*)\);)");
        // PRIMARY KEY must follow the type directly. NOME VARCHAR2(30) PRIMARY KEY gives NOME, the
        // brackets in the type being allowed for. With NOT NULL in between, the pattern would take
        // NOT as the column and NULL as its type.
        static const QRegularExpression key(R"((\w+) [\w()]+ PRIMARY KEY)");
        for (auto it = table.globalMatch(QString::fromUtf8(ddl) + QString::fromUtf8(moduleDdl)); it.hasNext();) {
            const auto m = it.next();
            // Tables without a declared key, such as LIVROS_LIVRO_ENTREGUE, are left out instead
            // of being stored with an empty value.
            if (const auto k = key.match(m.captured(2)); k.hasMatch()) out.insert(m.captured(1), k.captured(1));
        }
        return out;
    }();
    // A missing entry yields an empty string, so a table without a key, a view, a session table
    // and an unknown name all give the same answer.
    return keys.value(flatTable);
}

} // namespace server
