// What the ledger window does when it is shown and when the user works its controls: the
// company and branch list, the kind and its ranges, the filters, the numbering, the cost-object
// attributes, the searches, the height adjustment and the run behind the tool bar.

#include "base/ScopeExit.h"
#include "forms/BookOutput.h"
#include "forms/BookRunSteps.h"
#include "ledger/LedgerSearches.h"
#include "ledger/TF_RelRazaoContabil.h"

#include "db/Query.h"
#include "forms/MaskedDateEdit.h"
#include "forms/RadioGroup.h"
#include "forms/TNumEdit.h"
#include "forms/WindowBookOutput.h"
#include "frame/Failure.h"
#include "frame/FailureDispatcher.h"
#include "frame/Helpers.h"
#include "frame/ModalUi.h"
#include "lookup/TF_PesquisaGlobal5.h"
#include "report/Format.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QToolButton>

namespace ledger {

namespace {

// Turns the user's actions into control states and finally into a ledger run. connectHandlers ties
// signals to handlers through FailureDispatcher::guard and fills the tables behind the search
// buttons and F3. FormShow prepares the window once, then calls the same handlers itself to bring
// the controls into step. The current record of Q_Empresa must follow the company box, since
// currentCompany reads the code from that record. For a run, readRequest copies the controls into
// a LedgerRequest and runLedger hands it to book, with m_running set so that activating the window
// leaves the book's counters alone.
template <typename Handler> auto guarded(Handler handler)
{
    return [handler] { frame::FailureDispatcher::guard(handler); };
}

void appendLine(QPlainTextEdit* memo, const QString& line)
{
    memo->appendPlainText(line);
}

} // namespace

void TF_RelRazaoContabil::connectHandlers()
{
    connect(bExportarPDF, &QToolButton::clicked, this, guarded([this] { bExportarPDFClick(); }));
    // The data set has to move first, because DBLookupComboBox1CloseUp reads the company from its
    // current record. activated comes from a user's choice and not from setCurrentIndex, which is
    // why FormShow makes both calls itself.
    connect(DBLookupComboBox1, &QComboBox::activated, this, [this](int row) {
        frame::FailureDispatcher::guard([&] {
            chooseCompanyRow(row);
            DBLookupComboBox1CloseUp();
        });
    });
    connect(AdrockRadioGroup1, &forms::RadioGroup::clicked, this, guarded([this] { AdrockRadioGroup1Click(); }));
    connect(ARdGOrdenacao, &forms::RadioGroup::clicked, this, guarded([this] { ARdGOrdenacaoClick(); }));
    // clicked is emitted for the user's clicks but not for setChecked, so code that changes one of
    // these boxes has to call the handler too, as AdrockRadioGroup1Click does.
    connect(CheckBox2, &QCheckBox::clicked, this, guarded([this] { CheckBox2Click(); }));
    connect(CheckBox4, &QCheckBox::clicked, this, guarded([this] { CheckBox4Click(); }));
    connect(CheckBox3, &QCheckBox::clicked, this, guarded([this] { CheckBox3Click(); }));
    connect(ComboBox1, &QComboBox::activated, this, guarded([this] { ComboBox1Change(); }));
    connect(CheckBox7, &QCheckBox::clicked, this, guarded([this] { CheckBox7Click(); }));
    connect(CheckBox5, &QCheckBox::clicked, this, guarded([this] { CheckBox5Click(); }));
    connect(CBAtributo, &QCheckBox::clicked, this, guarded([this] { CBAtributoClick(); }));
    connect(cxRGAtributo, &forms::RadioGroup::clicked, this, guarded([this] { cxRGAtributoClick(); }));
    // n is captured by value, since the loop variable is gone by the time a field is left.
    for (int n = 0; n < 3; ++n)
        connect(EditAtributo[n], &forms::TNumEdit::exited, this, guarded([this, n] { EditAtributoExit(n); }));
    for (forms::TNumEdit* field : {NumEdit2, NumEdit10})
        connect(field, &forms::TNumEdit::exited, this, guarded([this, field] { costObjectExit(field); }));

    // the searches: what each button looks for and where the result goes
    auto number = [](forms::TNumEdit* e) { return [e](const frame::TaggedValue& v) { e->setValue(v.toDouble()); }; };
    auto text = [](QLineEdit* e) { return [e](const frame::TaggedValue& v) { e->setText(v.toString()); }; };
    // These are functions rather than values: the company, and below it the origin, are read when
    // a search starts, so a button follows whatever the window shows at that moment.
    auto company = [this] { return currentCompany(); };
    auto accounts = [company] { return searches::leafAccounts(company()); };
    auto byClassification = [company] { return searches::leafAccountsByClassification(company()); };
    auto analytic = [](QComboBox* origin) {
        return [origin] { return searches::analyticCodes(origin->currentIndex()); };
    };
    // An entry holds the query builder, the control to focus, and what to do with the result.
    // Number and text fields are overwritten, while the two memos gain a line. The cost-object
    // kind searches activeCostObjects, in keeping with the check in costObjectExit; the
    // cost-object filter searches allCostObjects.
    m_searches = {
        {SpeedButton8, {accounts, NumEdit1, number(NumEdit1)}},
        {SpeedButton4, {accounts, NumEdit7, number(NumEdit7)}},
        {SpeedButton2, {accounts, NumEdit4, number(NumEdit4)}},
        {SpeedButton7, {accounts, NumEdit12, number(NumEdit12)}},
        {b_descContraPartida,
         {accounts, MemoDescContraPartida,
          [this](const frame::TaggedValue& v) { appendLine(MemoDescContraPartida, v.toString()); }}},
        {SpeedButton9, {byClassification, Edit1, text(Edit1)}},
        {SpeedButton10, {byClassification, Edit2, text(Edit2)}},
        {SpeedButton1, {searches::activeCostObjects, NumEdit2, number(NumEdit2)}},
        {SpeedButton6, {searches::activeCostObjects, NumEdit10, number(NumEdit10)}},
        {SpeedButton3, {searches::allCostObjects, NumEdit3, number(NumEdit3)}},
        {SpeedButton5, {searches::allCostObjects, NumEdit8, number(NumEdit8)}},
        {SpeedButton11, {analytic(ComboBox1), NumEdit5, number(NumEdit5)}},
        {SpeedButton12, {analytic(ComboBox1), NumEdit11, number(NumEdit11)}},
        {SpeedButton13, {analytic(ComboBox2), NumEdit6, number(NumEdit6)}},
        {SpeedButton14, {analytic(ComboBox2), NumEdit9, number(NumEdit9)}},
        {b_filial,
         {[company] { return searches::branches(company()); }, MemoFilial,
          [this](const frame::TaggedValue& v) { appendLine(MemoFilial, v.toString()); }}},
    };
    // The attribute entries also run EditAtributoExit, so the description matches the found code
    // at once instead of waiting for the user to leave the field.
    for (int n = 0; n < 3; ++n)
        m_searches.insert(b_PesquisaAtributo[n], {[n] { return searches::attributes(n); }, EditAtributo[n],
                                                  [this, n](const frame::TaggedValue& v) {
                                                      EditAtributo[n]->setValue(v.toDouble());
                                                      EditAtributoExit(n);
                                                  }});
    // Runs after the attribute entries are inserted, so that those buttons are connected too. The
    // button is captured and looked up again in search(), which avoids holding an iterator into
    // the table.
    for (auto it = m_searches.begin(); it != m_searches.end(); ++it) {
        QToolButton* button = it.key();
        connect(button, &QToolButton::clicked, this, guarded([this, button] { search(button); }));
    }

    // F3 in a field runs its button's search
    const std::pair<QObject*, QToolButton*> whileEnabled[] = {
        {NumEdit1, SpeedButton8}, {NumEdit7, SpeedButton4},  {NumEdit2, SpeedButton1}, {NumEdit10, SpeedButton6},
        {NumEdit4, SpeedButton2}, {NumEdit12, SpeedButton7}, {NumEdit3, SpeedButton3}, {NumEdit8, SpeedButton5},
        {Edit1, SpeedButton9},    {Edit2, SpeedButton10}};
    // True means that F3 does nothing while the field's button is disabled; the fields in the
    // second table search regardless of the button's state.
    for (const auto& [field, button] : whileEnabled) m_f3.insert(field, {button, true});
    const std::pair<QObject*, QToolButton*> always[] = {{NumEdit5, SpeedButton11},
                                                        {NumEdit11, SpeedButton12},
                                                        {NumEdit6, SpeedButton13},
                                                        {NumEdit9, SpeedButton14},
                                                        {EditAtributo[0], b_PesquisaAtributo[0]},
                                                        {EditAtributo[1], b_PesquisaAtributo[1]},
                                                        {EditAtributo[2], b_PesquisaAtributo[2]},
                                                        {MemoFilial, b_filial},
                                                        {MemoDescContraPartida, b_descContraPartida}};
    for (const auto& [field, button] : always) m_f3.insert(field, {button, false});
}

// F3 in a registered field is consumed even when its button is disabled, so the key goes no
// further. Leaving the company box re-checks the company but lets the event continue to the base
// class.
bool TF_RelRazaoContabil::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F3) {
        // the text of a memo receives keys through its viewport's owner
        auto it = m_f3.constFind(watched);
        if (it != m_f3.constEnd()) {
            if (!it->onlyWhileEnabled || it->button->isEnabled()) {
                QToolButton* button = it->button;
                frame::FailureDispatcher::guard([&] { search(button); });
            }
            return true;
        }
    }
    if (event->type() == QEvent::FocusOut && watched == DBLookupComboBox1)
        frame::FailureDispatcher::guard([this] { DBLookupComboBox1CloseUp(); });
    return TF_Print_Form5::eventFilter(watched, event);
}

