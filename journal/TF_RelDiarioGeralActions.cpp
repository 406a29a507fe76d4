// What the journal window does when it is shown and when the user works its controls: the
// company and its branches, the branch search, the numbering and the run behind the tool bar.

#include "base/ScopeExit.h"
#include "journal/TF_RelDiarioGeral.h"

#include "db/Query.h"
#include "forms/BookRunSteps.h"
#include "forms/MaskedDateEdit.h"
#include "forms/WindowBookOutput.h"
#include "frame/FailureDispatcher.h"
#include "frame/Helpers.h"
#include "frame/SqlText.h"
#include "lookup/TF_PesquisaGlobal5.h"
#include "report/Format.h"

#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QToolButton>

namespace journal {

namespace {

template <typename Handler> auto guarded(Handler handler)
{
    return [handler] { frame::FailureDispatcher::guard(handler); };
}

} // namespace

void TF_RelDiarioGeral::connectHandlers()
{
    connect(DBLookupComboBox1, &QComboBox::activated, this, [this](int row) {
        frame::FailureDispatcher::guard([&] {
            chooseCompanyRow(row);
            DBLookupComboBox1CloseUp();
        });
    });
    connect(b_filial, &QToolButton::clicked, this, guarded([this] { b_filialClick(); }));
    for (QCheckBox* box : {CheckBox5, CheckBox1, CheckBox2})
        connect(box, &QCheckBox::clicked, this, guarded([this] { CheckBox5Click(); }));
    // "E&xportar" runs the same handler, without the guard of the other two
    connect(B_Exportar, &QToolButton::clicked, this, guarded([this] { B_VisualizaClick(B_Exportar); }));
}

// The window filters the application's events (the base installs it): F3 in the branch box and
// the focus leaving the company list.
bool TF_RelDiarioGeral::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == MemoFilial && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F3) {
        if (b_filial->isEnabled()) b_filial->click(); // MemoFilialKeyDown
        return true;
    }
    if (watched == DBLookupComboBox1 && event->type() == QEvent::FocusOut)
        frame::FailureDispatcher::guard([this] { DBLookupComboBox1CloseUp(); });
    return TF_Print_Form5::eventFilter(watched, event);
}

double TF_RelDiarioGeral::currentCompany() const
{
    // the company the list shows: none when it shows none (the session's company is not one
    // the user may see), never the data set's first row
    if (!Q_Empresa.isOpen() || Q_Empresa.isEmpty() || DBLookupComboBox1->currentIndex() < 0) return 0;
    return const_cast<db::Query&>(Q_Empresa).field("CODIGO_EMPRESA").asDouble();
}

// --- showing the window ---

void TF_RelDiarioGeral::FormShow()
{
    TF_Print_Form5::FormShow();
    Q_Empresa.close();
    Q_Empresa.open();
    DBLookupComboBox1->clear();
    for (Q_Empresa.first(); !Q_Empresa.eof(); Q_Empresa.next())
        DBLookupComboBox1->addItem(Q_Empresa.field("EMPRESA").asString(), Q_Empresa.field("CODIGO_EMPRESA").asDouble());
    // the session's company, or the list's first for a session without one; a company the user
    // may not see shows none (and the run refuses it)
    const int session = frame::EmpresaAtual().toInt();
    int row = DBLookupComboBox1->findData(double(session));
    if (row < 0 && session <= 0 && DBLookupComboBox1->count() > 0) row = 0;
    DBLookupComboBox1->setCurrentIndex(row);
    chooseCompanyRow(std::max(0, row));
    if (AdrockDateTimeEdit1->isEmptyMask() && AdrockDateTimeEdit2->isEmptyMask()) {
        // today, as the ledger opens, until the user types a period
        AdrockDateTimeEdit1->setDate(QDate::currentDate());
        AdrockDateTimeEdit2->setDate(QDate::currentDate());
    }
    // the company's branches at once, as the ledger window shows them (and again when the user
    // leaves or closes the company list on another company)
    empresa = 0;
    if (row >= 0) DBLookupComboBox1CloseUp();
}

// --- the company and its branches ---

void TF_RelDiarioGeral::chooseCompanyRow(int row)
{
    if (row >= 0 && row < Q_Empresa.recordCount()) Q_Empresa.setRecNo(row + 1);
}

