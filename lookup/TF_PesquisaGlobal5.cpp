#include "lookup/TF_PesquisaGlobal5.h"

namespace lookup {

TF_PesquisaGlobal5* F_PesquisaGlobal5 = nullptr;

TF_PesquisaGlobal5::TF_PesquisaGlobal5(QWidget* parent) : QDialog(parent)
{
    setObjectName("F_PesquisaGlobal5");
    setWindowTitle("Pesquisa ");
    resize(540, 438);
}

} // namespace lookup
