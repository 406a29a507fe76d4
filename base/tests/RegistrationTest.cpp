// The checks of a company's identifiers and of a book's period, case by case with the reason.

#include "base/Registration.h"

#include <gtest/gtest.h>

using namespace base::registration;

namespace {

// One row of a table: the input, whether the check should accept it, and the reason, which is
// printed when the row fails.
struct Case
{
    const char* value;
    // Left empty for CNPJ and CPF rows, whose checks take no state.
    const char* state; // for NIRE and municipality codes
    bool passes;
    const char* why;
};

// Runs a table against one check. The two-argument signature is that of nireProblem and
// municipalityProblem, which are passed as they are; the one-argument checks are wrapped in a
// lambda that ignores the state and, capturing nothing, converts to a function pointer.
void expectCases(QString (*check)(const QString&, const QString&), std::initializer_list<Case> cases)
{
    for (const Case& c : cases) {
        const QString problem = check(QString::fromUtf8(c.value), QString::fromUtf8(c.state));
        // Only whether a message came back is compared, not its wording, and EXPECT rather than
        // ASSERT lets the remaining rows run after a failure.
        EXPECT_EQ(problem.isEmpty(), c.passes) << c.value << ": " << c.why << " / " << problem.toStdString();
    }
}

} // namespace

TEST(Registration, CnpjCheckDigits)
{
    // Each wrong number breaks one thing at a time where it can, so a failing row points at the
    // rule: length, repetition, or one of the two check digits.
    expectCases([](const QString& v, const QString&) { return cnpjProblem(v); },
                {
                    {"11222333000181", "", true, "the textbook example"},
                    {"11.222.333/0001-81", "", true, "punctuation is ignored"},
                    {"11222333000182", "", false, "second check digit off by one"},
                    {"11222333000191", "", false, "first check digit wrong"},
                    {"12345678000190", "", false, "the old demo CGC: both digits wrong"},
                    {"1122233300018", "", false, "13 digits"},
                    {"00000000000000", "", false, "one digit repeated passes the arithmetic but is no CNPJ"},
                    {"", "", false, "empty"},
                });
    // The weighted sum of the twelve digits is 102, remainder 3, so the first digit is 8; with it
    // the second sum is 120, remainder 10, giving 1.
    EXPECT_EQ(cnpjCheckDigits("112223330001"), "81");
    EXPECT_TRUE(cnpjProblem("11222333000182").contains("81")) << "the message gives the right digits";
}

TEST(Registration, CpfCheckDigits)
{
    // The row of ones has correct check digits: its sums are 54 and 65, both with remainder 10, so
    // both digits are 1. Only the repetition rule can refuse it.
    expectCases([](const QString& v, const QString&) { return cpfProblem(v); },
                {
                    {"52998224725", "", true, "a valid CPF"},
                    {"529.982.247-25", "", true, "with its mask"},
                    {"52998224726", "", false, "second digit wrong"},
                    {"52998224715", "", false, "first digit wrong"},
                    {"11111111111", "", false, "one digit repeated"},
                    {"5299822472", "", false, "10 digits"},
                });
    // The sums are 295, remainder 9, and 347, remainder 6, which give 2 and 5.
    EXPECT_EQ(cpfCheckDigits("529982247"), "25");
    // Each number is valid only as its own kind, so a wrong choice between the two checks would
    // return a message.
    EXPECT_TRUE(cpfOrCnpjProblem("52998224725").isEmpty()) << "11 digits read as a CPF";
    EXPECT_TRUE(cpfOrCnpjProblem("11222333000181").isEmpty()) << "14 digits read as a CNPJ";
}

TEST(Registration, NireAndMunicipalityAgreeWithTheState)
{
    // The two MS rows differ only in the prefix, which pins the exception for that state from both
    // sides. The punctuated row holds the same eleven digits as the first, so only its points can
    // make it fail.
    expectCases(nireProblem, {
                                 {"35215678901", "SP", true, "São Paulo's junta is 35"},
                                 {"54200012345", "MS", true, "Mato Grosso do Sul's junta is 54, not its IBGE 50"},
                                 {"50200012345", "MS", false, "MS with the IBGE code"},
                                 {"41215678901", "SP", false, "Paraná's prefix for a company of São Paulo"},
                                 {"3521567890", "SP", false, "10 digits"},
                                 {"35.215.678.901", "SP", false, "punctuation is not part of a NIRE"},
                                 {"35215678901", "XX", false, "no such state"},
                             });
    // Curitiba's code appears under two states, so the prefix comparison alone decides between
    // passing and failing.
    expectCases(municipalityProblem, {
                                         {"3550308", "SP", true, "São Paulo"},
                                         {"4106902", "PR", true, "Curitiba"},
                                         {"4106902", "SP", false, "Curitiba is not in São Paulo"},
                                         {"355030", "SP", false, "6 digits"},
                                     });
}

TEST(Registration, APeriodIsWholeMonthsOfOneYear)
{
    struct Period
    {
        QDate from, to;
        bool passes;
        const char* why;
    };
    // The refused periods are chosen to break a single rule: December to January is made of whole
    // months and fails only for the year, and April to March of 2025 has proper first and last
    // days and fails only for the order. The empty braces make a null QDate.
    for (const Period& p : std::initializer_list<Period>{
             {{2025, 1, 1}, {2025, 12, 31}, true, "a calendar year"},
             {{2025, 3, 1}, {2025, 3, 31}, true, "one month"},
             {{2024, 2, 1}, {2024, 2, 29}, true, "a leap February"},
             {{2025, 2, 1}, {2025, 2, 28}, true, "February"},
             {{2025, 3, 2}, {2025, 3, 31}, false, "starts on the 2nd"},
             {{2025, 3, 1}, {2025, 3, 30}, false, "ends before the month does"},
             {{2025, 12, 1}, {2026, 1, 31}, false, "crosses a year"},
             {{2025, 4, 1}, {2025, 3, 31}, false, "ends before it starts"},
             {{}, {2025, 3, 31}, false, "no first day"},
         })
        EXPECT_EQ(periodProblem(p.from, p.to).isEmpty(), p.passes) << p.why;
}
