#pragma once

#include "forms/TF_Print_Form5.h"

class QLabel;
class QLineEdit;

namespace forms {

// The export dialog: asks only for the file path and writes the rows the calling window hands
// it, with the columns and headings of its field list.
class TF_Exportar : public TF_Print_Form5
{
    Q_OBJECT
public:
    explicit TF_Exportar(QWidget* owner = nullptr);

    void prc_set_query(db::Query* pQuery) { _Query = pQuery; }
    void prc_set_JsonFields(const QString& pJson) { _JArrayStr = pJson; }
    void prc_set_formaExportacao(int pforma) { _formaExportacao = pforma; }

    void b_arquivoClick();
    void B_ExportarClick();

    QLabel* Label11 = nullptr;
    QLineEdit* caminho = nullptr;
    QToolButton* b_arquivo = nullptr;

    db::Query* _Query = nullptr;

protected:
    void keyPressEvent(QKeyEvent* e) override;

public:
    QString _JArrayStr;
    int _formaExportacao = 0; // 2: delimited text
};

} // namespace forms
