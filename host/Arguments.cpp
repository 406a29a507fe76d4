/*
 * Sorts a command's words into option values, flags and positional words, then converts the values
 * on request. The constructor checks names against the lists the command passes in, so the readers
 * only look up what was stored. Bad input at either stage ends in a UsageError whose message names
 * the option or word.
 */
#include "host/Arguments.h"

#include <QRegularExpression>
#include <cmath>

namespace host {

Arguments::Arguments(const QStringList& args, const QStringList& valueOptions, const QStringList& flags)
{
    bool options = true;
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        if (options && a == "--") {
            // Only the first "--" is dropped; a second one is kept as a positional word.
            options = false; // what follows is text, even when it starts with "--"
        } else if (options && a.startsWith("--") && !a.section('=', 0, 0).contains(QRegularExpression("\\s"))) {
            // Only the part before "=" is tested for spaces, so "--csv=my file" is an option while
            // "--my file" is text.
            QString name = a.mid(2);
            QString inlineValue;
            bool hasInline = false;
            // The first "=" splits, so later ones stay in the value. "--=x" has it at 0, is not
            // split and ends as unknown.
            if (int eq = name.indexOf('='); eq > 0) {
                inlineValue = name.mid(eq + 1);
                name = name.left(eq);
                hasInline = true;
            }
            if (valueOptions.contains(name)) {
                if (!hasInline) {
                    if (i + 1 >= args.size()) throw UsageError(QString("a opção --%1 exige um valor").arg(name));
                    // The next word is taken whatever it looks like: "--csv --summary" stores
                    // "--summary" as the value.
                    inlineValue = args[++i];
                }
                m_values[name] << inlineValue;
            } else if (flags.contains(name) && !hasInline) {
                m_flags << name;
            } else {
                throw UsageError(QString("opção desconhecida: %1").arg(a));
            }
        } else {
            m_positional << a;
        }
    }
}

QString Arguments::value(const QString& name, const QString& fallback) const
{
    const QStringList v = m_values.value(name);
    // The last repetition wins. "--csv=" stores an empty text, which is returned instead of the
    // fallback.
    return v.isEmpty() ? fallback : v.last();
}

int Arguments::integer(const QString& name, int fallback) const
{
    if (!m_values.contains(name)) return fallback;
    bool ok = false;
    int n = value(name).toInt(&ok);
    if (!ok) throw UsageError(QString("--%1 espera um número inteiro, não '%2'").arg(name, value(name)));
    return n;
}

QDate dateOption(const Arguments& a, const QString& name)
{
    if (!a.has(name)) throw UsageError(QString("falta --%1 DD/MM/AAAA").arg(name));
    // Impossible dates such as 31/02/2024 come back invalid.
    const QDate d = QDate::fromString(a.value(name), "dd/MM/yyyy");
    if (!d.isValid()) throw UsageError(QString("--%1 espera uma data dd/mm/aaaa, não '%2'").arg(name, a.value(name)));
    return d;
}

namespace {

constexpr double maxNumber = 999999999999999.0;

} // namespace

double number(const QString& text, const QString& option)
{
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    // codes and ranges: whole figures a numeric field can hold, never infinities or NaN
    if (!ok || !std::isfinite(v) || std::abs(v) > maxNumber)
        throw UsageError(QString("--%1 espera números de até 15 algarismos, não '%2'").arg(option, text));
    return v;
}

QString lines(const QString& commaList)
{
    // Empty items are kept: "1,,2" gives three lines.
    return commaList.split(',').join('\n');
}

} // namespace host
