/*
 * Fills a suite database with an invented set of books: companies, chart of accounts, cost
 * objects, two years or one of balanced entries, and opening balances. A Generator writes the rows
 * inside one transaction on a new file beside the target, the stored balances are rebuilt, and the
 * file is then renamed over the target. For a server URI the same path runs into a temporary file,
 * which is copied to the server afterwards. Reference data comes first, because writing the chart
 * records the account keys that entries and opening balances look up. All random choices share one
 * seeded Random, so a draw added or moved changes everything generated after it.
 */
#include "server/demo/DemoData.h"

#include "base/ScopeExit.h"
#include "server/Schema.h"
#include "server/SqlExec.h"
#include "server/SuiteServer.h"
#include "server/demo/DemoLogo.h"
#include "server/pg/PgCopy.h"
#include "server/pg/PgSession.h"

#include <QCryptographicHash>
#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QStringList>
#include <QTemporaryDir>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sqlite3.h>
#include <vector>

namespace server::demo {

namespace {

// Deterministic on every platform: SplitMix64.
class Random
{
public:
    explicit Random(std::uint64_t seed) : m_state(seed) {}
    std::uint64_t next()
    {
        // The state advances by an odd constant, so it passes through every 64-bit value before
        // repeating, and the shifts and multiplications scatter neighbouring states. Unsigned
        // overflow wraps by definition, so these steps give the same numbers with every compiler.
        std::uint64_t z = (m_state += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }
    // n is the divisor, so it must be above zero. The remainder is taken unsigned, which keeps the
    // result between 0 and n - 1 even when the top bit of next() is set.
    int below(int n) { return int(next() % std::uint64_t(n)); }
    // below(100) gives 0 to 99, so chance(70) holds for the 70 values under 70. One number is
    // consumed whatever the percentage, even 0 or 100.
    bool chance(int percent) { return below(100) < percent; }
    // An amount in cents between the bounds, rounded to look like a real document.
    long long cents(long long low, long long high)
    {
        // Both bounds can come out: cents(500, 25000) adds a remainder of 0 to 24500 to 500. high
        // must not be less than low, or the divisor reaches zero or wraps.
        return low + static_cast<long long>(next() % std::uint64_t(high - low + 1));
    }
    // The vector must not be empty, since its size becomes the divisor in below(). The result
    // refers into the vector, so a caller that passes a temporary has to copy the element within
    // the same statement, as the cost object pickers do by returning int.
    template <typename T> const T& pick(const std::vector<T>& v) { return v[size_t(below(int(v.size())))]; }

private:
    std::uint64_t m_state;
};

// A prepared statement bound by position.
class Insert
{
public:
    Insert(sqlite3* db, const char* sql) : m_db(db)
    {
        // When the SQL does not compile, SQLite sets the statement to null. Nothing is therefore
        // left to finalize, although a constructor that throws never gets its destructor run.
        if (sqlite3_prepare_v2(db, sql, -1, &m_stmt, nullptr) != SQLITE_OK) throw ServerError(lastError(db));
    }
    ~Insert() { sqlite3_finalize(m_stmt); }
    Insert& null(int i)
    {
        sqlite3_bind_null(m_stmt, i);
        return *this;
    }
    Insert& integer(int i, long long v)
    {
        sqlite3_bind_int64(m_stmt, i, v);
        return *this;
    }
    Insert& money(int i, long long cents)
    {
        // Amounts travel in whole cents and become currency units only here. A whole amount is
        // bound as an integer and the rest as a double: 150000 cents give 1500, 150050 give
        // 1500.5. Sums and splits made before this point are therefore exact.
        if (cents % 100 == 0) sqlite3_bind_int64(m_stmt, i, cents / 100);
        else sqlite3_bind_double(m_stmt, i, double(cents) / 100.0);
        return *this;
    }
    Insert& text(int i, const QString& v)
    {
        // An empty string is stored as NULL, as Oracle does, so callers may pass an optional
        // document or complement without testing it first.
        if (v.isEmpty()) return null(i);
        QByteArray utf8 = v.toUtf8();
        // SQLITE_TRANSIENT makes SQLite take its own copy, which it needs because utf8 is
        // destroyed when this method returns, before run() steps the statement.
        sqlite3_bind_text(m_stmt, i, utf8.constData(), utf8.size(), SQLITE_TRANSIENT);
        return *this;
    }
    Insert& blob(int i, const QByteArray& v)
    {
        sqlite3_bind_blob(m_stmt, i, v.constData(), v.size(), SQLITE_TRANSIENT);
        return *this;
    }
    void run()
    {
        if (sqlite3_step(m_stmt) != SQLITE_DONE) {
            // The text is read before the reset, while it still belongs to the failed step.
            QString error = lastError(m_db);
            sqlite3_reset(m_stmt);
            throw ServerError(error);
        }
        sqlite3_reset(m_stmt);
        // A reset alone keeps the old values. Clearing them makes each parameter NULL until it is
        // bound again, so a row that skips a column does not inherit it from the row before; the
        // company logos rely on this.
        sqlite3_clear_bindings(m_stmt);
    }

private:
    sqlite3* m_db;
    sqlite3_stmt* m_stmt = nullptr;
};

QString isoDay(const QDate& d)
{
    // Dates are stored as text at midnight, in the same form as the literals in the SQL below.
    // With year, month and day in this order, comparing the text also compares the dates.
    return d.toString("yyyy-MM-dd") + " 00:00:00";
}

// --- the companies and their branches ---

struct Company
{
    int code;
    const char* name;
    const char* cgc;
    const char* stateRegistration;
    unsigned color;
};

const Company companies[] = {
    {1, "ALFA DISTRIBUIDORA DE ALIMENTOS LTDA", "12345678000195", "244.118.503.112", 0x1f5fa8},
    {2, "BETA TRANSPORTES E LOGISTICA SA", "23456789000195", "147.290.118.004", 0x2e8b57},
    {3, "ALFA DISTRIBUIDORA - FILIAL CAMPINAS", "12345678000276", "244.118.503.225", 0x1f5fa8},
    {4, "ALFA DISTRIBUIDORA - FILIAL SANTOS", "12345678000357", "633.220.119.110", 0x1f5fa8},
    {5, "ALFA DISTRIBUIDORA - FILIAL CURITIBA", "12345678000438", "90421877-10", 0x1f5fa8},
    {6, "GAMA CONSULTORIA EMPRESARIAL LTDA", "34567890000130", "ISENTO", 0xb5651d},
    {7, "DELTA PARTICIPACOES SA", "45678901000175", "ISENTO", 0x6a3d9a},
};

// Branch registrations: id, owner company, company registered as the branch, code, active,
// affiliate. Company 2 is an affiliate of 1; 3, 4, 5 are plain branches of 1.
struct Branch
{
    // branchOf returns these ids as plain numbers, so an id changed in the table has to change
    // there as well.
    int id, owner, company, code, active, affiliate;
};
const Branch branches[] = {
    {1, 1, 3, 1, 1, 0},
    {2, 1, 4, 2, 1, 0},
    {3, 1, 5, 3, 0, 0},
    {4, 1, 2, 4, 1, 1},
};

// --- the chart of accounts ---

enum Role {
    // The enumerators serve as column indexes in the Generator's m_accounts. Their order carries
    // no meaning, because each row of analyticAccounts names its own role.
    Cash,
    PettyCash,
    Bank,
    Investment,
    Customers,
    SupplierAdvances,
    IcmsRecoverable,
    PisCofinsRecoverable,
    Stock,
    Packaging,
    Prepaid,
    Vehicles,
    Furniture,
    Depreciation,
    Suppliers,
    CustomerAdvances,
    IcmsPayable,
    PisPayable,
    CofinsPayable,
    InssPayable,
    FgtsPayable,
    SalariesPayable,
    Loans,
    Capital,
    RetainedEarnings,
    SalesRevenue,
    ServiceRevenue,
    IcmsOnSales,
    PisOnSales,
    CofinsOnSales,
    FinancialIncome,
    DiscountsObtained,
    CostOfGoods,
    Salaries,
    SocialCharges,
    Fgts,
    Rent,
    Energy,
    Telecom,
    OfficeSupplies,
    Fuel,
    VehicleUpkeep,
    Freight,
    Advertising,
    BankCharges,
    InterestExpense,
    DiscountsGranted,
    Bank2,
    Bank3,
    Bank4,
    // Has to stay last: its value is the number of roles and sets the width of each company's row
    // of account keys.
    RoleCount
};

// Lets the entry recipes speak of a role instead of a key that differs from company to company. A
// role used in a recipe but given no row here would be posted with account key 0, the initial
// value in m_accounts.
struct Account
{
    Role role;
    const char* classification;
    const char* description;
};

// Row order matters: writeChart numbers the accounts of each leading digit in sequence, so CAIXA
// GERAL gets 1001 and FORNECEDORES NACIONAIS 2001. A row inserted in the middle moves the numbers
// of later rows in its group, and the keys of all later rows.
const Account analyticAccounts[] = {
    {Cash, "1.1.01.001.0001", "CAIXA GERAL"},
    {PettyCash, "1.1.01.001.0002", "FUNDO FIXO DE CAIXA"},
    {Bank, "1.1.01.002.0001.01", "BANCO DO BRASIL - CONTA MOVIMENTO"},
    {Bank4, "1.1.01.002.0001.02", "BANCO DO BRASIL - CONTA VINCULADA"},
    {Bank2, "1.1.01.002.0002", "ITAU UNIBANCO C/C"},
    {Bank3, "1.1.01.002.0003", "BRADESCO C/C"},
    {Investment, "1.1.01.003.0001", "APLICACOES FINANCEIRAS - CDB"},
    {Customers, "1.1.02.001.0001", "CLIENTES NACIONAIS"},
    {SupplierAdvances, "1.1.02.001.0002", "ADIANTAMENTOS A FORNECEDORES"},
    {IcmsRecoverable, "1.1.02.002.0001", "ICMS A RECUPERAR"},
    {PisCofinsRecoverable, "1.1.02.002.0002", "PIS/COFINS A RECUPERAR"},
    {Stock, "1.1.03.001.0001", "ESTOQUE DE MERCADORIAS"},
    {Packaging, "1.1.03.001.0002", "ESTOQUE DE EMBALAGENS"},
    {Prepaid, "1.1.04.001.0001", "DESPESAS ANTECIPADAS"},
    {Vehicles, "1.2.01.001.0001", "VEICULOS"},
    {Furniture, "1.2.01.001.0002", "MOVEIS E UTENSILIOS"},
    {Depreciation, "1.2.01.002.0001", "(-) DEPRECIACAO ACUMULADA"},
    {Suppliers, "2.1.01.001.0001", "FORNECEDORES NACIONAIS"},
    {CustomerAdvances, "2.1.01.001.0002", "ADIANTAMENTOS DE CLIENTES"},
    {IcmsPayable, "2.1.02.001.0001", "ICMS A RECOLHER"},
    {PisPayable, "2.1.02.001.0002", "PIS A RECOLHER"},
    {CofinsPayable, "2.1.02.001.0003", "COFINS A RECOLHER"},
    {InssPayable, "2.1.02.002.0001", "INSS A RECOLHER"},
    {FgtsPayable, "2.1.02.002.0002", "FGTS A RECOLHER"},
    {SalariesPayable, "2.1.03.001.0001", "SALARIOS A PAGAR"},
    {Loans, "2.1.04.001.0001", "EMPRESTIMOS BANCARIOS"},
    {Capital, "2.3.01.001.0001", "CAPITAL SOCIAL"},
    {RetainedEarnings, "2.3.02.001.0001", "LUCROS ACUMULADOS"},
    {SalesRevenue, "3.1.01.001.0001", "VENDA DE MERCADORIAS"},
    {ServiceRevenue, "3.1.01.001.0002", "PRESTACAO DE SERVICOS"},
    {IcmsOnSales, "3.1.02.001.0001", "(-) ICMS SOBRE VENDAS"},
    {PisOnSales, "3.1.02.001.0002", "(-) PIS SOBRE VENDAS"},
    {CofinsOnSales, "3.1.02.001.0003", "(-) COFINS SOBRE VENDAS"},
    {FinancialIncome, "3.2.01.001.0001", "RECEITAS FINANCEIRAS"},
    {DiscountsObtained, "3.2.01.001.0002", "DESCONTOS OBTIDOS"},
    {CostOfGoods, "4.1.01.001.0001", "CUSTO DAS MERCADORIAS VENDIDAS"},
    {Salaries, "4.2.01.001.0001", "SALARIOS E ORDENADOS"},
    {SocialCharges, "4.2.01.001.0002", "ENCARGOS SOCIAIS - INSS"},
    {Fgts, "4.2.01.001.0003", "FGTS"},
    {Rent, "4.2.02.001.0001", "ALUGUEIS"},
    {Energy, "4.2.02.001.0002", "ENERGIA ELETRICA"},
    {Telecom, "4.2.02.001.0003", "TELEFONIA E INTERNET"},
    {OfficeSupplies, "4.2.02.001.0004", "MATERIAL DE ESCRITORIO"},
    {Fuel, "4.2.02.001.0005", "COMBUSTIVEIS E LUBRIFICANTES"},
    {VehicleUpkeep, "4.2.02.001.0006", "MANUTENCAO DE VEICULOS"},
    {Freight, "4.2.02.001.0007", "FRETES E CARRETOS"},
    {Advertising, "4.2.02.001.0008", "PUBLICIDADE E PROPAGANDA"},
    {BankCharges, "4.2.03.001.0001", "DESPESAS BANCARIAS"},
    {InterestExpense, "4.2.03.001.0002", "JUROS PASSIVOS"},
    {DiscountsGranted, "4.2.03.001.0003", "DESCONTOS CONCEDIDOS"},
};

// Names of the synthetic accounts, by classification.
const std::pair<const char*, const char*> syntheticNames[] = {
    {"1", "ATIVO"},
    {"1.1", "ATIVO CIRCULANTE"},
    {"1.1.01", "DISPONIBILIDADES"},
    {"1.1.01.001", "CAIXA"},
    {"1.1.01.002", "BANCOS CONTA MOVIMENTO"},
    {"1.1.01.002.0001", "BANCO DO BRASIL"},
    {"1.1.01.003", "APLICACOES DE LIQUIDEZ IMEDIATA"},
    {"1.1.02", "CREDITOS"},
    {"1.1.02.001", "CREDITOS OPERACIONAIS"},
    {"1.1.02.002", "TRIBUTOS A RECUPERAR"},
    {"1.1.03", "ESTOQUES"},
    {"1.1.03.001", "MERCADORIAS E MATERIAIS"},
    {"1.1.04", "DESPESAS DO EXERCICIO SEGUINTE"},
    {"1.1.04.001", "DESPESAS ANTECIPADAS"},
    {"1.2", "ATIVO NAO CIRCULANTE"},
    {"1.2.01", "IMOBILIZADO"},
    {"1.2.01.001", "BENS EM OPERACAO"},
    {"1.2.01.002", "DEPRECIACOES"},
    {"2", "PASSIVO"},
    {"2.1", "PASSIVO CIRCULANTE"},
    {"2.1.01", "OBRIGACOES COMERCIAIS"},
    {"2.1.01.001", "FORNECEDORES E ADIANTAMENTOS"},
    {"2.1.02", "OBRIGACOES FISCAIS E SOCIAIS"},
    {"2.1.02.001", "TRIBUTOS A RECOLHER"},
    {"2.1.02.002", "ENCARGOS SOCIAIS A RECOLHER"},
    {"2.1.03", "OBRIGACOES TRABALHISTAS"},
    {"2.1.03.001", "SALARIOS"},
    {"2.1.04", "OBRIGACOES FINANCEIRAS"},
    {"2.1.04.001", "EMPRESTIMOS E FINANCIAMENTOS"},
    {"2.3", "PATRIMONIO LIQUIDO"},
    {"2.3.01", "CAPITAL"},
    {"2.3.01.001", "CAPITAL SUBSCRITO"},
    {"2.3.02", "RESERVAS E LUCROS"},
    {"2.3.02.001", "LUCROS OU PREJUIZOS"},
    {"3", "RECEITAS"},
    {"3.1", "RECEITA OPERACIONAL"},
    {"3.1.01", "RECEITA BRUTA"},
    {"3.1.01.001", "VENDAS E SERVICOS"},
    {"3.1.02", "DEDUCOES DA RECEITA"},
    {"3.1.02.001", "IMPOSTOS SOBRE VENDAS"},
    {"3.2", "RECEITAS NAO OPERACIONAIS"},
    {"3.2.01", "RECEITAS FINANCEIRAS"},
    {"3.2.01.001", "RENDIMENTOS E DESCONTOS"},
    {"4", "CUSTOS E DESPESAS"},
    {"4.1", "CUSTOS"},
    {"4.1.01", "CUSTO DAS VENDAS"},
    {"4.1.01.001", "CUSTO DAS MERCADORIAS"},
    {"4.2", "DESPESAS OPERACIONAIS"},
    {"4.2.01", "DESPESAS COM PESSOAL"},
    {"4.2.01.001", "REMUNERACOES E ENCARGOS"},
    {"4.2.02", "DESPESAS ADMINISTRATIVAS"},
    {"4.2.02.001", "DESPESAS GERAIS"},
    {"4.2.03", "DESPESAS FINANCEIRAS"},
    {"4.2.03.001", "ENCARGOS FINANCEIROS"},
};

// The account number of a classification: synthetic ones read their digits, analytical
// ones carry a reduced code (first digit, then a sequence).
struct ChartEntry
{
    long long key;
    long long number;
    QString classification;
    QString description;
};

// --- cost objects, analytical codes, histories ---

struct CostObject
{
    int code;
    const char* description;
    int active;
    int parent;
    int attribute1, attribute2, attribute3; // ids, 0 = none
};

// Parents refer to codes in this same table: 211 hangs under 210, and 210 under 200. The inactive
// objects 221, 340 and 400 are absent from the lists that entries draw from, so they exist without
// postings; a code made inactive here should leave those lists too.
const CostObject costObjects[] = {
    {100, "ADMINISTRATIVO", 1, 0, 1, 0, 0},
    {110, "DIRETORIA", 1, 100, 1, 0, 0},
    {120, "FINANCEIRO", 1, 100, 1, 0, 2},
    {130, "RECURSOS HUMANOS", 1, 100, 1, 0, 0},
    {140, "TECNOLOGIA DA INFORMACAO", 1, 100, 1, 3, 1},
    {200, "COMERCIAL", 1, 0, 1, 1, 0},
    {210, "VENDAS SAO PAULO", 1, 200, 1, 1, 1},
    {211, "VENDAS CAPITAL", 1, 210, 1, 1, 1},
    {212, "VENDAS INTERIOR", 1, 210, 1, 2, 1},
    {220, "VENDAS PARANA", 1, 200, 2, 1, 0},
    {221, "VENDAS CURITIBA", 0, 220, 2, 1, 0},
    {230, "VENDAS NORDESTE", 1, 200, 3, 2, 0},
    {240, "MARKETING", 1, 200, 1, 3, 1},
    {300, "OPERACOES", 1, 0, 1, 0, 0},
    {310, "ARMAZEM CAMPINAS", 1, 300, 1, 2, 2},
    {320, "ARMAZEM SANTOS", 1, 300, 1, 2, 2},
    {330, "FROTA PROPRIA", 1, 300, 1, 0, 2},
    {340, "FROTA TERCEIRIZADA", 0, 300, 2, 0, 0},
    {400, "PROJETO EXPANSAO", 0, 0, 0, 0, 1},
};

// Cost objects name an attribute by its position plus one, so attribute1 = 2 means SUL. The loops
// in writeCostObjects have fixed lengths of 3, 3 and 2, which must follow these lists.
const char* const attributeOne[] = {"SUDESTE", "SUL", "NORDESTE"};
const char* const attributeTwo[] = {"VAREJO", "ATACADO", "DIGITAL"};
const char* const attributeThree[] = {"EXPANSAO 2025", "EFICIENCIA OPERACIONAL"};

const char* const banks[] = {"BANCO DO BRASIL AG 1234 CC 56789-0", "ITAU UNIBANCO AG 0451 CC 12233-4",
                             "BRADESCO AG 2290 CC 778899-1", "CAIXA ECONOMICA AG 0621 CC 00045-7",
                             "SANTANDER AG 3318 CC 13002144-2"};

const char* const firstNames[] = {"SUPERMERCADO",  "MERCEARIA", "ATACADAO",    "EMPORIO", "COMERCIAL",
                                  "DISTRIBUIDORA", "PADARIA",   "RESTAURANTE", "HOTEL",   "CONVENIENCIA"};
const char* const lastNames[] = {"SAO JORGE",  "BOA VISTA", "DO VALE",   "PAULISTA",  "CENTRAL", "DAS FLORES",
                                 "SANTA RITA", "NOVA ERA",  "BOM PRECO", "PRIMAVERA", "LITORAL", "SERRANA"};
const char* const supplierKinds[] = {
    "INDUSTRIA DE ALIMENTOS", "LATICINIOS", "EMBALAGENS", "TRANSPORTES", "BEBIDAS", "ENERGIA", "TELECOM", "PAPELARIA",
    "COMBUSTIVEIS",           "GRAFICA"};
const char* const supplierNames[] = {"ALVORADA",   "MONTE VERDE", "TRES RIOS",  "ESTRELA",
                                     "CAMPO BELO", "AURORA",      "RIO BRANCO", "SOL NASCENTE"};

// An entry refers to a history by its position plus one: the 11 that makeEntry gives to bank
// charges is TARIFAS BANCARIAS. New texts belong at the end, since inserting one earlier would
// relabel existing kinds of entry.
const char* const histories[] = {"VENDA DE MERCADORIAS CONFORME",
                                 "RECEBIMENTO DE CLIENTE REF.",
                                 "COMPRA DE MERCADORIAS CONFORME",
                                 "PAGAMENTO A FORNECEDOR REF.",
                                 "PAGAMENTO DE DESPESA CONFORME",
                                 "FOLHA DE PAGAMENTO REF.",
                                 "ADIANTAMENTO A FORNECEDOR REF.",
                                 "ADIANTAMENTO RECEBIDO DE CLIENTE",
                                 "TRANSFERENCIA ENTRE CONTAS",
                                 "BAIXA DO CUSTO DAS VENDAS",
                                 "TARIFAS BANCARIAS",
                                 "PRESTACAO DE SERVICOS CONFORME",
                                 "RENDIMENTO DE APLICACAO FINANCEIRA",
                                 "ALUGUEL DO MES",
                                 "PROVISAO DE ENCARGOS SOCIAIS"};

const char* const users[] = {"MARIA.SILVA", "JOAO.SOUZA", "ANA.LIMA", "CARLOS.PEREIRA", "FERNANDA.COSTA"};
const char* const integrators[] = {"INTEGRADOR.FATURAMENTO", "INTEGRADOR.FINANCEIRO", "INTEGRADOR.FOLHA"};

constexpr int customerCount = 240;
constexpr int supplierCount = 120;
// Used both to write the banks and to draw one, so it may not exceed the length of the banks list.
// A fourth and fifth bank also need an account, which bankRole decides.
constexpr int bankCount = 5;

// One posting item being written.
struct Item
{
    // The defaults stand for no cost object, no analytical code and no complement, so a plain
    // posting names just its role, side and amount. Only the pointer to the origin is kept, so it
    // must point to text that outlives the item, such as a literal.
    Item(Role r, char t, long long c, int object = 0, const char* o = ".", int code = 0, QString text = QString())
        : role(r), type(t), cents(c), costObject(object), origin(o), analytical(code), complement(std::move(text))
    {}
    Role role;
    char type; // 'D' or 'C'
    long long cents;
    int costObject;     // 0: none
    const char* origin; // analytical origin, "." for none
    int analytical;
    QString complement;
};

// Writes one complete data set into a database whose tables are still empty, since its ids start
// at 1. Entries, items and integration records go through three inserts prepared once and reused
// for each row. These list no columns, so parameter positions follow the column order of the
// schema's tables. The options are held by reference and must outlive the object.
class Generator
{
public:
    Generator(sqlite3* db, const DemoOptions& o)
        : m_db(db), m_options(o), m_random(o.seed), m_entry(db, "INSERT INTO VORTA_FIS_LANCAMENTO_CONTABIL VALUES "
                                                                "(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11)"),
          m_item(db, "INSERT INTO VORTA_FIS_ITEM_LANCAMENTO_CONTABIL VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10)"),
          m_history(db, "INSERT INTO VORTA_FIS_HIST_INTEGRACAO_CONTABIL VALUES (?1, ?2, ?3)")
    {}

