/*
 * Turns numbers and times into text for the language in use. The grouped and decimal forms both
 * end in one grouper that works on a string of digits, so the whole part cut from a decimal goes
 * through it as it stands.
 */
#include "text/Numbers.hpp"

#include "text/Translation.hpp"

#include <cmath>
#include <cstddef>
#include <cstdio>

namespace wording {

std::string number(int value) {
    return std::to_string(value);
}

std::string groupedDigits(const std::string& digits, const std::string& code) {
    struct Way {
        const char* code;
        const char* separator;
        std::size_t fromDigits;
    };
    // The no-break space U+00A0 keeps a number on one line.
    static const Way ways[] = {
        {"de", ".", 4},      {"pt_BR", ".", 4},   {"es", ".", 5},
        {"fr", "\u00A0", 4}, {"uk", "\u00A0", 4}, {"pl", "\u00A0", 5},
    };
    // The sign stays out of the length; counted as a digit, it would turn "-123" into "-.123" in
    // de.
    const std::size_t sign = !digits.empty() && digits[0] == '-' ? 1 : 0;
    const std::size_t length = digits.size() - sign;
    for (const Way& way : ways) {
        if (code != way.code) {
            continue;
        }
        if (length < way.fromDigits) {
            return digits;
        }
        std::string out = digits.substr(0, sign);
        for (std::size_t i = 0; i < length; ++i) {
            // A separator goes where a multiple of three digits is still to come: "1234567" has 6
            // left at i = 1 and 3 at i = 4, so de gives "1.234.567".
            if (i > 0 && (length - i) % 3 == 0) {
                out += way.separator;
            }
            out += digits[sign + i];
        }
        return out;
    }
    return digits;
}

std::string grouped(long long value, const std::string& code) {
    return groupedDigits(std::to_string(value), code);
}

std::string grouped(long long value) {
    return grouped(value, language());
}

std::string decimal(double value, int places, const std::string& code) {
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", places, value);
    std::string written = text;
    // Finding '.' relies on LC_NUMERIC staying "C", as startTranslations sets it. With `places` 0
    // there is no point and the whole part is returned alone.
    const std::size_t point = written.find('.');
    const std::string whole = groupedDigits(written.substr(0, point), code);
    if (point == std::string::npos) {
        return whole;
    }
    return whole + (code == "en" ? "." : ",") + written.substr(point + 1);
}

std::string decimal(double value, int places) {
    return decimal(value, places, language());
}

std::string durationWords(double seconds) {
    // The negated test also catches NaN, which must not reach lround.
    if (!(seconds > 0)) {
        return fill(tr("{0} min"), {"0"});
    }
    // Rounding comes before the choice of words: 29 s gives 0 ("under 1 min"), 30 s gives 1, and
    // 3599 s gives 60, so "1 h".
    const long minutes = std::lround(seconds / 60.0);
    if (minutes < 1) {
        return tr("under 1 min");
    }
    if (minutes < 60) {
        return fill(tr("{0} min"), {std::to_string(minutes)});
    }
    if (minutes % 60 == 0) {
        return fill(tr("{0} h"), {grouped(minutes / 60)});
    }
    return fill(tr("{0} h {1} min"), {grouped(minutes / 60), std::to_string(minutes % 60)});
}

} // namespace wording
