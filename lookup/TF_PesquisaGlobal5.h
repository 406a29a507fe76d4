#pragma once

#include <QDialog>

namespace lookup {

// The module's search dialog, through which codes are picked.
class TF_PesquisaGlobal5 : public QDialog
{
    Q_OBJECT
public:
    explicit TF_PesquisaGlobal5(QWidget* parent = nullptr);
};

extern TF_PesquisaGlobal5* F_PesquisaGlobal5;

} // namespace lookup