double TF_RelRazaoContabil::currentCompany() const
{
    // the company the list shows: none when it shows none (the session's company is not one
    // the user may see), never the data set's first row
    if (!Q_Empresa.isOpen() || Q_Empresa.isEmpty() || DBLookupComboBox1->currentIndex() < 0) return 0;
    return const_cast<db::Query&>(Q_Empresa).field("CODIGO_EMPRESA").asDouble();
}

// --- showing the window ---

void TF_RelRazaoContabil::FormShow()
{
    TF_Print_Form5::FormShow();
    // The base class runs on each showing, the rest once, so showing the window again keeps what
    // the user entered. The flag is set before the queries, so a failure among them does not
    // repeat the setup next time.
    if (m_shown) return;
    m_shown = true;
    // the design height, with the styled controls: every panel's room kept in the options group
    layout()->activate();
    // Measured while GroupBox1 still has its full design height, because AjustaAltura later
    // subtracts the hidden panels from this figure.
    setFixedHeight(layout()->sizeHint().height());

    // the cost-object attributes as the suite is configured
    db::Query config(*Q_Empresa.database());
    config.setSql(LedgerDataSets::sql("configuracao_atributos"));
    config.open();
    // Without a configuration record the attribute switch stays visible and the built-in captions
    // remain.
    if (!config.isEmpty()) {
        if (config.field("exibir_atributos_objeto_custo").asDouble() != 1) {
            PnlAtributo->hide();
            // No level is chosen when attributes are not in use, and the request then carries
            // attributeLevel -1.
            cxRGAtributo->setItemIndex(-1);
        } else {
            PnlAtributo->show();
            cxRGAtributo->setItemCaption(0, config.field("nome_atributo_um_obj_custo").asString());
            cxRGAtributo->setItemCaption(1, config.field("nome_atributo_dois_obj_custo").asString());
            cxRGAtributo->setItemCaption(2, config.field("nome_atributo_tres_obj_custo").asString());
            cxRGAtributo->setItemIndex(0);
            // Enables the row of level 0 and locks the other two, to match the index just set.
            cxRGAtributoClick();
        }
    }

    // maximumHeight is the panel's fixed height, 23. Without attributes the group's base becomes
    // 322 - 23 = 299; AjustaAltura does not look at this panel, so it has to be taken off here.
    const int attributes = PnlAtributo->isHidden() ? PnlAtributo->maximumHeight() : 0;
    baseGroupHeight = GroupBox1->height() - attributes;
    baseWindowHeight = height() - attributes;

    // Run with the boxes as they stand, these hide the ranges of filters that are not ticked.
    CheckBox2Click();
    CheckBox3Click();
    CheckBox4Click();

    Q_Empresa.open();
    DBLookupComboBox1->clear();
    // Item order follows record order, and the code is stored as a double so that findData can
    // compare it with the double read from the owner query.
    for (Q_Empresa.first(); !Q_Empresa.eof(); Q_Empresa.next())
        DBLookupComboBox1->addItem(Q_Empresa.field("EMPRESA").asString(), Q_Empresa.field("CODIGO_EMPRESA").asDouble());
    Q_Empresa.first();
    // Adding the first item to an empty box selects it. Clearing the selection keeps that company
    // from being taken as chosen when the session's own is not in the list.
    DBLookupComboBox1->setCurrentIndex(-1);

    AdrockRadioGroup1->setItemIndex(0);
    AdrockRadioGroup1Click();
    AdrockDateTimeEdit1->setDate(QDate::currentDate());
    AdrockDateTimeEdit2->setDate(QDate::currentDate());
    // Zero means that no branch list has been filled. It also equals currentCompany() for an empty
    // box, so a close-up with nothing chosen leaves the list alone.
    empresa = 0;

    // the default company: the owner of a branch company comes before the company itself
    db::Query owner(*Q_Empresa.database());
    owner.setSql(LedgerDataSets::sql("empresa_padrao"));
    owner.param("CODIGO_EMPRESA").value = double(frame::EmpresaAtual().toInt());
    owner.open();
    if (!owner.isEmpty()) {
        // findData gives -1 for a company that is not listed. The box then shows nothing, the data
        // set stays where it is, and the close-up finds company 0 and returns.
        const int row = DBLookupComboBox1->findData(owner.field("CODIGO_EMPRESA").asDouble());
        DBLookupComboBox1->setCurrentIndex(row);
        if (row >= 0) chooseCompanyRow(row);
        DBLookupComboBox1CloseUp();
    }
    // a session without a company of its own starts on the list's first, shown in the box: the
    // book made is always the company the box shows (one the user may not see shows none)
    if (DBLookupComboBox1->currentIndex() < 0 && frame::EmpresaAtual().toInt() <= 0 && DBLookupComboBox1->count() > 0) {
        DBLookupComboBox1->setCurrentIndex(0);
        chooseCompanyRow(0);
        DBLookupComboBox1CloseUp();
    }
    // Comes last because it needs the base heights and the final visibility of the panels.
    AjustaAltura();
}