    DemoSummary run()
    {
        // This step must come first. It creates the accounts that the filing data looks up by
        // classification, and it fills m_accounts, without which entries and opening balances
        // would be posted to key 0.
        writeReferenceData();
        writeFilingData();
        writeEntries();
        writeOpeningBalances();
        if (m_options.onlineAccountingFailure) writeOnlineAccountingFailure();
        return m_summary;
    }

private:
    sqlite3* m_db;
    const DemoOptions& m_options;
    Random m_random;
    Insert m_entry;
    Insert m_item;
    Insert m_history;
    DemoSummary m_summary;
    // account keys by company and role
    std::vector<std::vector<long long>> m_accounts =
        std::vector<std::vector<long long>>(8, std::vector<long long>(RoleCount));
    long long m_nextEntry = 1;
    long long m_nextItem = 1;
    long long m_nextIntegration = 1;
    // Indexed by company code, as m_accounts is, so 8 slots serve codes up to 7 and slot 0 stays
    // unused. A company with a higher code needs both vectors enlarged.
    std::vector<int> m_daySequence = std::vector<int>(8, 0);

    void writeReferenceData()
    {
        exec(m_db, "INSERT INTO VORTA_CONFIG_VORTA VALUES (1, 'Região', 'Canal', 'Projeto')");
        {
            Insert role(m_db, "INSERT INTO VORTA_PAPEL VALUES ('VORTA_USER', ?1)");
            // With no password the parameter stays unbound, and SQLite writes NULL. Otherwise the
            // column receives the SHA-256 of the password's UTF-8 bytes as 64 lowercase hex
            // digits, so whatever compares a password with it must encode and hash in the same
            // way.
            if (!m_options.rolePassword.isEmpty())
                role.text(
                    1,
                    QString::fromLatin1(
                        QCryptographicHash::hash(m_options.rolePassword.toUtf8(), QCryptographicHash::Sha256).toHex()));
            role.run();
        }
        Insert company(m_db, "INSERT INTO VORTA_FIS_EMPRESA VALUES (?1, ?2, ?3, ?4, ?5)");
        for (const Company& c : companies) {
            company.integer(1, c.code).text(2, c.name).text(3, c.cgc).text(4, c.stateRegistration);
            // The other companies leave parameter 5 unbound and get NULL, because run() has
            // cleared the logo of the row before.
            if (c.code == 1 || c.code == 2 || c.code == 6) company.blob(5, companyLogo(c.color, c.code));
            company.run();
        }
        Insert branch(m_db, "INSERT INTO VORTA_FIS_FILIAL VALUES (?1, ?2, ?3, ?4, 1, ?5, ?6)");
        for (const Branch& b : branches)
            branch.integer(1, b.id)
                .integer(2, b.owner)
                .integer(3, b.company)
                .integer(4, b.code)
                .integer(5, b.active)
                .integer(6, b.affiliate)
                .run();
        exec(m_db, "INSERT INTO VORTA_EMPRESAS_PERMITIDAS_USUARIO VALUES (NULL, 1), (NULL, 2), (NULL, 6), "
                   "('AUDITOR', 7)");
        writeChart();
        writeCostObjects();
        writeAnalyticalCodes();
        Insert history(m_db, "INSERT INTO VORTA_FIS_HISTORICO VALUES (?1, ?2)");
        for (int i = 0; i < int(std::size(histories)); ++i) history.integer(1, i + 1).text(2, histories[i]).run();
        exec(m_db, R"SQL(
INSERT INTO VORTA_FIS_CONFIGURACAO_EXERCICIO VALUES
  (1, '2025-01-01 00:00:00', '2025-12-31 00:00:00', 11, 480, 500, 5, 312, 0),
  (1, '2026-01-01 00:00:00', '2026-12-31 00:00:00', 12, 250, 500, 6, 40, 0),
  (2, '2025-01-01 00:00:00', '2025-12-31 00:00:00', 3, 120, 0, 2, 88, 0),
  (2, '2026-01-01 00:00:00', '2026-12-31 00:00:00', 3, 164, 0, 2, 131, 0),
  (6, '2025-01-01 00:00:00', '2025-12-31 00:00:00', 1, 40, 0, 1, 22, 0),
  (6, '2026-01-01 00:00:00', '2026-12-31 00:00:00', 1, 58, 0, 1, 35, 0);
INSERT INTO VORTA_FIS_LIBERACAO_FECHAMENTO VALUES
  (1, '2026-10-06 00:00:00', 1), (1, '2026-11-03 00:00:00', 0), (1, '2026-11-17 00:00:00', 0),
  (2, '2026-12-01 00:00:00', 0), (6, '2025-06-10 00:00:00', 1);
)SQL");
    }

