#include "forms/WindowBookOutput.h"

#include "forms/TF_Exportar.h"
#include "forms/TF_Print_Form5.h"
#include "frame/ModalUi.h"
#include "report/PrinterDevice.h"
#include "report/Producer.h"

#include <memory>

namespace forms {

WindowBookOutput::WindowBookOutput(TF_Print_Form5& window, QPrinter& printer, QWidget* branches, QObject* sender,
                                   db::Database& database)
    : m_window(window), m_printer(printer), m_branches(branches), m_sender(sender), m_database(database),
      m_work(&window, database)
{}

void WindowBookOutput::refuse(const QString& message, bool focusBranches)
{
    m_work.finish();
    frame::ModalUi::instance().message(frame::ModalUi::Icon::Error, message);
    if (focusBranches && m_branches) m_branches->setFocus();
}

void WindowBookOutput::inform(const QString& message)
{
    m_work.finish();
    frame::ModalUi::instance().message(frame::ModalUi::Icon::Information, message);
}

void WindowBookOutput::progress(const QString& step)
{
    m_work.step(step);
}

bool WindowBookOutput::confirmPrint()
{
    return m_window.PrintDialog1(m_printer);
}

int WindowBookOutput::preview(report::Report& layout)
{
    m_work.finish(); // the preview shows its own progress
    return m_window.Preview(m_sender, layout, &m_database);
}

int WindowBookOutput::print(report::Report& layout)
{
    report::PrinterDevice device(m_printer);
    report::Producer producer;
    producer.progress = [this](int pages) { m_work.page(pages, QString::fromUtf8("Imprimindo: %1 páginas")); };
    producer.cancel = [this] { return m_work.tick(); };
    const int pages = producer.produce(layout, device);
    // a cancelled print is discarded whole: it used no page of the book
    const int printed = producer.cancelled() ? 0 : pages;
    inform(producer.cancelled() ? QString::fromUtf8("Impressão cancelada: nenhuma página foi impressa.")
                                : QString::fromUtf8("%1 página(s) impressa(s).").arg(printed));
    return printed;
}

void WindowBookOutput::exportRows(db::Query& rows, const QString& fieldList, const std::function<void()>&)
{
    m_work.finish(); // the export dialog asks for its file and shows its own progress
    std::unique_ptr<TF_Exportar> dialog(new TF_Exportar(&m_window)); // released also on failure
    dialog->prc_set_query(&rows);
    dialog->prc_set_JsonFields(fieldList);
    dialog->prc_set_formaExportacao(2);
    frame::ModalUi::instance().execWindow(*dialog);
}

} // namespace forms
