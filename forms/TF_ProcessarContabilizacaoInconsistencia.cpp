/*
 * Shows the recorded accounting inconsistencies in a grid and prints them as a list. The
 * constructor opens the query, puts a model and the grid on it, sets the two header texts, lays
 * out the report and sizes the columns. Grid and report read the same Q_Inconsistencia, the report
 * through Q_Relatorio. A print asks for the printer and then sends Relatorio straight to it, with
 * no preview.
 */
#include "forms/TF_ProcessarContabilizacaoInconsistencia.h"

#include "forms/OfficialBook.h"
#include "forms/QueryModel.h"
#include "frame/FailureDispatcher.h"
#include "frame/Helpers.h"
#include "frame/ModalUi.h"
#include "report/PrinterDevice.h"
#include "report/Producer.h"

#include <QHeaderView>
#include <QLabel>
#include <QPrinter>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace forms {

using namespace report;
using book::field;
using book::label;
using book::place;
using book::rule;

// Q_Relatorio is built from Q_Inconsistencia, so the header must go on declaring the query first:
// members are constructed in the order of their declaration.
TF_ProcessarContabilizacaoInconsistencia::TF_ProcessarContabilizacaoInconsistencia(QWidget* parent)
    : TF_Single_Form5(parent), Q_Relatorio(Q_Inconsistencia)
{
    setObjectName("F_ProcessarContabilizacaoInconsistencia");
    setWindowTitle(QString::fromUtf8("Inconsistências Contábeis"));
    // The base class sets its flags without a maximize button; adding to windowFlags() keeps the
    // rest of its choice.
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint);
    resize(885, 560);
    Panel_ToolBar->addDivider();
    B_Imprime = Panel_ToolBar->addButton("B_Imprime", "&Imprime", QString::fromUtf8("Imprimir o relatório"),
                                         ":/livros/icons/imprime.svg");
    connect(B_Imprime, &QToolButton::clicked, this,
            [this] { frame::FailureDispatcher::guard([this] { B_ImprimeClick(); }); });

    // The grid shows descricao, cut to 250 characters, while the printed memo takes the
    // descricao_erro that i.* brings. Of a text of 400 characters the grid has only the first 250.
    Q_Inconsistencia.setSql(QStringList{"select i.*,", "       substr(i.descricao_erro, 1, 250) descricao",
                                        "  from vorta_fis.inconsistencia_contabilizacao i", "order by i.data,",
                                        "         i.especie"});
    Q_Inconsistencia.open();

    m_model = new QueryModel(Q_Inconsistencia,
                             {{"CODIGO_EMPRESA", "Empresa"},
                              {"DATA", "Data"},
                              {"CHAVE", "Chave"},
                              {"ESPECIE", QString::fromUtf8("Espécie")},
                              {"DOCUMENTO", "Documento"},
                              {"DESCRICAO", QString::fromUtf8("Descrição")}},
                             this);
    cxGrid1 = new QTableView(client);
    cxGrid1->setObjectName("cxGrid1");
    cxGrid1->setModel(m_model);
    cxGrid1->verticalHeader()->hide();
    cxGrid1->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    cxGrid1->horizontalHeader()->setStretchLastSection(true);
    cxGrid1->setAlternatingRowColors(true);
    cxGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    cxGrid1->verticalHeader()->setDefaultSectionSize(cxGrid1->fontMetrics().height() + 8);
    footer = new QLabel(client);
    footer->setContentsMargins(6, 3, 6, 3);
    footer->setObjectName("footer");
    auto* layout = new QVBoxLayout(client);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(cxGrid1, 1);
    layout->addWidget(footer);

    // the header texts of the printed list
    sEmpresaContabil = frame::NomeEmpresa(frame::EmpresaAtual().toDouble());
    sPeriodoContabil =
        frame::DataServidor().toString("dd/MM/yyyy") + " a " + frame::DataServidor().toString("dd/MM/yyyy");
    buildReport();
    refresh();
}

TF_ProcessarContabilizacaoInconsistencia::~TF_ProcessarContabilizacaoInconsistencia() = default;

void TF_ProcessarContabilizacaoInconsistencia::refresh()
{
    m_model->refresh();
    // the design's widths, or the width of what a column holds when that is wider
    const int widths[] = {76, 74, 69, 126, 146};
    // Widths go by index, so they depend on the column order given to the model. The sixth column,
    // the description, is left out because it stretches over the remaining width.
    for (int c = 0; c < 5; ++c) {
        cxGrid1->resizeColumnToContents(c);
        // A first column whose content needs 60 pixels stays at 76; one that needs 90 gets 90.
        cxGrid1->setColumnWidth(c, std::max(widths[c], cxGrid1->columnWidth(c)));
    }
    const int rows = Q_Inconsistencia.isOpen() ? Q_Inconsistencia.recordCount() : 0;
    footer->setText(QString("Total: %1").arg(QLocale().toString(rows)));
    // The footer follows the first column, which is why it comes after the resizing: a column of
    // 76 gives 136 pixels.
    footer->setFixedWidth(cxGrid1->columnWidth(0) + 60);
}