    // What filing the books needs: each company's registry, its accounts' natures (the top
    // levels only), its statement lines and its signers.
    void writeFilingData()
    {
        // The UPDATE finds each company's retained earnings account by classification, so the
        // chart must already be written; a company without that account keeps NULL. The natures
        // come from a cross join of three companies and five classifications, 15 rows in all. The
        // row for 2.3 sets equity apart from the rest of group 2.
        exec(m_db, R"SQL(
INSERT INTO LIVROS_EMPRESA_REGISTRO VALUES
  (1, 'ALFA DISTRIBUIDORA DE ALIMENTOS LIMITADA', 'SP', '3550308', 'SAO PAULO',
   'RUA DOS ALIMENTOS, 1200, VILA LEOPOLDINA, CEP 05311-000', '35212345678', '2009-03-17 00:00:00', '3.456.789-0',
   1, NULL),
  (2, 'BETA TRANSPORTES E LOGISTICA S.A.', 'RJ', '3304557', 'RIO DE JANEIRO',
   'AVENIDA BRASIL, 8800, PENHA, CEP 21030-001', '33300234567', '2012-08-02 00:00:00', '0.987.654-3', 0, NULL),
  (6, 'GAMA CONSULTORIA EMPRESARIAL LIMITADA', 'MG', '3106200', 'BELO HORIZONTE',
   'AVENIDA AFONSO PENA, 1500, SALA 804, CENTRO, CEP 30130-005', '31201234567', '2018-05-21 00:00:00', NULL, 0,
   NULL),
  (7, 'DELTA PARTICIPACOES S.A.', 'PR', '4106902', 'CURITIBA', 'RUA XV DE NOVEMBRO, 700, CENTRO, CEP 80020-310',
   '41300345678', '2015-11-30 00:00:00', NULL, 0, NULL);
UPDATE LIVROS_EMPRESA_REGISTRO
   SET CONTA_LUCROS_ACUMULADOS = (SELECT C.CONTA FROM VORTA_FIS_CONTA_CONTABIL C
                                   WHERE C.CODIGO_EMPRESA = LIVROS_EMPRESA_REGISTRO.CODIGO_EMPRESA
                                     AND C.CLASSIFICACAO = '2.3.02.001.0001');
INSERT INTO LIVROS_NATUREZA_CONTA
SELECT E.CODIGO_EMPRESA, N.CLASSIFICACAO, N.NATUREZA, '2020-01-01 00:00:00'
  FROM (SELECT 1 CODIGO_EMPRESA UNION ALL SELECT 2 UNION ALL SELECT 6) E,
       (SELECT '1' CLASSIFICACAO, '01' NATUREZA UNION ALL SELECT '2', '02' UNION ALL SELECT '2.3', '03'
        UNION ALL SELECT '3', '04' UNION ALL SELECT '4', '04') N;
INSERT INTO LIVROS_SIGNATARIO VALUES
  (1, 1, 'MARIANA COSTA LIMA', '52998224725', 'CONTADOR', '900', 'SP-123456/O-8', 'SP', 'SP/2025/000123', '2027-06-30 00:00:00',
   'mariana.lima@alfadistribuidora.com.br', '1132104500', 0),
  (2, 1, 'ROBERTO ALVES PEREIRA', '39053344705', 'ADMINISTRADOR', '205', NULL, NULL, NULL, NULL,
   'roberto.pereira@alfadistribuidora.com.br', '1132104501', 1),
  (3, 2, 'FERNANDO SOUZA MATOS', '24681357928', 'CONTADOR', '900', 'RJ-098765/O-2', 'RJ', 'RJ/2025/004567', '2027-03-31 00:00:00',
   'contabilidade@betalogistica.com.br', '2125607800', 0),
  (4, 2, 'HELENA DUARTE RAMOS', '13579246828', 'DIRETOR', '203', NULL, NULL, NULL, NULL,
   'helena.ramos@betalogistica.com.br', '2125607801', 1),
  (5, 6, 'MARIANA COSTA LIMA', '52998224725', 'CONTADOR', '900', 'SP-123456/O-8', 'SP', 'SP/2025/000124', '2027-06-30 00:00:00',
   'mariana.lima@alfadistribuidora.com.br', '1132104500', 0),
  (6, 6, 'PAULO HENRIQUE GAMA', '86420975310', 'ADMINISTRADOR', '205', NULL, NULL, NULL, NULL,
   'paulo.gama@gamaconsultoria.com.br', '3132018800', 1),
  (7, 7, 'FERNANDO SOUZA MATOS', '24681357928', 'CONTADOR', '900', 'RJ-098765/O-2', 'RJ', 'RJ/2025/004568', '2027-03-31 00:00:00',
   'contabilidade@betalogistica.com.br', '2125607800', 0),
  (8, 7, 'LUCIA FERRAZ NOGUEIRA', '11144477735', 'DIRETOR', '203', NULL, NULL, NULL, NULL,
   'lucia.nogueira@deltapar.com.br', '4130309900', 1);
)SQL");
        // statement lines from the chart's groups: totals for the first two levels, a detail line
        // for each third-level group, which gathers the accounts below it
        Insert line(m_db, "INSERT INTO LIVROS_LINHA_DEMONSTRACAO VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9)");
        Insert mapped(m_db, "INSERT INTO LIVROS_LINHA_DEMONSTRACAO_CONTA VALUES (?1, ?2, ?3)");
        for (int company : companiesWithBooks) {
            int order = 0;
            // Writes one statement line and numbers it by call order. The counter starts again for
            // each company but runs on from one statement to the other, so the calls below must be
            // made in the order in which the lines should appear.
            const auto write = [&](const char* statement, const QString& code, const QString& description, int level,
                                   const QString& parent, const char* type, const char* group) {
                line.integer(1, company).text(2, statement).text(3, code).text(4, description).integer(5, level);
                parent.isEmpty() ? line.null(6) : line.text(6, parent);
                line.text(7, type).text(8, group).integer(9, ++order).run();
            };
            // These three lines are the roots that second-level lines name as parent. They take
            // the place of the chart's first level, which the loop below skips.
            write("BP", "A", "ATIVO", 1, {}, "T", "A");
            write("BP", "P", "PASSIVO E PATRIMONIO LIQUIDO", 1, {}, "T", "P");
            write("DRE", "R", "RESULTADO DO EXERCICIO", 1, {}, "T", "R");
            for (const auto& [classification, name] : syntheticNames) {
                const QString c = QString::fromLatin1(classification);
                const int level = int(c.count('.')) + 1;
                // The level is the number of dots plus one: "1.1" is level 2 and "1.1.01" level 3.
                // Anything deeper gets no line of its own and is gathered by its third-level
                // group.
                if (level < 2 || level > 3) continue;
                const bool balance = c[0] == '1' || c[0] == '2';
                // revenue raises the result, its deductions, costs and expenses reduce it
                const char* group = c[0] == '1'                             ? "A"
                                    : c[0] == '2'                           ? "P"
                                    : c.startsWith("3.1.02") || c[0] == '4' ? "D"
                                                                            : "R";
                if (level == 2) {
                    // A total's code is the classification with a T in front: "2.1" becomes T2.1
                    // under P, and "3.1" becomes T3.1 under R. The third-level lines build the
                    // same code to name their parent, so the prefix must match in both places.
                    write(balance ? "BP" : "DRE", "T" + c, name, 2, balance ? QString(c[0] == '1' ? "A" : "P") : "R",
                          "T", group);
                } else {
                    // The first two levels always fill three characters, so left(3) of "2.1.02" is
                    // "2.1" and the parent is T2.1. A group number of two digits at the second
                    // level would break this.
                    write(balance ? "BP" : "DRE", c, name, 3, "T" + c.left(3), "D", group);
                    // The line's code and the classification it gathers are the same text here,
                    // hence c in both places.
                    mapped.integer(1, company).text(2, c).text(3, c).run();
                }
            }
        }
    }

