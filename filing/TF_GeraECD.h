#pragma once

#include "filing/ecd/EcdBook.h"
#include "forms/TF_Single_Form5.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QTableWidget;
class QToolButton;

namespace forms {
class MaskedDateEdit;
class TNumEdit;
} // namespace forms

namespace filing {

// The digital General Journal (ECD) of a company: the company, the period (whole months of one
// year), the book's number (0: the one its series gives), the file; "&Gera" checks the data and
// writes the file, with a progress line and "Cancelar". What keeps the file from being valid is
// listed under the fields, and "&Imprime" prints that list.
class TF_GeraECD : public forms::TF_Single_Form5
{
    Q_OBJECT
public:
    explicit TF_GeraECD(QWidget* parent = nullptr);
    ~TF_GeraECD() override;

    QComboBox* CB_Empresa = nullptr;
    forms::MaskedDateEdit *E_DataInicial = nullptr, *E_DataFinal = nullptr;
    forms::TNumEdit* E_NumeroLivro = nullptr;
    QLineEdit* E_Arquivo = nullptr;
    QToolButton* B_Arquivo = nullptr;
    QCheckBox* CB_Registrar = nullptr;
    QLineEdit* E_HashSubstituido = nullptr;
    QToolButton *B_Gera = nullptr, *B_Imprime = nullptr;
    QTableWidget* TB_Problemas = nullptr;
    QLabel* L_Resultado = nullptr;

    void B_GeraClick();
    void B_ArquivoClick();
    void B_ImprimeClick();

    const std::vector<ecd::Violation>& violations() const { return m_violations; }

private:
    void showViolations(std::vector<ecd::Violation> violations);
    std::vector<ecd::Violation> m_violations;
    QString m_period; // of the list shown
};

// The window while it is open (the module's reference).
extern TF_GeraECD* F_GeraECD;

} // namespace filing
