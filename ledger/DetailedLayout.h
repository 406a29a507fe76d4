#pragma once

#include "ledger/LedgerPageBlocks.h"
#include "report/Pipeline.h"
#include "report/Report.h"

namespace ledger {

class LedgerBook;

// The detailed ledger (kinds account, cost object and analytical code): every item on one
// line under its break, attribute and day, with the balance brought forward of each break and
// attribute, a running balance, the counterpart block and the official page numbering. The
// band handlers read and write the book's shared state.
class DetailedLayout
{
public:
    explicit DetailedLayout(LedgerBook& book);

    report::Report Report;
    report::QueryPipeline ppPLRelatorio;
    report::QueryPipeline ppPlDetalhe;

    // the elements the handlers change
    LedgerHeaderBlock head;
    LedgerFooterBlock foot;
    report::Label *ppLabel12, *LbSaldoAnterior, *LbSaldoAnteriorAtributo, *LbSaldo;
    report::SubReport* ppSubReport1;
    report::Label *ppLbSubSaldoTotal, *ppLbAtributoSaldoTotal, *ppLbSaldoTotal;
    report::Group *ppGroup1, *ppGroup5, *ppGroup2;

    // the band handlers
    void ReportBeforePrint();
    void ppGroupHeaderBand1BeforePrint();
    void ppGroupHeaderBand5BeforePrint();
    void ppDetailBand1BeforePrint();
    void ppDetailBand2BeforePrint();
    void ppGroupFooterBand2BeforePrint();
    void ppGroupFooterBand5BeforePrint();
    void ppGroupFooterBand1BeforePrint();
    void ppFooterBand1BeforePrint();

private:
    LedgerBook& m_book;
    void buildPageHeader();
    void buildDetail();
    void buildGroups();
    void buildPageFooter();
};

} // namespace ledger
