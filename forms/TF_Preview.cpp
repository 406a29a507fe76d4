/*
 * Shows a report page by page while it is still being produced, and prints it. Execute runs the
 * window modally; the first focus on the page field starts produce(), which fills m_cache. The
 * cache's signals then add thumbnails, build the outline and open a page that was asked for too
 * early. Production lets window events through, so other handlers can run in the middle of it, and
 * m_producing tells them so. Closing the window cancels the cache, and a failed production is kept
 * in m_failure until Execute can throw it to the caller.
 */
#include "forms/TF_Preview.h"
#include "base/ScopeExit.h"

#include "db/Database.h"
#include "db/DatabaseError.h"
#include "forms/ChosenPrinter.h"
#include "forms/TNumEdit.h"
#include "frame/FailureDispatcher.h"
#include "frame/ModalUi.h"
#include "report/PagePainter.h"
#include "report/PageViewer.h"
#include "report/PrinterDevice.h"
#include "report/Producer.h"
#include "report/Report.h"

#include <QAbstractListModel>
#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QElapsedTimer>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPainter>
#include <QPrinter>
#include <QScrollBar>
#include <QSplitter>
#include <QStyledItemDelegate>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <utility>

namespace forms {

namespace {

// The cached pages as a list of thumbnails, drawn when they come into view.
class ThumbnailModel : public QAbstractListModel
{
public:
    // The model keeps its own row count instead of asking the cache, because Qt needs the count to
    // change between beginInsertRows and endInsertRows. With 3 rows and a count of 5 it inserts
    // rows 3 to 4; a count it already covers is ignored.
    explicit ThumbnailModel(report::PageCache& cache, QObject* parent) : QAbstractListModel(parent), m_cache(cache)
    {
        connect(&cache, &report::PageCache::pageAdded, this, [this](int count) {
            if (count <= m_rows) return;
            beginInsertRows(QModelIndex(), m_rows, count - 1);
            m_rows = count;
            endInsertRows();
        });
    }
    int rowCount(const QModelIndex&) const override { return m_rows; }
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (role == Qt::DisplayRole) return QString::number(index.row() + 1);
        return {};
    }
    // Forgets the rows but leaves the cache alone. produce() calls it just before it clears the
    // cache, so the view holds no rows for pages that are gone.
    void reset()
    {
        beginResetModel();
        m_rows = 0;
        endResetModel();
    }
    report::PageCache& cache() const { return m_cache; }

private:
    report::PageCache& m_cache;
    int m_rows = 0;
};

class ThumbnailDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    static constexpr int width = 90, height = 127;
    // The cell is 100 by 151: 5 pixels on either side of the thumbnail, 4 above it, and the rest
    // below for the page number.
    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override { return {width + 10, height + 24}; }
    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        auto* model = static_cast<const ThumbnailModel*>(index.model());
        const report::PageCache& cache = model->cache();
        // A row without a page in the cache draws nothing, since cache.page() is asked by index
        // further down.
        if (index.row() >= cache.pageCount()) return;
        const QRect r(option.rect.left() + 5, option.rect.top() + 4, width, height);
        if (option.state & QStyle::State_Selected) p->fillRect(option.rect, option.palette.highlight());
        p->fillRect(r, Qt::white);
        p->setPen(Qt::gray);
        p->drawRect(r);
        // The shift and scale apply to the page alone; without the restore the page number below
        // would be drawn in page units too.
        p->save();
        p->translate(r.topLeft());
        // Each axis has its own scale, so the page fills the 90 by 127 box whatever its
        // proportions.
        p->scale(width / cache.document().pageWidth, height / cache.document().pageHeight);
        report::paintPage(*p, cache.page(index.row()), cache.document());
        p->restore();
        p->setPen(option.palette.color(QPalette::Text));
        p->drawText(QRect(option.rect.left(), r.bottom() + 2, option.rect.width(), 16), Qt::AlignCenter,
                    QString::number(index.row() + 1));
    }
};

// The window's own texts, in the session's language (Portuguese is the source).
QString tx(const char* text)
{
    // The context is given by name because this is a free function. A text without a translation
    // comes back as it was written.
    return QCoreApplication::translate("TF_Preview", text);
}

