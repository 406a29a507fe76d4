// livros demo-db: the demo suite database, as a newcomer makes it.

#include "base/Registration.h"
#include "server/testing/QtPrinters.h"

#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Runs the real program and returns its standard output; error text is not returned, so a failed
// query shows up as an empty or short answer. The wait is limited to 300000 ms, five minutes.
QString livros(const QStringList& args, int* code = nullptr)
{
    QProcess p;
    p.start(LIVROS_EXECUTABLE, args);
    p.waitForFinished(300000);
    if (code) *code = p.exitCode();
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Takes the second line of the output, since the first is the column header. It suits queries of
// one row and one column, and gives an empty string when there is no row.
QString value(const QString& db, const QString& sql)
{
    return livros({"sql", "--db", db, sql}).section('\n', 1, 1);
}

TEST(DemoDb, WritesBalancedDeterministicData)
{
    QTemporaryDir dir;
    // Two files made with identical arguments, so that their contents can be compared at the end.
    const QString a = dir.filePath("a.db"), b = dir.filePath("b.db");
    int code = -1;
    livros({"demo-db", a, "--items", "3000"}, &code);
    // Fatal, unlike most checks below, because the queries need the file to exist.
    ASSERT_EQ(code, 0);
    livros({"demo-db", b, "--items", "3000"}, &code);
    ASSERT_EQ(code, 0);

    // the items asked for, beside the year-end closings of 2025
    const QString items = value(a, "SELECT COUNT(*) FROM VORTA_FIS.ITEM_LANCAMENTO_CONTABIL I WHERE NOT EXISTS "
                                   "(SELECT 1 FROM LIVROS.ESPECIE_LANCAMENTO K "
                                   "WHERE K.ID_LANCAMENTO_CONTABIL = I.ID_LANCAMENTO_CONTABIL)");
    // The upper limit leaves room for a last entry written whole: entries have two to six items,
    // as checked below, so one begun at 2999 can end at 3005.
    EXPECT_GE(items.toInt(), 3000);
    EXPECT_LE(items.toInt(), 3005);
    // The whole output is compared, header included: one closing entry for each of the companies
    // 1, 2 and 6, dated on the last day of the year. These are the entries left out of the item
    // count above.
    EXPECT_EQ(livros({"sql", "--db", a,
                      "SELECT L.CODIGO_EMPRESA, L.DATA, K.ESPECIE FROM VORTA_FIS.LANCAMENTO_CONTABIL L, "
                      "LIVROS.ESPECIE_LANCAMENTO K WHERE K.ID_LANCAMENTO_CONTABIL = L.ID_LANCAMENTO_CONTABIL "
                      "ORDER BY L.CODIGO_EMPRESA"}),
              "CODIGO_EMPRESA\tDATA\tESPECIE\n1\t31/12/2025\tE\n2\t31/12/2025\tE\n6\t31/12/2025\tE\n");
    // every entry balances, to the cent
    EXPECT_EQ(value(a, "SELECT COUNT(*) FROM (SELECT ID_LANCAMENTO_CONTABIL FROM VORTA_FIS.ITEM_LANCAMENTO_CONTABIL I "
                       "GROUP BY ID_LANCAMENTO_CONTABIL HAVING ROUND(SUM(DECODE(TIPO, 'D', VALOR, -VALOR)), 2) <> 0 "
                       "OR (COUNT(*) NOT BETWEEN 2 AND 6 AND ID_LANCAMENTO_CONTABIL NOT IN "
                       "(SELECT ID_LANCAMENTO_CONTABIL FROM LIVROS.ESPECIE_LANCAMENTO)))"),
              "0");
    // registration numbers a validator accepts
    for (const QString& cnpj : livros({"sql", "--db", a, "SELECT CGC FROM VORTA_FIS.EMPRESA"}).split('\n').mid(1))
        if (!cnpj.isEmpty()) EXPECT_EQ(base::registration::cnpjProblem(cnpj), "") << cnpj.toStdString();
    // The header is dropped with mid(1), and the empty piece after the last line break is skipped
    // by the test inside the loop.
    for (const QString& cpf : livros({"sql", "--db", a, "SELECT CPF_CNPJ FROM LIVROS.SIGNATARIO"}).split('\n').mid(1))
        if (!cpf.isEmpty()) EXPECT_EQ(base::registration::cpfProblem(cpf), "") << cpf.toStdString();
    for (const QString& row :
         livros({"sql", "--db", a, "SELECT NIRE || ' ' || UF || ' ' || CODIGO_MUNICIPIO FROM LIVROS.EMPRESA_REGISTRO"})
             .split('\n')
             .mid(1)) {
        // The final line break leaves an empty piece, which has no fields to index.
        if (row.isEmpty()) continue;
        const QStringList f = row.split(' ');
        // The fields are the NIRE, the state and the municipality code, in the order the query
        // joins them; both numbers are checked against the state. The two problem texts are
        // joined, so the result is empty only when neither check complains.
        EXPECT_EQ(base::registration::nireProblem(f[0], f[1]) + base::registration::municipalityProblem(f[2], f[1]), "")
            << row.toStdString();
    }
    // so do the opening balances of each company
    EXPECT_EQ(
        value(a,
              "SELECT COUNT(*) FROM (SELECT C.CODIGO_EMPRESA FROM VORTA_FIS.SALDO_CONTA S, VORTA_FIS.CONTA_CONTABIL C "
              "WHERE C.CODIGO_CONTA_CONTABIL = S.CODIGO_CONTA_CONTABIL GROUP BY C.CODIGO_EMPRESA "
              "HAVING ROUND(SUM(S.SALDO), 2) <> 0)"),
        "0");
    // the same seed writes the same data
    const QString fingerprint = "SELECT COUNT(*) || '/' || SUM(VALOR * ID_ITEM_LANCAMENTO) || '/' || "
                                "SUM(LENGTH(COMPLEMENTO)) FROM VORTA_FIS.ITEM_LANCAMENTO_CONTABIL";
    // Weighting each value by its item id catches values that changed places, which a plain sum
    // would miss: 10 and 20 on items 1 and 2 give 50, swapped they give 40. The count and the
    // total complement length cover missing rows and texts of another length.
    EXPECT_EQ(value(a, fingerprint), value(b, fingerprint));
    // the shapes the windows rely on: a branch company, an affiliate, items without branch or
    // cost object, several counter-items, line breaks in complements, integration history
    EXPECT_EQ(value(a, "SELECT COUNT(*) FROM VORTA_FIS.FILIAL WHERE COLIGADA = 1 AND CODIGO_EMPRESA_FILIAL = 2"), "1");
    // With the affiliate flag at 0, company 1 must have exactly three branches.
    EXPECT_EQ(value(a, "SELECT COUNT(*) FROM VORTA_FIS.FILIAL WHERE COLIGADA = 0 AND CODIGO_EMPRESA = 1"), "3");
    // A count above zero is enough for these, since the amounts may vary with the generator; what
    // matters is that the case occurs at all. The query is printed on failure to tell which shape
    // is absent.
    for (
        const char* shape :
        {"SELECT COUNT(*) FROM VORTA_FIS.ITEM_LANCAMENTO_CONTABIL WHERE ID_FILIAL IS NULL",
         "SELECT COUNT(*) FROM VORTA_FIS.ITEM_LANCAMENTO_CONTABIL WHERE CODIGO_OBJETO_CUSTO IS NULL",
         "SELECT COUNT(*) FROM VORTA_FIS.ITEM_LANCAMENTO_CONTABIL WHERE INSTR(COMPLEMENTO, CHR(10)) > 0",
         "SELECT COUNT(*) FROM VORTA_FIS.HIST_INTEGRACAO_CONTABIL",
         "SELECT COUNT(*) FROM VORTA_FIS.ITEM_LANCAMENTO_CONTABIL I WHERE "
         "VORTA_FIS.PKG_LANCAMENTO_CONTABIL.CONTRA_PARTIDA(I.ID_LANCAMENTO_CONTABIL, I.ID_ITEM_LANCAMENTO) = 'DIVERSOS'",
         "SELECT COUNT(*) FROM VORTA_FIS.CONTA_CONTABIL WHERE VORTA_FIS.PKG_CONTA_CONTABIL.NIVEL(CLASSIFICACAO) >= 6",
         "SELECT COUNT(*) FROM VORTA_GER.OBJETO_CUSTO WHERE ATIVO = 0",
         "SELECT COUNT(*) FROM VORTA_FIS.LIBERACAO_FECHAMENTO WHERE REPROCESSADO = 0",
         "SELECT COUNT(*) FROM VORTA_FIS.EMPRESA WHERE LOGOTIPO IS NOT NULL"})
        EXPECT_GT(value(a, shape).toInt(), 0) << shape;
}

} // namespace
