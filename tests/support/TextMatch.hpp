#pragma once

#include <cctype>
#include <string>

namespace support {

/// Whether `number` stands in the text as a number of its own (not part of a longer one).
inline bool containsNumber(const std::string& text, int number) {
    const std::string digits = std::to_string(number);
    for (std::size_t at = text.find(digits); at != std::string::npos;
         at = text.find(digits, at + 1)) {
        const bool digitBefore = at > 0 && std::isdigit(static_cast<unsigned char>(text[at - 1]));
        const std::size_t after = at + digits.size();
        const bool digitAfter =
            after < text.size() && std::isdigit(static_cast<unsigned char>(text[after]));
        if (!digitBefore && !digitAfter) {
            return true;
        }
    }
    return false;
}

} // namespace support
