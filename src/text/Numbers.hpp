#pragma once

#include <string>

/// Numbers and amounts of time as the learner reads them.
namespace wording {

/// A whole number in digits ("12", "-3").
std::string number(int value);

/// A time practised in words: "12 min", "1 h 25 min", "under 1 min", "0 min".
std::string durationWords(double seconds);

} // namespace wording