QToolButton* toolButton(const QString& caption, const QString& hint, const QString& icon, QWidget* parent)
{
    auto* b = new QToolButton(parent);
    b->setText(caption);
    b->setToolTip(hint);
    b->setAutoRaise(true);
    if (!icon.isEmpty()) {
        b->setIcon(QIcon(icon));
        // A button without a caption shows its icon alone, one with a caption shows it under the
        // icon. Without an icon the default style stays.
        b->setToolButtonStyle(caption.isEmpty() ? Qt::ToolButtonIconOnly : Qt::ToolButtonTextUnderIcon);
    }
    return b;
}

} // namespace

// The order is part of the contract with AdrockComboBox1Change: it knows the first three items by
// position and reads the rest as a number followed by a percent sign. A new percentage can go at
// the end, but nothing may go before the third item.
QStringList TF_Preview::zoomItems()
{
    return {tx("Largura da Página"),
            tx("Página Inteira"),
            tx("Tamanho Normal"),
            "10%",
            "25%",
            "50%",
            "75%",
            "100%",
            "150%"};
}

TF_Preview::TF_Preview(QWidget* parent) : QDialog(parent)
{
    setObjectName("F_Preview");
    setWindowTitle(tx("Visualização"));
    setWindowFlags(Qt::Window | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
    // The size the window returns to when the user restores it, since the constructor ends by
    // maximizing it.
    resize(979, 692);

    // tool bar, 55 high
    auto* toolBar = new QFrame(this);
    toolBar->setFixedHeight(55);
    toolBar->setFrameShape(QFrame::NoFrame);
    auto* bar = new QHBoxLayout(toolBar);
    bar->setContentsMargins(4, 2, 4, 2);
    B_Sair = toolButton(tx("&Sair"), tx("Fechar a janela"), ":/livros/icons/sair.svg", toolBar);
    B_Imprime = toolButton(tx("&Imprime"), tx("Imprimir o relatório"), ":/livros/icons/imprime.svg", toolBar);
    B_Sair->setFixedHeight(50);
    B_Imprime->setFixedHeight(50);
    bar->addWidget(B_Sair);
    bar->addWidget(B_Imprime);
    auto* divider = new QFrame(toolBar);
    divider->setFrameShape(QFrame::VLine);
    bar->addWidget(divider);

    auto* paging = new QGroupBox(tx("Paginação"), toolBar);
    paging->setFixedSize(180, 49);
    auto* pagingLayout = new QHBoxLayout(paging);
    pagingLayout->setContentsMargins(4, 0, 4, 2);
    pagingLayout->setSpacing(1);
    SpeedButton3 = toolButton(QString(), tx("Primeira página"), ":/livros/icons/primeira.svg", paging);
    SpeedButton4 = toolButton(QString(), tx("Página anterior"), ":/livros/icons/anterior.svg", paging);
    NumEdit1 = new TNumEdit(paging);
    NumEdit1->setObjectName("NumEdit1");
    NumEdit1->setToolTip(tx("Ir para a página ..."));
    NumEdit1->setDecimals(0);
    NumEdit1->setNumberAlignment(Qt::AlignHCenter);
    NumEdit1->setValue(1);
    QFont bold = NumEdit1->font();
    bold.setBold(true);
    bold.setPointSize(10);
    NumEdit1->setFont(bold);
    NumEdit1->setFixedSize(48, 24);
    SpeedButton5 = toolButton(QString(), tx("Próxima página"), ":/livros/icons/proxima.svg", paging);
    SpeedButton6 = toolButton(QString(), tx("Última página"), ":/livros/icons/ultima.svg", paging);
    for (QToolButton* b : {SpeedButton3, SpeedButton4}) pagingLayout->addWidget(b);
    pagingLayout->addWidget(NumEdit1);
    for (QToolButton* b : {SpeedButton5, SpeedButton6}) pagingLayout->addWidget(b);
    bar->addWidget(paging);

    auto* zoom = new QGroupBox(tx("Zoom"), toolBar);
    zoom->setFixedSize(150, 49);
    auto* zoomLayout = new QHBoxLayout(zoom);
    zoomLayout->setContentsMargins(4, 0, 4, 2);
    AdrockComboBox1 = new QComboBox(zoom);
    AdrockComboBox1->setToolTip(tx("Zoom"));
    AdrockComboBox1->addItems(zoomItems());
    AdrockComboBox1->setFixedWidth(136);
    zoomLayout->addWidget(AdrockComboBox1);
    bar->addWidget(zoom);

    // text search where it is seen; Ctrl+F comes here, Enter and F3 find the next match
    auto* search = new QGroupBox(tx("Localizar"), toolBar);
    search->setFixedHeight(49);
    auto* searchLayout = new QHBoxLayout(search);
    searchLayout->setContentsMargins(4, 0, 4, 2);
    searchLayout->setSpacing(2);
    searchText = new QLineEdit(search);
    searchText->setPlaceholderText(tx("Texto a localizar (Ctrl+F)"));
    searchText->setMinimumWidth(200);
    searchText->setClearButtonEnabled(true);
    auto* find = toolButton(QString(), tx("Próxima ocorrência (F3)"), ":/livros/icons/proxima.svg", search);
    searchLayout->addWidget(searchText);
    searchLayout->addWidget(find);
    bar->addWidget(search);
    bar->addStretch();

    // the preview aids beside the viewer
    auto* aids = new QTabWidget(this);
    outline = new QTreeWidget(aids);
    outline->setHeaderHidden(true);
    outline->setColumnCount(2); // the entry, and its page always in sight
    outline->header()->setStretchLastSection(false);
    outline->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    outline->header()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    aids->addTab(outline, tx("Estrutura"));
    thumbnails = new QListView(aids);
    thumbnails->setViewMode(QListView::IconMode);
    thumbnails->setFlow(QListView::TopToBottom);
    thumbnails->setWrapping(false);
    thumbnails->setUniformItemSizes(true);
    // Model and delegate are children of the list, because setModel and setItemDelegate do not
    // take ownership.
    thumbnails->setModel(new ThumbnailModel(m_cache, thumbnails));
    thumbnails->setItemDelegate(new ThumbnailDelegate(thumbnails));
    aids->addTab(thumbnails, tx("Miniaturas"));

    ppViewer1 = new report::PageViewer(this);
    ppViewer1->setStatusTexts({tx("Página %1 de %2"), tx("Nenhuma página"), tx("Gerando páginas: %1...")});
    ppViewer1->setCache(&m_cache);
    auto* split = new QSplitter(this);
    split->addWidget(aids);
    split->addWidget(ppViewer1);
    // Only the viewer has a stretch factor, so it takes the extra width when the window grows and
    // the side tabs keep theirs.
    split->setStretchFactor(1, 1);
    // wide enough for both tabs and an outline entry with its page number
    aids->setMinimumWidth(aids->tabBar()->sizeHint().width() + 8);
    split->setSizes({270, 800});

    L_Status = new QLabel("...", this);
    L_Status->setObjectName("L_Status");
    QFont statusFont = L_Status->font();
    statusFont.setBold(true);
    L_Status->setFont(statusFont);
    L_Status->setFixedHeight(15);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(toolBar);
    layout->addWidget(split, 1);
    layout->addWidget(L_Status);

    // pop-up menu; its short cuts work anywhere in the window
    PopupMenu1 = new QMenu(this);
    auto menuItem = [this](const QString& caption, const QKeySequence& key, auto handler) {
        QAction* a = PopupMenu1->addAction(caption);
        a->setShortcut(key);
        a->setShortcutContext(Qt::WindowShortcut);
        // The action belongs to the window as well as to the menu: its short cut then works while
        // the menu is closed, and eventFilter finds it in actions().
        QWidget::addAction(a);
        connect(a, &QAction::triggered, this,
                [this, handler] { frame::FailureDispatcher::guard([&] { (this->*handler)(); }); });
        return a;
    };
    menuItem(tx("Imprime"), QKeySequence("Ctrl+P"), &TF_Preview::Imprime1Click);
    PopupMenu1->addSeparator();
    menuItem(tx("Ir para página ..."), QKeySequence("Ctrl+G"), &TF_Preview::Irparapgina1Click);
    menuItem(tx("Zoom"), QKeySequence("Ctrl+Z"), &TF_Preview::Zoom1Click);
    menuItem(tx("Localizar"), QKeySequence("Ctrl+F"), &TF_Preview::Localizar1Click);
    menuItem(tx("Próxima ocorrência"), QKeySequence(Qt::Key_F3), &TF_Preview::findNext);
    PopupMenu1->addSeparator();
    menuItem(tx("Sair"), QKeySequence(Qt::Key_Escape), &TF_Preview::Sair1Click);

    // Wraps a handler so that an exception ends in the dispatcher instead of travelling through
    // Qt's signal delivery, which does not support that.
    auto guard = [this](void (TF_Preview::*handler)()) {
        return [this, handler] { frame::FailureDispatcher::guard([&] { (this->*handler)(); }); };
    };
    connect(B_Sair, &QToolButton::clicked, this, guard(&TF_Preview::B_SairClick));
    connect(B_Imprime, &QToolButton::clicked, this, guard(&TF_Preview::B_ImprimeClick));
    connect(SpeedButton3, &QToolButton::clicked, this, guard(&TF_Preview::SpeedButton3Click));
    connect(SpeedButton4, &QToolButton::clicked, this, guard(&TF_Preview::SpeedButton4Click));
    connect(SpeedButton5, &QToolButton::clicked, this, guard(&TF_Preview::SpeedButton5Click));
    connect(SpeedButton6, &QToolButton::clicked, this, guard(&TF_Preview::SpeedButton6Click));
    connect(NumEdit1, &TNumEdit::entered, this, guard(&TF_Preview::NumEdit1Enter));
    connect(NumEdit1, &TNumEdit::exited, this, guard(&TF_Preview::NumEdit1Exit));
    // A callback and not a signal, because the handler has to change the key: it sets it to 0 to
    // keep it from the field.
    NumEdit1->onKeyDown = [this](int& key, Qt::KeyboardModifiers shift) { NumEdit1KeyDown(key, shift); };
    connect(ppViewer1, &report::PageViewer::pageChanged, this, &TF_Preview::ppViewer1PageChange);
    connect(ppViewer1, &report::PageViewer::statusChanged, this, &TF_Preview::ppViewer1StatusChange);
    // The activated signal comes from the user's choice only, so setting the index in code does
    // not change the zoom.
    connect(AdrockComboBox1, &QComboBox::activated, this, guard(&TF_Preview::AdrockComboBox1Change));
    connect(outline, &QTreeWidget::itemActivated, this,
            [this](QTreeWidgetItem* item) { ppViewer1->gotoPage(item->data(0, Qt::UserRole).toInt()); });
    connect(outline, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem* item) { ppViewer1->gotoPage(item->data(0, Qt::UserRole).toInt()); });
    // Rows count from 0 and pages from 1.
    connect(thumbnails, &QListView::clicked, this, [this](const QModelIndex& i) { ppViewer1->gotoPage(i.row() + 1); });
    connect(find, &QToolButton::clicked, this, &TF_Preview::findNext);
    connect(searchText, &QLineEdit::returnPressed, this, &TF_Preview::findNext);
    connect(&m_cache, &report::PageCache::finishedProduction, this, &TF_Preview::buildOutline);
    connect(&m_cache, &report::PageCache::pageAdded, this, &TF_Preview::pagesProduced);
    connect(&m_cache, &report::PageCache::finishedProduction, this, &TF_Preview::productionFinished);

    // the window's short cuts before the fields' own (the search field's undo would take Ctrl+Z)
    for (QLineEdit* field : findChildren<QLineEdit*>()) field->installEventFilter(this);

    setWindowState(Qt::WindowMaximized);
    NumEdit1->setFocus();
}