// --- the company and its branches ---

void TF_RelRazaoContabil::chooseCompanyRow(int row)
{
    // Rows count from 0 and records from 1, so row 2 is record 3. A row outside the data leaves
    // the current record unchanged.
    if (row >= 0 && row < Q_Empresa.recordCount()) Q_Empresa.setRecNo(row + 1);
}

void TF_RelRazaoContabil::DBLookupComboBox1CloseUp()
{
    const double company = currentCompany();
    if (company == empresa) return; // the same company: the list stays as the user edited it
    // The query is closed before its parameter changes and then reopened, so the records belong to
    // the new company.
    Q_Filial.close();
    Q_Filial.param("CODIGO_EMPRESA").value = company;
    Q_Filial.open();

    db::Query affiliate(*Q_Empresa.database());
    affiliate.setSql(LedgerDataSets::sql("coligada"));
    affiliate.param("codigo_empresa").value = company;
    affiliate.open();
    // One record in this query is enough to mark the company as an affiliate.
    const bool isAffiliate = !affiliate.isEmpty();

    MemoFilial->clear();
    QStringList codes;
    for (Q_Filial.first(); !Q_Filial.eof(); Q_Filial.next()) {
        const double code = Q_Filial.field("codigo_filial").asDouble();
        // For an affiliate, codes of zero or below are dropped: 0, 1 and 2 become 1 and 2. Another
        // company keeps all three.
        if (!isAffiliate || code > 0) codes << report::plainNumber(code);
    }
    MemoFilial->setPlainText(codes.join('\n'));
    // An affiliate's list is fixed, so both ways of changing it are shut, typing and the search
    // button. Another company gets them back.
    lockControl(MemoFilial, isAffiliate);
    b_filial->setEnabled(!isAffiliate);
    // Recorded last: if a query above fails, empresa keeps its old value and the next close-up
    // tries again.
    empresa = company;
}

