/*
 * Runs the window that collects a company, a period, a book number and a target file, and writes
 * the digital journal from them. The constructor builds the fields and connects the buttons.
 * B_GeraClick validates the fields, fills a request and passes it to writeEcd together with an
 * output file and a progress callback. A refused run comes back as a list of violations, which
 * showViolations stores in m_violations and puts in the grid. B_ImprimeClick prints that stored
 * list, so it has something to print only after a refused run.
 */
#include "filing/TF_GeraECD.h"

#include "db/Database.h"
#include "db/DatabaseError.h"
#include "db/Query.h"
#include "filing/FilingSql.h"
#include "forms/LongWork.h"
#include "forms/MaskedDateEdit.h"
#include "forms/OfficialBook.h"
#include "forms/TNumEdit.h"
#include "forms/ToolBarStrip.h"
#include "frame/FailureDispatcher.h"
#include "frame/Helpers.h"
#include "frame/ModalUi.h"
#include "report/OutputFile.h"
#include "report/Pipeline.h"
#include "report/PrinterDevice.h"
#include "report/Producer.h"
#include "report/Report.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace filing {

// Set outside the constructor; the destructor clears it when it still points at the window being
// destroyed.
TF_GeraECD* F_GeraECD = nullptr;

namespace {

// Connects a click to a handler run through FailureDispatcher::guard, because Qt does not support
// an exception leaving a slot. The handler is copied into the lambda, so it outlives this call,
// and passing the owner as context drops the connection when the owner is destroyed.
template <typename F> void guarded(QToolButton* button, QObject* owner, F handler)
{
    QObject::connect(button, &QToolButton::clicked, owner, [handler] { frame::FailureDispatcher::guard(handler); });
}

} // namespace

