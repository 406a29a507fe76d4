#pragma once

#include "forms/TF_Print_Form5.h"
#include "frame/TaggedValue.h"
#include "ledger/LedgerBook.h"
#include "ledger/LedgerRequest.h"

#include <QHash>
#include <QPrinter>
#include <functional>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QToolButton;

namespace forms {
class MaskedDateEdit;
class RadioGroup;
class TNumEdit;
} // namespace forms

namespace ledger {

struct Search;

// The General Ledger window: the company, period, branches, kind and ranges, the printing
// options, and the three buttons that run the ledger (preview, print, export).
class TF_RelRazaoContabil : public forms::TF_Print_Form5
{
    Q_OBJECT
public:
    explicit TF_RelRazaoContabil(QWidget* owner = nullptr);
    ~TF_RelRazaoContabil() override;

    LedgerBook book;
    db::Query& Q_Empresa;
    db::Query& Q_Filial;

    double empresa = 0;      // the company the branch list was last filled for
    int baseGroupHeight = 0; // GroupBox1 and the window as shown, without PnlAtributo when hidden
    int baseWindowHeight = 0;

    // tool bar
    QToolButton* bExportarPDF = nullptr;

    // company, period, branches
    QComboBox* DBLookupComboBox1 = nullptr;
    forms::MaskedDateEdit* AdrockDateTimeEdit1 = nullptr;
    forms::MaskedDateEdit* AdrockDateTimeEdit2 = nullptr;
    QPlainTextEdit* MemoFilial = nullptr;
    QToolButton* b_filial = nullptr;

    // kind and its ranges
    forms::RadioGroup* AdrockRadioGroup1 = nullptr;
    forms::TNumEdit *NumEdit1 = nullptr, *NumEdit7 = nullptr, *NumEdit2 = nullptr, *NumEdit10 = nullptr,
                    *NumEdit5 = nullptr, *NumEdit11 = nullptr;
    QLineEdit *Edit1 = nullptr, *Edit2 = nullptr;
    QToolButton *SpeedButton8, *SpeedButton4, *SpeedButton1, *SpeedButton6, *SpeedButton11, *SpeedButton12,
        *SpeedButton9, *SpeedButton10;
    QCheckBox* ChkBxIncluirObjetosFilhosEspecie = nullptr;
    QComboBox* ComboBox1 = nullptr;
    QWidget* kindRows[4]; // the range row of each kind

    QCheckBox* CheckBox7 = nullptr; // "Agrupar todos"
    QCheckBox* CheckBox8 = nullptr; // "Ocultar grupos com saldo Zero"
    QPlainTextEdit* MemoDescContraPartida = nullptr;
    QToolButton* b_descContraPartida = nullptr;

    // printing options
    QGroupBox* GroupBox1 = nullptr;
    QWidget *Panel2 = nullptr, *PnlOrdem = nullptr, *PnlNumero = nullptr, *PnlAtributo = nullptr,
            *PnlAtributoObjCusto = nullptr;
    QCheckBox *CheckBox9 = nullptr, *CheckBox1 = nullptr, *CheckBox2 = nullptr, *CheckBox4 = nullptr,
              *CheckBox3 = nullptr, *CheckBox5 = nullptr, *CheckBox6 = nullptr;
    forms::TNumEdit *NumEdit4 = nullptr, *NumEdit12 = nullptr, *NumEdit3 = nullptr, *NumEdit8 = nullptr,
                    *NumEdit6 = nullptr, *NumEdit9 = nullptr;
    QToolButton *SpeedButton2 = nullptr, *SpeedButton7 = nullptr, *SpeedButton3 = nullptr, *SpeedButton5 = nullptr,
                *SpeedButton13 = nullptr, *SpeedButton14 = nullptr;
    QWidget *accountFilterRange = nullptr, *objectFilterRange = nullptr, *analyticFilterRange = nullptr;
    QCheckBox* ChkBxIncluirObjetosFilhosOpcoesImpressao = nullptr;
    QComboBox* ComboBox2 = nullptr;
    forms::RadioGroup* ARdGOrdenacao = nullptr;
    QLabel* lbNumeroLivro = nullptr;   // the book number
    QLabel* lbPaginaInicial = nullptr; // the first page
    QCheckBox* CBAtributo = nullptr;
    forms::RadioGroup* cxRGAtributo = nullptr;
    QWidget* PnlAtributoN[3];
    forms::TNumEdit* EditAtributo[3]; // EditAtributoUm, EditAtributoDois, EditAtributoTres
    QToolButton* b_PesquisaAtributo[3];
    QLabel* lbDescricaoAtributo[3];
    QCheckBox* CBQuebraAtributo[3];

    // --- what the user does ---
    void FormShow() override;
    void DBLookupComboBox1CloseUp(); // the company chosen (or left unchanged)
    void chooseCompanyRow(int row);  // the drop-down moved to a row of Q_Empresa (0-based)
    void AdrockRadioGroup1Click();
    void ARdGOrdenacaoClick();
    void CheckBox2Click();
    void CheckBox4Click();
    void CheckBox3Click();
    void ComboBox1Change();
    void CheckBox7Click();
    void CheckBox5Click();
    // The book's number and first page as stored now ("Página inicial").
    void showBookCounters();
    void CBAtributoClick();
    void cxRGAtributoClick();
    void EditAtributoExit(int level);
    void costObjectExit(forms::TNumEdit* field);
    void AjustaAltura();

    // the searches, by button
    void search(QToolButton* button);

    // --- the run ---
    LedgerRequest readRequest() const;
    void B_VisualizaClick(QObject* sender) override;
    void B_ImprimeClick(QObject* sender) override;
    void bExportarPDFClick();

    QPrinter printer;

protected:
    void windowActivated() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool m_running = false; // a run of the window's is under way
    QWidget* buildTop();
    void buildOptions();
    void connectHandlers();
    void setTabOrder();
    void showKindRow(Kind kind);
    void runLedger(LedgerRequest::Output output);
    double currentCompany() const;
    bool confirmSigner(const report::SigningCertificate& certificate) override;

    struct SearchButton
    {
        std::function<Search()> search;
        QWidget* target = nullptr;
        std::function<void(const frame::TaggedValue&)> fill;
    };
    QHash<QToolButton*, SearchButton> m_searches;
    struct F3Key
    {
        QToolButton* button = nullptr;
        bool onlyWhileEnabled;
    };
    QHash<QObject*, F3Key> m_f3;
    bool m_shown = false;
};

// The most recently created ledger window.
extern TF_RelRazaoContabil* F_RelRazaoContabil;

} // namespace ledger
