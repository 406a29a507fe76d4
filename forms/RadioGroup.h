#pragma once

#include <QFrame>
#include <QStringList>

class QButtonGroup;
class QRadioButton;

namespace forms {

// A column-wise set of exclusive choices with an item index (-1: none chosen). Choosing an
// item with the mouse or the keyboard emits `clicked`; setting the index in code does not.
class RadioGroup : public QFrame
{
    Q_OBJECT
public:
    RadioGroup(const QStringList& items, int columns, QWidget* parent = nullptr);

    int itemIndex() const;
    void setItemIndex(int index);
    int count() const { return int(m_buttons.size()); }
    QString itemCaption(int index) const;
    void setItemCaption(int index, const QString& caption);
    QRadioButton* button(int index) const { return m_buttons[size_t(index)]; }

signals:
    void clicked(int index);

private:
    QButtonGroup* m_group = nullptr;
    std::vector<QRadioButton*> m_buttons;
};

} // namespace forms