TF_GeraECD::TF_GeraECD(QWidget* parent) : TF_Single_Form5(parent)
{
    setObjectName("F_GeraECD");
    setWindowTitle(QString::fromUtf8("Diário Geral digital (ECD)"));
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint);
    resize(760, 520);
    // Panel_ToolBar and client are used here without being created, so the base constructor must
    // have made them first.
    Panel_ToolBar->addDivider();
    B_Gera = Panel_ToolBar->addButton("B_Gera", "&Gera", QString::fromUtf8("Conferir os dados e gravar o arquivo"),
                                      ":/livros/icons/arquivo.svg");
    B_Imprime = Panel_ToolBar->addButton("B_Imprime", "&Imprime", QString::fromUtf8("Imprimir a lista de problemas"),
                                         ":/livros/icons/imprime.svg");
    // Stays disabled until showViolations receives a list that is not empty.
    B_Imprime->setEnabled(false);
    guarded(B_Gera, this, [this] { B_GeraClick(); });
    guarded(B_Imprime, this, [this] { B_ImprimeClick(); });

    // The widgets are created with client as parent, so Qt deletes them with it; the members are
    // plain references and must not be deleted by hand.
    CB_Empresa = new QComboBox(client);
    CB_Empresa->setObjectName("CB_Empresa");
    db::Query companies;
    companies.setSql(filingSql("ecd_empresas"));
    companies.open();
    for (companies.first(); !companies.eof(); companies.next())
        CB_Empresa->addItem(companies.field("EMPRESA").asString(), companies.field("CODIGO_EMPRESA").asDouble());
    // The codes are stored as doubles, so the lookup passes a double too. findData gives -1 for a
    // company that is not listed, and max turns that into the first row. With no companies at all
    // the combo stays at -1, which B_GeraClick refuses.
    CB_Empresa->setCurrentIndex(std::max(0, CB_Empresa->findData(frame::EmpresaAtual().toDouble())));

    // the year before today's: the book a company files in the first months of a year
    const int lastYear = frame::DataServidor().date().year() - 1;
    E_DataInicial = new forms::MaskedDateEdit(client);
    E_DataInicial->setObjectName("E_DataInicial");
    E_DataInicial->setDate(QDate(lastYear, 1, 1));
    E_DataFinal = new forms::MaskedDateEdit(client);
    E_DataFinal->setObjectName("E_DataFinal");
    E_DataFinal->setDate(QDate(lastYear, 12, 31));
    auto* period = new QHBoxLayout;
    period->addWidget(E_DataInicial);
    period->addWidget(new QLabel("a", client));
    period->addWidget(E_DataFinal);
    period->addStretch();

    E_NumeroLivro = new forms::TNumEdit(client);
    E_NumeroLivro->setObjectName("E_NumeroLivro");
    E_NumeroLivro->setDecimals(0);
    E_NumeroLivro->setToolTip(QString::fromUtf8("0: o número que segue a série do Diário Geral do exercício"));
    E_NumeroLivro->setMaximumWidth(90);
    auto* number = new QHBoxLayout;
    number->addWidget(E_NumeroLivro);
    number->addWidget(new QLabel(QString::fromUtf8("0: o número que segue a série do Diário Geral"), client));
    number->addStretch();

    E_Arquivo = new QLineEdit(client);
    E_Arquivo->setObjectName("E_Arquivo");
    B_Arquivo = new QToolButton(client);
    B_Arquivo->setObjectName("B_Arquivo");
    B_Arquivo->setText(QString::fromUtf8("…"));
    B_Arquivo->setToolTip(QString::fromUtf8("Escolher o arquivo"));
    guarded(B_Arquivo, this, [this] { B_ArquivoClick(); });
    auto* file = new QHBoxLayout;
    file->addWidget(E_Arquivo, 1);
    file->addWidget(B_Arquivo);

    CB_Registrar = new QCheckBox(QString::fromUtf8("Registrar o livro e o período como entregues"), client);
    CB_Registrar->setObjectName("CB_Registrar");
    E_HashSubstituido = new QLineEdit(client);
    E_HashSubstituido->setObjectName("E_HashSubstituido");
    E_HashSubstituido->setPlaceholderText(QString::fromUtf8("vazio: escrituração original"));
    E_HashSubstituido->setMaxLength(40);

    auto* form = new QFormLayout;
    form->addRow("Empresa:", CB_Empresa);
    form->addRow(QString::fromUtf8("Período:"), period);
    form->addRow(QString::fromUtf8("Número do livro:"), number);
    form->addRow("Arquivo:", file);
    form->addRow(QString(), CB_Registrar);
    form->addRow(QString::fromUtf8("Substitui o arquivo de hash:"), E_HashSubstituido);

    L_Resultado = new QLabel(client);
    L_Resultado->setObjectName("L_Resultado");
    L_Resultado->setWordWrap(true);
    L_Resultado->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // The four columns follow the order of the cells array in showViolations: rule, record,
    // subject, text.
    TB_Problemas = new QTableWidget(0, 4, client);
    TB_Problemas->setObjectName("TB_Problemas");
    TB_Problemas->setHorizontalHeaderLabels({"Regra", "Registro", "Onde", "Problema"});
    TB_Problemas->verticalHeader()->hide();
    // The last column takes the width that is left, which is why showViolations sizes only the
    // first three.
    TB_Problemas->horizontalHeader()->setStretchLastSection(true);
    TB_Problemas->setEditTriggers(QAbstractItemView::NoEditTriggers);
    TB_Problemas->setSelectionBehavior(QAbstractItemView::SelectRows);
    TB_Problemas->setAlternatingRowColors(true);
    TB_Problemas->setWordWrap(true);

    auto* layout = new QVBoxLayout(client);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->addLayout(form);
    layout->addWidget(L_Resultado);
    layout->addWidget(TB_Problemas, 1);
    E_Arquivo->setText(QString("ecd-%1.txt").arg(lastYear));

    // Tab and Enter go down the fields as they read; the window opens on the first
    const QList<QWidget*> order = {CB_Empresa, E_DataInicial, E_DataFinal,       E_NumeroLivro, E_Arquivo,
                                   B_Arquivo,  CB_Registrar,  E_HashSubstituido, TB_Problemas};
    // Qt sets tab order in pairs, so the loop links each widget to its predecessor: index 1 links
    // CB_Empresa to E_DataInicial, index 2 links E_DataInicial to E_DataFinal, and so on. A field
    // added to the window needs its place in this list.
    for (qsizetype i = 1; i < order.size(); ++i) QWidget::setTabOrder(order[i - 1], order[i]);
    CB_Empresa->setFocus();
}

TF_GeraECD::~TF_GeraECD()
{
    // The test keeps the destruction of a second window from clearing a reference to another one
    // that is still open.
    if (F_GeraECD == this) F_GeraECD = nullptr;
}

void TF_GeraECD::B_ArquivoClick()
{
    const QString chosen = frame::ModalUi::instance().saveFileName(this, E_Arquivo->text(), "txt");
    // An empty answer leaves the typed file name as it was.
    if (!chosen.isEmpty()) E_Arquivo->setText(chosen);
}