// --- the kind, its ranges and the filters ---

void TF_RelRazaoContabil::showKindRow(Kind kind)
{
    // Clears the range about to be shown; the hidden kinds keep their values, which readRequest
    // still copies along with the kind. An index of -1 matches no case and hides all four rows.
    switch (kind) {
    case Kind::Account:
        NumEdit1->clear(), NumEdit7->clear();
        break;
    case Kind::CostObject:
        NumEdit2->clear(), NumEdit10->clear();
        break;
    case Kind::Analytic:
        NumEdit5->clear(), NumEdit11->clear();
        ComboBox1->setCurrentIndex(0);
        break;
    case Kind::Classification:
        Edit1->clear(), Edit2->clear();
        break;
    }
    for (int k = 0; k < 4; ++k) kindRows[k]->setVisible(Kind(k) == kind);
}

void TF_RelRazaoContabil::AdrockRadioGroup1Click()
{
    const Kind kind = Kind(AdrockRadioGroup1->itemIndex()); // none chosen matches no kind
    showKindRow(kind);
    // Enables a filter that makes sense for the kind. Otherwise it unticks the box and runs its
    // click handler, so the range disappears with it. For the analytical kind, the account and
    // cost-object filters are offered and the analytical one is not.
    auto offer = [](QCheckBox* filter, bool offered, const std::function<void()>& click) {
        filter->setEnabled(offered);
        if (!offered) {
            filter->setChecked(false);
            click();
        }
    };
    offer(CheckBox2, kind == Kind::CostObject || kind == Kind::Analytic, [this] { CheckBox2Click(); });
    offer(CheckBox4, kind != Kind::CostObject, [this] { CheckBox4Click(); });
    offer(CheckBox3, kind != Kind::Analytic, [this] { CheckBox3Click(); });
    if (kind != Kind::CostObject) ChkBxIncluirObjetosFilhosEspecie->setChecked(false);
    ChkBxIncluirObjetosFilhosEspecie->setVisible(kind == Kind::CostObject);
    PnlOrdem->setVisible(kind == Kind::Classification);
    if (kind == Kind::Classification) ARdGOrdenacao->setItemIndex(0);
    // Has to follow the change to PnlOrdem, since the height is computed from which panels are
    // hidden.
    AjustaAltura();
}

