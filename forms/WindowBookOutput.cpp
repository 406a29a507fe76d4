#include "forms/WindowBookOutput.h"

#include "forms/TF_Exportar.h"
#include "forms/TF_Print_Form5.h"
#include "frame/ModalUi.h"
#include "report/PrinterDevice.h"
#include "report/Producer.h"

#include <memory>

namespace forms {

void WindowBookOutput::refuse(const QString& message, bool focusBranches)
{
    frame::ModalUi::instance().message(frame::ModalUi::Icon::Error, message);
    if (focusBranches && m_branches) m_branches->setFocus();
}

bool WindowBookOutput::confirmPrint()
{
    return m_window.PrintDialog1(m_printer);
}

int WindowBookOutput::preview(report::Report& layout)
{
    return m_window.Preview(m_sender, layout);
}

int WindowBookOutput::print(report::Report& layout)
{
    report::PrinterDevice device(m_printer);
    return report::Producer().produce(layout, device);
}

void WindowBookOutput::exportRows(db::Query& rows, const QString& fieldList)
{
    std::unique_ptr<TF_Exportar> dialog(new TF_Exportar(&m_window)); // released also on failure
    dialog->prc_set_query(&rows);
    dialog->prc_set_JsonFields(fieldList);
    dialog->prc_set_formaExportacao(2);
    frame::ModalUi::instance().execWindow(*dialog);
}

} // namespace forms