    void writeChart()
    {
        Insert account(m_db, "INSERT INTO VORTA_FIS_CONTA_CONTABIL VALUES (?1, ?2, ?3, ?4, ?5)");
        for (int company : companiesWithBooks) {
            // Each company has its own range of keys: company 2 starts at 2001. The two account
            // tables together hold far fewer than 1000 rows, so the ranges do not meet; a chart of
            // 1000 accounts or more would run into the next company's keys.
            long long key = company * 1000;
            for (const auto& [classification, name] : syntheticNames) {
                QString digits = QString::fromLatin1(classification).remove('.');
                account.integer(1, ++key)
                    .integer(2, company)
                    .integer(3, digits.left(9).toLongLong())
                    .text(4, classification)
                    .text(5, name)
                    .run();
            }
            // One counter for each leading digit from 1 to 4, with index 0 unused. A
            // classification starting with 5 or more would index past the end.
            int sequence[5] = {0, 0, 0, 0, 0};
            for (const Account& a : analyticAccounts) {
                int group = a.classification[0] - '0';
                long long number = group * 1000 + ++sequence[group];
                account.integer(1, ++key)
                    .integer(2, company)
                    .integer(3, number)
                    .text(4, a.classification)
                    .text(5, a.description)
                    .run();
                // From here on, entries reach the account by company and role alone.
                m_accounts[company][a.role] = key;
            }
        }
    }

