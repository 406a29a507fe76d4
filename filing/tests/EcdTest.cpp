// The digital journal of a small company-year, byte for byte, and each rule it checks shown by
// data that breaks it.

#include "filing/ecd/EcdBook.h"
#include "filing/ecd/EcdText.h"
#include "filing/tests/EcdFixture.h"
#include "forms/DeliveredBooks.h"

#include <QFile>
#include <QTemporaryDir>

namespace filing::ecd {
namespace {

using testing::EcdSuite;

// The suite is a base class, so each test starts from a new database with the fiscal year already
// closed and from an empty temporary directory.
class EcdTest : public ::testing::Test, protected EcdSuite
{
};

TEST_F(EcdTest, TheSmallCompanysYearByteForByte)
{
    const EcdSummary summary = write();
    const QByteArray file = written();
    // With the variable set, the file just written replaces the expected one. The inner scope
    // closes it before golden() opens it again, and the comparison below then reads back what was
    // written here.
    if (qEnvironmentVariableIsSet("LIVROS_WRITE_GOLDEN")) {
        QFile f(QStringLiteral(LIVROS_SOURCE_DIR "/filing/tests/golden/ecd-alfa-2025.txt"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(file);
    }
    // Latin-1 maps each byte to one character, so this still compares byte for byte, while a
    // failure prints readable text.
    EXPECT_EQ(QString::fromLatin1(file), QString::fromLatin1(testing::golden()));
    // the journal's counter holds volume 2 with 40 pages: the digital book is the next number
    EXPECT_EQ(summary.number, 3);
    // The closing entry that the suite writes for 31/12/2025 is one of the five.
    EXPECT_EQ(summary.entries, 5);
    EXPECT_EQ(summary.items, 13);
    // Line breaks inside a text become blanks, so a CR LF in the file marks the end of a record
    // and nothing else.
    EXPECT_EQ(summary.lines, file.count("\r\n"));
    // Computed again from the bytes on disk, which shows that the writer's hash also took in the
    // last buffered block. The summary gives it as upper-case hexadecimal.
    EXPECT_EQ(summary.hash,
              QString::fromLatin1(QCryptographicHash::hash(file, QCryptographicHash::Sha1).toHex().toUpper()));
    // A warning comes back with the written file, where a violation would have prevented it.
    EXPECT_EQ(summary.warnings.size(), 1);
}

TEST(EcdText, FieldsAmountsAndCents)
{
    // "Ł" comes from the table, "ó" is already Latin-1 and "ź" loses its mark. The emoji takes two
    // UTF-16 units but gives one "?", and CR LF gives two blanks. The expected literal is split
    // after \xF3 because a hexadecimal escape would swallow the "d" that follows.
    EXPECT_EQ(fieldText(QString::fromUtf8("  AÇÃO “x” – Łódź ș € 😀 a|b\r\nc ")), QByteArray("A\xC7\xC3O \"x\" - L\xF3"
                                                                                            "dz s EUR ? a b  c"));
    EXPECT_EQ(amountText(0), "0,00");
    // The sign is dropped here; the debit or credit letter carries it in a separate field.
    EXPECT_EQ(amountText(-125542), "1255,42");
    EXPECT_EQ(amountText(5), "0,05");
    EXPECT_EQ(centsOf(0.1), 10);
    // The sign is set aside while the digits are read and put back at the end, so whole part and
    // decimals add up in the same direction.
    EXPECT_EQ(centsOf(-1131106.06), -113110606);
    // A third decimal is refused rather than rounded, so the caller can report the amount.
    EXPECT_EQ(centsOf(10.505), std::nullopt);
    // Large amounts are printed without an exponent, which the split at the decimal point needs.
    // The result is 1e15 times 100.
    EXPECT_EQ(centsOf(1e15), 100000000000000000LL);
}

// A plain test without the fixture, because each case needs a suite of its own: one broken rule
// must not show up in the next case.
TEST(EcdChecks, EachBrokenRuleIsListedAndNothingIsWritten)
{
    struct Case
    {
        const char* why;
        // Runs after the suite has closed the year, so the closing entry still has the amounts of
        // the unbroken data.
        const char* breaking;
        const char* listed; // the rule and what the list says
    };
    // Some cases change several rows to keep the rest consistent, so that the rule meant is the
    // one that shows. The amount of 10.505 goes to both items of its entry, which stays balanced,
    // and cost centre 99 goes to items and stored balances alike. Where item 42 drops to 10, the
    // closing entry still takes back 10,50, which leaves the result account with 0,50 D.
    const Case cases[] = {
        {"an unbalanced entry",
         "UPDATE VORTA_FIS_ITEM_LANCAMENTO_CONTABIL SET VALOR = 10.4 WHERE ID_ITEM_LANCAMENTO = 42",
         "[Lançamento desbalanceado] I200 lançamento 4 de 01/02/2025: débitos 10,50 e créditos 10,40"},
        {"stored balances that drifted from the items",
         "UPDATE VORTA_FIS_SALDO_CONTA_DIA SET SALDO = SALDO + 1 WHERE CODIGO_CONTA_CONTABIL = 5 AND ABERTURA = 0",
         "[Continuidade dos saldos] I155 1.01.01.002, centro de custo 10, 01/2025"},
        {"an opening balance without its counterpart",
         "DELETE FROM VORTA_FIS_SALDO_CONTA_DIA WHERE CODIGO_CONTA_CONTABIL = 9 AND ABERTURA = 1",
         "[Saldos do mês] I155 01/2025: os saldos iniciais não somam zero (diferença de 1000,00 D)"},
        {"a level skipped in the chart", "DELETE FROM VORTA_FIS_CONTA_CONTABIL WHERE CODIGO_CONTA_CONTABIL = 21",
         "[Plano de contas] I050 2.01.01.001: a conta superior 2.01 está no nível 2, e esta no 4"},
        {"a nature that differs from its parent's",
         "INSERT INTO LIVROS_NATUREZA_CONTA VALUES (1, '2.01.01', '03', NULL)",
         "[Naturezas] I050 2.01.01: natureza 03 diferente da 02 da conta superior 2.01"},
        {"no natures", "DELETE FROM LIVROS_NATUREZA_CONTA", "[Naturezas] I050 plano de contas"},
        {"an item on a synthetic account",
         "UPDATE VORTA_FIS_ITEM_LANCAMENTO_CONTABIL SET CODIGO_CONTA_CONTABIL = 3 WHERE ID_ITEM_LANCAMENTO = 31",
         "[Plano de contas] I200 lançamento 3 de 01/02/2025: item na conta sintética 1.01.01"},
        {"a CNPJ whose check digits fail",
         "UPDATE VORTA_FIS_EMPRESA SET CGC = '12345678000190' WHERE CODIGO_EMPRESA = 1",
         "[Cadastro da empresa] 0000 CNPJ"},
        {"no registry", "DELETE FROM LIVROS_EMPRESA_REGISTRO",
         "[Cadastro da empresa] 0000 registro: cadastre a empresa"},
        {"a NIRE of another state", "UPDATE LIVROS_EMPRESA_REGISTRO SET NIRE = '33212345678'",
         "[Cadastro da empresa] 0000 NIRE"},
        {"no accountant", "DELETE FROM LIVROS_SIGNATARIO WHERE CODIGO_QUALIFICACAO = '900'",
         "[Signatários] J930 empresa: o livro é assinado por um contador"},
        {"an accountant without a CRC", "UPDATE LIVROS_SIGNATARIO SET CRC = NULL WHERE CODIGO_QUALIFICACAO = '900'",
         "[Signatários] J930 MARIANA COSTA LIMA: o contador precisa de CRC"},
        {"two legal representatives", "UPDATE LIVROS_SIGNATARIO SET RESPONSAVEL_LEGAL = 1 WHERE ID_SIGNATARIO = 1",
         "[Signatários] J930 MARIANA COSTA LIMA: o contador não pode ser o responsável legal"},
        {"a signer's CPF whose check digits fail",
         "UPDATE LIVROS_SIGNATARIO SET CPF_CNPJ = '39053344700' WHERE ID_SIGNATARIO = 2",
         "[Signatários] J930 JOÃO ALVES PEREIRA: "},
        {"the year's result not closed",
         "DELETE FROM VORTA_FIS_ITEM_LANCAMENTO_CONTABIL WHERE ID_LANCAMENTO_CONTABIL = 5; "
         "DELETE FROM VORTA_FIS_LANCAMENTO_CONTABIL WHERE ID_LANCAMENTO_CONTABIL = 5; "
         "DELETE FROM LIVROS_ESPECIE_LANCAMENTO; "
         "DELETE FROM VORTA_FIS_SALDO_CONTA_DIA WHERE DATA = '2025-12-31 00:00:00' AND ABERTURA = 0",
         "[Encerramento do exercício] I350 31/12/2025: o exercício termina no período e as contas de resultado não "
         "foram encerradas: grave o encerramento com livros encerramento --company 1 --year 2025"},
        {"a result account left with a balance after the closing",
         "UPDATE VORTA_FIS_ITEM_LANCAMENTO_CONTABIL SET VALOR = 10 WHERE ID_ITEM_LANCAMENTO = 42",
         "[Encerramento do exercício] I355 3.01.01.001, centro de custo 20: a conta de resultado fica com saldo 0,50 D"},
        {"a closing entry not marked as one", "DELETE FROM LIVROS_ESPECIE_LANCAMENTO",
         "[Encerramento do exercício] I350 31/12/2025: as contas de resultado foram zeradas por lançamentos que não "
         "estão marcados como encerramento"},
        {"a closing entry before the fiscal year's end", "INSERT INTO LIVROS_ESPECIE_LANCAMENTO VALUES (4, 'E', NULL)",
         "[Encerramento do exercício] I200 lançamento 4 de 01/02/2025: lançamento de encerramento (espécie E) fora "
         "do último dia do exercício, 31/12/2025"},
        {"an extemporaneous entry on a result account",
         "INSERT INTO LIVROS_ESPECIE_LANCAMENTO VALUES (4, 'X', '2024-06-01 00:00:00')",
         "[Lançamento extemporâneo] I200 lançamento 4 de 01/02/2025: item na conta de resultado 3.01.01.001"},
        {"a cost centre the suite does not list",
         "UPDATE VORTA_FIS_ITEM_LANCAMENTO_CONTABIL SET CODIGO_OBJETO_CUSTO = 99 WHERE ID_ITEM_LANCAMENTO IN (41, 42); "
         "UPDATE VORTA_FIS_SALDO_CONTA_DIA SET CODIGO_OBJETO_CUSTO = 99 WHERE CODIGO_OBJETO_CUSTO = 20",
         "[Centros de custo] I100 centro de custo 99: há saldos ou lançamentos nele"},
        {"an accountant qualified as something else",
         "UPDATE LIVROS_SIGNATARIO SET QUALIFICACAO = 'ADMINISTRADOR', UF_CRC = 'XX' WHERE ID_SIGNATARIO = 1",
         "[Signatários] J930 MARIANA COSTA LIMA: a qualificação do código 900 é \"Contador\""},
        {"a signer's code outside the table",
         "UPDATE LIVROS_SIGNATARIO SET CODIGO_QUALIFICACAO = '123' WHERE ID_SIGNATARIO = 2",
         "[Signatários] J930 JOÃO ALVES PEREIRA: código de qualificação \"123\" fora da tabela"},
        {"an extemporaneous entry without its original day",
         "INSERT INTO LIVROS_ESPECIE_LANCAMENTO VALUES (1, 'X', NULL)",
         "[Lançamento extemporâneo] I200 lançamento 1 de 10/01/2025"},
        {"an account outside the statement lines",
         "INSERT INTO LIVROS_LINHA_DEMONSTRACAO VALUES (1, 'BP', 'A', 'ATIVO', 1, NULL, 'T', 'A', 1), "
         "(1, 'BP', 'P', 'PASSIVO', 1, NULL, 'T', 'P', 2), (1, 'BP', 'AC', 'ATIVO CIRCULANTE', 2, 'A', 'D', 'A', 3), "
         "(1, 'DRE', 'R', 'RESULTADO', 1, NULL, 'T', 'R', 4); "
         "INSERT INTO LIVROS_LINHA_DEMONSTRACAO_CONTA VALUES (1, '1', 'AC')",
         "[Demonstrações] I052 2.01.01.001: a conta não pertence a uma linha de detalhe (D) da demonstração"},
        {"a statement line under a detail",
         "INSERT INTO LIVROS_LINHA_DEMONSTRACAO VALUES (1, 'BP', 'A', 'ATIVO', 1, NULL, 'T', 'A', 1), "
         "(1, 'BP', 'P', 'PASSIVO', 1, NULL, 'T', 'P', 2), (1, 'BP', 'AC', 'ATIVO CIRCULANTE', 2, 'A', 'D', 'A', 3), "
         "(1, 'BP', 'CX', 'CAIXA', 3, 'AC', 'D', 'A', 4), (1, 'DRE', 'R', 'RESULTADO', 1, NULL, 'T', 'R', 5)",
         "[Demonstrações] J100 CX: a linha superior \"AC\" não é um total (T) de nível menor"},
        {"an amount beyond the cents",
         "UPDATE VORTA_FIS_ITEM_LANCAMENTO_CONTABIL SET VALOR = 10.505 WHERE ID_ITEM_LANCAMENTO IN (41, 42)",
         "[Valores em centavos] I250 1.01.01.001, centro de custo 20: itens de 01/02/2025 com mais de duas casas "
         "decimais"},
        {"an item without any history",
         "UPDATE VORTA_FIS_LANCAMENTO_CONTABIL SET ID_HISTORICO = NULL, DOCUMENTO = NULL, COMPLEMENTO = NULL "
         "WHERE ID_LANCAMENTO_CONTABIL = 3",
         "[Histórico] I200 lançamento 3 de 01/02/2025: item sem histórico padrão e sem complemento"},
    };
    for (const Case& c : cases) {
        // Names the case in a failure message, since the loop runs them all through the same
        // lines.
        SCOPED_TRACE(c.why);
        EcdSuite s;
        server::exec(s.suite.db, c.breaking);
        try {
            s.write();
            // Records the failure without leaving the loop, so the remaining cases still run.
            ADD_FAILURE() << "written";
        } catch (const EcdRefused& e) {
            const QString list = violationLines(e.violations());
            // Part of the list is enough: breaking one thing can break other rules too, and
            // several expected texts stop before the end of their line.
            EXPECT_TRUE(list.contains(QString::fromUtf8(c.listed))) << list.toStdString();
        }
        // Refusal must come before the output file takes its final name.
        EXPECT_FALSE(QFile::exists(s.target()));
        EXPECT_EQ(QDir(s.dir.path()).entryList(QDir::Files).size(), 0); // no temporary file left either
    }
}

TEST_F(EcdTest, CancelledItWritesNothing)
{
    // The output is opened here because the suite's write() has no parameter for the progress
    // callback.
    report::OutputFile out(target());
    EcdRequest r{1, QDate(2025, 1, 1), QDate(2025, 12, 31), {}, {}, true};
    int steps = 0;
    // The callback answers true on its third call, which asks the writer to stop.
    EXPECT_THROW(writeEcd(database, r, out, [&](const QString&, int) { return ++steps == 3; }), frame::Abort);
    // Exactly three calls: the writer does not go on to another step once it has been told to
    // stop.
    EXPECT_EQ(steps, 3);
    EXPECT_FALSE(QFile::exists(target()));
    // A book that was not written must not count as delivered, or its period would be blocked for
    // the next attempt.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM LIVROS_LIVRO_ENTREGUE"), "0");
}

TEST_F(EcdTest, RefusesAPeriodOfBrokenMonthsOrYears)
{
    // The first period starts inside a month, the second ends a day before its month does, and the
    // third has whole months but crosses from one year into the next.
    for (const auto& [from, to] :
         {std::pair{QDate(2025, 1, 15), QDate(2025, 12, 31)}, std::pair{QDate(2025, 1, 1), QDate(2025, 12, 30)},
          std::pair{QDate(2024, 12, 1), QDate(2025, 1, 31)}}) {
        EcdRequest r;
        r.from = from;
        r.to = to;
        // The suite's write() fills in only dates that are not valid, so these reach the writer
        // unchanged.
        EXPECT_THROW(write(r), frame::Failure);
    }
    EXPECT_FALSE(QFile::exists(target()));
}

// Part of the year: no year-end records, and the I155 of a month without movement carries the
// balances on.
TEST_F(EcdTest, OnlyTheUsersCompaniesAndNoBranchHaveADigitalJournal)
{
    // Company 3 is refused as a branch, and the message names its head company. Companies 4 and 9
    // get the same wording, that of a company not found among those permitted.
    for (const auto& [company, said] : {std::pair{3, "A empresa 3 é filial da empresa 1"},
                                        std::pair{4, "Empresa 4 não encontrada entre as empresas permitidas"},
                                        std::pair{9, "Empresa 9 não encontrada entre as empresas permitidas"}}) {
        EcdRequest request;
        // The suite replaces only a company of 0 with company 1, so these numbers pass through.
        request.company = company;
        try {
            write(request);
            ADD_FAILURE() << "written for " << company;
        } catch (const frame::Failure& e) {
            // The text is checked as well as the type, because other refusals throw the same
            // frame::Failure.
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(said))) << e.message().toStdString();
        }
    }
    EXPECT_FALSE(QFile::exists(target()));
}

TEST_F(EcdTest, AQuarterHasNoYearEndRecords)
{
    EcdRequest r;
    // Only the end is set; the suite fills in 1 January as the start.
    r.to = QDate(2025, 3, 31);
    write(r);
    const QByteArray file = written();
    // The year's closing exists in the database, but its day lies outside the period, so neither
    // the result balances before closing nor the statements are written.
    EXPECT_FALSE(file.contains("|I350|"));
    EXPECT_FALSE(file.contains("|J005|"));
    // March has no movement: the account opens with 1040,00 D, has 0,00 in debits and credits, and
    // ends with the same 1040,00 D. The expected text joins both records to show that the balance
    // directly follows its period.
    EXPECT_TRUE(file.contains("|I150|01032025|31032025|\r\n|I155|1.01.01.001||1040,00|D|0,00|0,00|1040,00|D|\r\n"));
}

TEST_F(EcdTest, OneSeriesWithThePaperJournalRecordedWithTheFile)
{
    EcdRequest r;
    // The same request is used again below, so the later files ask to be recorded too.
    r.record = true;
    const EcdSummary first = write(r);
    // Joining the columns checks the book, its number, its period and its hash in one comparison.
    // Number 3 follows the paper journal's volume 2.
    EXPECT_EQ(scalar("SELECT LIVRO || ' ' || NUMERO_LIVRO || ' ' || DATA_INICIAL || ' ' || DATA_FINAL || ' ' || HASH "
                     "FROM LIVROS_LIVRO_ENTREGUE"),
              "ECD 3 2025-01-01 00:00:00 2025-12-31 00:00:00 " + first.hash);
    // the period is delivered: a second file of it is refused, naming the first
    try {
        // Same period and no substitute hash, so this counts as a second delivery.
        write(r);
        ADD_FAILURE() << "written twice";
    } catch (const frame::Failure& e) {
        EXPECT_TRUE(e.message().contains(QString::fromUtf8("já foi entregue no Diário Geral digital (ECD) nº 3")))
            << e.message().toStdString();
    }
    // It also shows that recording the delivery changes nothing in the file itself, since the
    // expected file comes from a request that does not record.
    EXPECT_EQ(QString::fromLatin1(written()), QString::fromLatin1(testing::golden())); // the delivered file untouched
    // a substitute names the file it replaces, and keeps its number
    r.substituteHash = first.hash.toLower();
    const EcdSummary substitute = write(r);
    EXPECT_EQ(substitute.number, 3);
    // The replaced file's hash stands in the opening record, in upper case although the request
    // gave it in lower case.
    EXPECT_TRUE(written().startsWith(
        "|0000|LECD|01012025|31122025|ALFA COMERCIO LIMITADA|12345678000195|SP|110042490114|3550308|34567890||0|1|1|"
        + first.hash.toLatin1() + "|"));
    // The substitute adds a row of its own, and the row of the file it replaces stays.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM LIVROS_LIVRO_ENTREGUE"), "2");
    // Forty characters, the length of a SHA-1 in hexadecimal, but not the hash of a delivered
    // file.
    r.substituteHash = QString(40, 'A');
    EXPECT_THROW(write(r), frame::Failure);
    // a substitute covers the period of the file it replaces
    EcdRequest quarter = r;
    quarter.to = QDate(2025, 3, 31);
    // A hash that is on record, so the refusal comes from the shorter period and not from an
    // unknown file.
    quarter.substituteHash = substitute.hash;
    try {
        write(quarter);
        ADD_FAILURE() << "written";
    } catch (const frame::Failure& e) {
        EXPECT_TRUE(
            e.message().contains(QString::fromUtf8("mesmo período do arquivo que ela substitui: de 01/01/2025 a "
                                                   "31/12/2025")))
            << e.message().toStdString();
    }

    // the paper journal's next volume takes the number after the digital one; a number used is refused
    EXPECT_TRUE(forms::volumeClosed(database, 1, forms::book::journal, 3));
    EcdRequest next;
    next.from = QDate(2025, 1, 1);
    next.to = QDate(2025, 1, 31);
    // Number 3 went to the digital book above; paper and digital journals draw on the same series.
    next.bookNumber = 3;
    EXPECT_THROW(write(next), frame::Failure);
}

TEST_F(EcdTest, ADeliveredPaperJournalKeepsItsDaysFromTheDigitalOne)
{
    // A paper volume delivered for the first half of the year, put straight into the table instead
    // of going through the delivery itself.
    server::exec(suite.db, "INSERT INTO LIVROS_LIVRO_ENTREGUE VALUES (1, 'DIARIO', 2, '2025-01-01 00:00:00', "
                           "'2025-06-30 00:00:00', '2025-07-10 00:00:00', 'MARIA', NULL)");
    try {
        // The default request covers the whole year, so its first six months overlap the paper
        // volume.
        write();
        ADD_FAILURE() << "written";
    } catch (const frame::Failure& e) {
        // The message has to say which book holds the days, with its number, its period and who
        // delivered it.
        EXPECT_TRUE(e.message().contains(QString::fromUtf8("já foi entregue no Diário Geral nº 2 (01/01/2025 a "
                                                           "30/06/2025, por MARIA")))
            << e.message().toStdString();
    }
    EcdRequest secondHalf;
    // Starts the day after the paper volume ends, so the periods touch without sharing a day. The
    // end stays at the suite's 31/12/2025.
    secondHalf.from = QDate(2025, 7, 1);
    // The paper volume was number 2, so the digital book continues the series with 3.
    EXPECT_EQ(write(secondHalf).number, 3);
}

} // namespace
} // namespace filing::ecd
