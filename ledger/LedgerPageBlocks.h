#pragma once

#include "report/Report.h"

namespace ledger {

class LedgerBook;

// A counterpart column (account or its cost object): printed again on the page where its line
// goes on, and "DIVERSOS" or a long code printed smaller rather than cut to its right end.
inline void counterpartColumn(report::DataText& column)
{
    column.reprintOnOverflow = true;
    column.shrinkToFit = 4;
}

// The head of every ledger page, under the names and at the places each layout gives it.
struct HeaderPlan
{
    const char *image, *title, *titleRule;
    const char *empresaCaption, *empresa, *filialCaption, *filial, *periodoCaption, *periodo, *parametrosCaption,
        *parametros;
    double periodTop, periodWidth;
    const char *region, *attribute, *breaks, *breaksCaption;
    double regionLeft, attributeLeft, breaksLeft, breaksCaptionLeft;
    const char* message;
    double messageLeft, messageTop;
};

// Logo, title, company, branches, period, parameters, the cost-object attribute box and the
// closing-release message.
class LedgerHeaderBlock
{
public:
    void build(report::Band& band, const HeaderPlan& plan);
    // At the start of a production: the texts the run composed, the attribute box, the logo.
    void fill(LedgerBook& book);

    report::Picture* image = nullptr;
    report::Label *empresa = nullptr, *filial = nullptr, *periodo = nullptr, *parametros = nullptr;
    report::Label *attribute = nullptr, *message = nullptr;
    report::Region* region = nullptr;
    report::CheckBox* breaks = nullptr;
};

// The foot of every ledger page: the software house, the user, the time of production and the
// official page number, under each layout's names.
struct FooterPlan
{
    const char *rule, *house, *userCaption, *user, *issuedCaption, *issued, *pageCaption, *page;
};

class LedgerFooterBlock
{
public:
    void build(report::Band& band, const FooterPlan& plan);
    // At the start of a production: the database user.
    void fill();
    // Before each page footer: the book rollover and this page's official number.
    void number(LedgerBook& book, int pageInProduction);

    report::Label *user = nullptr, *page = nullptr;
};

} // namespace ledger
