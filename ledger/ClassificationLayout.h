#pragma once

#include "ledger/LedgerPageBlocks.h"
#include "report/Pipeline.h"
#include "report/Report.h"

namespace ledger {

class LedgerBook;

// The ledger by account classification: every item of Q_Relatorio2 on one line under its
// classification, attribute and day, like the detailed ledger, with the counterpart block at
// a fixed place under the line.
class ClassificationLayout
{
public:
    explicit ClassificationLayout(LedgerBook& book);

    report::Report ppRelatorio2;
    report::QueryPipeline ppPlRelatorio2;
    report::QueryPipeline ppPlDetalhe;

    // the elements the handlers change
    LedgerHeaderBlock head;
    LedgerFooterBlock foot;
    report::Group *ppGroup3, *ppGroup6, *ppGroup4;
    report::Label *ppLabel77, *ppLbSaldoAnterior2, *LbSaldoAnterior2, *ppLbSaldo2;
    report::Label *ppLbSubSaldoTotal2, *ppLbAtributoSaldoTotal2, *ppLbSaldoTotal2;
    report::SubReport* ppSubReport2;

    // the handlers
    void ppRelatorio2BeforePrint();
    void ppGroupHeaderBand3BeforePrint();
    void ppGroupHeaderBand6BeforePrint();
    void ppDetailBand4BeforePrint();
    void ppDetailBand5BeforePrint();
    void ppGroupFooterBand4BeforePrint();
    void ppGroupFooterBand6BeforePrint();
    void ppGroupFooterBand3BeforePrint();
    void ppFooterBand3BeforePrint();
    // When the preview window's print dialog closes.
    void ppRelatorio2PrintDialogClose();

private:
    LedgerBook& m_book;
    void buildPageHeader();
    void buildGroups();
    void buildDetail();
};

} // namespace ledger
