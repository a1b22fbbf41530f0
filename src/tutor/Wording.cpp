#include "tutor/Wording.hpp"

#include <cstddef>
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

std::string mistakeWords(const std::string& name) {
    struct Kind {
        const char* name;
        const char* words;
    };
    static const Kind kinds[] = {
        {"carry_not_added", "Carry not added"}, {"units_carry_swapped", "Digits swapped"},
        {"carry_missing", "Carry left out"},    {"carry_wrong", "Wrong carry"},
        {"table_slip", "Times-table slip"},     {"adding_slip", "Adding slip"},
        {"shift_zero", "Shift zero"},
    };
    for (const Kind& kind : kinds) {
        if (name == kind.name) {
            return tr(kind.words);
        }
    }
    return tr("Other slip");
}

} // namespace wording
