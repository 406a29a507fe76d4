// The ledger run: checks the period and the branches, fills the scratch lists, composes the
// header texts, binds and opens the data set of the chosen layout and hands it to the output.

#include "forms/BookOutput.h"
#include "forms/BookRunSteps.h"
#include "forms/DeliveredBooks.h"
#include "ledger/LedgerBook.h"

#include "base/ScopeExit.h"
#include "forms/CounterWriteBack.h"
#include "ledger/FirstAccountPart.h"

#include "db/Database.h"
#include "frame/Failure.h"
#include "frame/Helpers.h"
#include "frame/TaggedValue.h"
#include "report/Format.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace ledger {

namespace {

db::Value dateValue(const std::optional<QDate>& d)
{
    return d ? db::Value(QDateTime(*d, QTime(0, 0))) : db::Value();
}

db::Value originValue(int index)
{
    const QString code = originCode(index);
    return code.isEmpty() ? db::Value() : db::Value(code);
}

void setRange(db::Query& q, const char* from, const char* to, double a, double b)
{
    q.param(from).value = a;
    q.param(to).value = b;
}

void clearParams(db::Query& q, std::initializer_list<const char*> names)
{
    for (const char* n : names) q.param(n).clear();
}

QString fieldList(std::initializer_list<std::pair<const char*, const char*>> entries)
{
    QJsonArray list;
    for (const auto& [campo, descricao] : entries)
        list.append(QJsonObject{{"campo", QString::fromUtf8(campo)}, {"descricao", QString::fromUtf8(descricao)}});
    return QString::fromUtf8(QJsonDocument(list).toJson(QJsonDocument::Compact));
}

} // namespace

QString LedgerBook::summaryFields()
{
    return fieldList({{"DESCRICAO_QUEBRA", "Classificação"},
                      {"LANCAMENTOS_QUEBRA", "Lançamentos"},
                      {"DEBITO_QUEBRA", "Débito"},
                      {"CREDITO_QUEBRA", "Crédito"},
                      {"SALDO_FINAL", "Saldo"}});
}

QString LedgerBook::detailFields()
{
    return fieldList({{"ORIGEM", "Origem"},
                      {"DATA", "Data"},
                      {"SEQUENCIAL_DIA", "Seq"},
                      {"CODIGO_FILIAL", "Filial"},
                      {"CONTA", "Conta"},
                      {"CODIGO_OBJETO_CUSTO", "Obj"},
                      {"CONTRA_PARTIDA", "Contra"},
                      {"OBJ_CUSTO_CONTRA_PARTIDA", "Obj"},
                      {"DOCUMENTO", "Documento"},
                      {"HISTORICO", "Histórico"},
                      {"ANALITICO", "Analítico"},
                      {"DEBITO", "Débito"},
                      {"CREDITO", "Crédito"},
                      {"SALDO_FINAL", "Saldo"},
                      {"USUARIO_CRIACAO", "Usuário"},
                      {"DATA_CRIACAO", "Data Criação"}});
}

LedgerBook::Layout LedgerBook::chosenLayout() const
{
    if (request.groupAll) return Layout::Summary;
    return request.kind == Kind::Classification ? Layout::Classification : Layout::Detailed;
}

void LedgerBook::run(const LedgerRequest& options, LedgerRequest::Output output, forms::BookOutput& to)
{
    request = options;
    forms::checkCompany(selectCompany(request.company), request.company, to);
    data.includeChildObjects = request.objectChildren || request.filterObjectChildren;
    m_produced = false;
    m_printedPages = 0;
    runSteps(output, to);
}

void LedgerBook::runSteps(LedgerRequest::Output output, forms::BookOutput& to)
{
    checkPeriod(to);
    const int activeBranches = activeBranchCount();
    checkBranchesGiven(to);
    listBranches(activeBranches, to);
    listDisregardedCounterparts();
    // a cancelled printer dialog prints nothing; the counters still follow
    if (output != LedgerRequest::Output::Print || to.confirmPrint()) {
        // a database that would not take the counters is said before a page is printed
        if (request.writeNumbering && output != LedgerRequest::Output::Export)
            forms::CounterWriteBack(m_database).checkWritable(to);
        if (output != LedgerRequest::Output::Export)
            forms::planOfficialPrint({request.terms, request.numbering, request.writeNumbering, request.company,
                                      forms::book::ledger, QString::fromUtf8("RAZÃO CONTÁBIL"), request.from,
                                      request.to, false},
                                     *this, m_database, to);
        composeHeader();
        to.progress(QString::fromUtf8("Lendo os lançamentos"));
        // an export reads every row first, unless it takes them as they are read
        data.rowsKeptBehind = output == LedgerRequest::Output::Export && !to.exportsAsRead() ? 0 : to.rowsKeptBehind();
        // A preview shows its first pages while the rest is read. A print takes no part-read
        // rows: a cancel while the rest is sorted would leave the pages printed so far.
        m_firstPagesWatched = output == LedgerRequest::Output::Preview && data.rowsKeptBehind > 0;
        // Rows read as the pages need them end their read of the database with the book, even
        // a book left half-way (a preview closed early): a read left open keeps an old view of
        // the database, from which the counters could not be written.
        auto endReading = base::onExit([this] {
            if (data.rowsKeptBehind == 0) return;
            data.Q_Relatorio.close();
            data.Q_Relatorio2.close();
        });
        openDataSet();
        resetCounterpartDetail();
        readReleases();
        produce(output, to);
    }
    writeBackNumbering(to);
}

