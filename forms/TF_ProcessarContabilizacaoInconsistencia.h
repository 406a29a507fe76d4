#pragma once

#include "db/Query.h"
#include "forms/TF_Single_Form5.h"
#include "report/Pipeline.h"
#include "report/Report.h"

class QLabel;
class QTableView;
class QToolButton;

namespace forms {

class QueryModel;

// The inconsistencies a failed online accounting recorded: a grid with their count, and a
// printable list. Created for one failure and released afterwards.
class TF_ProcessarContabilizacaoInconsistencia : public TF_Single_Form5
{
    Q_OBJECT
public:
    explicit TF_ProcessarContabilizacaoInconsistencia(QWidget* parent = nullptr);
    ~TF_ProcessarContabilizacaoInconsistencia() override;

    db::Query Q_Inconsistencia;
    QToolButton* B_Imprime = nullptr;
    QTableView* cxGrid1 = nullptr;
    QLabel* footer = nullptr; // the count of rows under "Empresa"
    QString sEmpresaContabil, sPeriodoContabil;

    report::Report Relatorio;
    report::QueryPipeline Q_Relatorio;
    report::Label *pplbEmpresa = nullptr, *pplbPeriodo = nullptr;

    // Tells the grid and the footer that the query was (re)opened.
    void refresh();
    void B_ImprimeClick();
    void RelatorioBeforePrint();

private:
    QueryModel* m_model = nullptr;
    void buildReport();
};

} // namespace forms
