#include "host/BookCommand.h"

#include <cmath>

namespace host {

QStringList bookValueOptions()
{
    return {"db", "company", "user", "from", "to", "branches", "csv", "pdf", "dump"};
}

void checkBookArguments(const Arguments& a)
{
    if (!a.positional().isEmpty()) throw UsageError("argumento inesperado: " + a.positional().first());
    if (!a.has("db")) throw UsageError("falta --db ARQUIVO");
    const int outputs = int(a.has("csv")) + int(a.has("pdf")) + int(a.has("dump"));
    if (outputs != 1) throw UsageError("informe uma saída: --csv, --pdf ou --dump ARQUIVO");
}

double companyOption(const Arguments& a)
{
    if (!a.has("company")) throw UsageError("falta --company N");
    const double code = number(a.value("company"), "company");
    if (code < 1 || code > 999999999 || code != std::floor(code))
        throw UsageError(
            QString("--company espera o código de uma empresa (de 1 a 999999999), não '%1'").arg(a.value("company")));
    return code;
}

void sayFailure(const std::exception& failure, QTextStream& err)
{
    const QString raw = frame::messageOf(failure);
    const QString worded = frame::wordedByServer(raw);
    err << "erro: " << worded;
    if (worded != raw) err << QString::fromUtf8("\n(detalhe técnico: %1)").arg(raw);
    err << "\n";
}

} // namespace host