void LedgerBook::checkPeriod(forms::BookOutput& to)
{
    forms::checkPeriod(request.from, request.to, to);
}

void LedgerBook::checkBranchesGiven(forms::BookOutput& to)
{
    forms::checkBranchesGiven(request.branchText, to);
}

void LedgerBook::composeHeader()
{
    saldo_anterior = 0;
    header.empresa =
        data.Q_Empresa.isOpen() && !data.Q_Empresa.isEmpty() ? data.Q_Empresa.field("EMPRESA").asString() : QString();
    header.periodo = request.from->toString("dd/MM/yyyy") + " a " + request.to->toString("dd/MM/yyyy");
    static const char* const captions[] = {"Conta: ", "Objeto Custo: ", "Analítico: ", "Classificação:  "};
    header.breakCaption = QString::fromUtf8(captions[int(request.kind)]);
    header.parametros = parametersLine();
    header.saldoAnteriorVazio.clear();
}

// Binds and opens the data set of the chosen layout; the summary's parameters are bound for
// every layout.
void LedgerBook::openDataSet()
{
    data.Q_Resumo.close();
    bindSummary();
    if (request.groupAll) {
        // a summary of the other kinds spans every classification
        if (request.kind != Kind::Classification) {
            request.classificationFrom = firstClassification;
            request.classificationTo = lastClassification;
        }
        data.Q_Resumo.param("ordem").value = double(request.order);
        data.Q_Resumo.param("classificacao_inicial").value = ClassificacaoParaNumero(request.classificationFrom);
        data.Q_Resumo.param("classificacao_final").value = ClassificacaoParaNumero(request.classificationTo);
    }
    if (request.kind == Kind::Classification) {
        data.Q_Relatorio2.close();
        bindRelatorio2();
        if (request.groupAll) data.openResumo();
        else data.openRelatorio2();
    } else {
        data.Q_Relatorio.close();
        bindRelatorio();
        data.relatorioParts.clear();
        // the parts are chosen from the view they will read: an account another user adds
        // meanwhile is in that view's parts or in none
        std::shared_ptr<void> view;
        if (m_firstPagesWatched && !request.groupAll && !m_database.isServer()) {
            view = m_database.holdReadView();
            data.relatorioParts = firstAccountParts(data.Q_Relatorio, request.kind);
        }
        if (request.groupAll) {
            data.openResumo();
        } else {
            data.openRelatorio();
            if (data.Q_Relatorio.isEmpty()) bindEmptyLedgerBalance();
        }
    }
}

// The counterpart detail starts empty; the detail bands reopen it per item.
void LedgerBook::resetCounterpartDetail()
{
    data.Q_detalhe.close();
    data.Q_detalhe.param("id_lancamento_contabil").value = 0.0;
    data.Q_detalhe.param("id_item_lancamento").value = 0.0;
    if (!data.Q_detalhe.isPrepared()) data.Q_detalhe.prepare();
    data.Q_detalhe.open();
}

void LedgerBook::writeBackNumbering(forms::BookOutput& to)
{
    // Without a production in this run the window's counters may belong to another company or
    // year: the stored ones are read again. Only printed pages are stored as used, so a run
    // that printed nothing (a preview, an export, a cancelled print) leaves the book as it was.
    if (request.writeNumbering && !m_produced) Pesquisa_Numero_Livro();
    m_counters.writeBack(*this, request.company, request.to, request.writeNumbering, m_printedPages, to, request.from);
}

int LedgerBook::activeBranchCount()
{
    return forms::activeBranchCount(m_database, LedgerDataSets::sql("quantidade_filiais"), request.company);
}

void LedgerBook::listBranches(int activeBranches, forms::BookOutput& to)
{
    header.filial = forms::listBranches(data.Q_Id, request.branchText, request.company, activeBranches,
                                        QString::fromUtf8("< Todas >"), to);
}

