#pragma once

#include <QDialog>

namespace frame {

// The error window: shows a failure's text for the user and keeps the raw message.
class TF_Erro : public QDialog
{
    Q_OBJECT
public:
    explicit TF_Erro(QWidget* parent = nullptr);
};

extern TF_Erro* F_Erro;

} // namespace frame
