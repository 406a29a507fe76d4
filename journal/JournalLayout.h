#pragma once

#include "report/Pipeline.h"
#include "report/Report.h"

namespace journal {

class JournalBook;

// The General Journal as it prints: every item of every entry by day, Seq and Documento on the
// first item of an entry, a day total, the day's debit and credit carried to the next page
// when the day goes on there, and the official page number. The band handlers read and write
// the book's shared state.
class JournalLayout
{
public:
    explicit JournalLayout(JournalBook& book);

    report::Report ppRelatorio;
    report::QueryPipeline ppBDEPipeline1;

    // the elements the run and the handlers change
    report::Picture* ppImage1;
    report::Label *ppLabel29, *ppLabel21, *ppLabel20, *ppLabel25;
    report::Label *ppDBText3, *ppDBText4; // the company row's CNPJ and state registration
    report::CheckBox *x24, *x26, *x27, *x28;
    report::Line *ppLine1, *ppLine2;
    std::vector<report::Label*> columnCaptions; // ppLabel6 to ppLabel14
    report::Label *ppLabel7, *ppLabel12;
    report::DataText *ppDBText6, *ppDBText7, *ppDBText10, *ppDBText12;
    report::Memo* ppMemo1;
    report::Group* ppGroup1;
    report::Line* ppLine5;
    report::Label *ppLabel19, *ppLabel16, *ppLabel17, *ppLabel18, *ppLabel30, *qlPagina;
    report::Calc *ppDBCalc3, *ppDBCalc4;
    report::SystemVariable *ppSystemVariable1, *ppSystemVariable2;
    report::DataText* ppDBText1;

    // the handlers
    void ppRelatorioBeforePrint();
    void ppDetailBand1BeforePrint();
    void ppDetailBand1AfterPrint();
    void ppFooterBand1BeforePrint();

private:
    JournalBook& m_book;
    void buildPageHeader();
    void buildDay();
    void buildDetail();
    void buildPageFooter();
    void applyRunSettings();
    bool dayGoesOn();
};

} // namespace journal