void LedgerBook::listDisregardedCounterparts()
{
    frame::LimpaClausulaIn(frame::clausulaIn::contasDesconsideradas);
    m_disregard = false;
    if (request.disregardText.isEmpty()) return;
    for (const QString& line : forms::memoLines(request.disregardText)) {
        if (line.trimmed().isEmpty()) continue;
        m_disregard = true;
        bool ok = false;
        const int account = line.trimmed().toInt(&ok);
        frame::InsereClausulaIn(frame::clausulaIn::contasDesconsideradas,
                                frame::TaggedValue::integer(ok ? account : 0));
    }
}

void LedgerBook::bindAttributeSelection(db::Query& q) const
{
    // Shown options without a chosen level select nothing: every level passes as 0, as when
    // the options are hidden (a NULL flag would drop every item).
    const int level = request.attributePanelVisible ? request.attributeLevel : -1;
    for (int n = 0; n < attributeLevelCount; ++n) {
        const bool chosen = n == level;
        q.param(attributeLevels[n].flagParameter).value = chosen ? 1.0 : 0.0;
        q.param(attributeLevels[n].codeColumn).value = chosen ? request.attributeCodes[size_t(n)] : 0.0;
    }
}

// The ranges of Q_Relatorio: the kind's own, or a filter's, or none.
static void bindDetailRanges(db::Query& q, const LedgerRequest& r)
{
    clearParams(q,
                {"conta", "conta2", "objeto", "objeto2", "origem_analitica", "codigo_analitico", "codigo_analitico2"});
    if (r.kind == Kind::Account) setRange(q, "conta", "conta2", r.accountFrom, r.accountTo);
    else if (r.filterAccount) setRange(q, "conta", "conta2", r.filterAccountFrom, r.filterAccountTo);
    if (r.kind == Kind::CostObject) setRange(q, "objeto", "objeto2", r.objectFrom, r.objectTo);
    else if (r.filterObject) setRange(q, "objeto", "objeto2", r.filterObjectFrom, r.filterObjectTo);
    if (r.kind == Kind::Analytic) {
        q.param("origem_analitica").value = originValue(r.origin);
        setRange(q, "codigo_analitico", "codigo_analitico2", r.analyticFrom, r.analyticTo);
    } else if (r.filterAnalytic) {
        q.param("origem_analitica").value = originValue(r.filterOrigin);
        setRange(q, "codigo_analitico", "codigo_analitico2", r.filterAnalyticFrom, r.filterAnalyticTo);
    }
}

// The ranges of Q_Relatorio2: the filters only (the classification bounds are its own).
static void bindFilterRanges(db::Query& q, const LedgerRequest& r)
{
    clearParams(q, {"objeto", "objeto2", "origem_analitica", "codigo_analitico", "codigo_analitico2"});
    if (r.filterObject) setRange(q, "objeto", "objeto2", r.filterObjectFrom, r.filterObjectTo);
    if (r.filterAnalytic) {
        q.param("origem_analitica").value = originValue(r.filterOrigin);
        setRange(q, "codigo_analitico", "codigo_analitico2", r.filterAnalyticFrom, r.filterAnalyticTo);
    }
}

static void bindPeriodAndFilters(db::Query& q, const LedgerRequest& r, bool withKind)
{
    q.param("data_inicial").value = dateValue(r.from);
    q.param("data_final").value = dateValue(r.to);
    q.param("empresa").value = r.company;
    if (withKind) {
        q.param("ESPECIE").value = especie(r.kind);
        q.param("FILTRA_CONTA").value = (r.filterAccount || r.kind == Kind::Account) ? 1.0 : 0.0;
    }
    q.param("FILTRA_OBJETO").value = (r.filterObject || r.kind == Kind::CostObject) ? 1.0 : 0.0;
    q.param("FILTRA_ANALITICO").value = (r.filterAnalytic || r.kind == Kind::Analytic) ? 1.0 : 0.0;
}

void LedgerBook::bindSummary()
{
    db::Query& q = data.Q_Resumo;
    bindPeriodAndFilters(q, request, true);
    clearParams(q, {"conta", "conta2"});
    if (request.kind == Kind::Classification) {
        bindFilterRanges(q, request);
    } else {
        bindDetailRanges(q, request);
    }
    bindAttributeSelection(q);
}

void LedgerBook::bindRelatorio()
{
    db::Query& q = data.Q_Relatorio;
    bindPeriodAndFilters(q, request, true);
    bindDetailRanges(q, request);
    bindAttributeSelection(q);
    q.param("DESCONSIDERA_CONTRA").value = m_disregard ? 1.0 : 0.0;
}

void LedgerBook::bindRelatorio2()
{
    db::Query& q = data.Q_Relatorio2;
    bindPeriodAndFilters(q, request, false);
    bindFilterRanges(q, request);
    bindAttributeSelection(q);
    q.param("DESCONSIDERA_CONTRA").value = m_disregard ? 1.0 : 0.0;
    q.param("ordem").value = double(request.order);
    q.param("classificacao_inicial").value = ClassificacaoParaNumero(request.classificationFrom);
    q.param("classificacao_final").value = ClassificacaoParaNumero(request.classificationTo);
}