// Qt offers a key to the focused field as a ShortcutOverride before it looks for short cuts, and a
// field that accepts it keeps the key. Returning true here stops the field from seeing the offer,
// so the window's action gets the key. Keys that match no action go on to the field as usual.
bool TF_Preview::eventFilter(QObject* watched, QEvent* e)
{
    if (e->type() == QEvent::ShortcutOverride) {
        auto* k = static_cast<QKeyEvent*>(e);
        // Key and modifiers are compared together, so Shift+F3 is not taken for F3.
        const QKeySequence pressed(k->keyCombination());
        for (const QAction* a : actions())
            if (a->shortcut() == pressed) {
                k->ignore(); // not the field's: the window's short cut fires
                return true;
            }
    }
    return QDialog::eventFilter(watched, e);
}

TF_Preview::~TF_Preview()
{
    // Cancelled first, so that nothing still working on the cache goes on while the window is
    // taken apart.
    m_cache.cancel();
    // the fields lose the focus while the dialog's base part destroys them: their signals
    // must not reach this part, gone by then
    for (QObject* child : findChildren<QObject*>()) child->disconnect(this);
    // The callback holds this window too, and disconnect() does not reach it because it is not a
    // connection.
    NumEdit1->onKeyDown = nullptr;
}

// Keeps only the address: the report stays the caller's and must live for as long as this window
// can produce or print it.
void TF_Preview::setReport(report::Report& report)
{
    m_report = &report;
}