void TF_RelRazaoContabil::ARdGOrdenacaoClick()
{
    // Showing the row again empties it, so changing the order discards the classification range
    // typed so far.
    showKindRow(Kind(AdrockRadioGroup1->itemIndex()));
}

void TF_RelRazaoContabil::CheckBox2Click()
{
    accountFilterRange->setVisible(CheckBox2->isChecked());
    // The range is emptied when the filter is switched on. Switching it off leaves the old numbers
    // in the hidden fields, and the request marks them as unused through filterAccount.
    if (CheckBox2->isChecked()) NumEdit4->clear(), NumEdit12->clear();
}

void TF_RelRazaoContabil::CheckBox4Click()
{
    const bool on = CheckBox4->isChecked();
    objectFilterRange->setVisible(on);
    // Unlike the account filter, this one empties its range in both directions. FormShow and the
    // kind's handler also come through here.
    NumEdit3->clear(), NumEdit8->clear();
    if (!on) ChkBxIncluirObjetosFilhosOpcoesImpressao->setChecked(false);
    ChkBxIncluirObjetosFilhosOpcoesImpressao->setVisible(on);
}

void TF_RelRazaoContabil::CheckBox3Click()
{
    const bool on = CheckBox3->isChecked();
    ComboBox2->setVisible(on);
    analyticFilterRange->setVisible(on);
    if (on) {
        ComboBox2->setCurrentIndex(0);
        NumEdit6->clear(), NumEdit9->clear();
    }
}

