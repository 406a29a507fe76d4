#pragma once

#include <QDate>
#include <QLineEdit>
#include <optional>

namespace forms {

// A day typed into the mask "__/__/____" (day, month, four-digit year).
class MaskedDateEdit : public QLineEdit
{
    Q_OBJECT
public:
    explicit MaskedDateEdit(QWidget* parent = nullptr);

    // The day typed; nothing for the empty mask or a text that is not a day.
    std::optional<QDate> date() const;
    void setDate(const QDate& day);
    bool isEmptyMask() const;
};

} // namespace forms