    void writeCostObjects()
    {
        Insert one(m_db, "INSERT INTO VORTA_GER_ATRIBUTO_UM_OBJETO_CUSTO VALUES (?1, ?2, ?3)");
        // The id is what cost objects refer to, and the second column holds a different number:
        // the attribute with id 2 gets 20 here. The third list counts from 2025 in the same
        // column.
        for (int i = 0; i < 3; ++i) one.integer(1, i + 1).integer(2, (i + 1) * 10).text(3, attributeOne[i]).run();
        Insert two(m_db, "INSERT INTO VORTA_GER_ATRIBUTO_DOIS_OBJETO_CUSTO VALUES (?1, ?2, ?3)");
        for (int i = 0; i < 3; ++i) two.integer(1, i + 1).integer(2, i + 1).text(3, attributeTwo[i]).run();
        Insert three(m_db, "INSERT INTO VORTA_GER_ATRIBUTO_TRES_OBJETO_CUSTO VALUES (?1, ?2, ?3)");
        for (int i = 0; i < 2; ++i) three.integer(1, i + 1).integer(2, 2025 + i).text(3, attributeThree[i]).run();
        Insert object(m_db, "INSERT INTO VORTA_GER_OBJETO_CUSTO VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)");
        for (const CostObject& o : costObjects) {
            object.integer(1, o.code).text(2, o.description).integer(3, o.active);
            // Zero means none in the table above and is no existing code or id, so NULL is written
            // in its place.
            o.parent ? object.integer(4, o.parent) : object.null(4);
            o.attribute1 ? object.integer(5, o.attribute1) : object.null(5);
            o.attribute2 ? object.integer(6, o.attribute2) : object.null(6);
            o.attribute3 ? object.integer(7, o.attribute3) : object.null(7);
            object.run();
        }
    }