// Checks the fields one at a time and stops at the first problem with a message, before the
// earlier result is cleared or a file is opened. After that, the outcome is told in L_Resultado:
// success, refusal or cancellation. An exception not caught here goes on to the guard around the
// click.
void TF_GeraECD::B_GeraClick()
{
    const auto say = [](const QString& text) {
        frame::ModalUi::instance().message(frame::ModalUi::Icon::Warning, text);
    };
    if (CB_Empresa->currentIndex() < 0) return say(QString::fromUtf8("Escolha a empresa."));
    const auto from = E_DataInicial->date(), to = E_DataFinal->date();
    // Both dates must hold a value before they are dereferenced below.
    if (!from || !to) return say(QString::fromUtf8("Informe o período: o primeiro e o último dia."));
    if (E_Arquivo->text().trimmed().isEmpty()) return say(QString::fromUtf8("Informe o arquivo."));
    ecd::EcdRequest request;
    request.company = CB_Empresa->currentData().toDouble();
    request.from = *from;
    request.to = *to;
    // Zero leaves bookNumber at its default, which asks for the next number of the series; only a
    // positive entry overrides it.
    if (E_NumeroLivro->value() > 0) request.bookNumber = E_NumeroLivro->value();
    request.record = CB_Registrar->isChecked();
    request.substituteHash = E_HashSubstituido->text().trimmed();

    db::Database& database = db::Database::byAlias("Data_Base");
    if (database.isOwnFile(E_Arquivo->text()))
        return say(QString::fromUtf8("%1 é o arquivo do banco de dados.").arg(E_Arquivo->text()));
    // Clears the list and the message of the run before, so that if this one fails with another
    // exception no old outcome is left standing as if it were new. It also disables printing.
    showViolations({});
    L_Resultado->setText(QString());
    // Declared outside the try block so that the catch handlers can still call finish on it.
    forms::LongWork work(this, database);
    try {
        // Local to the try block, so it is already destroyed when a catch handler runs.
        report::OutputFile out(E_Arquivo->text().trimmed());
        // writeEcd reports its progress through this callback and reads the answer as a request to
        // stop: true once the user has cancelled. A step "X" at 40 is shown as "X (40%)".
        const ecd::EcdSummary summary = writeEcd(database, request, out, [&work](const QString& step, int percent) {
            work.step(QString("%1 (%2%)").arg(step).arg(percent));
            return work.cancelled();
        });
        work.finish();
        QString text =
            QString::fromUtf8("Gravado: %1 — Diário Geral digital nº %2, %L3 lançamentos, %L4 linhas.\nHash "
                              "%5%6")
                .arg(E_Arquivo->text())
                .arg(qlonglong(summary.number))
                .arg(summary.entries)
                .arg(summary.lines)
                .arg(summary.hash, request.record ? QString::fromUtf8("; registrado como entregue.") : QString("."));
        for (const QString& warning : summary.warnings) text += "\n" + warning;
        L_Resultado->setText(text);
    } catch (const ecd::EcdRefused& e) {
        work.finish();
        L_Resultado->setText(QString::fromUtf8("O arquivo não foi gravado: corrija nos dados da suíte os %1 "
                                               "problema(s) abaixo e gere-o de novo.")
                                 .arg(e.violations().size()));
        // The period is kept as text at the moment of the refusal, because the date fields can be
        // edited before the list is printed.
        m_period = from->toString("dd/MM/yyyy") + " a " + to->toString("dd/MM/yyyy");
        showViolations(e.violations());
    } catch (const frame::Abort&) {
        work.finish();
        L_Resultado->setText(QString::fromUtf8("Cancelado: nada foi gravado."));
    } catch (const db::Cancelled&) {
        // A cancellation can arrive as either of two exception types, frame::Abort or
        // db::Cancelled, and both must end with the same message.
        work.finish();
        L_Resultado->setText(QString::fromUtf8("Cancelado: nada foi gravado."));
    }
}

// Replaces both the stored list and the grid, so the two stay in step; an empty list clears them
// and disables printing. The list is taken by value and moved into the member, and from there on
// the member must be read, not the parameter.
void TF_GeraECD::showViolations(std::vector<ecd::Violation> violations)
{
    m_violations = std::move(violations);
    TB_Problemas->setRowCount(int(m_violations.size()));
    for (int row = 0; row < int(m_violations.size()); ++row) {
        const ecd::Violation& v = m_violations[size_t(row)];
        const QString cells[] = {v.rule, v.record, v.subject, v.text};
        for (int c = 0; c < 4; ++c) {
            auto* item = new QTableWidgetItem(cells[c]);
            // The tooltip gives the whole text of a cell whose column is held narrow below.
            item->setToolTip(cells[c]);
            // The table takes ownership of the item.
            TB_Problemas->setItem(row, c, item);
        }
    }
    for (int c = 0; c < 3; ++c) {
        TB_Problemas->resizeColumnToContents(c);
        // Caps each fitted column at 220 pixels to leave room for the problem text: a fitted width
        // of 300 becomes 220, and one of 90 stays 90.
        TB_Problemas->setColumnWidth(c, std::min(TB_Problemas->columnWidth(c), 220));
    }
    // Must follow the column widths, since the height of a wrapped row depends on them.
    TB_Problemas->resizeRowsToContents();
    B_Imprime->setEnabled(!m_violations.empty());
}

