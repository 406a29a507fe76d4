/*
 * Lays out the head and foot shared by the ledger's page layouts and fills them from the run's
 * data. Each build adds its controls to a band under the names in the plan and keeps pointers to
 * those whose content changes later. The fill methods write through these pointers at the start of
 * a production, and number does so for each page, so build must have run first.
 */
#include "ledger/LedgerPageBlocks.h"

#include "forms/OfficialBook.h"
#include "frame/Helpers.h"
#include "ledger/LedgerBook.h"
#include "report/Format.h"

namespace ledger {

using namespace report;
using forms::book::label;
using forms::book::place;
using forms::book::rule;

void LedgerHeaderBlock::build(Band& b, const HeaderPlan& p)
{
    image = &b.add<Picture>(QString::fromLatin1(p.image));
    image->at(0.3, 0.3, 37.8);
    image->height = 15.3;
    // The logo may take the whole 37.8 by 15.3 box. It ends at 0.3 + 15.3 = 15.6, just above the
    // title rule at 15.9.
    image->keepAspect = false;
    image->center = true;
    label(b, p.title, "Razão Contábil Analítico", 14, Align::Right, 137.3, 9.5, 57.9, true).font.bold = true;
    rule(b, p.titleRule, 0, 15.9, 197.3).weight = 0.75;

    // One row per caption and text pair. The captions end near 11.6, such as 6.6 + 5.0, and the
    // texts start at 12.2; text points at the member that receives the new label.
    struct Caption
    {
        const char *name, *caption, *textName;
        double top, captionLeft, captionWidth, textWidth;
        Label** text;
    };
    const Caption captions[] = {
        {p.empresaCaption, "Empresa:", p.empresa, 16.9, 2.6, 9.0, 10.6, &empresa},
        {p.filialCaption, "Filial:", p.filial, 19.8, 6.6, 5.0, 6.6, &filial},
        {p.periodoCaption, "Período:", p.periodo, p.periodTop, 3.6, 8.0, p.periodWidth, &periodo},
        {p.parametrosCaption, "Parametros:", p.parametros, 25.7, 0.0, 11.5, 10.8, &parametros},
    };
    for (const Caption& c : captions) {
        label(b, c.name, c.caption, 6, Align::Right, c.captionLeft, c.top, c.captionWidth, true).font.italic = true;
        *c.text = &label(b, c.textName, "", 6, Align::Left, 12.2, c.top, c.textWidth, true);
        (*c.text)->font.italic = true;
    }

    region = &b.add<Region>(QString::fromLatin1(p.region));
    region->at(p.regionLeft, 15.6, 73.3);
    region->height = 7.4;
    attribute = &label(b, p.attribute, "", 6, Align::Left, p.attributeLeft, 16.9, 55.8);
    attribute->font.italic = true;
    breaks = &b.add<CheckBox>(QString::fromLatin1(p.breaks));
    breaks->at(p.breaksLeft, 16.7, 6.3);
    breaks->height = 3.4;
    Label& quebra = label(b, p.breaksCaption, "Quebra", 6, Align::Left, p.breaksCaptionLeft, 16.9, 7.1, true);
    quebra.font.italic = true;
    // fill switches only the region's visibility, so the three controls are named as its children.
    region->children = {attribute, breaks, &quebra};

    message = &label(b, p.message, "", 7, Align::Left, p.messageLeft, p.messageTop, 186.8, true);
    message->font.color = Qt::red;
}

void LedgerHeaderBlock::fill(LedgerBook& book)
{
    const LedgerRequest& r = book.request;
    empresa->caption = book.header.empresa;
    filial->caption = book.header.filial;
    periodo->caption = book.header.periodo;
    parametros->caption = book.header.parametros;
    message->caption = book.header.msg;
    message->visible = book.header.msgVisible;

    region->visible = r.attributePanelVisible;
    // The level is -1 when none is chosen, so it is checked before it indexes the three-entry
    // arrays; the caption is then left as it was. Level 1 with code 12 gives the second name, then
    // ": 12 - " and the second description.
    if (r.attributePanelVisible && r.attributeLevel >= 0 && r.attributeLevel < attributeLevelCount) {
        const auto n = size_t(r.attributeLevel);
        attribute->caption =
            r.attributeNames[n] + ": " + plainNumber(r.attributeCodes[n]) + " - " + r.attributeDescriptions[n];
    }
    // One box stands for the three levels: it is checked when at least one of them breaks.
    breaks->checked = r.attributeBreaksOn();
    book.logo.applyTo(*image);
}

void LedgerFooterBlock::build(Band& f, const FooterPlan& p)
{
    f.height = 6.3;
    rule(f, p.rule, 0, 1.1, 197.3);
    label(f, p.house, "Vorta Sistemas", 8, Align::Left, 0.5, 1.9, 27.8);
    label(f, p.userCaption, "Usuário:", 8, Align::Right, 55.8, 1.9, 10.6);
    user = &label(f, p.user, "", 8, Align::Left, 66.9, 1.9, 50.8);
    label(f, p.issuedCaption, "Emissão:", 8, Align::Right, 121.2, 1.9, 11.6);
    auto& issued = place<SystemVariable>(f, p.issued, 8, Align::Left, 133.3, 1.9, 22.0);
    issued.variable = SystemVariable::Variable::PrintDateTime;
    issued.format = "dd/mm/yyyy hh:nn";
    label(f, p.pageCaption, "Página:", 8, Align::Right, 182.6, 1.9, 9.3);
    page = &label(f, p.page, "", 8, Align::Left, 192.1, 1.9, 5.1, true);
}

void LedgerFooterBlock::fill()
{
    user->caption = frame::UsuarioBanco();
}

void LedgerFooterBlock::number(LedgerBook& book, int pageInProduction)
{
    page->caption = forms::book::pageNumberText(book.pageNumber(pageInProduction));
}

} // namespace ledger
