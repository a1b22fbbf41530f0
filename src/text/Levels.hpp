#pragma once

#include <string>

/// The difficulty levels in one table: the name the settings file and the learning record
/// keep for each ("BEGINNER") and the words the learner reads ("Beginner").
namespace levels {

/// One level, or the source of a typed question.
struct Level {
    const char* name;
    const char* words;
};

/// How many generated levels there are.
constexpr int count = 5;

/// The generated levels, easiest first; a level's place is its `Difficulty` value
/// (0 BEGINNER … 4 EXPERT).
extern const Level generated[count];

/// The source the record keeps for a question the learner typed in.
extern const Level typed;

/// The place of a generated level by its name (0 … 4); -1 for any other name.
int indexOf(const std::string& name);

/// Where a source is listed: the levels easiest first (0 … 4), then typed questions (5), then
/// any other source (6).
int rank(const std::string& source);

/// The learner's words for a source (a level's name or "TYPED"), translated; any other source
/// as it stands.
std::string words(const std::string& source);

} // namespace levels