    void writeAnalyticalCodes()
    {
        Insert bank(m_db, "INSERT INTO VORTA_FIN_CONTA_CORRENTE VALUES (?1, ?2)");
        // Banks take codes 101 to 105, customers 1001 to 1240 and suppliers 5001 to 5120. The
        // ranges do not overlap, and the pickers below draw from the same bases and counts, so a
        // base changed here must change there too.
        for (int i = 0; i < bankCount; ++i) bank.integer(1, 101 + i).text(2, banks[i]).run();
        Insert customer(m_db, "INSERT INTO VORTA_FIN_CLIENTE VALUES (?1, ?2)");
        // Ten first names and twelve last names give 120 combinations, after which a number tells
        // the repeats apart. For i = 137 the name is RESTAURANTE (7) with BOA VISTA (13 % 12 = 1)
        // and the suffix 137 / 120 + 1 = 2: "RESTAURANTE BOA VISTA LTDA 2", code 1138.
        for (int i = 0; i < customerCount; ++i)
            customer.integer(1, 1001 + i)
                .text(2, QString("%1 %2 LTDA").arg(firstNames[i % 10], lastNames[(i / 10) % 12])
                             + (i >= 120 ? QString(" %1").arg(i / 120 + 1) : QString()))
                .run();
        Insert supplier(m_db, "INSERT INTO VORTA_MAT_FORNECEDOR VALUES (?1, ?2)");
        // The same scheme with 10 kinds and 8 names, so numbering starts at i = 80. Supplier 5086
        // has i = 85 and becomes "ENERGIA ALVORADA SA 2".
        for (int i = 0; i < supplierCount; ++i)
            supplier.integer(1, 5001 + i)
                .text(2, QString("%1 %2 SA").arg(supplierKinds[i % 10], supplierNames[(i / 10) % 8])
                             + (i >= 80 ? QString(" %1").arg(i / 80 + 1) : QString()))
                .run();
    }

    // --- entries ---

    int commercialObject() { return m_random.pick(std::vector<int>{210, 211, 212, 220, 230, 240}); }
    int expenseObject() { return m_random.pick(std::vector<int>{110, 120, 130, 140, 240, 310, 320, 330}); }
    int customer() { return 1001 + m_random.below(customerCount); }
    int supplier() { return 5001 + m_random.below(supplierCount); }
    int bankAccount() { return 101 + m_random.below(bankCount); }
    // Banks 104 and 105 share the account of Bank4, and only the analytical code on the item tells
    // them apart.
    Role bankRole(int bank) { return bank == 101 ? Bank : bank == 102 ? Bank2 : bank == 103 ? Bank3 : Bank4; }

    // The rate is in tenths of a percent, so 180 means 18%. Division drops fractions of a cent:
    // percent(15005, 180) is 2700, not 2700.9. Callers get the other part by subtraction, never by
    // a second percentage, so that no cent is lost.
    long long percent(long long cents, int tenthsOfPercent) { return cents * tenthsOfPercent / 1000; }

    struct Entry
    {
        int history;
        char origin;
        QString document;
        QString complement;
        std::vector<Item> items;
    };

    Entry makeEntry(int company)
    {
        Entry e;
        // One draw from 0 to 99 chooses the kind, and each upper bound less the one before is its
        // share: sales take 22 in a hundred, receipts 38 - 22 = 16. In every branch debits equal
        // credits, and the entry has at least two items. A new kind must keep both, because
        // nothing checks the balance afterwards and writeEntries counts on two items as the
        // smallest entry.
        const int kind = m_random.below(100);
        const int invoice = 1000 + m_random.below(90000);
        if (kind < 22) { // sale on credit, with its taxes
            int c = customer();
            long long value = m_random.cents(15000, 4800000);
            long long icms = percent(value, 180);
            int object = commercialObject();
            // The number is padded to six digits in the document but not in the customer item's
            // complement: invoice 5123 gives "NF 005123" on the entry and "NF 5123" on the item.
            // Text searches have to allow for both.
            e = {1, 'F', QString("NF %1").arg(invoice, 6, 10, QChar('0')), "VENDA A PRAZO", {}};
            e.items.push_back({Customers, 'D', value, 0, "DAC", c, QString("NF %1").arg(invoice)});
            e.items.push_back({SalesRevenue, 'C', value, object});
            // The tax is posted as a pair of its own, so the entry balances with or without it. A
            // sale of 100000 cents debits the customer and credits revenue by 100000, then debits
            // IcmsOnSales and credits IcmsPayable by 18000.
            if (m_random.chance(70)) {
                e.items.push_back({IcmsOnSales, 'D', icms, object});
                e.items.push_back({IcmsPayable, 'C', icms});
            }
        } else if (kind < 38) { // receipt from a customer
            int c = customer(), b = bankAccount();
            long long value = m_random.cents(10000, 3000000);
            // A quarter of the receipts carry a 2% discount. For 100000 cents the bank receives
            // 98000 and DiscountsGranted 2000, while the customer is still credited with the full
            // 100000.
            long long discount = m_random.chance(25) ? percent(value, 20) : 0;
            e = {2, 'R', QString("DUP %1-%2").arg(invoice).arg(1 + m_random.below(4)), "RECEBIMENTO DE DUPLICATA", {}};
            e.items.push_back({bankRole(b), 'D', value - discount, 0, "DAB", b});
            if (discount) e.items.push_back({DiscountsGranted, 'D', discount, commercialObject()});
            QString complement;
            // The day stops at 28, so the date is valid in any month drawn.
            if (m_random.chance(20)) // some complements were typed on two lines
                complement = QString("PARCELA %1/3\r\nVENCIMENTO %2")
                                 .arg(1 + m_random.below(3))
                                 .arg(QDate(2025, 1 + m_random.below(12), 1 + m_random.below(28)).toString("dd/MM"));
            e.items.push_back({Customers, 'C', value, 0, "DAC", c, complement});
        } else if (kind < 52) { // purchase of goods
            int s = supplier();
            long long value = m_random.cents(50000, 6000000);
            long long icms = percent(value, 120);
            e = {3, 'E', QString("NF %1").arg(invoice, 6, 10, QChar('0')), "COMPRA PARA REVENDA", {}};
            // The tax is taken out of the price rather than added to it: of 100000 cents, 88000 go
            // to stock and 12000 to IcmsRecoverable, and the supplier is owed the 100000.
            e.items.push_back({Stock, 'D', value - icms});
            e.items.push_back({IcmsRecoverable, 'D', icms});
            e.items.push_back({Suppliers, 'C', value, 0, "DAF", s, QString("NF %1").arg(invoice)});
        } else if (kind < 64) { // payment to a supplier
            int s = supplier(), b = bankAccount();
            long long value = m_random.cents(20000, 4000000);
            // The mirror of the customer discount, at 1.5%: a debt of 100000 cents is settled with
            // 98500 from the bank and 1500 credited to DiscountsObtained.
            long long discount = m_random.chance(20) ? percent(value, 15) : 0;
            e = {4, 'P', QString("TED %1").arg(invoice), "PAGAMENTO DE DUPLICATA", {}};
            e.items.push_back({Suppliers, 'D', value, 0, "DAF", s});
            e.items.push_back({bankRole(b), 'C', value - discount, 0, "DAB", b});
            if (discount) e.items.push_back({DiscountsObtained, 'C', discount});
        } else if (kind < 76) { // an expense
            static const std::vector<Role> expenses{Rent, Energy,        Telecom, OfficeSupplies,
                                                    Fuel, VehicleUpkeep, Freight, Advertising};
            Role expense = m_random.pick(expenses);
            long long value = m_random.cents(3000, 900000);
            bool cash = m_random.chance(30);
            // The bank is drawn even when the expense turns out to be paid in cash, so both cases
            // consume the same numbers at this point.
            int b = bankAccount();
            e = {5, 'C', QString("REC %1").arg(invoice), "DESPESA DO MES", {}};
            int parts = m_random.chance(25) ? 2 + m_random.below(2) : 1;
            long long remaining = value;
            for (int p = 0; p < parts; ++p) {
                // Each part takes an equal share of what is left, and the last takes all of it, so
                // the parts add up exactly. 1000 cents in three parts become 333, then 667 / 2 =
                // 333, then 334.
                long long share = p + 1 == parts ? remaining : remaining / (parts - p);
                remaining -= share;
                e.items.push_back({expense, 'D', share, expenseObject()});
            }
            if (cash) e.items.push_back({Cash, 'C', value});
            else e.items.push_back({bankRole(b), 'C', value, 0, "DAB", b});
        } else if (kind < 80) { // payroll
            long long gross = 0;
            // The remainder turns the invoice number into 1 to 12, written with two digits, as in
            // "FOLHA 07".
            e = {6, 'H', QString("FOLHA %1").arg(invoice % 12 + 1, 2, 10, QChar('0')), "FOLHA MENSAL", {}};
            int people = 1 + m_random.below(4);
            for (int p = 0; p < people; ++p) {
                long long salary = m_random.cents(300000, 2500000);
                gross += salary;
                e.items.push_back({Salaries, 'D', salary, expenseObject()});
            }
            // The contribution is worked out on the total, not on each salary, and net pay is the
            // difference. The two credits therefore equal the sum of the salary debits whatever is
            // dropped in rounding.
            long long inss = percent(gross, 90);
            e.items.push_back({SalariesPayable, 'C', gross - inss});
            e.items.push_back({InssPayable, 'C', inss});
        } else if (kind < 84) { // advance to a supplier
            int s = supplier(), b = bankAccount();
            long long value = m_random.cents(50000, 1500000);
            e = {7, 'P', QString("TED %1").arg(invoice), "ADIANTAMENTO", {}};
            e.items.push_back({SupplierAdvances, 'D', value, 0, "AF", s});
            e.items.push_back({bankRole(b), 'C', value, 0, "DAB", b});
        } else if (kind < 88) { // advance from a customer
            int c = customer(), b = bankAccount();
            long long value = m_random.cents(50000, 1200000);
            e = {8, 'R', QString("DEP %1").arg(invoice), "ADIANTAMENTO DE CLIENTE", {}};
            e.items.push_back({bankRole(b), 'D', value, 0, "DAB", b});
            e.items.push_back({CustomerAdvances, 'C', value, 0, "AC", c});
        } else if (kind < 91) { // transfer between banks
            // The target is 1 to 4 places after the source, going round the five banks, so it is
            // never the source itself. From 105 the sum is 4 + 1 + (0 to 3), whose remainders by 5
            // are 0 to 3: banks 101 to 104. A transfer between 104 and 105 still posts both sides
            // to one account.
            int from = bankAccount(), to = 101 + (from - 101 + 1 + m_random.below(bankCount - 1)) % bankCount;
            long long value = m_random.cents(100000, 5000000);
            e = {9, 'B', QString("TRF %1").arg(invoice), "TRANSFERENCIA", {}};
            e.items.push_back({bankRole(to), 'D', value, 0, "DAB", to});
            e.items.push_back({bankRole(from), 'C', value, 0, "DAB", from});
        } else if (kind < 97) { // cost of goods sold
            long long value = m_random.cents(20000, 3000000);
            e = {10, 'C', QString("CMV %1").arg(invoice), QString(), {}};
            e.items.push_back({CostOfGoods, 'D', value, commercialObject()});
            e.items.push_back({Stock, 'C', value});
        } else { // bank charges
            int b = bankAccount();
            long long value = m_random.cents(500, 25000);
            e = {11, 'B', QString(), "TARIFA DE MANUTENCAO", {}};
            e.items.push_back({BankCharges, 'D', value, 120});
            e.items.push_back({bankRole(b), 'C', value, 0, "DAB", b});
        }
        (void)company;
        return e;
    }

