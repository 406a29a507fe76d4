#pragma once

#include "report/Elements.h"

#include <functional>
#include <memory>
#include <vector>

namespace report {

class Band
{
public:
    enum class Kind { PageHeader, PageFooter, GroupHeader, GroupFooter, Detail, Summary };

    Band(Kind kind, QString name) : kind(kind), name(std::move(name)) {}

    const Kind kind;
    QString name;
    double height = 5;          // design height, mm
    bool dynamicHeight = false; // grows with stretching elements, shrinks with hidden ones
    bool visible = true;
    std::function<void()> beforePrint;
    std::function<void()> afterPrint;

    template <typename T> T& add(const QString& name)
    {
        auto e = std::make_unique<T>(name);
        e->band = this;
        T& ref = *e;
        m_elements.push_back(std::move(e));
        return ref;
    }
    const std::vector<std::unique_ptr<Element>>& elements() const { return m_elements; }
    Element* find(const QString& name) const;

private:
    std::vector<std::unique_ptr<Element>> m_elements;
};

// A group breaks on a field: a header when the value starts, a footer when it ends.
class Group
{
public:
    explicit Group(QString name, QString field)
        : name(std::move(name)), field(std::move(field)), header(Band::Kind::GroupHeader, this->name + "Header"),
          footer(Band::Kind::GroupFooter, this->name + "Footer")
    {}
    const QString name;
    QString field;
    Band header;
    Band footer;
    bool keepTogether = false; // moves to the next page when it fits there whole
    bool repeatHeader = false; // header printed again on the pages the group continues on
    // The footer never opens a page alone: when it does not fit under the group's last detail,
    // that detail moves with it to the next page (where the header repeats, if it does).
    bool footerKeepsLastDetail = false;
};

} // namespace report
