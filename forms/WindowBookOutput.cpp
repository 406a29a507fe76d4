/*
 * Carries a book's run to the user's window: messages, preview, printing, signed PDF and export.
 * Message boxes, the preview and the export dialog first end the running progress display, so that
 * it does not stay up behind them. A print can leave its PDF pending in m_pendingPdf, and the
 * caller then settles it with keep() or discard(). A cancelled print returns 0 pages, and failures
 * while writing a signed PDF reach the caller as frame::Failure.
 */
#include "forms/WindowBookOutput.h"

#include "db/Database.h"
#include "forms/ChosenPrinter.h"
#include "forms/TF_Exportar.h"
#include "forms/TF_Print_Form5.h"
#include "frame/Failure.h"
#include "frame/ModalUi.h"
#include "report/PdfDevice.h"
#include "report/PdfSignature.h"
#include "report/Producer.h"

#include <QPrinter>
#include <memory>

namespace forms {

WindowBookOutput::WindowBookOutput(TF_Print_Form5& window, QPrinter& printer, QWidget* branches, QObject* sender,
                                   db::Database& database)
    : m_window(window), m_printer(printer), m_branches(branches), m_sender(sender), m_database(database),
      m_work(&window, database)
{}

// Defined here, where report::PdfDevice is a complete type: the header only declares it, and the
// unique_ptr needs the full type to delete it.
WindowBookOutput::~WindowBookOutput() = default;

void WindowBookOutput::refuse(const QString& message, bool focusBranches)
{
    m_work.finish();
    frame::ModalUi::instance().message(frame::ModalUi::Icon::Error, message);
    // Comes after the message, so that the box does not take the focus away again; without a
    // branch list the focus is left alone.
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
    // "Salvar PDF assinado…" asked for its file already
    return m_window.signedPdf() || m_window.PrintDialog1(m_printer);
}

int WindowBookOutput::preview(report::Report& layout)
{
    m_work.finish(); // the preview shows its own progress
    return m_window.Preview(m_sender, layout, &m_database);
}

// Returns the number of pages the book may count as used, 0 after a cancel. The producer calls
// back into m_work for each progress report and asks tick() whether to stop.
int WindowBookOutput::print(report::Report& layout)
{
    report::Producer producer;
    producer.progress = [this](int pages) { m_work.page(pages, QString::fromUtf8("Imprimindo: %1 páginas")); };
    producer.cancel = [this] { return m_work.tick(); };
    // Drops a PDF still pending from an earlier run, so that a later keep() cannot deliver the
    // wrong one.
    m_pendingPdf.reset();
    // The signed path gives its own closing message, so it leaves before the ones below.
    if (const auto& signedPdf = m_window.signedPdf()) return printSigned(layout, producer, *signedPdf);
    const bool toFile = printsToFile(m_printer);
    const int pages = printOnChosen(layout, m_printer, producer, &m_pendingPdf, terms);
    // a cancelled print is discarded whole: it used no page of the book
    const int printed = producer.cancelled() ? 0 : pages;
    if (producer.cancelled())
        inform(toFile ? QString::fromUtf8("Impressão cancelada: o arquivo %1 não foi gravado (um anterior de mesmo "
                                          "nome ficou como estava) e nenhuma página do livro foi usada.")
                            .arg(m_printer.outputFileName())
                      : QString::fromUtf8("Impressão cancelada: nenhuma página foi impressa."));
    else if (toFile)
        inform(QString::fromUtf8("%1 página(s) gravada(s) em %2.").arg(printed).arg(m_printer.outputFileName()));
    else inform(QString::fromUtf8("%1 página(s) impressa(s).").arg(printed));
    return printed;
}

int WindowBookOutput::printSigned(report::Report& layout, report::Producer& producer,
                                  const TF_Print_Form5::SignedPdf& signedPdf)
{
    // the database's own files are never a book's target
    if (m_database.isOwnFile(signedPdf.target))
        throw frame::Failure(QString::fromUtf8("%1 é um arquivo do banco de dados: escolha outro nome para o livro.")
                                 .arg(signedPdf.target));
    // Held in the member, not in a local, because the file must outlast this call until keep() or
    // discard() decides on it.
    m_pendingPdf = std::make_unique<report::PdfDevice>(signedPdf.target);
    m_pendingPdf->holdUntilKept();
    m_pendingPdf->setArchival(signedPdf.terms.digital);
    // The lambda lives as long as the device, beyond this call, so it holds its own copy of the
    // certificate pointer. The signing time is read when the update runs, not here.
    m_pendingPdf->update = [certificate = signedPdf.certificate](const QByteArray& pdf) {
        return report::signatureUpdate(pdf, *certificate, QDateTime::currentDateTime());
    };
    int pages = 0;
    try {
        if (terms) {
            // The PDF is passed twice: as the device that receives the pages, and as the one where
            // a page can be reserved for an opening term whose page count is known only at the
            // end. The wrapper refers to the pending PDF and is gone before that can be reset.
            TermsDevice withTerms(*m_pendingPdf, *terms, m_pendingPdf.get());
            pages = producer.produce(layout, withTerms);
        } else {
            pages = producer.produce(layout, *m_pendingPdf);
        }
    } catch (const frame::Failure&) {
        // A Failure goes on unchanged; the reset leaves nothing that a later keep() could deliver.
        m_pendingPdf.reset();
        throw;
    } catch (const std::runtime_error& e) {
        m_pendingPdf.reset();
        // Other runtime errors become a Failure with the same text, the one type the handler above
        // lets through.
        throw frame::Failure(QString::fromUtf8(e.what()));
    }
    if (producer.cancelled()) {
        m_pendingPdf.reset();
        inform(
            QString::fromUtf8("Impressão cancelada: o arquivo %1 não foi gravado e nenhuma página do livro foi usada.")
                .arg(signedPdf.target));
        return 0;
    }
    inform(QString::fromUtf8("%1 página(s) gravada(s) em %2, assinada(s) por %3.")
               .arg(pages)
               .arg(signedPdf.target, signedPdf.certificate->holderName()));
    return pages;
}

// Does nothing when no PDF is pending, as after a cancelled print or a second call.
void WindowBookOutput::keep()
{
    if (!m_pendingPdf) return;
    try {
        m_pendingPdf->keep();
    } catch (const std::runtime_error& e) {
        // Dropped before the throw, so a failed delivery is not tried again by another keep().
        m_pendingPdf.reset();
        throw frame::Failure(QString::fromUtf8(e.what()));
    }
    m_pendingPdf.reset();
}

void WindowBookOutput::discard()
{
    m_pendingPdf.reset(); // its temporary file goes with it
}

void WindowBookOutput::exportRows(db::Query& rows, const QString& fieldList, const std::function<void()>&)
{
    m_work.finish(); // the export dialog asks for its file and shows its own progress
    std::unique_ptr<TF_Exportar> dialog(new TF_Exportar(&m_window)); // released also on failure
    // The dialog gets the address of the caller's query, and is destroyed when this function
    // returns, so it does not outlive the rows.
    dialog->prc_set_query(&rows);
    dialog->prc_set_JsonFields(fieldList);
    dialog->prc_set_formaExportacao(2);
    frame::ModalUi::instance().execWindow(*dialog);
}

} // namespace forms
