// The shared data helpers on a real session.

#include "frame/Helpers.h"
#include "frame/DataModule.h"
#include "frame/Failure.h"
#include "server/SqlExec.h"
#include "server/demo/DemoLogo.h"
#include "server/testing/QtPrinters.h"
#include "server/testing/SmallSuite.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

using namespace frame;
using server::testing::scalar;
using server::testing::SmallSuite;

namespace {

TEST(Helpers, CompanyNameOfZeroNeedsNoDatabase)
{
    // No data module exists: any query would fail, and none is made.
    EXPECT_EQ(NomeEmpresa(0), "<Todas>");
    // Negative codes share the answer of zero, so the shortcut covers every code below one tried
    // here, not zero alone.
    EXPECT_EQ(NomeEmpresa(-3), "<Todas>");
}

// GoogleTest builds a new fixture for each test, so no row or current company carries over. The
// suite is declared before the module on purpose: members are destroyed in reverse order, so the
// module goes while the handle it adopted still exists.
class HelpersTest : public ::testing::Test
{
protected:
    SmallSuite suite;
    TDataModule_Library module;
    void SetUp() override { module.adopt(suite.db); }
};

TEST_F(HelpersTest, CompanySessionAndServer)
{
    EXPECT_EQ(NomeEmpresa(2), "BETA INDUSTRIA SA");
    // An unknown positive code yields empty text rather than a failure or "<Todas>".
    EXPECT_EQ(NomeEmpresa(99), "");
    EXPECT_EQ(UsuarioBanco(), "TESTE");
    EXPECT_EQ(EmpresaAtual().kind(), TaggedValue::Kind::Integer);
    EXPECT_EQ(EmpresaAtual().toInt(), 1);
    // The change must show at the next call, so a value remembered from the first EmpresaAtual()
    // would fail here.
    module.SetEmpresa(2);
    EXPECT_EQ(EmpresaAtual().toInt(), 2);
    const QDateTime now = QDateTime::currentDateTime(); // the server's wall clock is the machine's
    // The local date and time are relabelled as UTC without conversion, because secsTo compares
    // instants. At 14:00 on a machine three hours behind UTC, the expected value is 14:00 UTC, not
    // 17:00. The two seconds allow for the time between both readings.
    EXPECT_LE(qAbs(DataServidor().secsTo(QDateTime(now.date(), now.time(), Qt::UTC))), 2);
    EXPECT_EQ(EmpresaDaFilial(3), 1); // a branch company yields its owner
    EXPECT_EQ(EmpresaDaFilial(4), 4); // any other company itself
    // A company that does not exist gives 0, which callers can tell from any code found above.
    EXPECT_EQ(EmpresaDaFilial(42), 0);
}

TEST_F(HelpersTest, LogoOfTheCurrentCompany)
{
    EXPECT_TRUE(LogotipoEmpresa().isNull()); // none stored
    // The picture is bound as a blob, so its zero bytes and quotes need no escaping.
    // SQLITE_TRANSIENT makes SQLite take its own copy of the bytes.
    sqlite3_stmt* stmt = nullptr;
    QByteArray bmp = server::demo::companyLogo(0x1f5fa8, 1);
    sqlite3_prepare_v2(suite.db, "UPDATE VORTA_FIS_EMPRESA SET LOGOTIPO = ?1 WHERE CODIGO_EMPRESA = 1", -1, &stmt,
                       nullptr);
    sqlite3_bind_blob(stmt, 1, bmp.constData(), bmp.size(), SQLITE_TRANSIENT);
    sqlite3_step(stmt);
    sqlite3_finalize(stmt);
    // The same call returned a null image before the update, so the logo has to be read again from
    // the row.
    QImage logo = LogotipoEmpresa();
    EXPECT_EQ(logo.size(), QSize(240, 96));
    server::exec(suite.db, "UPDATE VORTA_FIS_EMPRESA SET LOGOTIPO = X'00112233' WHERE CODIGO_EMPRESA = 1");
    EXPECT_TRUE(LogotipoEmpresa().isNull()); // unreadable: no picture, no failure
}

TEST_F(HelpersTest, GenericLookupBindsItsKey)
{
    // The table, the column returned and the key column stay fixed; the cases vary only the key
    // and the extra condition.
    auto lookup = [](const TaggedValue& key, const QString& condition = QString()) {
        return ConsultaValor("vorta_ger.atributo_um_objeto_custo", "descricao", "codigo_atributo_um_objeto", condition,
                             key);
    };
    EXPECT_EQ(lookup(TaggedValue::integer(200)).toString(), "REGIAO SUL");
    EXPECT_TRUE(lookup(TaggedValue::integer(300)).isNull());
    // Pasted between quotes, this key would close the literal and make the condition true for all
    // rows. Bound, it is one text that equals no code, so the result is null.
    EXPECT_TRUE(lookup(TaggedValue::text("200' OR '1'='1")).isNull()); // the key never becomes SQL
    // Code 200 exists, as the first lookup shows, but "REGIAO SUL" does not begin with X: the
    // condition is applied together with the key.
    EXPECT_TRUE(lookup(TaggedValue::integer(200), "descricao LIKE 'X%'").isNull());
}

TEST_F(HelpersTest, ScratchListElementsByKind)
{
    // Each accepted kind fills one of the three columns and leaves the other two null, so 12 reads
    // back as "12||" and "ABC" as "||ABC". The refused kinds include integers of other widths: a
    // new kind is not accepted just because it is numeric.
    struct Case
    {
        const char* name;
        TaggedValue element;
        const char* stored; // "NUMERO|DATA|CARACTER" of the row, or nullptr when refused
    } cases[] = {
        {"32-bit integer", TaggedValue::integer(12), "12||"},
        {"16-bit integer", TaggedValue::smallInt(-7), "-7||"},
        {"byte", TaggedValue::byte(255), "255||"},
        {"double", TaggedValue::real(1.5), "1.5||"},
        {"currency", TaggedValue::currency(1234.56), "1234.56||"},
        {"date", TaggedValue::date(QDateTime(QDate(2024, 3, 5), QTime(0, 0))), "|2024-03-05 00:00:00|"},
        {"text", TaggedValue::text("ABC"), "||ABC"},
        {"boolean", TaggedValue::boolean(true), nullptr},
        {"null", TaggedValue::null(), nullptr},
        {"nothing", TaggedValue(), nullptr},
        {"64-bit integer", TaggedValue::int64(5), nullptr},
        {"word", TaggedValue::word(5), nullptr},
        {"signed byte", TaggedValue::shortInt(5), nullptr},
    };
    for (const Case& c : cases) {
        // Emptying the list first leaves at most the row of the current case, which both the count
        // and the single-row query below rely on.
        LimpaClausulaIn(1);
        if (!c.stored) {
            try {
                InsereClausulaIn(1, c.element);
                // Reached only when the insertion did not throw; the loop then goes on, so one run
                // reports every kind wrongly accepted.
                ADD_FAILURE() << c.name << " accepted";
            } catch (const Failure& f) {
                EXPECT_EQ(f.message(), QString::fromUtf8("Tipo de dado inválido!")) << c.name;
            }
            // A refusal must come before anything is written, so no half-filled row stays behind.
            EXPECT_EQ(scalar(suite.db, "SELECT COUNT(*) FROM VORTA_CLAUSULA_IN"), "0") << c.name;
            continue;
        }
        InsereClausulaIn(1, c.element);
        // In SQL, joining NULL to a text gives NULL, so without IFNULL the two empty columns would
        // wipe out the whole result.
        EXPECT_EQ(scalar(suite.db,
                         "SELECT IFNULL(NUMERO, '') || '|' || IFNULL(DATA, '') || '|' || IFNULL(CARACTER, '') "
                         "FROM VORTA_CLAUSULA_IN WHERE CHAVE = 1"),
                  c.stored)
            << c.name;
    }
    // Lists share one table and are told apart by CHAVE; clearing list 1 must leave the row of
    // list 99.
    InsereClausulaIn(99, TaggedValue::integer(1));
    LimpaClausulaIn(1);
    EXPECT_EQ(scalar(suite.db, "SELECT GROUP_CONCAT(CHAVE) FROM VORTA_CLAUSULA_IN"), "99");
}

TEST(Helpers, TextReplacement)
{
    // In "aaaa" the matches start at 0 and 2, giving "bb"; a match at 1 would overlap the first.
    // An empty searched text returns the input unchanged.
    struct Case
    {
        const char* text;
        const char* searched;
        const char* replacement;
        const char* expected;
    } cases[] = {
        {"1.234.567", ".", "", "1234567"}, {"1.234.567", ",", "", "1.234.567"},
        {"aaaa", "aa", "b", "bb"},        // left to right, not overlapping
        {"Abc abc", "abc", "x", "Abc x"}, // case-sensitive
        {"abc", "", "x", "abc"},
    };
    for (const Case& c : cases) EXPECT_EQ(SubstituiTexto(c.text, c.searched, c.replacement), c.expected) << c.text;
}

} // namespace
