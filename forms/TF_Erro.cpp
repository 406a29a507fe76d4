/*
 * Shows a failure to the user in a frameless message window. Translate() takes the exception's
 * text and chooses the way: a text with the online accounting marker leads to a list of
 * inconsistencies the server records, any other to this window with a reworded message. The raw
 * text is kept beside the reworded one, so the popup menu can copy both to the clipboard. If
 * either way fails, a plain message box shows the raw text.
 */
#include "forms/TF_Erro.h"

#include "frame/Helpers.h"

#include "base/ScopeExit.h"
#include "db/Query.h"
#include "forms/TF_ProcessarContabilizacaoInconsistencia.h"
#include "frame/Failure.h"
#include "frame/ModalUi.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QScreen>
#include <QToolButton>

namespace forms {

TF_Erro* F_Erro = nullptr;

namespace {

const QColor navy(0x00, 0x00, 0x80);

// The marker of a failure of the suite's online accounting, as the server writes it.
const char* const onlineAccounting = "CTB_ONLINE";

} // namespace

TF_Erro::TF_Erro(QWidget* parent) : QDialog(parent)
{
    setObjectName("F_Erro");
    setWindowTitle("Mensagem");
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setFixedSize(479, 208);
    setAutoFillBackground(true);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);

    // Created first, so the background picture lies beneath the controls that follow.
    Image1 = new QLabel(this);
    Image1->setObjectName("Image1");
    Image1->setGeometry(0, 0, 479, 208);
    Image1->setPixmap(QPixmap(":/livros/erro-fundo.svg"));

    Image2 = new QLabel(this);
    Image2->setObjectName("Image2");
    Image2->setGeometry(24, 50, 53, 57);
    Image2->setPixmap(QPixmap(":/livros/erro-icone.svg"));

    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName("Memo1");
    Memo1->setGeometry(96, 44, 305, 90);
    Memo1->setReadOnly(true);
    Memo1->setFrameShape(QFrame::NoFrame);
    // The memo's built-in edit menu gives way to PopupMenu1, opened by the handler connected
    // below.
    Memo1->setContextMenuPolicy(Qt::CustomContextMenu);
    QFont text("MS Sans Serif");
    text.setPointSize(8);
    Memo1->setFont(text);
    QPalette memo = Memo1->palette();
    memo.setColor(QPalette::Text, navy);
    // Without a transparent base the memo would paint a solid box over the background picture.
    memo.setColor(QPalette::Base, Qt::transparent);
    Memo1->setPalette(memo);

    SpeedButton1 = new QToolButton(this);
    SpeedButton1->setObjectName("SpeedButton1");
    SpeedButton1->setText("&OK");
    SpeedButton1->setAutoRaise(true);
    SpeedButton1->setGeometry(190, 144, 100, 25);
    SpeedButton1->setCursor(Qt::PointingHandCursor);
    QFont bold = SpeedButton1->font();
    bold.setBold(true);
    SpeedButton1->setFont(bold);
    QPalette button = SpeedButton1->palette();
    button.setColor(QPalette::ButtonText, navy);
    SpeedButton1->setPalette(button);

    PopupMenu1 = new QMenu(this);
    Copiarinformaestcnicas1 = PopupMenu1->addAction(QString::fromUtf8("Copiar informações técnicas"));
    Fechar1 = PopupMenu1->addAction("Fechar");
    Fechar1->setShortcuts({QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)});
    addAction(Fechar1); // Enter closes the window wherever the focus is

    connect(SpeedButton1, &QToolButton::clicked, this, &TF_Erro::SpeedButton1Click);
    connect(Fechar1, &QAction::triggered, this, &TF_Erro::SpeedButton1Click);
    connect(Copiarinformaestcnicas1, &QAction::triggered, this, &TF_Erro::Copiarinformaestcnicas1Click);
    // The request's point is relative to the memo, while popup() expects screen coordinates.
    connect(Memo1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { PopupMenu1->popup(Memo1->mapToGlobal(at)); });
}

void TF_Erro::SpeedButton1Click()
{
    // The button, the Enter shortcut and the menu's "Fechar" all end the window here.
    done(QDialog::Accepted);
}

QString TF_Erro::technicalInformation() const
{
    const QStringList lines = {"****** Mensagem Exibida ******", Memo1->toPlainText(), QString(),
                               QString::fromUtf8("****** Mensagem Técnica ******"), sMensagemTecnica};
    QString out;
    for (const QString& line : lines) out += line + '\n';
    return out;
}

void TF_Erro::Copiarinformaestcnicas1Click()
{
    QGuiApplication::clipboard()->setText(technicalInformation());
}

void TF_Erro::Translate(const std::exception& failure)
{
    // Taken before the try, so the fallback box has the text whichever way failed.
    const QString raw = frame::messageOf(failure);
    try {
        if (raw.contains(QLatin1String(onlineAccounting))) listInconsistencies();
        else showMessage(raw);
    } catch (...) {
        // the window itself could not be shown: the plain box still tells the user
        try {
            // A failure of this last box is swallowed: an error thrown while reporting an error
            // must not reach the caller.
            frame::ModalUi::instance().message(frame::ModalUi::Icon::Error, raw);
        } catch (...) {}
    }
}

void TF_Erro::showMessage(const QString& raw)
{
    // Stored unchanged before the memo gets its reworded text, since technicalInformation() puts
    // the two side by side.
    sMensagemTecnica = raw;
    Memo1->setPlainText(frame::wordedByServer(raw));
    // Centres the window by its own middle: on a 1920 x 1080 screen at the origin, (959, 539) less
    // (239, 103) puts the corner at (720, 436).
    if (const QScreen* screen = QGuiApplication::primaryScreen()) move(screen->geometry().center() - rect().center());
    frame::ModalUi::instance().execWindow(*this);
}

void TF_Erro::listInconsistencies()
{
    db::Query record;
    record.setSql(
        QStringList{"BEGIN", "  VORTA_FIS.PKG_INCONSISTENCIA_CONTABIL.grava_inconsistencia;", "END;"}.join(""));
    // Runs before the clearing is armed: if recording fails, the exception goes to Translate() and
    // nothing is cleared.
    record.execute();
    {
        // whatever happens while the list shows or prints, the server's record is cleared
        auto clear = base::onExit([] {
            db::Query q;
            q.setSql(QStringList{"BEGIN", "  VORTA_FIS.PKG_INCONSISTENCIA_CONTABIL.zera_inconsistencia;",
                                 "  DELETE VORTA_FIS.INCONSISTENCIA_CONTABILIZACAO;", "END;"}
                         .join(""));
            q.execute();
        });
        // Declared after the guard, so the list and its query are destroyed before the server's
        // record is cleared, also when an exception leaves the block.
        TF_ProcessarContabilizacaoInconsistencia list(this);
        // Closed and reopened to read the rows just recorded; the refresh then makes the grid
        // follow the query.
        list.Q_Inconsistencia.close();
        list.Q_Inconsistencia.open();
        list.refresh();
        // With no rows no window opens, but the clearing still runs.
        if (!list.Q_Inconsistencia.isEmpty()) frame::ModalUi::instance().execWindow(list);
    }
}

} // namespace forms