int TF_Preview::Execute(report::Report& report)
{
    setReport(report);
    const int result = frame::ModalUi::instance().execWindow(*this);
    // Thrown only after the modal call has returned, so the failure reaches the caller by the
    // normal path. The exchange empties m_failure first, so a later Execute does not throw the
    // same failure again.
    if (m_failure) std::rethrow_exception(std::exchange(m_failure, nullptr));
    return result;
}

void TF_Preview::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    FormShow();
}

void TF_Preview::FormShow()
{
    // Clearing the flag lets the next focus on the page field start a production, so a window
    // shown again produces its report again.
    Executed = false;
    const QSignalBlocker quiet(AdrockComboBox1); // the first item, without a change event
    AdrockComboBox1->setCurrentIndex(0);
    NumEdit1->setFocus(); // the page field holds the focus when the window opens
}

// Focus on the page field is what starts the production. Executed makes that happen once per
// showing; later visits to the field, after a search for example, return at once.
void TF_Preview::NumEdit1Enter()
{
    if (Executed) return;
    Executed = true;
    // The window takes the focus while it is being shown, before exec() has started its loop.
    // A production run from there and closed by the user would end no loop, and exec() would
    // then wait for a window no one sees: the production starts from the loop instead.
    if (m_showing) QTimer::singleShot(0, this, &TF_Preview::produce);
    else produce();
}