void TF_ProcessarContabilizacaoInconsistencia::buildReport()
{
    Relatorio.pipeline = &Q_Relatorio;
    Relatorio.documentName = "Relatorio";
    Relatorio.pageWidth = 210.079, Relatorio.pageHeight = 296.863;
    Relatorio.marginLeft = Relatorio.marginRight = Relatorio.marginTop = 6.35;
    Relatorio.marginBottom = 19.05;
    // What reaches the right edge is measured from this width, so a change of page or margins
    // carries through. With a width of 197 the description gets 197 - 115 = 82 and the page number
    // starts at 183.
    const double width = Relatorio.printableWidth();

    Band& h = Relatorio.pageHeader;
    h.height = 26;
    label(h, "ppLabel1", "Relação Inconsistências Contabilização", 14, Align::Right, 0, 2, width).font.bold = true;
    label(h, "ppLabel2", "Empresa:", 9, Align::Left, 0, 10, 16);
    // This label and pplbPeriodo are kept by pointer because RelatorioBeforePrint fills them
    // later; they must stay in the band as long as the report is used.
    pplbEmpresa = &label(h, "pplbEmpresa", "", 9, Align::Left, 17, 10, 120);
    label(h, "ppLabel3", "Período:", 9, Align::Left, 0, 14.5, 16);
    pplbPeriodo = &label(h, "pplbPeriodo", "", 9, Align::Left, 17, 14.5, 60);
    rule(h, "ppLine1", 0, 19.5, width);
    struct Caption
    {
        const char *name, *caption;
        Align align;
        double left, width;
    };
    // Left edge and width of each caption match those of the detail field under it, such as 55 and
    // 30 for ESPECIE; change both together.
    const Caption captions[] = {
        {"ppLabel4", "Empresa", Align::Right, 0, 14},   {"ppLabel5", "Data", Align::Left, 17, 18},
        {"ppLabel6", "Chave", Align::Right, 36, 16},    {"ppLabel7", "Espécie", Align::Left, 55, 30},
        {"ppLabel8", "Documento", Align::Left, 86, 28}, {"ppLabel9", "Descrição", Align::Left, 115, width - 115}};
    for (const Caption& c : captions) label(h, c.name, c.caption, 8, c.align, c.left, 20.5, c.width);
    rule(h, "ppLine2", 0, 24.5, width);

    Band& d = Relatorio.detail;
    d.height = 4;
    field(d, "ppDBText1", "CODIGO_EMPRESA", 8, Align::Right, 0, 0.5, 14);
    field(d, "ppDBText2", "DATA", 8, Align::Left, 17, 0.5, 18, "dd/mm/yyyy");
    field(d, "ppDBText3", "CHAVE", 8, Align::Right, 36, 0.5, 16);
    field(d, "ppDBText4", "ESPECIE", 8, Align::Left, 55, 0.5, 30);
    field(d, "ppDBText5", "DOCUMENTO", 8, Align::Left, 86, 0.5, 28);
    place<Memo>(d, "ppDBMemo1", 8, Align::Left, 115, 0.5, width - 115).field = "DESCRICAO_ERRO";

    Band& f = Relatorio.pageFooter;
    f.height = 8;
    rule(f, "ppLine3", 0, 1, width);
    label(f, "ppLabel10", "Vorta Sistemas", 9, Align::Left, 0, 2, 40);
    label(f, "ppLabel11", "Emissão:", 9, Align::Left, 80, 2, 15);
    auto& issued = place<SystemVariable>(f, "ppSystemVariable1", 9, Align::Left, 95, 2, 20);
    issued.variable = SystemVariable::Variable::PrintDateTime;
    issued.format = "dd/mm/yyyy";
    // The caption ends at width - 15 and the number begins at width - 14, which leaves a gap of 1
    // between them.
    label(f, "ppLabel12", "Pag.:", 9, Align::Right, width - 25, 2, 10);
    place<SystemVariable>(f, "ppSystemVariable2", 9, Align::Right, width - 14, 2, 14).variable =
        SystemVariable::Variable::PageNumber;

    Relatorio.beforePrint = [this] { RelatorioBeforePrint(); };
}

// The strings are copied here and not in buildReport, so a value assigned to them after
// construction still reaches the paper.
void TF_ProcessarContabilizacaoInconsistencia::RelatorioBeforePrint()
{
    pplbEmpresa->caption = sEmpresaContabil;
    pplbPeriodo->caption = sPeriodoContabil;
}

void TF_ProcessarContabilizacaoInconsistencia::B_ImprimeClick()
{
    QPrinter printer(QPrinter::HighResolution);
    // A cancelled dialog ends here with nothing produced. The device is declared after the printer
    // it was given, so it is destroyed first.
    if (!frame::ModalUi::instance().printDialog(printer, this)) return;
    report::PrinterDevice device(printer);
    report::Producer().produce(Relatorio, device);
}

} // namespace forms
