// livros ecd on the demo database: every company's year passes the file's own checks, and its
// figures are the printed books' own.

#include "host/tests/RunLivros.h"

#include <QFile>
#include <QHash>
#include <QMap>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using host::testing::livros;
using host::testing::Outcome;

// Cents of an amount as the books print it ("1.234,56", "-1234,5") or as the file writes it.
long long cents(QString text)
{
    text.remove('.').replace(',', '.');
    return llround(text.toDouble() * 100);
}

QStringList fileLines(const QString& path, const char* encoding = "latin1")
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    const QByteArray bytes = f.readAll();
    const QString text = QByteArray(encoding) == "latin1" ? QString::fromLatin1(bytes) : QString::fromUtf8(bytes);
    return text.split("\r\n", Qt::SkipEmptyParts);
}

class EcdCommandTest : public ::testing::Test
{
protected:
    static inline QTemporaryDir dir;
    static inline QString demo;

    static void SetUpTestSuite()
    {
        demo = dir.filePath("demo.db");
        const Outcome r = livros({"demo-db", demo});
        ASSERT_EQ(r.code, 0) << r.err.toStdString();
    }

    static QStringList rows(const QString& sql)
    {
        return livros({"sql", "--db", demo, sql}).out.split('\n', Qt::SkipEmptyParts).mid(1);
    }

    static QString branchesOf(int company)
    {
        QStringList codes{"0"};
        // its branches, and the row that registers it as an affiliate of another company
        codes += rows(QString("SELECT CODIGO_FILIAL FROM VORTA_FIS.FILIAL WHERE ATIVO = 1 AND (CODIGO_EMPRESA = %1 "
                              "OR CODIGO_EMPRESA_FILIAL = %1 AND COLIGADA = 1) ORDER BY 1")
                          .arg(company));
        return codes.join(',');
    }

    Outcome ecd(int company, const QString& out, const QStringList& more = {})
    {
        return livros(QStringList{"ecd", "--db", demo, "--company", QString::number(company), "--from", "01/01/2025",
                                  "--to", "31/12/2025", "--out", out}
                      + more);
    }
};

TEST_F(EcdCommandTest, EveryCompanysYearAgreesWithItsJournalAndLedger)
{
    for (int company : {1, 2, 6}) {
        SCOPED_TRACE(company);
        const QString path = dir.filePath(QString("ecd-%1.txt").arg(company));
        const Outcome r = ecd(company, path);
        ASSERT_EQ(r.code, 0) << r.err.toStdString();
        const QStringList lines = fileLines(path);

        // the I250 debits of each day, and each account's balance at the year's end (I155 of December)
        QMap<QString, long long> debitsByDay, closingByAccount;
        QString day, month;
        for (const QString& line : lines) {
            const QStringList f = line.split('|');
            if (f[1] == "I200") day = f[3];
            else if (f[1] == "I250" && f[5] == "D") debitsByDay[day] += cents(f[4]);
            else if (f[1] == "I150") month = f[2];
            else if (f[1] == "I155" && month == "01122025")
                closingByAccount[f[2]] += (f[9] == "D" ? 1 : -1) * cents(f[8]);
        }

        // the journal's day totals, read from its printed pages
        const QString dump = dir.filePath("diario.txt");
        const Outcome j =
            livros({"journal", "--db", demo, "--company", QString::number(company), "--from", "01/01/2025", "--to",
                    "31/12/2025", "--branches", branchesOf(company), "--dump", dump});
        ASSERT_EQ(j.code, 0) << j.err.toStdString();
        QMap<QString, long long> journalByDay;
        const QStringList printed = fileLines(dump, "utf8").join('\n').split('\n');
        for (int i = 0; i < printed.size(); ++i) {
            const QString text = printed[i].section('|', 1);
            if (text == "Data: ") day = printed[i + 1].section('|', 1).remove('/');
            if (text == "Total do Dia") journalByDay[QString(day.mid(0, 8))] += cents(printed[i + 1].section('|', 1));
        }
        EXPECT_EQ(journalByDay, debitsByDay);

        // the ledger's balance of each account on the year's last day
        const QString csv = dir.filePath("razao.csv");
        const Outcome l = livros({"ledger", "--db", demo, "--company", QString::number(company), "--from", "01/01/2025",
                                  "--to", "31/12/2025", "--branches", branchesOf(company), "--summary", "--csv", csv});
        ASSERT_EQ(l.code, 0) << l.err.toStdString();
        QHash<QString, QString> classificationOf;
        for (const QString& row :
             rows(QString("SELECT CONTA, CLASSIFICACAO FROM VORTA_FIS.CONTA_CONTABIL WHERE CODIGO_EMPRESA = %1")
                      .arg(company)))
            classificationOf.insert(row.section('\t', 0, 0), row.section('\t', 1, 1));
        QMap<QString, long long> ledgerByAccount;
        for (const QString& row : fileLines(csv, "utf8").mid(1)) {
            const QString account = classificationOf.value(row.section(' ', 0, 0));
            const long long balance = cents(row.section(';', 4, 4));
            if (balance != 0) ledgerByAccount[account] = balance;
        }
        closingByAccount.removeIf([](const auto& it) { return it.value() == 0; });
        EXPECT_EQ(ledgerByAccount, closingByAccount);
        EXPECT_FALSE(ledgerByAccount.isEmpty());
    }
}

