/*
 * Asks for the terms of a book and, when signing, for the certificate file and its password. All
 * five input widgets exist in both variants, some of them hidden, so terms(), certificate() and
 * password() can be called either way. The dialog opens no certificate and writes nothing; its
 * caller reads the answers once it was accepted.
 */
#include "forms/TF_SalvarPdfAssinado.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace forms {

TF_SalvarPdfAssinado::TF_SalvarPdfAssinado(QWidget* parent, bool signing) : QDialog(parent)
{
    setObjectName("TF_SalvarPdfAssinado");
    setWindowTitle(signing ? QString::fromUtf8("Salvar PDF assinado") : QString::fromUtf8("Imprimir com os termos"));
    auto* layout = new QVBoxLayout(this);
    termos = new QCheckBox(QString::fromUtf8("Termos de abertura e de encerramento"), this);
    encerrar = new QCheckBox(QString::fromUtf8("Encerrar o volume com este livro"), this);
    digital = new QCheckBox(QString::fromUtf8("Livro digital: o volume inteiro num PDF/A, com os seus termos"), this);
    digital->setChecked(signing);
    digital->setVisible(signing); // a printer prints volumes; a digital book is a file
    termos->setChecked(!signing);
    for (QCheckBox* box : {termos, encerrar, digital}) layout->addWidget(box);
    // the digital book has its terms and closes its volume
    const auto follow = [this] {
        termos->setEnabled(!digital->isChecked());
        encerrar->setEnabled(!digital->isChecked());
    };
    connect(digital, &QCheckBox::toggled, this, follow);
    // The box was set before toggled was connected, so the starting state has to be applied by
    // hand.
    follow();
    certificado = new QLineEdit(this);
    certificado->setPlaceholderText(QString::fromUtf8("caminho do certificado A1 (.pfx ou .p12)"));
    senha = new QLineEdit(this);
    senha->setEchoMode(QLineEdit::Password);
    if (signing) {
        auto* form = new QFormLayout;
        form->addRow(QString::fromUtf8("&Certificado:"), certificado);
        form->addRow(QString::fromUtf8("&Senha:"), senha);
        layout->addLayout(form);
        certificado->setFocus();
    } else {
        certificado->hide();
        senha->hide();
    }
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* save =
        buttons->addButton(signing ? QString::fromUtf8("Salvar PDF assinado…") : QString::fromUtf8("Imprimir…"),
                           QDialogButtonBox::AcceptRole);
    buttons->addButton(QDialogButtonBox::Cancel);
    save->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

TermsChoice TF_SalvarPdfAssinado::terms() const
{
    // A digital book overrides the two disabled boxes, whatever they show. When signing, the
    // dialog starts with only digital ticked and this gives true, true, true; unticking it and
    // touching nothing else gives false three times.
    if (digital->isChecked()) return {true, true, true};
    return {termos->isChecked(), encerrar->isChecked(), false};
}

QString TF_SalvarPdfAssinado::certificate() const
{
    return certificado->text().trimmed();
}

QByteArray TF_SalvarPdfAssinado::password() const
{
    // Unlike the path, the password is not trimmed: blanks at its ends may belong to it.
    return senha->text().toUtf8();
}

} // namespace forms