void TF_RelDiarioGeral::DBLookupComboBox1CloseUp()
{
    const double company = currentCompany();
    if (company == empresa) return; // the same company: the box stays as the user edited it
    Q_Filial.close();
    Q_Filial.param("CODIGO_EMPRESA").value = company;
    Q_Filial.open();

    db::Query owner(*Q_Empresa.database());
    owner.setSql(JournalDataSets::sql("coligada"));
    owner.param("codigo_empresa").value = company;
    owner.open();
    const bool ownsAssociates = !owner.isEmpty();

    QStringList codes;
    for (Q_Filial.first(); !Q_Filial.eof(); Q_Filial.next()) {
        const double code = Q_Filial.field("CODIGO_FILIAL").asDouble();
        if (!ownsAssociates || code > 0) codes << db::numberText(code);
    }
    MemoFilial->setPlainText(codes.join('\n'));
    // the branches of an owner of associated companies are given, not chosen
    lockControl(MemoFilial, ownsAssociates);
    b_filial->setEnabled(!ownsAssociates);
    empresa = company;
}

void TF_RelDiarioGeral::b_filialClick()
{
    MemoFilial->setFocus();
    const QString sql =
        frame::substituteNumber(JournalDataSets::sql("pesquisa_filiais").join('\n'), "EMPRESA", currentCompany());
    const frame::TaggedValue value =
        lookup::searchDialog().Open(sql, 1, 2, 2, lookup::pgStyle::pgWordSearch, QString());
    if (!value.isNull()) MemoFilial->appendPlainText(value.toString());
}

// --- numbering ---

void TF_RelDiarioGeral::CheckBox5Click()
{
    const bool numbering = CheckBox5->isChecked();
    for (QWidget* w : {static_cast<QWidget*>(Label8), static_cast<QWidget*>(Label9), static_cast<QWidget*>(Label10),
                       static_cast<QWidget*>(Label11), static_cast<QWidget*>(CheckBox6)})
        w->setVisible(numbering); // "Gravar numeração " keeps its check mark while hidden
    showBookCounters();
}

void TF_RelDiarioGeral::showBookCounters()
{
    book.request.company = currentCompany();
    book.request.to = AdrockDateTimeEdit2->date();
    book.Pesquisa_Numero_Livro();
    Label8->setText(db::numberText(book.numero_livro));
    Label11->setText(db::numberText(book.pagina_livro + 1)); // the first page the next run would print
}

void TF_RelDiarioGeral::windowActivated()
{
    // another print may have stored new counters; never in the middle of this window's run
    if (CheckBox5->isChecked() && !m_running) showBookCounters();
}

// --- the run ---

JournalRequest TF_RelDiarioGeral::readRequest() const
{
    JournalRequest r;
    r.company = currentCompany();
    r.companyText = DBLookupComboBox1->currentText();
    r.from = AdrockDateTimeEdit1->date();
    r.to = AdrockDateTimeEdit2->date();
    r.fromText = AdrockDateTimeEdit1->text();
    r.toText = AdrockDateTimeEdit2->text();
    r.branchText = MemoFilial->toPlainText();
    r.numbering = CheckBox5->isChecked();
    r.writeNumbering = CheckBox6->isChecked();
    r.costObjectColumn = CheckBox1->isChecked();
    r.analyticColumn = CheckBox2->isChecked();
    r.terms = printTerms();
    return r;
}

void TF_RelDiarioGeral::runJournal(JournalRequest::Output output, QObject* sender)
{
    forms::WindowBookOutput to(*this, printer, MemoFilial, sender, *book.data.Q_Empresa.database());
    // the counters the next print starts from, after whatever this one stored
    m_running = true;
    auto reread = base::onExit([this] {
        m_running = false;
        if (!CheckBox5->isChecked()) return;
        try {
            showBookCounters();
        } catch (const std::exception&) {}
    });
    book.run(readRequest(), output, to);
}

bool TF_RelDiarioGeral::confirmSigner(const report::SigningCertificate& certificate)
{
    return forms::confirmSigner(certificate, *book.data.Q_Empresa.database(), currentCompany());
}

void TF_RelDiarioGeral::B_VisualizaClick(QObject* sender)
{
    TF_Print_Form5::B_VisualizaClick(sender);
    const JournalRequest::Output output = sender == B_Exportar  ? JournalRequest::Output::Export
                                          : sender == B_Imprime ? JournalRequest::Output::Print
                                                                : JournalRequest::Output::Preview;
    runJournal(output, sender);
}

void TF_RelDiarioGeral::B_ImprimeClick(QObject* sender)
{
    B_VisualizaClick(sender); // one handler for the three buttons, told apart by the sender
}

} // namespace journal
