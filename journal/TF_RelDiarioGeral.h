#pragma once

#include <QDialog>

namespace journal {

// The General Journal window.
class TF_RelDiarioGeral : public QDialog
{
    Q_OBJECT
public:
    explicit TF_RelDiarioGeral(QWidget* owner = nullptr);
    ~TF_RelDiarioGeral() override;
};

// The most recently created journal window.
extern TF_RelDiarioGeral* F_RelDiarioGeral;

} // namespace journal
