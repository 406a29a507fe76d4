#pragma once

#include "report/Elements.h"

#include <QStringList>

namespace report {

// Lines of a text wrapped at word boundaries to a width (mm); line breaks in the text start
// new lines; a word longer than the width is cut.
QStringList wrapText(const QString& text, const FontStyle& font, double width);

// A one-line text cut to the width it may take, keeping the side it is aligned to.
QString clipText(const QString& text, const FontStyle& font, double width, Align align);

// The font at the size, down to `smallest` points, at which the text fits the width.
FontStyle fittedFont(const QString& text, FontStyle font, double width, double smallest);

} // namespace report