// Marks the time Qt spends inside the show call, which is what NumEdit1Enter needs to tell a focus
// given during showing from one given by the running loop. The mark is taken off however the call
// ends.
void TF_Preview::setVisible(bool visible)
{
    m_showing = visible;
    auto shown = base::onExit([this] { m_showing = false; });
    QDialog::setVisible(visible);
}

// Fills the cache from the report, from an empty start. It does not return until the production
// ends, is cancelled or fails, yet the window stays usable because events are let through on the
// way. The scope guards undo their settings on each way out, the last one declared first.
void TF_Preview::produce()
{
    // The events let through below can lead back here, and a second production would clear the
    // cache the first one is filling.
    if (!m_report || m_producing) return;
    m_producing = true;
    // A print while the pages are still being produced would run the report's handlers inside
    // this production: printing waits for the pages.
    B_Imprime->setEnabled(false);
    auto done = base::onExit([this] {
        m_producing = false;
        B_Imprime->setEnabled(true);
    });
    // The views drop their rows and entries before the cache is cleared, so none of them can ask
    // for a page that no longer exists.
    static_cast<ThumbnailModel*>(thumbnails->model())->reset();
    outline->clear();
    m_cache.clear();
    ppViewer1->setCache(&m_cache);
    report::Producer producer;
    // the first pages show while the rest is still being produced, and the window answers
    producer.progress = [](int) { QCoreApplication::processEvents(QEventLoop::AllEvents, 5); };
    QApplication::setOverrideCursor(Qt::BusyCursor);
    auto normal = base::onExit([] { QApplication::restoreOverrideCursor(); });
    if (database) {
        // a statement the pages wait for lets the events through every tenth of a second, and
        // stops once the window is closed
        QElapsedTimer sinceEvents;
        sinceEvents.start();
        // The timer is copied into the callback and restarted there, hence mutable. After 40
        // milliseconds a call only reports whether to stop; after 100 it also updates the status
        // and lets events through.
        database->setProgress([this, sinceEvents]() mutable {
            if (sinceEvents.elapsed() >= 100) {
                sinceEvents.restart();
                // said beside the pages made so far; the next page's status replaces it
                if (!ppViewer1->status().isEmpty())
                    L_Status->setText(ppViewer1->status() + tx(" (lendo o banco de dados)"));
                QCoreApplication::processEvents();
            }
            return m_cache.cancelled();
        });
    }
    // The callback holds this window, so it is taken off before produce() returns; otherwise a
    // later statement on the same database would still call it.
    auto quiet = base::onExit([this] {
        if (database) database->setProgress({});
    });
    try {
        producer.produce(*m_report, m_cache);
    } catch (const db::Cancelled&) {
        // the window was closed while a statement ran: the production ends with it
    } catch (...) {
        // a statement the pages waited for failed: the window closes and the failure goes to
        // whoever showed it, not through the window's events
        m_failure = std::current_exception();
        // Closes the window through done(), and Execute throws the stored failure once the modal
        // call is back.
        reject();
    }
}

