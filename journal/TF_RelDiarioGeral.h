#pragma once

#include "forms/TF_Print_Form5.h"
#include "journal/JournalBook.h"

#include <QPrinter>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPlainTextEdit;
class QToolButton;

namespace forms {
class MaskedDateEdit;
}

namespace journal {

// The General Journal window: the company, the period, the branches and the printing options,
// and the three buttons that run the journal (preview, print, export).
class TF_RelDiarioGeral : public forms::TF_Print_Form5
{
    Q_OBJECT
public:
    explicit TF_RelDiarioGeral(QWidget* owner = nullptr);
    ~TF_RelDiarioGeral() override;

    JournalBook book;
    db::Query& Q_Empresa;
    db::Query& Q_Filial;

    double empresa = 0; // the company the branch box was last filled for

    QLabel* Label1 = nullptr;
    QComboBox* DBLookupComboBox1 = nullptr;
    QLabel* Label21 = nullptr;
    forms::MaskedDateEdit* AdrockDateTimeEdit1 = nullptr;
    forms::MaskedDateEdit* AdrockDateTimeEdit2 = nullptr;
    QLabel* Label2 = nullptr;
    QPlainTextEdit* MemoFilial = nullptr;
    QToolButton* b_filial = nullptr;
    QGroupBox* GroupBox1 = nullptr;
    QCheckBox* CheckBox5 = nullptr;                // "Utilizar numeração automática"
    QLabel *Label9 = nullptr, *Label8 = nullptr;   // "No. Livro:" and the book number
    QLabel *Label10 = nullptr, *Label11 = nullptr; // "Página inicial:" and the first page
    QCheckBox* CheckBox6 = nullptr;                // "Gravar numeração "
    QCheckBox* CheckBox1 = nullptr;                // "Imprime Objeto de Custo"
    QCheckBox* CheckBox2 = nullptr;                // "Imprime Código Analítico"

    QPrinter printer;

    // --- what the user does ---
    void FormShow() override;
    void DBLookupComboBox1CloseUp(); // the company chosen (or left unchanged)
    void chooseCompanyRow(int row);  // the list moved to a row of Q_Empresa (0-based)
    void b_filialClick();
    void CheckBox5Click();
    // The book's number and first page as stored now.
    void showBookCounters();

    // --- the run ---
    JournalRequest readRequest() const;
    void B_VisualizaClick(QObject* sender) override;
    void B_ImprimeClick(QObject* sender) override;

protected:
    void windowActivated() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool m_running = false; // a run of the window's is under way
    void buildControls();
    void connectHandlers();
    void setTabOrder();
    double currentCompany() const;
    bool confirmSigner(const report::SigningCertificate& certificate) override;
    void runJournal(JournalRequest::Output output, QObject* sender);
};

// The most recently created journal window.
extern TF_RelDiarioGeral* F_RelDiarioGeral;

} // namespace journal
