/*
 * Looks up a question's source by its stored name, giving its sort rank and its translated words
 * from the same table search.
 */
#include "text/Levels.hpp"

#include "text/Translation.hpp"

namespace levels {

// The order is also the rank, and the settings panel casts positions to Difficulty, so it must
// match that enum.
const Level generated[count] = {
    {"BEGINNER", N_("Beginner")}, {"NOVICE", N_("Novice")}, {"INTERMEDIATE", N_("Intermediate")},
    {"ADVANCED", N_("Advanced")}, {"EXPERT", N_("Expert")},
};

const Level typed = {"TYPED", N_("Typed in")};

int indexOf(const std::string& name) {
    for (int level = 0; level < count; ++level) {
        if (name == generated[level].name) {
            return level;
        }
    }
    return -1;
}

int rank(const std::string& source) {
    const int level = indexOf(source);
    if (level >= 0) {
        return level;
    }
    return source == typed.name ? count : count + 1;
}

// An unknown source comes back unchanged.
std::string words(const std::string& source) {
    const int level = indexOf(source);
    if (level >= 0) {
        return wording::tr(generated[level].words);
    }
    if (source == typed.name) {
        return wording::tr(typed.words);
    }
    return source;
}

} // namespace levels
