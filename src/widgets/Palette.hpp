#pragma once

#include "widgets/RenderContext.hpp"

/// The program's colours, shared by everything drawn in the free column and the progress view.
namespace palette {

/// Text and digits.
inline const Colour ink(30, 30, 30, 255);
/// Signs and worked header numbers.
inline const Colour signBlue(44, 47, 140, 255);
/// The multiplying phase.
inline const Colour multiplying(30, 30, 100, 255);
/// The adding phase and the result.
inline const Colour adding(150, 50, 150, 255);
/// Idle frames and grey marks.
inline const Colour grey(180, 180, 180, 255);
/// Panels.
inline const Colour panel(231, 231, 231, 255);
/// Highlighted digits.
inline const Colour highlight(255, 209, 71, 255);

} // namespace palette
