/*
 * Lays radio buttons out column by column and uses each item's position as its button id, so the
 * group's checked id is the item index, -1 with no choice. Qt's idClicked, which setChecked does
 * not emit, is passed on as the class's own signal.
 */
#include "forms/RadioGroup.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QRadioButton>

namespace forms {

RadioGroup::RadioGroup(const QStringList& items, int columns, QWidget* parent) : QFrame(parent)
{
    m_group = new QButtonGroup(this);
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setVerticalSpacing(2);
    // Rounded up: 5 items in 2 columns make 3 rows, so item 3 opens the second column at row 0.
    // `columns` must not be 0.
    const int rows = (int(items.size()) + columns - 1) / columns;
    for (int i = 0; i < items.size(); ++i) {
        auto* b = new QRadioButton(items[i], this);
        m_group->addButton(b, i);
        grid->addWidget(b, i % rows, i / rows);
        m_buttons.push_back(b);
    }
    connect(m_group, &QButtonGroup::idClicked, this, &RadioGroup::clicked);
}

int RadioGroup::itemIndex() const
{
    return m_group->checkedId();
}

void RadioGroup::setItemIndex(int index)
{
    if (index >= 0 && index < count()) {
        m_buttons[size_t(index)]->setChecked(true);
        return;
    }
    // no choice: an exclusive group cannot uncheck its checked button
    m_group->setExclusive(false);
    for (QRadioButton* b : m_buttons) b->setChecked(false);
    m_group->setExclusive(true);
}

QString RadioGroup::itemCaption(int index) const
{
    // The index must be within 0 to count() - 1; it is not checked here.
    return m_buttons[size_t(index)]->text();
}

void RadioGroup::setItemCaption(int index, const QString& caption)
{
    m_buttons[size_t(index)]->setText(caption);
}

} // namespace forms
