#pragma once

// The small suite as a company files its digital journal, and that journal as it must be written.

#include "filing/YearEndClosing.h"
#include "filing/ecd/EcdBook.h"
#include "filing/tests/FilingFixture.h"
#include "report/OutputFile.h"

#include <QFile>
#include <QTemporaryDir>

namespace filing::testing {

using ecd::EcdRequest;
using ecd::EcdSummary;

// The company's signers: its accountant and its legal representative.
inline const char* const ecdSigners = R"SQL(
DELETE FROM LIVROS_SIGNATARIO;
INSERT INTO LIVROS_SIGNATARIO VALUES
  (1, 1, 'MARIANA COSTA LIMA', '52998224725', 'CONTADOR', '900', 'SP-123456/O-8', 'SP', 'SP/2025/000123',
   '2027-06-30 00:00:00', 'mariana@alfa.com.br', '(11) 3210-4500', 0),
  (2, 1, 'JOÃO ALVES PEREIRA', '39053344705', 'ADMINISTRADOR', '205', NULL, NULL, NULL, NULL,
   'joao@alfa.com.br', '1132104501', 1);
)SQL";

// A whole chart over the small suite's accounts (no level skipped), the opening balance's
// counterpart in equity, a valid CNPJ and NIRE, an item complement with characters outside
// Latin-1. With the signers above and the year's result closed on 31/12/2025 (EcdSuite): entries
// in January and February on cost centres 10, 11 and 20, then ten months without movement.
inline const char* const ecdData = R"SQL(
UPDATE VORTA_FIS_EMPRESA SET CGC = '12345678000195' WHERE CODIGO_EMPRESA = 1;
INSERT INTO VORTA_FIS_CONTA_CONTABIL VALUES
  (20, 1, 201, '2.01', 'PASSIVO CIRCULANTE'), (21, 1, 20101, '2.01.01', 'FORNECEDORES A PAGAR'),
  (22, 1, 203, '2.03', 'PATRIMONIO LIQUIDO'), (23, 1, 20301, '2.03.01', 'LUCROS OU PREJUIZOS'),
  (24, 1, 3, '3', 'RESULTADO'), (25, 1, 301, '3.01', 'RECEITAS'), (26, 1, 30101, '3.01.01', 'RECEITAS DE VENDAS');
INSERT INTO VORTA_FIS_SALDO_CONTA_DIA (CODIGO_CONTA_CONTABIL, ID_FILIAL, CODIGO_OBJETO_CUSTO, ORIGEM_ANALITICA,
                                       CODIGO_ANALITICO, DATA, SALDO, ABERTURA)
  VALUES (9, NULL, NULL, '.', NULL, '2024-12-31 00:00:00', -1000, 1);
UPDATE LIVROS_EMPRESA_REGISTRO SET NIRE = '35212345678', DATA_ARQUIVAMENTO = '2009-03-17 00:00:00',
                                   INSCRICAO_MUNICIPAL = '3.456.789-0';
UPDATE VORTA_FIS_ITEM_LANCAMENTO_CONTABIL SET COMPLEMENTO = 'DUPLICATA “55” – Łódź | 2ª via' WHERE ID_ITEM_LANCAMENTO = 23;
)SQL";

struct EcdSuite : FilingSuite
{
    QTemporaryDir dir;

    EcdSuite()
    {
        server::exec(suite.db, ecdData);
        server::exec(suite.db, ecdSigners);
        closeFiscalYear(database, 1, 2025, QDateTime(QDate(2026, 1, 20), QTime(9, 30)));
    }

    QString target() const { return dir.filePath("ecd.txt"); }

    EcdSummary write(EcdRequest request = {})
    {
        if (request.company == 0) request.company = 1;
        if (!request.from.isValid()) request.from = QDate(2025, 1, 1);
        if (!request.to.isValid()) request.to = QDate(2025, 12, 31);
        report::OutputFile out(target());
        return ecd::writeEcd(database, request, out);
    }

    QByteArray written() const
    {
        QFile f(target());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

// The file the suite above writes for 2025, byte for byte.
inline QByteArray golden()
{
    QFile f(QStringLiteral(LIVROS_SOURCE_DIR "/filing/tests/golden/ecd-alfa-2025.txt"));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace filing::testing
