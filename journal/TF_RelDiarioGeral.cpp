#include "journal/TF_RelDiarioGeral.h"

namespace journal {

TF_RelDiarioGeral* F_RelDiarioGeral = nullptr;

TF_RelDiarioGeral::TF_RelDiarioGeral(QWidget* owner) : QDialog(owner)
{
    setObjectName("F_RelDiarioGeral");
    setWindowTitle(QString::fromUtf8("Diário Geral"));
    resize(522, 377);
}

TF_RelDiarioGeral::~TF_RelDiarioGeral()
{
    if (F_RelDiarioGeral == this) F_RelDiarioGeral = nullptr;
}

} // namespace journal
