#pragma once

#include "forms/TermsDevice.h"

#include <QDate>
#include <QString>
#include <optional>

namespace journal {

// Everything a journal run needs from the window's controls, read in one place. The window
// fills it from its controls; the batch command line fills it from its options.
struct JournalRequest
{
    enum class Output { Preview, Print, Export };

    double company = 0;        // CODIGO_EMPRESA of the chosen company
    QString companyText;       // the company as the list shows it: code, " - ", name
    std::optional<QDate> from; // empty mask or not a day: nullopt
    std::optional<QDate> to;
    QString fromText, toText;     // the two dates as typed (the header prints them so)
    QString branchText;           // the branch box as typed (one code per line)
    bool numbering = false;       // CheckBox5 "Utilizar numeração automática"
    bool writeNumbering = false;  // CheckBox6 "Gravar numeração "
    bool costObjectColumn = true; // CheckBox1 "Imprime Objeto de Custo"
    bool analyticColumn = true;   // CheckBox2 "Imprime Código Analítico"
    forms::TermsChoice terms;
};

} // namespace journal
