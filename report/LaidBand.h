#pragma once

#include "report/Band.h"
#include "report/Page.h"

#include <functional>
#include <utility>
#include <vector>

namespace report {

// A text whose value is known only where its band is placed: a sum, a page number, or a
// repeated value that prints only at the top of a page.
struct LateText
{
    enum class What { CalcValue, PageNumber, PageCount, PageDescription, RepeatedText };
    explicit LateText(What w, const Calc* c = nullptr) : what(w), calc(c) {}
    What what;
    const Calc* calc = nullptr;
    float x = 0, y = 0, width = 0, height = 0;
    uint16_t font = 0;
    Align align = Align::Left;
    QString format;
    bool blankWhenZero = false;
    QString text;

    // The text where it is placed: on `page` of `pageCount` (0 while unknown).
    QString value(int page, int pageCount, const std::function<QString(int, int)>& pageDescription) const;
};

// A band laid out and waiting to be placed on a page: its operations from the band's top, its
// height, and what placing it means for the sums and the groups.
struct LaidBand
{
    Band::Kind kind = Band::Kind::Detail;
    Page ops;
    std::vector<LateText> late;
    double height = 0;
    int record = -1;
    std::vector<std::pair<Calc*, double>> contributions;
    Group* starts = nullptr;
    QString outlineText; // the starting group's value, read when it started
    Group* ends = nullptr;
    Page reprint; // what prints again at the top of the next page when the band continues there
};

} // namespace report
