/*
 * Turns the print window into a dialog that writes the caller's rows to a delimited text file. The
 * caller first hands over the query, the field list and the format through the prc_set_ methods;
 * the query is only pointed to, so it must outlive the export. The user then types or picks a
 * path, and B_ExportarClick checks it before it passes all three values to
 * exportar_csv_filtro_fields.
 */
#include "forms/TF_Exportar.h"

#include "frame/Failure.h"
#include "frame/FailureDispatcher.h"
#include "frame/ModalUi.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

namespace forms {

TF_Exportar::TF_Exportar(QWidget* owner) : TF_Print_Form5(owner)
{
    setObjectName("F_Exportar");
    setWindowTitle(QString::fromUtf8("Exportação"));
    B_Visualiza->setVisible(false);
    B_Imprime->setVisible(false);
    B_Exportar->setVisible(true);
    auto* grid = new QGridLayout(client);
    grid->setContentsMargins(12, 24, 12, 24);
    Label11 = new QLabel("Caminho", client);
    Label11->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    caminho = new QLineEdit(client);
    caminho->setObjectName("caminho");
    caminho->setMinimumWidth(331);
    b_arquivo = new QToolButton(client);
    b_arquivo->setObjectName("b_arquivo");
    b_arquivo->setAutoRaise(true);
    b_arquivo->setIcon(QIcon(":/livros/icons/arquivo.svg"));
    b_arquivo->setToolTip("Escolher o arquivo");
    grid->addWidget(Label11, 0, 0);
    grid->addWidget(caminho, 0, 1);
    grid->addWidget(b_arquivo, 0, 2);
    grid->setRowStretch(1, 1);
    resize(458, 162 + ToolBarStrip::height);
    connect(b_arquivo, &QToolButton::clicked, this,
            [this] { frame::FailureDispatcher::guard([this] { b_arquivoClick(); }); });
    connect(B_Exportar, &QToolButton::clicked, this,
            [this] { frame::FailureDispatcher::guard([this] { B_ExportarClick(); }); });
}

void TF_Exportar::keyPressEvent(QKeyEvent* e)
{
    // a dialog, unlike the report windows: Esc closes it and exports nothing
    if (e->key() == Qt::Key_Escape) return reject();
    TF_Print_Form5::keyPressEvent(e);
}

void TF_Exportar::b_arquivoClick()
{
    // An empty name means the file dialog was cancelled, so a path typed earlier stays.
    const QString chosen = frame::ModalUi::instance().saveFileName(this, "Relatorio", "csv");
    if (!chosen.isEmpty()) caminho->setText(chosen);
}

void TF_Exportar::B_ExportarClick()
{
    auto& ui = frame::ModalUi::instance();
    // Format 0 is the field's initial value, a caller that chose none. It becomes 2 here, because
    // 2 is the one format this handler writes.
    if (_formaExportacao == 0) _formaExportacao = 2;
    if (caminho->text().isEmpty()) {
        ui.message(frame::ModalUi::Icon::Information,
                   QString::fromUtf8("Não foi informado o caminho para salvar o arquivo. Por favor, verifique!"));
        caminho->setFocus();
        return;
    }
    if (_formaExportacao != 2 || !_Query) return;
    try {
        exportar_csv_filtro_fields(*_Query, caminho->text(), _JArrayStr);
    } catch (const std::exception& e) {
        // A failed export is told in place and the dialog stays open with its path, so the user
        // can correct it and try again.
        ui.message(frame::ModalUi::Icon::Error, frame::messageOf(e));
        return;
    }
    ui.message(frame::ModalUi::Icon::Information, QString::fromUtf8("Exportação realizada com sucesso."));
}

} // namespace forms
