/*
 * Shows and reads a day as dd/MM/yyyy text in a masked line edit, whose two slashes stay in the
 * text even when nothing is typed.
 */
#include "forms/MaskedDateEdit.h"

namespace forms {

MaskedDateEdit::MaskedDateEdit(QWidget* parent) : QLineEdit(parent)
{
    setInputMask("99/99/9999; ");
    setFixedWidth(fontMetrics().horizontalAdvance("00/00/00000") + 16);
}

std::optional<QDate> MaskedDateEdit::date() const
{
    const QDate d = QDate::fromString(text(), "dd/MM/yyyy");
    if (!d.isValid()) return std::nullopt;
    return d;
}

void MaskedDateEdit::setDate(const QDate& day)
{
    // An invalid day formats as an empty text, which leaves the mask empty.
    setText(day.toString("dd/MM/yyyy"));
}

bool MaskedDateEdit::isEmptyMask() const
{
    return text().remove('/').trimmed().isEmpty();
}

} // namespace forms
