/*
 * Checks Brazilian company, person and municipality identifiers and a book's period, returning a
 * message for the first rule broken. CNPJ and CPF share identifierProblem, which differs between
 * them only in the length and in the function that computes the check digits. The NIRE and
 * municipality checks compare the leading two digits with stateCode, whose 0 for an unknown state
 * must be handled before that comparison.
 */
#include "base/Registration.h"

#include <QHash>

namespace base::registration {

namespace {

// The modulo-11 check digit over `digits`, weights running from `firstWeight` down to 2 (and,
// for a CNPJ, wrapping back to 9).
QChar checkDigit(const QString& digits, int firstWeight, int wrapAt)
{
    int sum = 0, weight = firstWeight;
    for (QChar c : digits) {
        sum += c.digitValue() * weight;
        // With twelve digits from weight 5 the weights run 5 4 3 2 9 8 7 6 5 4 3 2. A CPF reaches
        // weight 2 on its last digit, so its wrap value of 0 is never multiplied.
        if (--weight < 2) weight = wrapAt;
    }
    const int rest = sum % 11;
    // A remainder of 0 or 1 would give 11 or 10, which is not one digit, so both become 0.
    return QChar('0' + (rest < 2 ? 0 : 11 - rest));
}

QString identifierProblem(const QString& text, const char* name, int length, QString (*digits)(const QString&))
{
    const QString d = digitsOf(text);
    // This test must stay ahead of d.front() below, which needs at least one digit.
    if (d.isEmpty()) return QString::fromUtf8("%1 não informado").arg(QString::fromLatin1(name));
    if (d.size() != length)
        return QString::fromUtf8("%1 %2 tem %3 dígitos, não %4")
            .arg(QString::fromLatin1(name), text)
            .arg(d.size())
            .arg(length);
    // The arithmetic alone would accept some of these: fourteen zeros sum to 0 and give the check
    // digits 00.
    if (d.count(d.front()) == d.size())
        return QString::fromUtf8("%1 %2 repete um só dígito").arg(QString::fromLatin1(name), text);
    if (digits(d.left(length - 2)) != d.right(2))
        return QString::fromUtf8("%1 %2 tem dígitos verificadores errados (os certos seriam %3)")
            .arg(QString::fromLatin1(name), text, digits(d.left(length - 2)));
    return {};
}

} // namespace

QString digitsOf(const QString& text)
{
    QString out;
    // Only ASCII digits count, where QChar::isDigit would also take those of other scripts.
    for (QChar c : text)
        if (c >= '0' && c <= '9') out += c;
    return out;
}

QString cnpjCheckDigits(const QString& twelveDigits)
{
    const QChar first = checkDigit(twelveDigits, 5, 9);
    // The second digit also covers the first, so the two must be computed in this order.
    return QString(first) + checkDigit(twelveDigits + first, 6, 9);
}

QString cpfCheckDigits(const QString& nineDigits)
{
    const QChar first = checkDigit(nineDigits, 10, 0);
    return QString(first) + checkDigit(nineDigits + first, 11, 0);
}

QString cnpjProblem(const QString& cnpj)
{
    return identifierProblem(cnpj, "CNPJ", 14, cnpjCheckDigits);
}

QString cpfProblem(const QString& cpf)
{
    return identifierProblem(cpf, "CPF", 11, cpfCheckDigits);
}

QString cpfOrCnpjProblem(const QString& number)
{
    // Any length but 11, an empty text included, is reported in the words of the CNPJ check.
    return digitsOf(number).size() == 11 ? cpfProblem(number) : cnpjProblem(number);
}

int stateCode(const QString& uf)
{
    static const QHash<QString, int> codes{
        {"RO", 11}, {"AC", 12}, {"AM", 13}, {"RR", 14}, {"PA", 15}, {"AP", 16}, {"TO", 17}, {"MA", 21}, {"PI", 22},
        {"CE", 23}, {"RN", 24}, {"PB", 25}, {"PE", 26}, {"AL", 27}, {"SE", 28}, {"BA", 29}, {"MG", 31}, {"ES", 32},
        {"RJ", 33}, {"SP", 35}, {"PR", 41}, {"SC", 42}, {"RS", 43}, {"MS", 50}, {"MT", 51}, {"GO", 52}, {"DF", 53}};
    return codes.value(uf.trimmed().toUpper());
}

QString nireProblem(const QString& nire, const QString& uf)
{
    const QString d = digitsOf(nire);
    // Comparing the digit count with the trimmed length refuses punctuation, which digitsOf would
    // otherwise drop unseen.
    if (d.size() != 11 || d.size() != nire.trimmed().size())
        return QString::fromUtf8("NIRE %1 não tem 11 dígitos").arg(nire);
    const int state = stateCode(uf);
    // Without this an unknown state would accept a number starting with 00.
    if (state == 0) return QString::fromUtf8("UF %1 desconhecida").arg(uf);
    const int expected = uf.trimmed().toUpper() == "MS" ? 54 : state;
    if (d.left(2).toInt() != expected)
        return QString::fromUtf8("NIRE %1 não começa por %2, o código da junta de %3").arg(nire).arg(expected).arg(uf);
    return {};
}

QString municipalityProblem(const QString& code, const QString& uf)
{
    const QString d = digitsOf(code);
    if (d.size() != 7 || d.size() != code.trimmed().size())
        return QString::fromUtf8("código de município %1 não tem 7 dígitos").arg(code);
    const int state = stateCode(uf);
    if (state == 0) return QString::fromUtf8("UF %1 desconhecida").arg(uf);
    // The state's code is used as it stands here, so a municipality of MS starts with 50, not 54.
    if (d.left(2).toInt() != state)
        return QString::fromUtf8("o município %1 não é de %2 (os de %2 começam por %3)").arg(code, uf).arg(state);
    return {};
}

QString periodProblem(const QDate& from, const QDate& to)
{
    // Validity comes first because the comparisons and month lengths below mean nothing for a null
    // date.
    if (!from.isValid() || !to.isValid()) return QString::fromUtf8("informe o período: o primeiro e o último dia");
    if (from > to) return QString::fromUtf8("o período começa depois de terminar");
    if (from.year() != to.year()) return QString::fromUtf8("o período deve ficar dentro de um ano civil");
    if (from.day() != 1) return QString::fromUtf8("o período deve começar no primeiro dia de um mês");
    // daysInMonth knows leap years: February 2024 must end on the 29th, February 2025 on the 28th.
    if (to.day() != to.daysInMonth()) return QString::fromUtf8("o período deve terminar no último dia de um mês");
    return {};
}

} // namespace base::registration
