#pragma once

#include "forms/BookCounters.h"
#include "forms/OfficialBook.h"
#include "journal/JournalDataSets.h"
#include "journal/JournalRequest.h"

#include <QDateTime>
#include <memory>

namespace db {
class Database;
}
namespace forms {
class BookOutput;
}
namespace report {
class Report;
}

namespace journal {

class JournalLayout;

// The texts the run composes for the head of every page.
struct JournalHeader
{
    QString empresa;                 // the company as the list shows it
    QString filial;                  // the branch text: "<Todas>", one branch's name, or the codes typed
    QString periodo;                 // the two dates as typed, joined by " a "
    QString cnpj, inscricaoEstadual; // of the company row
    QString msg;                     // the closing-release warning
    bool msgVisible = false;
};

// The General Journal behind its window: the data sets, the run, the state the band handlers
// share and the official book counters (inherited). The window reads its controls into a
// request and hands it to run(); the batch command line does the same without a window.
class JournalBook : public forms::book::Numbering
{
public:
    explicit JournalBook(db::Database& database);
    ~JournalBook();
    JournalBook(const JournalBook&) = delete;
    JournalBook& operator=(const JournalBook&) = delete;

    JournalDataSets data;
    JournalRequest request; // the options of the current run, read by the layout
    JournalHeader header;

    // the band state: the last item printed
    QString guarda_data;
    double guarda_id_lancamento_contabil = 0;

    forms::book::CompanyLogo logo; // read once per window

    // Moves Q_Empresa (opened when closed) to a company; false when it does not list it.
    bool selectCompany(double code);

    void run(const JournalRequest& request, JournalRequest::Output output, forms::BookOutput& to);

    // Loads numero_livro, pagina_livro and pagina_maxima for the company and the fiscal year
    // of the period's last day of the request (0 each without a row).
    void Pesquisa_Numero_Livro();

    // The pages the last run printed (0 for a preview alone, an export, a cancelled print).
    int printedPages() const { return m_printedPages; }

    report::Report& layout();

    // The export's field list (JSON): always the eleven columns.
    static QString exportFields();

private:
    db::Database& m_database;
    std::unique_ptr<JournalLayout> m_layout;
    int m_printedPages = 0;
    forms::BookCounters m_counters; // the journal's columns of the fiscal year's row

    // the run's steps, in order
    void checkPeriod(forms::BookOutput& to);
    int activeBranchCount();
    void checkBranchesGiven(forms::BookOutput& to);
    void listBranches(int activeBranches, forms::BookOutput& to);
    void loadCounters();
    void composeHeader();
    void openItems(int rowsKeptBehind);
    void readReleases();
    void produce(JournalRequest::Output output, forms::BookOutput& to);
    void writeBackNumbering(forms::BookOutput& to);
};

} // namespace journal
