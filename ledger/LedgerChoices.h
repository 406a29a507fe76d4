#pragma once

#include <QString>
#include <iterator>

namespace ledger {

// The kind of break, by the item of the window's "Espécie" group; its number is also the
// data sets' :ESPECIE.
enum class Kind { Account = 0, CostObject = 1, Analytic = 2, Classification = 3 };

inline double especie(Kind kind)
{
    return double(int(kind));
}

// The analytical origins, by the item of the window's origin lists ("D.A.B.", "D.A.C.", ...).
inline constexpr const char* analyticOrigins[] = {"DAB", "DAC", "DAF", "AC", "AF"};
inline constexpr int analyticOriginCount = int(std::size(analyticOrigins));

// The origin code of an item; empty for any other index.
inline QString originCode(int index)
{
    return index >= 0 && index < analyticOriginCount ? QString::fromLatin1(analyticOrigins[index]) : QString();
}

// The bounds a range takes when it asks for every code: a summary of the kinds other than the
// classification spans every classification, and the command line's default ranges.
inline constexpr const char* firstClassification = "0";
inline constexpr const char* lastClassification = "9999999999999999";
inline constexpr double lastCode = 999999999999;

// The three cost-object attribute levels, with the names their flags, codes and tables carry.
struct AttributeLevel
{
    const char* flagParameter; // Atributo1..3 of the data sets
    const char* codeColumn;    // the level's code, as a column and as a parameter
    const char* table;         // where its descriptions are
};
inline constexpr AttributeLevel attributeLevels[] = {
    {"Atributo1", "codigo_atributo_um_objeto", "vorta_ger.atributo_um_objeto_custo"},
    {"Atributo2", "codigo_atributo_dois_objeto", "vorta_ger.atributo_dois_objeto_custo"},
    {"Atributo3", "codigo_atributo_tres_objeto", "vorta_ger.atributo_tres_objeto_custo"},
};
inline constexpr int attributeLevelCount = int(std::size(attributeLevels));

} // namespace ledger