// Rebuilds the tree from the cache when the production finishes. Each item keeps its page number
// under UserRole in column 0, where the click handlers read it.
void TF_Preview::buildOutline()
{
    outline->clear();
    // parents[level]: where the entries one level down go; a group without a value (an empty
    // attribute) has no entry of its own, its entries go to the level above
    std::vector<QTreeWidgetItem*> parents;
    auto entryItem = [](const QString& text, int page) {
        auto* item = new QTreeWidgetItem({text, QString::number(page)});
        item->setData(0, Qt::UserRole, page);
        item->setToolTip(0, text);
        item->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
        return item;
    };
    for (const auto& entry : m_cache.outlineEntries()) {
        // Cutting the list to the entry's level leaves just its ancestors, the nearest one last.
        // Take "A" at level 0, an empty text at level 1 and "B" at level 2: the list goes from [A]
        // to [A, A], and B lands under A. The level must not be negative, since the conversion
        // would turn it into a huge size.
        parents.resize(size_t(entry.level));
        QTreeWidgetItem* parent = parents.empty() ? nullptr : parents.back();
        const QString text = entry.text.trimmed();
        if (text.isEmpty()) {
            // The place is still filled, with the parent's own item, so that deeper levels keep
            // matching their index.
            parents.push_back(parent);
            continue;
        }
        QTreeWidgetItem* item = entryItem(text, entry.page);
        if (parent) parent->addChild(item);
        else outline->addTopLevelItem(item);
        parents.push_back(item);
    }
    // After the report's own entries comes a plain list of the pages, so a report without outline
    // entries can still be browsed here.
    auto* pages = new QTreeWidgetItem({tx("Páginas")});
    for (int p = 1; p <= m_cache.pageCount(); ++p) pages->addChild(entryItem(tx("Página %1").arg(p), p));
    outline->addTopLevelItem(pages);
}

// Runs when the focus leaves the page field and when Enter is pressed in it. With 12 pages made
// and 40 asked for during production, m_pendingPage becomes 40 and pagesProduced turns to that
// page once it exists. A page that is already there sets it to 0, which drops an earlier wait.
void TF_Preview::NumEdit1Exit()
{
    const int page = NumEdit1->fixedText(NumEdit1->value()).toInt();
    // a page not produced yet: the last one so far now, the one asked for once it comes
    m_pendingPage = m_producing && page > ppViewer1->pageCount() ? page : 0;
    // The wait is recorded before the viewer moves, because ppViewer1StatusChange reads it if the
    // move changes the status.
    ppViewer1->gotoPage(page);
    // Written here as well, in case the move left the viewer's status as it was.
    if (m_pendingPage) ppViewer1StatusChange();
}

