/*
 * Sets up a frameless dialog of fixed starting size and defines the shared F_Erro pointer,
 * initially null.
 */
#include "frame/TF_Erro.h"

namespace frame {

TF_Erro* F_Erro = nullptr;

TF_Erro::TF_Erro(QWidget* parent) : QDialog(parent)
{
    setObjectName("F_Erro");
    setWindowTitle("Mensagem");
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    resize(479, 208);
}

} // namespace frame
