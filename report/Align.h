#pragma once

#include <cstdint>

namespace report {

// How a text sits in its box.
enum class Align : uint8_t { Left, Center, Right };

// Where a text `textWidth` wide starts in a box at `left`, `boxWidth` wide (any length unit).
// The box keeps its own type: page operations hold floats, whose edges add in float.
template <typename Length> constexpr double alignedLeft(Align align, Length left, Length boxWidth, double textWidth)
{
    switch (align) {
    case Align::Left:
        return left;
    case Align::Center:
        return left + (boxWidth - textWidth) / 2;
    case Align::Right:
        return left + boxWidth - textWidth;
    }
    return left;
}

} // namespace report
