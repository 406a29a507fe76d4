#pragma once

#include "report/Align.h"
#include "report/FontMetrics.h"

#include <QColor>
#include <QImage>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

namespace report {

class Band;
class Group;
class Report;

// An element of a band. Positions and sizes in millimetres from the band's top-left corner.
// Handlers change the public fields between bands: show, hide, move, re-caption.
class Element
{
public:
    enum class Kind { Label, DataText, Memo, Calc, SystemVariable, Picture, Line, Shape, CheckBox, Region, SubReport };

    Element(Kind kind, QString name) : kind(kind), name(std::move(name)) {}
    virtual ~Element() = default;

    const Kind kind;
    const QString name;
    double left = 0, top = 0, width = 10, height = 4;
    bool visible = true;
    FontStyle font;
    Align align = Align::Left;
    // Printed again at the top of the next page when its band continues there.
    bool reprintOnOverflow = false;
    Band* band = nullptr;

    Element& at(double l, double t, double w)
    {
        left = l, top = t, width = w;
        return *this;
    }
};

// A fixed caption. With autoSize the width follows the text and the edge of the alignment
// (left edge, right edge, centre) stays where it is.
class Label : public Element
{
public:
    explicit Label(QString name) : Element(Kind::Label, std::move(name)) {}
    QString caption;
    bool autoSize = false;
    bool wordWrap = false;
};

// A field of the pipeline's current row, in a display format.
class DataText : public Element
{
public:
    explicit DataText(QString name) : Element(Kind::DataText, std::move(name)) {}
    QString field;
    QString format; // number or date format; empty: the plain text
    bool blankWhenZero = false;
    bool suppressRepeated = false; // not printed again while the value repeats (on the same page)
    // A value wider than the element is printed smaller, down to this size in points, before
    // it is clipped (0: clipped at the element's size).
    double shrinkToFit = 0;
};

// Word-wrapped text that stretches its band downwards: a field, or its own lines.
class Memo : public Element
{
public:
    explicit Memo(QString name) : Element(Kind::Memo, std::move(name)) {}
    QString field; // empty: the lines
    QStringList lines;
    bool stretch = true;
};

// A sum or a count of a field over the records placed since its group started (or since the
// production started). In a page footer it reads "the group so far".
class Calc : public Element
{
public:
    enum class Function { Sum, Count };
    explicit Calc(QString name) : Element(Kind::Calc, std::move(name)) {}
    QString field;
    Function function = Function::Sum;
    Group* resetGroup = nullptr;
    QString format;
    bool blankWhenZero = false;

    double value = 0; // maintained by the engine
};

class SystemVariable : public Element
{
public:
    enum class Variable { PageNumber, PageCount, PrintDateTime, PageDescription };
    explicit SystemVariable(QString name) : Element(Kind::SystemVariable, std::move(name)) {}
    Variable variable = Variable::PageNumber;
    QString format;
};

class Picture : public Element
{
public:
    explicit Picture(QString name) : Element(Kind::Picture, std::move(name)) {}
    QImage image;
    bool stretch = true;
    bool keepAspect = false;
    bool center = true;
};

// A horizontal line at the element's top (or a vertical one at its left), weight in points.
class Line : public Element
{
public:
    explicit Line(QString name) : Element(Kind::Line, std::move(name)) {}
    double weight = 0.75;
    bool vertical = false;
    QColor color = Qt::black;
};

// A rectangle, filled and (optionally) framed.
class Shape : public Element
{
public:
    explicit Shape(QString name) : Element(Kind::Shape, std::move(name)) {}
    QColor fill = Qt::white;
    double border = 0; // points
};

// A printable check box, drawn as an X in a box when checked.
class CheckBox : public Element
{
public:
    explicit CheckBox(QString name) : Element(Kind::CheckBox, std::move(name)) {}
    bool checked = false;
};

// Groups elements: hiding the region hides what it holds.
class Region : public Element
{
public:
    explicit Region(QString name) : Element(Kind::Region, std::move(name)) {}
    std::vector<Element*> children;
};

// A child report over its own pipeline, produced inline under its band's other elements: each
// of its detail bands follows the previous one.
class SubReport : public Element
{
public:
    explicit SubReport(QString name);
    ~SubReport() override;
    std::unique_ptr<Report> child;
    // Moves down below this element when it stretches (else keeps its top).
    Element* shiftBelow = nullptr;
};

} // namespace report