    // The branch of an entry's items; NULL (the head office) travels as 0.
    int branchOf(int company, const QDate& day)
    {
        // Branch 4 is the row that registers company 2 itself as an affiliate, so it is the only
        // branch that company's entries use.
        if (company == 2) return m_random.chance(70) ? 4 : 0;
        if (company != 1) return 0;
        // For company 1, 40 in a hundred entries belong to the head office, 30 to branch 1, 25 to
        // branch 2 and 5 to branch 3. After 2025 those last 5 go to branch 2. Companies other than
        // 1 and 2 return above without using a random number.
        int r = m_random.below(100);
        if (r < 40) return 0;
        if (r < 70) return 1;
        if (r < 95 || day.year() > 2025) return 2;
        return 3; // the Curitiba branch closed at the end of 2025
    }

    void writeEntries()
    {
        std::vector<QDate> days;
        // A year of 0 asks for the standard span, from 2 January 2025 to 15 December 2026; another
        // value limits the entries to that year. The branch rule and the opening balances keep
        // their fixed dates in either case.
        const QDate first = m_options.year ? QDate(m_options.year, 1, 2) : QDate(2025, 1, 2);
        const QDate last = m_options.year ? QDate(m_options.year, 12, 31) : QDate(2026, 12, 15);
        for (QDate d = first; d <= last; d = d.addDays(1))
            if (d.dayOfWeek() <= 5) days.push_back(d);
        // Two items make the smallest possible entry, so a lower request is raised to that.
        const long long total = std::max(2LL, m_options.items);
        // Spread the entries evenly over the days, in date order.
        const double itemsPerDay = double(total) / double(days.size());
        double target = 0;
        size_t dayIndex = 0;
        long long lastReport = 0;
        while (m_summary.items < total) {
            // The target is a running total with its fraction kept, so an entry that overshoots
            // one day is made up for on the next. At 1.5 items a day and two-item entries, the
            // targets 1, 3 and 4 leave 2, 4 and 4 items written: the third day stays empty.
            target += itemsPerDay;
            const QDate day = days[std::min(dayIndex, days.size() - 1)];
            std::fill(m_daySequence.begin(), m_daySequence.end(), 0);
            // The second condition holds on the last day only. It writes whatever remains there,
            // since adding up fractions may leave the target just short of the total. Entries are
            // never cut, so the final count can pass the total by a few items.
            while (m_summary.items < std::min<long long>(total, (long long)target)
                   || (dayIndex + 1 >= days.size() && m_summary.items < total)) {
                const int r = m_random.below(100);
                // Company 1 gets 75 in a hundred entries, company 2 gets 15 and company 6 the
                // remaining 10. These must be companies for which writeChart has stored account
                // keys.
                const int company = r < 75 ? 1 : r < 90 ? 2 : 6;
                writeEntry(company, day);
            }
            ++dayIndex;
            // Checked after a whole day, so calls come at least 20000 items apart. The call after
            // the loop reports the final count however small the run is.
            if (m_options.progress && m_summary.items - lastReport >= 20000) {
                m_options.progress(m_summary.items, total);
                lastReport = m_summary.items;
            }
        }
        if (m_options.progress) m_options.progress(m_summary.items, total);
    }

    void writeEntry(int company, const QDate& day)
    {
        Entry e = makeEntry(company);
        const long long entry = m_nextEntry++;
        // Origins C and B count as entered by hand and never get an integration record; for them
        // && stops before the draw. Of the others, about 80 in a hundred are integrated.
        const bool integrated = e.origin != 'C' && e.origin != 'B' && m_random.chance(80);
        const int branch = branchOf(company, day);
        // The hour runs from 7 to 18, so an entry is created between 07:00:00 and 18:59:59 of its
        // own day.
        const QDateTime created(day, QTime(7 + m_random.below(12), m_random.below(60), m_random.below(60)));
        m_entry.integer(1, entry)
            .integer(2, company)
            .text(3, isoDay(day))
            .text(4, QString(QChar(e.origin)))
            .integer(5, ++m_daySequence[company])
            .integer(6, e.history)
            .text(7, e.document)
            .text(8, e.complement);
        // The number is only read here and moves on when the history row is written below, which
        // gives the entry and its history row the same value.
        if (integrated) m_entry.integer(9, m_nextIntegration);
        else m_entry.null(9);
        m_entry.text(10, created.toString("yyyy-MM-dd HH:mm:ss")).text(11, users[m_random.below(5)]).run();
        if (integrated) {
            // Payroll entries (H) name the third integrator and invoices (F) the first; other
            // integrated origins name the second. A new name in the list must not shift these
            // positions.
            m_history.integer(1, m_nextIntegration++)
                .integer(2, entry)
                .text(3, integrators[e.origin == 'H'   ? 2
                                     : e.origin == 'F' ? 0
                                                       : 1])
                .run();
        }
        for (const Item& i : e.items) {
            // now and then an item of the head office inside a branch's entry
            int itemBranch = branch != 0 && m_random.chance(8) ? 0 : branch;
            // The key comes from the entry's own company, so an item cannot land in another
            // company's chart. Item ids run on through all entries and do not restart.
            m_item.integer(1, m_nextItem++).integer(2, entry).integer(3, m_accounts[company][i.role]);
            itemBranch ? m_item.integer(4, itemBranch) : m_item.null(4);
            i.costObject ? m_item.integer(5, i.costObject) : m_item.null(5);
            m_item.text(6, i.origin);
            i.analytical ? m_item.integer(7, i.analytical) : m_item.null(7);
            m_item.money(8, i.cents).text(9, QString(QChar(i.type))).text(10, i.complement).run();
            // This count drives the loops in writeEntries: without it they would not end.
            ++m_summary.items;
        }
        ++m_summary.entries;
    }