void TF_Preview::pagesProduced(int count)
{
    if (m_pendingPage && count >= m_pendingPage) {
        // The wait ends before the move, so a status change caused by the move no longer announces
        // the page as still to come.
        const int page = std::exchange(m_pendingPage, 0);
        ppViewer1->gotoPage(page);
    }
}

void TF_Preview::productionFinished(int count)
{
    // A wait left at this point means the page was never reached, since pagesProduced clears it on
    // arrival. Asked for page 40 of a report that ends at 30, the window shows page 30 and says
    // so.
    if (!m_pendingPage) return;
    const int asked = std::exchange(m_pendingPage, 0);
    // The move comes before the message, because a status change it causes would overwrite the
    // label.
    ppViewer1->lastPage();
    L_Status->setText(
        tx("O relatório tem %1 página(s): a página %2 não existe, e esta é a última.").arg(count).arg(asked));
}

// Lets the viewer be driven from the keyboard while the focus stays in the page field. A key used
// here is set to 0 so the field does not act on it as well; the others reach the field unchanged.
void TF_Preview::NumEdit1KeyDown(int& key, Qt::KeyboardModifiers shift)
{
    QScrollBar* v = ppViewer1->verticalScrollBar();
    QScrollBar* h = ppViewer1->horizontalScrollBar();
    // An exact comparison: Ctrl together with Shift does not count, so Home and End then stay
    // within the page.
    const bool ctrl = shift == Qt::ControlModifier;
    const int bottom = v->maximum();
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        NumEdit1Exit();
        return; // the field then refuses the key, as every key it does not take
    case Qt::Key_PageUp:
        ppViewer1->scrollOrTurn(-1);
        break;
    case Qt::Key_PageDown:
        ppViewer1->scrollOrTurn(1);
        break;
    case Qt::Key_Home:
        if (ctrl) ppViewer1->firstPage();
        else v->setValue(0);
        break;
    case Qt::Key_End:
        if (ctrl) ppViewer1->lastPage();
        else v->setValue(bottom);
        break;
    case Qt::Key_Left:
        h->setValue(h->value() - h->singleStep());
        break;
    case Qt::Key_Right:
        h->setValue(h->value() + h->singleStep());
        break;
    case Qt::Key_Up:
        v->setValue(v->value() - v->singleStep());
        break;
    case Qt::Key_Down:
        v->setValue(v->value() + v->singleStep());
        break;
    default:
        return;
    }
    key = 0;
}

// Keeps the field on the page shown, however the viewer got there. Leaving the field afterwards
// asks for that same page, so it moves nothing unless the user typed another number.
void TF_Preview::ppViewer1PageChange()
{
    NumEdit1->setValue(ppViewer1->absolutePageNo());
}

// While a page is awaited, its notice is added to the viewer's own status on each change, so it
// stays visible as the page count rises.
void TF_Preview::ppViewer1StatusChange()
{
    if (m_pendingPage)
        L_Status->setText(ppViewer1->status() + " "
                          + tx("(a página %1 aparece assim que for gerada)").arg(m_pendingPage));
    else L_Status->setText(ppViewer1->status());
}

void TF_Preview::SpeedButton3Click()
{
    ppViewer1->firstPage();
}

void TF_Preview::SpeedButton4Click()
{
    ppViewer1->priorPage();
}

void TF_Preview::SpeedButton5Click()
{
    ppViewer1->nextPage();
}

void TF_Preview::SpeedButton6Click()
{
    ppViewer1->lastPage();
}

// Items 0 and 1 fit the page to the window, and item 2 is a fixed 100 percent. The rest are read
// from their text: "75%" loses its sign and becomes 75.
void TF_Preview::AdrockComboBox1Change()
{
    const int item = AdrockComboBox1->currentIndex();
    if (item == 0) ppViewer1->setZoomSetting(report::PageViewer::ZoomSetting::PageWidth);
    else if (item == 1) ppViewer1->setZoomSetting(report::PageViewer::ZoomSetting::WholePage);
    else if (item == 2) ppViewer1->setZoomPercentage(100);
    else ppViewer1->setZoomPercentage(AdrockComboBox1->currentText().remove('%').toInt());
    // Back to the page field, where the arrow and page keys move the viewer instead of the zoom
    // list.
    NumEdit1->setFocus();
}

