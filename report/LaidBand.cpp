/*
 * Works out a late text when asked, from the page numbers passed in, the current value of its sum
 * or the text it already carries.
 */
#include "report/LaidBand.h"

#include "report/Format.h"

namespace report {

QString LateText::value(int page, int pageCount, const std::function<QString(int, int)>& pageDescription) const
{
    switch (what) {
    case What::CalcValue:
        // Needs calc set, though the constructor lets it default to null.
        return amountText(calc->value, format, blankWhenZero);
    case What::PageNumber:
        return format.isEmpty() ? QString::number(page) : formatNumber(page, format);
    case What::PageCount:
        return pageCount > 0 ? QString::number(pageCount) : QString("?");
    case What::PageDescription:
        return pageDescription ? pageDescription(page, pageCount) : QString::number(page);
    case What::RepeatedText:
        return text;
    }
    return QString();
}

} // namespace report
