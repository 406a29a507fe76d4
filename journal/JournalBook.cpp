// The journal run: checks the period and the branches, fills scratch list 1, composes the
// header texts, opens the items and hands the layout to the output; and the book counters.

#include "journal/JournalBook.h"

#include "forms/DeliveredBooks.h"

#include "forms/CounterWriteBack.h"

#include "base/ScopeExit.h"
#include "db/Database.h"
#include "forms/BookOutput.h"
#include "forms/BookRunSteps.h"
#include "frame/Failure.h"
#include "frame/Helpers.h"
#include "frame/TaggedValue.h"
#include "journal/JournalLayout.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <limits>

namespace journal {

namespace {

db::Value dateValue(const std::optional<QDate>& d)
{
    return d ? db::Value(*d) : db::Value();
}

} // namespace

JournalBook::JournalBook(db::Database& database)
    : data(database), m_database(database),
      m_counters(database, JournalDataSets::sql("numero_livro"), JournalDataSets::sql("grava_numeracao"), "Data_Final",
                 forms::book::journal)
{}

JournalBook::~JournalBook() = default;

bool JournalBook::selectCompany(double code)
{
    return forms::selectCompany(data.Q_Empresa, code);
}

report::Report& JournalBook::layout()
{
    if (!m_layout) m_layout = std::make_unique<JournalLayout>(*this);
    return m_layout->ppRelatorio;
}

QString JournalBook::exportFields()
{
    static const std::pair<const char*, const char*> fields[] = {
        {"SEQUENCIAL_DIA", "Seq"},        {"CODIGO_OBJETO_CUSTO", "Obj"},
        {"CODIGO_FILIAL", "Filial"},      {"CONTA", "Conta"},
        {"DOCUMENTO", "Documento"},       {"HISTORICO_FINAL", "Histórico"},
        {"ANALITICO", "Analítico"},       {"DEBITO", "Débito"},
        {"CREDITO", "Crédito"},           {"USUARIO_CRIACAO", "Usuário"},
        {"DATA_CRIACAO", "Data Criação"},
    };
    QJsonArray list;
    for (const auto& [campo, descricao] : fields)
        list.append(QJsonObject{{"campo", QString::fromUtf8(campo)}, {"descricao", QString::fromUtf8(descricao)}});
    return QString::fromUtf8(QJsonDocument(list).toJson(QJsonDocument::Compact));
}

void JournalBook::run(const JournalRequest& options, JournalRequest::Output output, forms::BookOutput& to)
{
    request = options;
    m_printedPages = 0;
    forms::checkCompany(selectCompany(request.company), request.company, to);
    checkPeriod(to);
    const int activeBranches = activeBranchCount();
    checkBranchesGiven(to);
    listBranches(activeBranches, to);
    loadCounters();
    // a cancelled printer dialog prints nothing, and nothing is written back
    if (output == JournalRequest::Output::Print && !to.confirmPrint()) return;
    // a database that would not take the counters is said before a page is printed
    if (request.writeNumbering && output != JournalRequest::Output::Export)
        forms::CounterWriteBack(m_database).checkWritable(to);
    if (output != JournalRequest::Output::Export)
        forms::planOfficialPrint({request.terms, request.numbering, request.writeNumbering, request.company,
                                  forms::book::journal, QString::fromUtf8("DIÁRIO GERAL"), request.from, request.to,
                                  !request.numbering && !request.writeNumbering},
                                 *this, m_database, to);
    composeHeader();
    to.progress(QString::fromUtf8("Lendo os lançamentos"));
    {
        // The rows come as the pages need them, those far behind let go (a file takes its pages
        // once; a preview pages back and keeps them all); an export reads every row first,
        // unless it takes them as they are read. The pages are laid out once: their count
        // shows on none of them. The read ends with the book, even one left half-way: a read
        // left open keeps an old view of the database, from which the counters could not be
        // written.
        const int rowsKeptBehind =
            output == JournalRequest::Output::Export && !to.exportsAsRead() ? 0 : to.rowsKeptBehind();
        auto endReading = base::onExit([&] {
            if (rowsKeptBehind > 0) data.Q_Relatorio.close();
        });
        openItems(rowsKeptBehind);
        readReleases();
        produce(output, to);
    }
    writeBackNumbering(to);
}

void JournalBook::checkPeriod(forms::BookOutput& to)
{
    forms::checkPeriod(request.from, request.to, to);
}

int JournalBook::activeBranchCount()
{
    return forms::activeBranchCount(m_database, JournalDataSets::sql("quantidade_filiais"), request.company);
}

void JournalBook::checkBranchesGiven(forms::BookOutput& to)
{
    forms::checkBranchesGiven(request.branchText, to);
}

void JournalBook::listBranches(int activeBranches, forms::BookOutput& to)
{
    header.filial = forms::listBranches(data.Q_Id, request.branchText, request.company, activeBranches, "<Todas>", to);
}

void JournalBook::loadCounters()
{
    numero_livro = pagina_livro = pagina_maxima = 0;
    if (request.numbering || request.writeNumbering) Pesquisa_Numero_Livro();
    else pagina_livro = 1; // without numbering the first page prints as 2
}

void JournalBook::Pesquisa_Numero_Livro()
{
    m_counters.read(*this, request.company, request.to);
}

void JournalBook::composeHeader()
{
    header.empresa = request.companyText;
    header.periodo = request.fromText + " a " + request.toText;
    const bool listed = selectCompany(request.company);
    header.cnpj = listed ? data.Q_Empresa.field("CGC").asString() : QString();
    header.inscricaoEstadual = listed ? data.Q_Empresa.field("INSCRICAO_ESTADUAL").asString() : QString();
}

void JournalBook::openItems(int rowsKeptBehind)
{
    db::Query& q = data.Q_Relatorio;
    q.close();
    q.readForward(rowsKeptBehind);
    q.param("Codigo_Empresa").value = request.company;
    q.param("Data_Inicial").value = dateValue(request.from);
    q.param("Data_Final").value = dateValue(request.to);
    q.open();
}

void JournalBook::readReleases()
{
    header.msg = forms::releasedClosingsWarning(data.Q_Liberacao, request.from, request.company);
    header.msgVisible = !header.msg.isEmpty();
}

void JournalBook::produce(JournalRequest::Output output, forms::BookOutput& to)
{
    switch (output) {
    case JournalRequest::Output::Export:
        to.progress(QString::fromUtf8("Exportando"));
        to.exportRows(data.Q_Relatorio, exportFields(), {});
        break;
    case JournalRequest::Output::Preview:
    case JournalRequest::Output::Print:
        // a book of nothing: the user is told rather than shown empty pages
        if (data.Q_Relatorio.isEmpty()) {
            to.inform(QString::fromUtf8("Nenhum lançamento no período"));
            throw frame::Abort();
        }
        to.progress(QString::fromUtf8("Gerando as páginas"));
        m_printedPages = output == JournalRequest::Output::Preview ? to.preview(layout()) : to.print(layout());
        advance(m_printedPages);
        break;
    }
}

// Stores the pages printed as used: only pages that were printed, so a preview alone, an
// export or a cancelled print leaves the book as it was.
void JournalBook::writeBackNumbering(forms::BookOutput& to)
{
    m_counters.writeBack(*this, request.company, request.to, request.writeNumbering, m_printedPages, to, request.from);
}

} // namespace journal
