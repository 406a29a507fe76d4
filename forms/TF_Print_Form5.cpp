/*
 * Gives report windows their common frame and runs viewing and printing under a guard. A click
 * goes through guardedClick to the function held for the button, and by default on to the virtual
 * B_VisualizaClick or B_ImprimeClick, where a descendant does its work. The two entries of the
 * print menu first ask for their choices, keep them in m_signedPdf or m_printTerms, run that same
 * print handler and clear them when it returns. A print handler therefore has to read signedPdf()
 * and printTerms() before it returns.
 */
#include "forms/TF_Print_Form5.h"

#include "base/ScopeExit.h"
#include <QScreen>

#include "forms/DelimitedExport.h"
#include "forms/KeyHandling.h"
#include "forms/TF_Preview.h"
#include "forms/TF_SalvarPdfAssinado.h"
#include "frame/Failure.h"
#include "frame/FailureDispatcher.h"
#include "frame/ModalUi.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QVBoxLayout>

namespace forms {

namespace {
// The context is the bare class name, so translations must be filed under it and not under the
// qualified name tr() would use. A text with no entry comes back as it was passed.
QString tr5(const char* text)
{
    return QCoreApplication::translate("TF_Print_Form5", text);
}
} // namespace

TF_Print_Form5::TF_Print_Form5(QWidget* parent) : QDialog(parent)
{
    setWindowFlags(Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    Panel_ToolBar = new ToolBarStrip(this);
    B_Visualiza = Panel_ToolBar->addButton("B_Visualiza", "&Visualiza", QString(), ":/livros/icons/visualiza.svg");
    B_Imprime = Panel_ToolBar->addButton("B_Imprime", "&Imprime", QString(), ":/livros/icons/imprime.svg");
    B_Exportar = Panel_ToolBar->addButton("B_Exportar", "E&xportar", "Exportar", ":/livros/icons/exportar.svg");
    B_Exportar->setVisible(false);
    B_Sair = Panel_ToolBar->addButton("B_Sair", "&Sair", QString(), ":/livros/icons/sair.svg");
    Panel_ToolBar->addDivider();
    client = new QWidget(this);
    layout->addWidget(Panel_ToolBar);
    layout->addWidget(client, 1);

    // FormCreate: the queued messages first, then the guard
    QCoreApplication::processEvents();
    // These call virtual methods at click time, so a descendant's override is reached although the
    // descendant is not constructed yet. The connections below read the members anew at each
    // click, so a descendant may also assign another function later.
    EventoVisualizaFilho = [this](QObject* sender) { B_VisualizaClick(sender); };
    EventoImprimeFilho = [this](QObject* sender) { B_ImprimeClick(sender); };
    connect(B_Visualiza, &QToolButton::clicked, this, [this] { guardedClick(EventoVisualizaFilho, B_Visualiza); });
    connect(B_Imprime, &QToolButton::clicked, this, [this] { guardedClick(EventoImprimeFilho, B_Imprime); });
    connect(B_Sair, &QToolButton::clicked, this,
            [this] { frame::FailureDispatcher::guard([this] { B_SairClick(); }); });
    // a signed PDF is one more way to print: in the menu of "&Imprime", out of the way
    auto* printMenu = new QMenu(B_Imprime);
    A_ImprimirComTermos = printMenu->addAction(QString::fromUtf8("Imprimir com os termos…"));
    A_ImprimirComTermos->setObjectName("A_ImprimirComTermos");
    A_SalvarPdfAssinado = printMenu->addAction(QString::fromUtf8("Salvar PDF assinado…"));
    A_SalvarPdfAssinado->setObjectName("A_SalvarPdfAssinado");
    connect(A_ImprimirComTermos, &QAction::triggered, this,
            [this] { frame::FailureDispatcher::guard([this] { printWithTermsClick(); }); });
    B_Imprime->setMenu(printMenu);
    B_Imprime->setPopupMode(QToolButton::MenuButtonPopup);
    connect(A_SalvarPdfAssinado, &QAction::triggered, this,
            [this] { frame::FailureDispatcher::guard([this] { saveSignedPdfClick(); }); });
    BotaoClicado = false;
    qApp->installEventFilter(this); // the window sees keys before its controls
    retranslate();
}

TF_Print_Form5::~TF_Print_Form5()
{
    qApp->removeEventFilter(this);
}

void TF_Print_Form5::guardedClick(const std::function<void(QObject*)>& handler, QObject* sender)
{
    frame::FailureDispatcher::guard([&] {
        if (QWidget* focused = focusWidget()) focused->clearFocus(); // its exit handling runs now
        // A refused click leaves before the scope exit below exists, so it cannot clear the flag
        // of the run still in progress. Such a click can come in while the first handler lets
        // events through.
        if (BotaoClicado) throw frame::Abort();
        BotaoClicado = true;
        auto released = base::onExit([this] { BotaoClicado = false; });
        if (handler) handler(sender);
    });
}

void TF_Print_Form5::B_VisualizaClick(QObject*) {}

void TF_Print_Form5::B_ImprimeClick(QObject*) {}

void TF_Print_Form5::FormShow() {}

void TF_Print_Form5::B_SairClick()
{
    close();
}

bool TF_Print_Form5::PrintDialog1(QPrinter& printer)
{
    return frame::ModalUi::instance().printDialog(printer, this);
}

int TF_Print_Form5::Preview(QObject*, report::Report& report, db::Database* database)
{
    std::unique_ptr<TF_Preview> preview(new TF_Preview(nullptr)); // a window of the application
    // The connection has to be set before Execute, which returns only when the window closes. If
    // Execute throws, the unique_ptr still deletes the window.
    preview->database = database;
    preview->Execute(report);
    return preview->printedPages();
}

void TF_Print_Form5::exportar_csv_filtro_fields(db::Query& dataSet, const QString& caminho,
                                                const QString& pJsonArrayStr)
{
    exportDelimited(dataSet, caminho, pJsonArrayStr);
}

void TF_Print_Form5::lockControl(QWidget* control, bool locked)
{
    static const QColor inactiveBorder(0xD4, 0xD0, 0xC8);
    control->setEnabled(!locked);
    QPalette p = control->palette();
    // Unlocking takes the window's own active Base, not a colour remembered from the control. All
    // three groups get it because a disabled control paints from the Disabled group.
    const QColor base = locked ? inactiveBorder : palette().color(QPalette::Active, QPalette::Base);
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        p.setColor(group, QPalette::Base, base);
    control->setPalette(p);
}

bool TF_Print_Form5::confirmSigner(const report::SigningCertificate&)
{
    return true;
}

void TF_Print_Form5::saveSignedPdfClick()
{
    frame::ModalUi& ui = frame::ModalUi::instance();
    std::unique_ptr<TF_SalvarPdfAssinado> dialog(new TF_SalvarPdfAssinado(this));
    if (ui.execWindow(*dialog) != QDialog::Accepted) return;
    QByteArray password = dialog->password();
    const QString certificatePath = dialog->certificate();
    const TermsChoice terms = dialog->terms();
    dialog.reset(); // its password field with it
    std::shared_ptr<report::SigningCertificate> certificate;
    // The certificate is opened before a file name is asked, so one that cannot be opened ends
    // here with a message. The password bytes are wiped on this path as well as after a successful
    // opening.
    try {
        certificate =
            std::make_shared<report::SigningCertificate>(report::SigningCertificate::open(certificatePath, password));
    } catch (const std::runtime_error& e) {
        report::forgetSecret(password);
        ui.message(frame::ModalUi::Icon::Error, QString::fromUtf8(e.what()));
        return;
    }
    report::forgetSecret(password);
    if (!confirmSigner(*certificate)) return;
    const QString target = ui.saveFileName(this, QString::fromUtf8("livro-assinado.pdf"), "pdf");
    if (target.isEmpty()) return;
    // Until guardedClick returns, the print handler finds these through signedPdf(). The scope
    // exit clears them even when the click was refused, so the next plain print is not signed.
    m_signedPdf = SignedPdf{target, certificate, terms};
    auto done = base::onExit([this] { m_signedPdf.reset(); });
    guardedClick(EventoImprimeFilho, B_Imprime);
}

void TF_Print_Form5::printWithTermsClick()
{
    std::unique_ptr<TF_SalvarPdfAssinado> dialog(new TF_SalvarPdfAssinado(this, false));
    if (frame::ModalUi::instance().execWindow(*dialog) != QDialog::Accepted) return;
    m_printTerms = dialog->terms();
    auto done = base::onExit([this] { m_printTerms.reset(); });
    guardedClick(EventoImprimeFilho, B_Imprime);
}

TermsChoice TF_Print_Form5::printTerms() const
{
    // The terms of a signed PDF win over those of a print with terms.
    if (m_signedPdf) return m_signedPdf->terms;
    return m_printTerms.value_or(TermsChoice{});
}

// While the constructor runs, metaObject() is still this class's own, so a descendant too starts
// with this caption and has to set its own afterwards. At a later language change it names the
// descendant, provided that has Q_OBJECT, and the caption is left alone.
void TF_Print_Form5::retranslate()
{
    // the caption's entry belongs to this class only; descendants keep their own captions
    if (QLatin1String(metaObject()->className()) == QLatin1String("forms::TF_Print_Form5"))
        setWindowTitle(tr5("Relatorio"));
    B_Visualiza->setText(tr5("&Visualiza"));
    B_Imprime->setText(tr5("&Imprime"));
    B_Sair->setText(tr5("&Sair"));
    B_Visualiza->setToolTip(tr5("Exibir o relatório em vídeo"));
    B_Imprime->setToolTip(tr5("Imprimir o relatório"));
    B_Sair->setToolTip(tr5("Fechar a janela"));
}

bool TF_Print_Form5::eventFilter(QObject* watched, QEvent* event)
{
    // The filter sits on the application and sees the keys of other windows too; the test for the
    // active window leaves those alone.
    if (event->type() == QEvent::KeyPress && isActiveWindow())
        return enterAsTab(*this, watched, static_cast<QKeyEvent*>(event), false);
    return false;
}

void TF_Print_Form5::keyPressEvent(QKeyEvent* e)
{
    // Passed on, Esc would make QDialog reject the window.
    if (e->key() == Qt::Key_Escape) return; // Esc has no meaning in a report window
    QDialog::keyPressEvent(e);
}

void TF_Print_Form5::changeEvent(QEvent* e)
{
    if (e->type() == QEvent::LanguageChange) retranslate();
    // ActivationChange comes both when activation is gained and when it is lost; only the gain
    // counts here.
    if (e->type() == QEvent::ActivationChange && isActiveWindow()) {
        try {
            windowActivated();
        } catch (const std::exception&) {
            // what it would show again is shown at the next action; nothing to say now
        }
    }
    QDialog::changeEvent(e);
}

void TF_Print_Form5::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // FormShow runs at each show event and before the placement, so a size it sets is the one that
    // gets centred.
    frame::FailureDispatcher::guard([this] { FormShow(); });
    if (!m_placed) {
        // at its first showing, in the middle of its owner (the suite's window), or of the screen
        // when the owner is not shown: never where the window manager would put a new window
        m_placed = true;
        const QWidget* owner = parentWidget() ? parentWidget()->window() : nullptr;
        const QRect area = owner && owner->isVisible() ? owner->frameGeometry()
                           : screen()                  ? screen()->availableGeometry()
                                                       : QRect();
        // For an area of 1000 by 800 at 0,0 the centre is 499,399, so a window of 600 by 400 goes
        // to 199,199.
        if (area.isValid()) move(area.center() - QPoint(frameGeometry().width() / 2, frameGeometry().height() / 2));
    }
}

} // namespace forms
