#pragma once

#include <QDate>
#include <QString>

// The checks the registries and the filing validators apply to a company's identifiers and to
// a book's period. Each returns what is wrong, in the words the user reads, or an empty text
// when the value passes.
namespace base::registration {

// A CNPJ: 14 digits (punctuation ignored) whose two check digits are right, not one digit
// repeated.
QString cnpjProblem(const QString& cnpj);
// A CPF: 11 digits, the same rules.
QString cpfProblem(const QString& cpf);
// A signer's document: a CPF when it has 11 digits, else a CNPJ.
QString cpfOrCnpjProblem(const QString& number);

// The two check digits that complete the first 12 digits of a CNPJ, or the first 9 of a CPF.
QString cnpjCheckDigits(const QString& twelveDigits);
QString cpfCheckDigits(const QString& nineDigits);

// The state's code in the IBGE table (SP 35); 0 for no state.
int stateCode(const QString& uf);
// A NIRE: 11 digits whose first two are the state's code in the Juntas' table (the IBGE code,
// but 54 for MS). Its check digit is not published, so it is not checked.
QString nireProblem(const QString& nire, const QString& uf);
// An IBGE municipality code: 7 digits, the first two the state's code.
QString municipalityProblem(const QString& code, const QString& uf);

// A book's period: two days, the first of a month to the last of a month, within one calendar
// year.
QString periodProblem(const QDate& from, const QDate& to);

// The digits of a text, the rest dropped ("12.345.678/0001-95" gives "12345678000195").
QString digitsOf(const QString& text);

} // namespace base::registration