void TF_RelRazaoContabil::ComboBox1Change()
{
    // The codes belong to the origin chosen before, so a range is not carried over to another one.
    NumEdit5->clear(), NumEdit11->clear();
}

void TF_RelRazaoContabil::CheckBox7Click()
{
    CheckBox8->setEnabled(CheckBox7->isChecked());
    // A disabled box would keep its tick, and readRequest copies hideZeroGroups without looking at
    // whether the box is enabled.
    if (!CheckBox7->isChecked()) CheckBox8->setChecked(false);
}

// --- numbering and attributes ---

void TF_RelRazaoContabil::CheckBox5Click()
{
    PnlNumero->setVisible(CheckBox5->isChecked());
    // Also refreshes the counters when the box is unticked; they are then simply out of sight.
    showBookCounters();
    AjustaAltura();
}

void TF_RelRazaoContabil::showBookCounters()
{
    // The lookup works on the book's own request, so the company and end date are written there
    // first. This changes state that a run shares, which is why windowActivated holds back during
    // one. With pagina_livro at 120 the label shows 121.
    book.request.company = currentCompany();
    book.request.to = AdrockDateTimeEdit2->date();
    book.Pesquisa_Numero_Livro();
    lbNumeroLivro->setText(report::plainNumber(book.numero_livro));
    lbPaginaInicial->setText(report::plainNumber(book.pagina_livro + 1));
}

void TF_RelRazaoContabil::windowActivated()
{
    // another print, here or elsewhere, may have stored new counters; never in the middle of a
    // run of this window's, whose counters are the book's own until it stores them
    if (CheckBox5->isChecked() && !m_running) showBookCounters();
}

void TF_RelRazaoContabil::CBAtributoClick()
{
    // This panel's visibility is more than appearance: readRequest passes it on as
    // attributePanelVisible.
    PnlAtributoObjCusto->setVisible(CBAtributo->isChecked());
    AjustaAltura();
}

void TF_RelRazaoContabil::cxRGAtributoClick()
{
    const int level = cxRGAtributo->itemIndex();
    for (int n = 0; n < 3; ++n) {
        // With no level chosen the index is -1, and the three rows are all disabled and locked.
        // Unticking the others means that at most one break can be set.
        const bool chosen = n == level;
        PnlAtributoN[n]->setEnabled(chosen);
        lockControl(EditAtributo[n], !chosen);
        if (!chosen) CBQuebraAtributo[n]->setChecked(false);
    }
}

void TF_RelRazaoContabil::EditAtributoExit(int level)
{
    lbDescricaoAtributo[level]->setText(LedgerBook::attributeDescription(level, EditAtributo[level]->value()));
}

