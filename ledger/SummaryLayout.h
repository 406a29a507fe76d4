#pragma once

#include "ledger/LedgerPageBlocks.h"
#include "report/Pipeline.h"
#include "report/Report.h"

namespace ledger {

class LedgerBook;

// The summary ledger ("Agrupar todos"), for every kind of break: one block per break with its
// balance brought forward, entry count, debit, credit and closing balance, a line per
// cost-object attribute when attribute breaks are on, and the overall count and balance at
// the end. Breaks at exactly zero can be left out.
class SummaryLayout
{
public:
    explicit SummaryLayout(LedgerBook& book);

    report::Report ppRelatorioResumo;
    report::QueryPipeline ppPlResumo;

    // the elements the handlers change
    LedgerHeaderBlock head;
    LedgerFooterBlock foot;
    report::Line* ppLine26;
    report::Group* ppGroup8;
    report::Label *ppLabel24, *ppLbSaldoAnteriorResumo, *ppLbSaldoResumo;
    report::Label *ppLbSaldoAnteriorResumoAtributo, *ppLbAtributoSaldoTotalResumo;
    report::Label *ppQlLancamentosResumo, *ppQlSaldoGeralResumo;

    // the handlers
    void ppRelatorioResumoBeforePrint();
    void ppGroupHeaderBand7BeforePrint();
    void ppDetailBand3BeforePrint();
    void ppSummaryBand2BeforePrint();
    void ppFooterBand2BeforePrint();

private:
    LedgerBook& m_book;
    void buildPageHeader();
    void buildBreak();
    void buildDetail();
    void buildSummary();
};

} // namespace ledger
