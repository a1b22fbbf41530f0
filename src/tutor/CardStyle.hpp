#pragma once

#include "widgets/Colour.hpp"

/// The look the tutor's cards in the free column share: their edge, text size and spacing.
namespace cardstyle {

inline const Colour border(190, 190, 190, 255);
constexpr unsigned textSize = 24;
constexpr float padding = 12;
constexpr float lineHeight = 28;
constexpr float borderWidth = 2;

} // namespace cardstyle