void TF_RelRazaoContabil::costObjectExit(forms::TNumEdit* field)
{
    // Checks just the cost-object kind, index 1, and skips a field holding 0. A code the query
    // does not find passes as well; only a record with ativo at 0 is refused.
    if (AdrockRadioGroup1->itemIndex() != 1 || field->value() == 0) return;
    db::Query q(*Q_Empresa.database());
    q.setSql(LedgerDataSets::sql("objeto_custo_ativo"));
    q.param("codigo_objeto_custo").value = field->value();
    q.open();
    if (!q.isEmpty() && q.field("ativo").asDouble() == 0) {
        frame::ModalUi::instance().message(frame::ModalUi::Icon::Warning,
                                           QString::fromUtf8("Objeto de Custo não esta Ativo!!"));
        // The focus returns to the field after the message is closed, and Abort then ends the
        // handler.
        field->setFocus();
        throw frame::Abort();
    }
}

void TF_RelRazaoContabil::AjustaAltura()
{
    // Starts from the base heights each time instead of the current ones, so repeated calls do not
    // add up. With the three panels hidden, a base of 322 gives 322 - 20 - 37 - 83 = 182; showing
    // the attribute details makes it 265.
    int group = baseGroupHeight, window = baseWindowHeight;
    for (QWidget* p : {PnlOrdem, PnlNumero, PnlAtributoObjCusto}) {
        // isHidden() tells whether the panel itself was hidden. isVisible() would also be false
        // while the window is not yet on screen, and FormShow may call this before then.
        if (!p->isHidden()) continue;
        group -= p->property("designHeight").toInt();
        window -= p->property("designHeight").toInt();
    }
    GroupBox1->setFixedHeight(group);
    setFixedHeight(window);
}

// --- the searches ---

void TF_RelRazaoContabil::search(QToolButton* button)
{
    const auto it = m_searches.constFind(button);
    if (it == m_searches.constEnd()) return;
    // The focus moves before the dialog opens, so the user is in the target field when it closes,
    // whether or not something was chosen.
    it->target->setFocus();
    const Search s = it->search();
    const frame::TaggedValue value = lookup::searchDialog().Open(s.sql, s.resultField, s.firstSearchField, 3,
                                                                 lookup::pgStyle::pgWordSearch, QString());
    // A null result leaves the field or memo as it was.
    if (!value.isNull()) it->fill(value);
}

// --- the run ---

bool TF_RelRazaoContabil::confirmSigner(const report::SigningCertificate& certificate)
{
    // The forms:: prefix selects the free function; without it the name would find this member.
    return forms::confirmSigner(certificate, *book.data.Q_Empresa.database(), currentCompany());
}

