#pragma once

#include "forms/BookCounters.h"
#include "forms/OfficialBook.h"
#include "ledger/LedgerDataSets.h"
#include "ledger/LedgerRequest.h"

#include <QImage>
#include <QString>
#include <functional>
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

namespace ledger {

class ClassificationLayout;
class DetailedLayout;
class SummaryLayout;

// The texts the run composes for the head of every page, and that each layout shows.
struct LedgerHeader
{
    QString empresa;    // "code-name" of the company
    QString filial;     // the branch caption
    QString periodo;    // "dd/mm/yyyy a dd/mm/yyyy"
    QString parametros; // the parameters line
    QString msg;        // the closing-release warning
    bool msgVisible = false;
    QString breakCaption;       // "Conta: ", "Objeto Custo: ", "Analítico: " or "Classificação:  "
    QString saldoAnteriorVazio; // balance brought forward of an empty detailed ledger
};

// The movement of a break so far, from the running sums of its attributes: the detailed
// ledger's running sum restarts with each cost-object attribute, which is right where the
// attributes break (each brings its own balance forward) and wrong where they are only shown:
// there the balance runs through the whole break.
class BreakRunningSum
{
public:
    void restart() { m_started = false; }
    // The break's movement up to a row, given the row's attribute and its attribute's running sum.
    double next(const QString& attribute, double attributeRunning);

private:
    bool m_started = false;
    QString m_attribute;
    double m_attributesBefore = 0, m_last = 0;
};

// The General Ledger behind its window: the data sets, the state that the run and the
// layouts' band handlers share, the run, the balance-brought-forward lookup, the official
// book counters and the export pre-passes. The window reads its controls into a request and
// hands it to run(); the batch command line does the same without a window.
class LedgerBook : public forms::book::Numbering
{
public:
    explicit LedgerBook(db::Database& database);
    ~LedgerBook();
    LedgerBook(const LedgerBook&) = delete;
    LedgerBook& operator=(const LedgerBook&) = delete;

    LedgerDataSets data;
    LedgerRequest request; // the options of the current run, read by the band handlers
    LedgerHeader header;

    // fields shared by the run and the band handlers (the book's counters are inherited)
    double saldo_anterior = 0;        // what the detail lines continue from
    double saldo_anterior_quebra = 0; // the current break's balance brought forward
    BreakRunningSum movimento_quebra; // the detail lines' movement through the break
    // the summary's overall count and balance, and the break whose balance was last added
    double xLancamentos = 0, xSaldoGeral = 0;
    QString v_descricao_quebra;

    forms::book::CompanyLogo logo; // read once per window

    // Moves Q_Empresa (opened when closed) to a company; false when it does not list it.
    bool selectCompany(double code);

    // --- the run ---
    void run(const LedgerRequest& request, LedgerRequest::Output output, forms::BookOutput& to);

    // The layout the options choose and the data set that feeds it.
    enum class Layout { Summary, Classification, Detailed };
    Layout chosenLayout() const;
    report::Report& layout(Layout which);

    // The counterpart block of a detail line: Q_detalhe reopened for the row's item when the
    // option is on and the item has several counterparts; whether the block shows.
    bool openCounterparts(db::Query& row);

    // --- the balance brought forward ---
    enum class Source { Relatorio, Relatorio2, Resumo };
    enum class Scope { Break, Attribute };
    // Fills Q_Saldo_Anterior's parameters from the options and the source's current row and
    // opens it; saldoAnterior() reads the result (NULL as 0).
    void Pesquisa_Saldo_Anterior(Source source, Scope scope);
    double saldoAnterior();
    static double ClassificacaoParaNumero(const QString& classificacao);

    // --- the cost-object attributes, as the window shows them ---
    // The description of an attribute code of a level (0..2): "<Todos>" for code 0.
    static QString attributeDescription(int level, double code);
    // The names of the three levels as the suite is configured, and the chosen code's
    // description: what the window shows, for a request that comes without it.
    void describeAttributes(LedgerRequest& r);

    // --- the official book counters ---
    // Loads numero_livro, pagina_livro and pagina_maxima for the company and the fiscal
    // year of the period's last day (0 each without a row).
    void Pesquisa_Numero_Livro();

    // --- the export pre-passes: SALDO_FINAL of each row, in memory ---
    void CalculaSaldoFinalRelatorio();
    void CalculaSaldoFinalRelatorio2();
    void CalculaSaldoFinalResumo();

    // Gives memory back to the system during long productions.
    static void LiberaMemoria();

    // Field lists of the export (JSON arrays of {"campo", "descricao"}).
    static QString summaryFields();
    static QString detailFields();

private:
    db::Database& m_database;
    bool m_produced = false;          // a layout was produced in the current run
    int m_printedPages = 0;           // the pages the current run printed
    bool m_firstPagesWatched = false; // a preview shows the first pages while the rest is read
    std::unique_ptr<DetailedLayout> m_detailed;
    std::unique_ptr<SummaryLayout> m_summary;
    std::unique_ptr<ClassificationLayout> m_classification;

    // the run's steps, in order
    void runSteps(LedgerRequest::Output output, forms::BookOutput& to);
    void checkPeriod(forms::BookOutput& to);
    int activeBranchCount();
    void checkBranchesGiven(forms::BookOutput& to);
    void listBranches(int activeBranches, forms::BookOutput& to);
    void listDisregardedCounterparts();
    void bindSummary();
    void bindRelatorio();
    void bindRelatorio2();
    void bindEmptyLedgerBalance();
    void bindAttributeSelection(db::Query& q) const;
    void composeHeader();
    QString parametersLine() const;
    void openDataSet();
    void resetCounterpartDetail();
    void readReleases();
    void produce(LedgerRequest::Output output, forms::BookOutput& to);
    void writeBackNumbering(forms::BookOutput& to);
    // SALDO_FINAL of a detailed data set (Q_Relatorio or Q_Relatorio2): of every row, from the
    // first, or of the current row, called on each row in order.
    void calculaSaldoFinal(Source source);
    std::function<void()> saldoFinalOfEachRow(Source source);
    db::Query& detailedRows(Source source);

    bool m_disregard = false;       // the exclusion flag of the counterpart list
    forms::BookCounters m_counters; // the ledger's columns of the fiscal year's row
};

} // namespace ledger
