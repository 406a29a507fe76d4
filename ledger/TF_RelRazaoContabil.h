#pragma once

#include <QDialog>

namespace ledger {

// The General Ledger window.
class TF_RelRazaoContabil : public QDialog
{
    Q_OBJECT
public:
    explicit TF_RelRazaoContabil(QWidget* owner = nullptr);
    ~TF_RelRazaoContabil() override;
};

// The most recently created ledger window.
extern TF_RelRazaoContabil* F_RelRazaoContabil;

} // namespace ledger
