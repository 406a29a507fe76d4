#pragma once

#include "forms/TermsDevice.h"
#include "forms/ToolBarStrip.h"
#include "report/PdfSignature.h"

#include <QDialog>
#include <functional>
#include <memory>
#include <optional>

class QPrinter;

namespace db {
class Database;
class Query;
} // namespace db
namespace report {
class Report;
}

namespace forms {

// The base of every report window: the tool bar with "&Visualiza", "&Imprime", "E&xportar" and
// "&Sair", a guard that keeps a report from starting twice, Enter as Tab, the hand-off of a
// report to the preview window, the delimited-text writer, and its texts in three languages.
class TF_Print_Form5 : public QDialog
{
    Q_OBJECT
public:
    explicit TF_Print_Form5(QWidget* parent = nullptr);
    ~TF_Print_Form5() override;

    ToolBarStrip* Panel_ToolBar = nullptr;
    QToolButton* B_Visualiza = nullptr;
    QToolButton* B_Imprime = nullptr;
    QToolButton* B_Exportar = nullptr;
    QToolButton* B_Sair = nullptr;
    QWidget* client = nullptr; // the area under the tool bar

    bool BotaoClicado = false;
    // The handlers the descendant gave "&Visualiza" and "&Imprime"; the guard calls them.
    std::function<void(QObject* sender)> EventoVisualizaFilho;
    std::function<void(QObject* sender)> EventoImprimeFilho;

    // Do nothing here; descendants replace them and call them first.
    virtual void B_VisualizaClick(QObject* sender);
    virtual void B_ImprimeClick(QObject* sender);
    virtual void FormShow();
    void B_SairClick();

    // "Salvar PDF assinado…" (the menu of "&Imprime"): the terms and the certificate asked, the
    // certificate opened and its holder confirmed (confirmSigner), the file asked, then the
    // book printed to it as "&Imprime" prints.
    void saveSignedPdfClick();
    // Whether a certificate whose holder is not one of the company's signers may sign (a
    // descendant asks the user); the base lets it.
    virtual bool confirmSigner(const report::SigningCertificate& certificate);
    // The signed PDF this print writes, while "Salvar PDF assinado…" runs.
    struct SignedPdf
    {
        QString target;
        std::shared_ptr<report::SigningCertificate> certificate;
        TermsChoice terms;
    };
    const std::optional<SignedPdf>& signedPdf() const { return m_signedPdf; }
    // "Imprimir com os termos…" (the same menu): the terms asked, then "&Imprime" as usual.
    void printWithTermsClick();
    // The terms of the print that runs: chosen in one of the two, else none.
    TermsChoice printTerms() const;
    QAction* A_SalvarPdfAssinado = nullptr;
    QAction* A_ImprimirComTermos = nullptr;

    // The printer dialog with the page range (through the module's modal seam).
    bool PrintDialog1(QPrinter& printer);
    // Shows a report in the preview window, modally, and releases the window afterwards;
    // returns the pages printed from it. `database`: the connection the pages may wait for.
    int Preview(QObject* sender, report::Report& report, db::Database* database = nullptr);
    // Writes the rows of a data set as delimited text (see exportDelimited).
    void exportar_csv_filtro_fields(db::Query& dataSet, const QString& caminho, const QString& pJsonArrayStr);

    // The guard of a report button: takes the focus away first (a value being typed is
    // committed), refuses a second click while one runs, resets the flag also on failure.
    void guardedClick(const std::function<void(QObject*)>& handler, QObject* sender);

    // Disables a control and greys its background as an inactive border, or gives both back.
    void lockControl(QWidget* control, bool locked);

protected:
    virtual void retranslate();
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* e) override;
    void changeEvent(QEvent* e) override;
    // The window got the focus back (from another window of the suite, or from a dialog of
    // its own): what it shows of the database may have changed meanwhile.
    virtual void windowActivated() {}
    void showEvent(QShowEvent* e) override;

private:
    bool m_placed = false; // centred at its first showing
    std::optional<SignedPdf> m_signedPdf;
    std::optional<TermsChoice> m_printTerms;
};

} // namespace forms
