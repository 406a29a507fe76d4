#pragma once

#include "forms/TermsDevice.h"

#include <QDialog>

class QCheckBox;
class QLineEdit;

namespace forms {

// "Salvar PDF assinado…": the terms of the book to save and the A1 certificate (its file and
// password) that signs it; without `signing`, "Imprimir com os termos…": the terms alone.
class TF_SalvarPdfAssinado : public QDialog
{
    Q_OBJECT
public:
    explicit TF_SalvarPdfAssinado(QWidget* parent = nullptr, bool signing = true);

    TermsChoice terms() const;
    QString certificate() const;
    QByteArray password() const;

    QCheckBox* termos = nullptr;
    QCheckBox* encerrar = nullptr;
    QCheckBox* digital = nullptr;
    QLineEdit* certificado = nullptr;
    QLineEdit* senha = nullptr;
};

} // namespace forms
