#pragma once

#include "ledger/LedgerChoices.h"

#include "forms/TermsDevice.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <array>
#include <optional>

namespace ledger {

// Everything a ledger run needs from the window's controls, read in one place. The window
// fills it from its controls; the batch command line fills it from its options.
struct LedgerRequest
{
    enum class Output { Preview, Print, Export };

    double company = 0;        // CODIGO_EMPRESA of the chosen company
    std::optional<QDate> from; // empty mask or not a date: nullopt
    std::optional<QDate> to;
    QString branchText; // the branch memo as typed (one code per line)
    Kind kind = Kind::Account;

    // the kind's range
    double accountFrom = 0, accountTo = 0;        // NumEdit1, NumEdit7
    double objectFrom = 0, objectTo = 0;          // NumEdit2, NumEdit10
    bool objectChildren = false;                  // ChkBxIncluirObjetosFilhosEspecie
    int origin = 0;                               // ComboBox1 index
    double analyticFrom = 0, analyticTo = 0;      // NumEdit5, NumEdit11
    QString classificationFrom, classificationTo; // Edit1, Edit2
    int order = -1;                               // ARdGOrdenacao index (-1: none chosen)

    // filters
    bool filterAccount = false;                          // CheckBox2
    double filterAccountFrom = 0, filterAccountTo = 0;   // NumEdit4, NumEdit12
    bool filterObject = false;                           // CheckBox4
    double filterObjectFrom = 0, filterObjectTo = 0;     // NumEdit3, NumEdit8
    bool filterObjectChildren = false;                   // ChkBxIncluirObjetosFilhosOpcoesImpressao
    bool filterAnalytic = false;                         // CheckBox3
    int filterOrigin = 0;                                // ComboBox2 index
    double filterAnalyticFrom = 0, filterAnalyticTo = 0; // NumEdit6, NumEdit9

    bool groupAll = false;          // CheckBox7 "Agrupar todos"
    bool hideZeroGroups = false;    // CheckBox8
    bool dailyTotals = false;       // CheckBox9
    bool counterpartDetail = false; // CheckBox1
    QString disregardText;          // MemoDescContraPartida as typed

    bool numbering = false;      // CheckBox5 "Utilizar numeração automática"
    bool writeNumbering = false; // CheckBox6 "Gravar numeração"
    forms::TermsChoice terms;

    // cost-object attributes
    bool attributePanelVisible = false;             // PnlAtributoObjCusto shown
    int attributeLevel = -1;                        // cxRGAtributo index (0..2)
    std::array<double, 3> attributeCodes{};         // EditAtributoUm..Tres
    std::array<bool, 3> attributeBreaks{};          // CBQuebraAtributo1..3
    std::array<QString, 3> attributeNames{};        // the captions of cxRGAtributo's items
    std::array<QString, 3> attributeDescriptions{}; // lbDescricaoAtributo1..3

    // "Attribute breaks on": the panel visible and a "Quebra" box checked.
    bool attributeBreaksOn() const
    {
        return attributePanelVisible && (attributeBreaks[0] || attributeBreaks[1] || attributeBreaks[2]);
    }
};

} // namespace ledger
