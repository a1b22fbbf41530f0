#include "text/Translation.hpp"

#include <cstddef>
#include <string>
#include <vector>

namespace wording {

std::string tr(const char* english) {
    return english;
}

std::string fill(const std::string& pattern, std::initializer_list<std::string> values) {
    const std::vector<std::string> places(values);
    std::string out;
    out.reserve(pattern.size() + 16);
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] == '{') {
            const std::size_t close = pattern.find('}', i);
            if (close != std::string::npos && close > i + 1) {
                const std::string number = pattern.substr(i + 1, close - i - 1);
                if (number.find_first_not_of("0123456789") == std::string::npos) {
                    const std::size_t index = std::stoul(number);
                    if (index < places.size()) {
                        out += places[index];
                    }
                    i = close;
                    continue;
                }
            }
        }
        out += pattern[i];
    }
    return out;
}

std::string utf8(const std::string& latin1) {
    std::string out;
    out.reserve(latin1.size() + 8);
    for (const char c : latin1) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x80) {
            out += c;
        } else {
            out += static_cast<char>(0xC0 | (byte >> 6));
            out += static_cast<char>(0x80 | (byte & 0x3F));
        }
    }
    return out;
}

} // namespace wording
