#pragma once

#include "worksheet/EntryBox.hpp"

namespace support {

/// Types `answer` as a learner does: into the cell under the cursor first, so the tens come
/// first when the cursor starts on the carry cell; a result below 10 typed on the units cell
/// leaves the carry empty.
inline void typeAnswer(EntryBox& box, int answer) {
    const unsigned units = static_cast<unsigned>(answer % 10);
    const unsigned tens = static_cast<unsigned>(answer / 10);
    if (box.cursor == 1) {
        box.typeDigit(tens);
        box.typeDigit(units);
    } else {
        box.typeDigit(units);
        if (tens > 0) {
            box.typeDigit(tens);
        }
    }
}

} // namespace support