    // A failed online accounting of company 1, its inconsistencies waiting: the next check of
    // released closings (every run of a book) fails with the suite's CTB_ONLINE marker.
    void writeOnlineAccountingFailure()
    {
        exec(m_db, R"SQL(
INSERT INTO VORTA_FIS_INCONSISTENCIA_PENDENTE VALUES
  (1, '2026-11-28 00:00:00', 90211, 'NOTA FISCAL', 'NF 009211', 'Conta contábil 1099 inexistente no plano de contas.'),
  (1, '2026-11-28 00:00:00', 90212, 'NOTA FISCAL', 'NF 009212',
   'Centro de custo 999 inativo; o lançamento não foi contabilizado.'),
  (1, '2026-11-29 00:00:00', 77045, 'BAIXA TITULO', 'DUP 4415/2', 'Débito e crédito diferem em 0,05 no lançamento.');
)SQL");
    }

    // Balances carried into the books from before 2025, balanced per company.
    void writeOpeningBalances()
    {
        // All opening rows are dated on the last day of 2024, before the first entry of the
        // standard span, and carry 1 in ABERTURA. Their branch is NULL, the head office.
        Insert opening(m_db,
                       "INSERT INTO VORTA_FIS_SALDO_CONTA_DIA (CODIGO_CONTA_CONTABIL, ID_FILIAL, CODIGO_OBJETO_CUSTO, "
                       "ORIGEM_ANALITICA, CODIGO_ANALITICO, DATA, SALDO, ABERTURA) "
                       "VALUES (?1, ?2, NULL, ?3, ?4, '2024-12-31 00:00:00', ?5, 1)");
        struct Balance
        {
            Role role;
            long long cents; // debit positive
            const char* origin;
            int analytical;
        };
        for (int company : companiesWithBooks) {
            // One set of figures serves all companies at different sizes: cash of 1250000 cents is
            // 12500.00 at scale 1 and 125000.00 for company 1.
            const long long scale = company == 1 ? 10 : company == 2 ? 4 : 1;
            const std::vector<Balance> balances{
                {Cash, 1250000 * scale, ".", 0},           {Bank, 48734512 * scale, "DAB", 101},
                {Bank2, 21500090 * scale, "DAB", 102},     {Customers, 36600000 * scale, ".", 0},
                {Stock, 52012345 * scale, ".", 0},         {Vehicles, 42000000 * scale, ".", 0},
                {Depreciation, -12600000 * scale, ".", 0}, {Suppliers, -31533217 * scale, ".", 0},
                {Loans, -40000000 * scale, ".", 0},        {Capital, -80000000 * scale, ".", 0},
            };
            long long sum = 0;
            for (const Balance& b : balances) {
                sum += b.cents;
                opening.integer(1, m_accounts[company][b.role]).null(2).text(3, b.origin);
                b.analytical ? opening.integer(4, b.analytical) : opening.null(4);
                opening.money(5, b.cents).run();
            }
            // Retained earnings take the opposite of the sum, so that the company's balances add
            // up to zero. At scale 1 the rows above sum to 37963730 cents, and the account opens
            // with a credit of 379637.30. A balance changed above needs no other adjustment.
            opening.integer(1, m_accounts[company][RetainedEarnings]).null(2).text(3, ".").null(4).money(5, -sum).run();
        }
    }
};

} // namespace

namespace {

// The same data as into a file, written into a file first and copied onto the server in one
// transaction: the server's previous demo data stays until the new data is whole.
DemoSummary writeDemoServer(const QString& uri, const DemoOptions& options)
{
    pg_conn* server = pg::openSession(uri); // refused before the long work when unreachable
    auto disconnect = base::onExit([server] { pg::closeSession(server); });
    // Declared before the file is opened, so on leaving the function the connection closes first
    // and the folder is deleted after it.
    QTemporaryDir folder;
    if (!folder.isValid()) throw ServerError("Não foi possível criar uma pasta temporária: " + folder.errorString());
    // A path inside the temporary folder is no server URI, so this call takes the file branch and
    // does not come back here.
    const DemoSummary summary = writeDemoDatabase(folder.filePath("demo.db"), options);
    SessionOptions readOnly;
    readOnly.readOnly = true;
    // With create off, openSession reports a missing file as an error instead of going on to open
    // it.
    readOnly.create = false;
    sqlite3* file = openSession(folder.filePath("demo.db"), readOnly);
    auto closeFile = base::onExit([file] { closeSession(file); });
    pg::copySuiteDatabase(file, server);
    return summary;
}

} // namespace

DemoSummary writeDemoDatabase(const QString& path, const DemoOptions& options)
{
    if (pg::isServerUri(path)) return writeDemoServer(path, options);
    if (path.trimmed().isEmpty()) throw ServerError("O caminho do banco de dados está vazio.");
    // Written under a new name beside the target and moved over it once whole: a failure (a
    // full disk) leaves the previous database as it was. A link is followed, not replaced.
    QFileInfo info(path);
    // For an existing file the canonical path resolves links, so the rename below replaces the
    // file a link points to and leaves the link in place. Staying in the target's folder also
    // keeps the rename within one file system, which it requires.
    const QString target = info.exists() ? info.canonicalFilePath() : info.absoluteFilePath();
    // Eight random hex digits keep two runs on the same target from writing to one file. They come
    // from the global generator, so the seeded data is not affected.
    const QString partial = target + QString(".novo-%1").arg(QRandomGenerator::global()->generate(), 8, 16, QChar('0'));
    const auto removeWithCompanions = [](const QString& file) {
        for (const char* suffix : {"", "-wal", "-shm", "-journal"}) QFile::remove(file + suffix);
    };
    auto discard = base::onFailure([&] { removeWithCompanions(partial); });
    SessionOptions sessionOptions;
    sessionOptions.user = "DEMO";
    sqlite3* db = openSession(partial, sessionOptions);
    DemoSummary summary;
    try {
        // Writes no longer wait for the disk. A power cut can spoil only the partial file, as the
        // target is untouched until the rename.
        exec(db, "PRAGMA synchronous = OFF");
        exec(db, "BEGIN");
        // The Generator is a temporary, destroyed at the end of this statement, so its prepared
        // inserts are finalized before the commit and long before the connection closes.
        summary = Generator(db, options).run();
        // Comes after the items and the opening balances are in, and within the same transaction,
        // so no committed state holds entries without their balances.
        rebuildStoredBalances(db);
        exec(db, "COMMIT");
        // The callback gets a database with nothing pending, and runs before ANALYZE so that the
        // statistics include what it adds.
        if (options.finishing) options.finishing(db);
        exec(db, "ANALYZE");
        exec(db, "PRAGMA synchronous = NORMAL");
        // openSession put the file in WAL mode, so recent pages may still sit in the -wal file.
        // This moves them into the main file, the only one renamed. Synchronous is back to NORMAL
        // by now, so the checkpoint waits for the disk.
        exec(db, "PRAGMA wal_checkpoint(TRUNCATE)");
    } catch (...) {
        // The connection is closed before the exception goes on, so the partial files are no
        // longer open when discard removes them.
        closeSession(db);
        throw;
    }
    closeSession(db);
    // rename replaces an existing target in one step, whereas QFile::rename refuses when the name
    // is taken. errno is read at once, before another call can change it.
    if (std::rename(QFile::encodeName(partial).constData(), QFile::encodeName(target).constData()) != 0)
        throw ServerError(
            QString("Não foi possível substituir %1: %2").arg(target, QString::fromLocal8Bit(std::strerror(errno))));
    // the previous database's log would be read into the new one
    for (const char* suffix : {"-wal", "-shm", "-journal"}) QFile::remove(target + suffix);
    // The main file has moved away by now, so this clears only companions left under the partial
    // name; removing a file that is not there does nothing.
    removeWithCompanions(partial);
    return summary;
}

} // namespace server::demo