void LedgerBook::bindEmptyLedgerBalance()
{
    db::Query& q = data.Q_Saldo_Anterior;
    q.close();
    q.param("data_inicial").value = dateValue(request.from);
    q.param("codigo_empresa").value = request.company;
    bindDetailRanges(q, request);
    bindAttributeSelection(q);
    clearParams(q, {"classificacao_inicial", "classificacao_final"});
    data.openSaldoAnterior(data.includeChildObjects);
    header.saldoAnteriorVazio = report::formatNumber(saldoAnterior(), QString::fromUtf8(",0.00 D;,0.00 C;,0.00"));
}

QString LedgerBook::parametersLine() const
{
    const LedgerRequest& r = request;
    using report::plainNumber;
    QString line;
    switch (r.kind) {
    case Kind::Account:
        line = QString::fromUtf8("Conta Contábil : ") + plainNumber(r.accountFrom) + " a " + plainNumber(r.accountTo);
        break;
    case Kind::CostObject:
        line = QString::fromUtf8("Objeto Custo : ") + plainNumber(r.objectFrom) + " a " + plainNumber(r.objectTo);
        break;
    case Kind::Analytic:
        line = QString::fromUtf8("Código Analítico (") + originCode(r.origin) + ") : " + plainNumber(r.analyticFrom)
               + " a " + plainNumber(r.analyticTo);
        break;
    case Kind::Classification:
        line = QString::fromUtf8("Classificação :   ") + r.classificationFrom + " a " + r.classificationTo;
    }
    if (r.filterAccount && r.kind != Kind::Classification)
        line += QString::fromUtf8(" - Conta Contábil : ") + plainNumber(r.filterAccountFrom) + " a "
                + plainNumber(r.filterAccountTo);
    if (r.filterObject)
        line += QString::fromUtf8(" - Objeto Custo : ") + plainNumber(r.filterObjectFrom) + " a "
                + plainNumber(r.filterObjectTo);
    if (r.filterAnalytic)
        line += QString::fromUtf8(" - Código Analítico (") + originCode(r.filterOrigin)
                + ") : " + plainNumber(r.filterAnalyticFrom) + " a " + plainNumber(r.filterAnalyticTo);
    return line;
}

void LedgerBook::readReleases()
{
    header.msg = forms::releasedClosingsWarning(data.Q_Liberacao, request.from, request.company);
    header.msgVisible = !header.msg.isEmpty();
}

void LedgerBook::produce(LedgerRequest::Output output, forms::BookOutput& to)
{
    const Layout chosen = chosenLayout();
    if (output == LedgerRequest::Output::Export) {
        to.progress(QString::fromUtf8("Exportando"));
        if (chosen == Layout::Summary) {
            db::Query& q = data.Q_Resumo;
            q.setFilter("LINHA = 1");
            q.setFiltered(true);
            auto whole = base::onExit([&q] { q.setFiltered(false); }); // the summary is whole again
            CalculaSaldoFinalResumo();
            to.exportRows(q, summaryFields(), {});
            return;
        }
        const Source source = chosen == Layout::Classification ? Source::Relatorio2 : Source::Relatorio;
        // read forward, each row's SALDO_FINAL as it is written; else all of them first
        if (to.exportsAsRead()) return to.exportRows(detailedRows(source), detailFields(), saldoFinalOfEachRow(source));
        if (source == Source::Relatorio2) CalculaSaldoFinalRelatorio2();
        else CalculaSaldoFinalRelatorio();
        to.exportRows(detailedRows(source), detailFields(), {});
        return;
    }

    // an official book of nothing: the user is told rather than shown empty pages
    const db::Query& rows = chosen == Layout::Summary          ? data.Q_Resumo
                            : chosen == Layout::Classification ? data.Q_Relatorio2
                                                               : data.Q_Relatorio;
    if (rows.isEmpty()) {
        // the range is named: a range left at "0 a 0" leaves a month full of items out
        const auto day = [](const std::optional<QDate>& d) { return d ? d->toString("dd/MM/yyyy") : QString(); };
        to.inform(QString::fromUtf8("Nenhum lançamento no período: nenhuma conta, objeto de custo ou código da faixa "
                                    "escolhida (%1) teve movimento de %2 a %3.")
                      .arg(parametersLine(), day(request.from), day(request.to)));
        throw frame::Abort();
    }
    report::Report& chosenReport = layout(chosen);
    to.progress(QString::fromUtf8("Gerando as páginas"));
    m_produced = true;
    // the pages printed, from the preview window too, are used pages of the official book: its
    // last page moves on
    m_printedPages = output == LedgerRequest::Output::Preview ? to.preview(chosenReport) : to.print(chosenReport);
    advance(m_printedPages);
}

} // namespace ledger