void TF_Preview::B_ImprimeClick()
{
    // The button is disabled during production, but the handler checks again for calls that do not
    // come from the button.
    if (!m_report || m_producing) return;
    QPrinter printer(QPrinter::HighResolution);
    const bool confirmed = frame::ModalUi::instance().printDialog(printer, this);
    // Called before the answer is looked at, so the report's handler runs after a cancelled dialog
    // too.
    if (m_report->afterPrintDialog) m_report->afterPrintDialog();
    if (!confirmed) return;
    // A hook, when set, replaces the printing below entirely, and m_printedPages keeps its earlier
    // value.
    if (printHook) return printHook(*m_report, printer);
    report::Producer producer;
    // The printing is handed the report and a new Producer, not the pages held in m_cache.
    m_printedPages = printOnChosen(*m_report, printer, producer);
}

void TF_Preview::B_SairClick()
{
    // Closing goes through closeEvent, which cancels a production that is still running.
    close();
}

void TF_Preview::Irparapgina1Click()
{
    NumEdit1->setFocus();
}

void TF_Preview::Zoom1Click()
{
    AdrockComboBox1->setFocus();
}

void TF_Preview::Localizar1Click()
{
    searchText->setFocus();
    // With the old text selected, typing starts a new search at once.
    searchText->selectAll();
}

// Steps through the matches one at a time: the rest of the current page first, then the next page
// with a match. Only the pages in the cache are searched, so during production a text can be
// missing now and found later.
void TF_Preview::findNext()
{
    const QString words = searchText->text().trimmed();
    // Nothing to look for: the focus goes to the search field instead.
    if (words.isEmpty()) return Localizar1Click();
    ppViewer1->setHighlight(words);
    // the next match after the one shown, on the page shown first, then on the pages after it
    // (from the first page again after the last)
    const int current = ppViewer1->absolutePageNo();
    // matchesOn counts pages from 0, while the viewer and findText count them from 1, hence the
    // subtraction here and below.
    const std::vector<int> here = m_cache.matchesOn(current - 1, words);
    // If the match now shown is not on this page, the search starts with the page's first match;
    // otherwise with the one after it.
    auto after = here.begin();
    if (const auto at = std::find(here.begin(), here.end(), ppViewer1->currentMatch()); at != here.end())
        after = at + 1;
    if (after != here.end()) return ppViewer1->setCurrentMatch(*after);
    const std::vector<int> pages = m_cache.findText(words);
    if (pages.empty()) {
        ppViewer1->setStatus(tx("\"%1\" não encontrado").arg(words));
        return;
    }
    // Needs the page numbers in ascending order. With matches on pages 2, 5 and 9, the search goes
    // from 5 to 9 and from 9 back to 2. If page 5 is the only one, it comes round to the first
    // match on that same page.
    auto next = std::upper_bound(pages.begin(), pages.end(), current);
    const int page = next != pages.end() ? *next : pages.front();
    ppViewer1->gotoPage(page);
    const std::vector<int> there = m_cache.matchesOn(page - 1, words);
    if (!there.empty()) ppViewer1->setCurrentMatch(there.front());
}

void TF_Preview::closeEvent(QCloseEvent* e)
{
    m_cache.cancel(); // a production still running stops at its next record
    QDialog::closeEvent(e);
}

// Cancels for the endings that bring no close event, such as the reject() in produce().
void TF_Preview::done(int result)
{
    m_cache.cancel();
    QDialog::done(result);
}

void TF_Preview::contextMenuEvent(QContextMenuEvent* e)
{
    // popup() returns at once, unlike exec(), so no second event loop runs; the menu is a child of
    // the window and outlives the call.
    PopupMenu1->popup(e->globalPos());
}

} // namespace forms
