#pragma once

#include "frame/TaggedValue.h"

#include <QDateTime>
#include <QImage>
#include <QString>

namespace frame {

// The shared data helpers. Each runs its own query on the alias "Data_Base"; failures of
// their SQL reach the caller (LogotipoEmpresa alone swallows them).

QString NomeEmpresa(double codigoEmpresa); // upper-case name, "<Todas>" for 0 or less
QImage LogotipoEmpresa();                  // the current company's logo; a null image when none
QString UsuarioBanco();                    // the session's database user
TaggedValue ConsultaValor(const QString& tabela, const QString& coluna, const QString& colunaChave,
                          const QString& condicao, const TaggedValue& chave); // NULL when no row
TaggedValue EmpresaAtual();                // the session's company as a 32-bit integer (0 when none)
QDateTime DataServidor();                  // the server's date and time
int EmpresaDaFilial(double codigoEmpresa); // the owner of a branch company, else the company
// The keys of the scratch lists the books fill before opening the data sets that read them.
namespace clausulaIn {
constexpr int filiais = 1;                // the branch ids of a run
constexpr int contasDesconsideradas = 99; // the accounts left out of the ledger's counterpart detail
} // namespace clausulaIn

void LimpaClausulaIn(int chave);
void InsereClausulaIn(int chave, const TaggedValue& elemento); // "Tipo de dado inválido!" for other kinds
// Adds the branches of a company that are no longer active to the run's branch list: a book of
// every branch holds their past items too.
void listInactiveBranches(int codigoEmpresa);
// A failure's raw message as the server words it for the user (vorta.pkg_erro.mensagem_erro);
// the raw message itself when the server cannot word it (the connection is gone).
QString wordedByServer(const QString& raw);
QString SubstituiTexto(const QString& texto, const QString& procurado, const QString& substituto);

} // namespace frame
