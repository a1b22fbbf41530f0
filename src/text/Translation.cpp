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

} // namespace wording