LedgerRequest TF_RelRazaoContabil::readRequest() const
{
    // Takes a plain copy of the controls, so that the run works from fixed values. Ranges are
    // copied even when their filter is off, next to the flag that says so.
    LedgerRequest r;
    r.company = currentCompany();
    r.from = AdrockDateTimeEdit1->date();
    r.to = AdrockDateTimeEdit2->date();
    r.branchText = MemoFilial->toPlainText();
    // With no kind chosen the index is -1, which is raised to 0 and so read as the account kind.
    r.kind = Kind(std::max(0, AdrockRadioGroup1->itemIndex()));
    r.accountFrom = NumEdit1->value(), r.accountTo = NumEdit7->value();
    r.objectFrom = NumEdit2->value(), r.objectTo = NumEdit10->value();
    r.objectChildren = ChkBxIncluirObjetosFilhosEspecie->isChecked();
    r.origin = ComboBox1->currentIndex();
    r.analyticFrom = NumEdit5->value(), r.analyticTo = NumEdit11->value();
    r.classificationFrom = Edit1->text(), r.classificationTo = Edit2->text();
    r.order = ARdGOrdenacao->itemIndex();
    r.filterAccount = CheckBox2->isChecked();
    r.filterAccountFrom = NumEdit4->value(), r.filterAccountTo = NumEdit12->value();
    r.filterObject = CheckBox4->isChecked();
    r.filterObjectFrom = NumEdit3->value(), r.filterObjectTo = NumEdit8->value();
    r.filterObjectChildren = ChkBxIncluirObjetosFilhosOpcoesImpressao->isChecked();
    r.filterAnalytic = CheckBox3->isChecked();
    r.filterOrigin = ComboBox2->currentIndex();
    r.filterAnalyticFrom = NumEdit6->value(), r.filterAnalyticTo = NumEdit9->value();
    r.groupAll = CheckBox7->isChecked();
    r.hideZeroGroups = CheckBox8->isChecked();
    r.dailyTotals = CheckBox9->isChecked();
    r.counterpartDetail = CheckBox1->isChecked();
    r.disregardText = MemoDescContraPartida->toPlainText();
    r.numbering = CheckBox5->isChecked();
    r.writeNumbering = CheckBox6->isChecked();
    r.attributePanelVisible = !PnlAtributoObjCusto->isHidden();
    r.attributeLevel = cxRGAtributo->itemIndex();
    for (size_t n = 0; n < 3; ++n) {
        r.attributeCodes[n] = EditAtributo[n]->value();
        r.attributeBreaks[n] = CBQuebraAtributo[n]->isChecked();
        // The captions carry the configured attribute names, so the names come from the window
        // without another query.
        r.attributeNames[n] = cxRGAtributo->itemCaption(int(n));
        r.attributeDescriptions[n] = lbDescricaoAtributo[n]->text();
    }
    r.terms = printTerms();
    return r;
}

void TF_RelRazaoContabil::runLedger(LedgerRequest::Output output)
{
    // Read before anything else, while the controls still show what the user asked for.
    const LedgerRequest request = readRequest();
    QObject* sender = output == LedgerRequest::Output::Preview ? static_cast<QObject*>(B_Visualiza)
                      : output == LedgerRequest::Output::Print ? static_cast<QObject*>(B_Imprime)
                                                               : static_cast<QObject*>(bExportarPDF);
    forms::WindowBookOutput to(*this, printer, MemoFilial, sender, *book.data.Q_Empresa.database());
    // a summary of kinds 0 to 2 spans every classification, and says so in its fields
    auto showClassificationRange = base::onExit([&] {
        if (request.groupAll && request.kind != Kind::Classification) {
            Edit1->setText(book.request.classificationFrom);
            Edit2->setText(book.request.classificationTo);
        }
    });
    // the counters the next print starts from, after whatever this one stored
    m_running = true;
    // Clearing m_running here rather than after book.run covers a failed run too; otherwise the
    // counters would stop refreshing on activation.
    auto reread = base::onExit([this] {
        m_running = false;
        if (!CheckBox5->isChecked()) return;
        // This may run while another exception is already on its way out, and a second one
        // escaping would end the program. If the refresh fails, the labels keep their previous
        // numbers.
        try {
            showBookCounters();
        } catch (const std::exception&) {}
    });
    book.run(request, output, to);
}

void TF_RelRazaoContabil::B_VisualizaClick(QObject* sender)
{
    // The base class goes first, so an exception there keeps the run from starting. Printing
    // follows the same order.
    TF_Print_Form5::B_VisualizaClick(sender);
    runLedger(LedgerRequest::Output::Preview);
}

void TF_RelRazaoContabil::B_ImprimeClick(QObject* sender)
{
    TF_Print_Form5::B_ImprimeClick(sender);
    runLedger(LedgerRequest::Output::Print);
}

void TF_RelRazaoContabil::bExportarPDFClick()
{
    // Export goes straight to the run; the button was added by this window and has no base handler
    // to call.
    runLedger(LedgerRequest::Output::Export);
}

} // namespace ledger
