#include "text/Translation.hpp"

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace wording {

std::string tr(const char* english) {
    return english;
}

std::string trn(const char* singular, const char* plural, long count) {
    return count == 1 ? singular : plural;
}

std::string trc(const char* /*context*/, const char* english) {
    return english;
}

void useLanguage(const std::string& /*code*/) {}

std::string language() {
    return "en";
}

std::vector<std::string> languages() {
    return {"en"};
}

std::string languageName(const std::string& code) {
    static const std::vector<std::pair<std::string, std::string>> names = {
        {"en", "English"},
        {"de", "Deutsch"},
        {"es", "Espa\u00F1ol"},
        {"fr", "Fran\u00E7ais"},
        {"pl", "Polski"},
        {"pt_BR", "Portugu\u00EAs (Brasil)"},
        {"uk", "\u0423\u043A\u0440\u0430\u0457\u043D\u0441\u044C\u043A\u0430"},
    };
    for (const auto& [known, name] : names) {
        if (known == code) {
            return name;
        }
    }
    return code;
}

void setCatalogueFolder(const std::string& /*folder*/) {}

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