void TF_GeraECD::B_ImprimeClick()
{
    // The button is disabled for an empty list, but the method is public and can be called
    // directly.
    if (m_violations.empty()) return;
    std::vector<std::vector<db::Value>> rows;
    // The order of the values must match the column names given to the pipeline below, which are
    // the names the detail band asks for.
    for (const ecd::Violation& v : m_violations) rows.push_back({v.rule, v.record, v.subject, v.text});
    report::MemoryPipeline list({"REGRA", "REGISTRO", "ONDE", "PROBLEMA"}, std::move(rows));
    report::Report r;
    // The report holds only the address of the list, so the list must stay alive until produce
    // returns.
    r.pipeline = &list;
    r.documentName = "Problemas do ECD";
    r.pageWidth = 210.079, r.pageHeight = 296.863;
    r.marginLeft = r.marginRight = r.marginTop = 6.35;
    r.marginBottom = 19.05;
    const double width = r.printableWidth();
    using namespace forms::book;
    using report::Align;
    report::Band& h = r.pageHeader;
    h.height = 26;
    // The helpers return a reference to the element they place, which lets the caption, font or
    // field be set on the same line.
    label(h, "ppLabel1", "Problemas do Diário Geral digital (ECD)", 14, Align::Right, 0, 2, width).font.bold = true;
    label(h, "ppLabel2", "Empresa:", 9, Align::Left, 0, 10, 16);
    label(h, "pplbEmpresa", "", 9, Align::Left, 17, 10, 160).caption = CB_Empresa->currentText();
    label(h, "ppLabel3", "Período:", 9, Align::Left, 0, 14.5, 16);
    label(h, "pplbPeriodo", "", 9, Align::Left, 17, 14.5, 60).caption = m_period;
    rule(h, "ppLine1", 0, 19.5, width);
    // The headings stand at 0, 39, 53 and 99 with widths 38, 13, 45 and the rest, leaving a gap of
    // 1 between columns. The detail band repeats these figures, so a column moved here must be
    // moved there too.
    label(h, "ppLabel4", "Regra", 8, Align::Left, 0, 20.5, 38);
    label(h, "ppLabel5", "Registro", 8, Align::Left, 39, 20.5, 13);
    label(h, "ppLabel6", "Onde", 8, Align::Left, 53, 20.5, 45);
    label(h, "ppLabel7", "Problema", 8, Align::Left, 99, 20.5, width - 99);
    rule(h, "ppLine2", 0, 24.5, width);
    report::Band& d = r.detail;
    d.height = 4;
    place<report::Memo>(d, "ppDBMemo1", 8, Align::Left, 0, 0.5, 38).field = "REGRA";
    field(d, "ppDBText2", "REGISTRO", 8, Align::Left, 39, 0.5, 13);
    place<report::Memo>(d, "ppDBMemo2", 8, Align::Left, 53, 0.5, 45).field = "ONDE";
    place<report::Memo>(d, "ppDBMemo3", 8, Align::Left, 99, 0.5, width - 99).field = "PROBLEMA";
    report::Band& f = r.pageFooter;
    f.height = 8;
    rule(f, "ppLine3", 0, 1, width);
    label(f, "ppLabel10", "Vorta Sistemas", 9, Align::Left, 0, 2, 40);
    label(f, "ppLabel12", "Pag.:", 9, Align::Right, width - 25, 2, 10);
    place<report::SystemVariable>(f, "ppSystemVariable2", 9, Align::Right, width - 14, 2, 14).variable =
        report::SystemVariable::Variable::PageNumber;

    QPrinter printer(QPrinter::HighResolution);
    // Refusing the dialog ends the method before anything is produced. The device is made
    // afterwards, on the printer the dialog was given.
    if (!frame::ModalUi::instance().printDialog(printer, this)) return;
    report::PrinterDevice device(printer);
    report::Producer().produce(r, device);
}

} // namespace filing