TEST_F(EcdCommandTest, ADeliveredEcdKeepsItsDaysFromThePaperJournal)
{
    const QString book = dir.filePath("ecd-entregue.txt");
    const Outcome r = ecd(6, book, {"--record"});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains(QString::fromUtf8("nº 2,"))) << r.out.toStdString();
    EXPECT_TRUE(r.out.contains("registrado como entregue")) << r.out.toStdString();
    const Outcome again = ecd(6, dir.filePath("de-novo.txt"));
    EXPECT_EQ(again.code, 1);
    EXPECT_TRUE(again.err.contains(QString::fromUtf8("já foi entregue no Diário Geral digital (ECD) nº 2")))
        << again.err.toStdString();
    EXPECT_FALSE(QFile::exists(dir.filePath("de-novo.txt")));

    const Outcome paper =
        livros({"journal", "--db", demo, "--company", "6", "--from", "01/12/2025", "--to", "31/12/2025", "--branches",
                branchesOf(6), "--numbering", "--write-numbering", "--pdf", dir.filePath("diario.pdf")});
    EXPECT_EQ(paper.code, 1);
    EXPECT_TRUE(paper.err.contains(QString::fromUtf8("Diário Geral digital (ECD) nº 2"))) << paper.err.toStdString();
    EXPECT_FALSE(QFile::exists(dir.filePath("diario.pdf")));
}

TEST_F(EcdCommandTest, WhatBreaksTheRulesIsListedAndNothingIsWritten)
{
    const QString copy = dir.filePath("sem-contador.db");
    QFile::remove(copy);
    ASSERT_TRUE(QFile::copy(demo, copy));
    livros({"sql", "--db", copy, "DELETE FROM LIVROS.SIGNATARIO WHERE CODIGO_EMPRESA = 2"});
    const QString out = dir.filePath("ecd-2.txt");
    QFile::remove(out);
    const Outcome r =
        livros({"ecd", "--db", copy, "--company", "2", "--from", "01/01/2025", "--to", "31/12/2025", "--out", out});
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.err.contains(QString::fromUtf8("[Signatários] J930 empresa: o livro é assinado por um contador")))
        << r.err.toStdString();
    EXPECT_FALSE(QFile::exists(out));
    const Outcome month =
        livros({"ecd", "--db", demo, "--company", "2", "--from", "10/01/2025", "--to", "31/01/2025", "--out", out});
    EXPECT_EQ(month.code, 1);
    EXPECT_TRUE(month.err.contains(QString::fromUtf8("primeiro dia de um mês"))) << month.err.toStdString();
}

} // namespace
