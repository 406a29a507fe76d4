#include "forms/OfficialBook.h"

#include "frame/Helpers.h"
#include "report/Format.h"

namespace forms::book {

double Numbering::pageNumber(int pageInProduction)
{
    if (pagina_maxima > 0 && pagina_livro > pagina_maxima) {
        pagina_livro = 2;
        numero_livro += 1;
    }
    return pageInProduction + pagina_livro;
}

QString pageNumberText(double page)
{
    return report::formatNumber(page, pageNumberFormat);
}

void CompanyLogo::applyTo(report::Picture& picture)
{
    if (picture.visible && !m_loaded) {
        m_loaded = true;
        m_image = frame::LogotipoEmpresa(); // a null picture when there is none or it cannot be read
    }
    picture.image = m_image;
}

double boxHeight(double points)
{
    return points * 0.4;
}

report::Label& label(report::Band& band, const char* name, const char* caption, double size, report::Align align,
                     double left, double top, double width, bool fitsText)
{
    report::Label& l = place<report::Label>(band, name, size, align, left, top, width);
    l.caption = QString::fromUtf8(caption);
    l.autoSize = fitsText;
    return l;
}

report::DataText& field(report::Band& band, const char* name, const char* column, double size, report::Align align,
                        double left, double top, double width, const char* format)
{
    report::DataText& t = place<report::DataText>(band, name, size, align, left, top, width);
    t.field = QString::fromLatin1(column);
    t.format = QString::fromUtf8(format);
    return t;
}

report::Line& rule(report::Band& band, const char* name, double left, double top, double width)
{
    report::Line& l = band.add<report::Line>(QString::fromLatin1(name));
    l.at(left, top, width);
    l.height = 0;
    return l;
}

} // namespace forms::book
