#include "ledger/TF_RelRazaoContabil.h"

namespace ledger {

TF_RelRazaoContabil* F_RelRazaoContabil = nullptr;

TF_RelRazaoContabil::TF_RelRazaoContabil(QWidget* owner) : QDialog(owner)
{
    setObjectName("F_RelRazaoContabil");
    setWindowTitle(QString::fromUtf8("Razão Contábil"));
    resize(560, 480);
}

TF_RelRazaoContabil::~TF_RelRazaoContabil()
{
    if (F_RelRazaoContabil == this) F_RelRazaoContabil = nullptr;
}

} // namespace ledger
