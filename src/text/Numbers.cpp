#include "text/Numbers.hpp"

#include "text/Translation.hpp"

#include <cmath>

namespace wording {

std::string number(int value) {
    return std::to_string(value);
}

std::string durationWords(double seconds) {
    if (!(seconds > 0)) {
        return fill(tr("{0} min"), {"0"});
    }
    const long minutes = std::lround(seconds / 60.0);
    if (minutes < 1) {
        return tr("under 1 min");
    }
    if (minutes < 60) {
        return fill(tr("{0} min"), {std::to_string(minutes)});
    }
    if (minutes % 60 == 0) {
        return fill(tr("{0} h"), {std::to_string(minutes / 60)});
    }
    return fill(tr("{0} h {1} min"), {std::to_string(minutes / 60), std::to_string(minutes % 60)});
}

} // namespace wording
