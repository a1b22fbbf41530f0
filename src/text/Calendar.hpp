#pragma once

#include <string>
#include <utility>

/// Dates as the learner reads them.
namespace wording {

/// Short weekday and day of the month of a "YYYY-MM-DD" date ("Mon", "15"); both empty for a
/// date that does not read.
std::pair<std::string, std::string> dayNames(const std::string& date);

/// Short name of the month of a "YYYY-MM-DD" date ("Dec"); empty for a date that does not read.
std::string monthName(const std::string& date);

/// A day as a person says it, seen from the local date `today` (both "YYYY-MM-DD"): "today",
/// "yesterday", "12 December" within the year, "12 December 2025" before it, "never" for an
/// empty date; a date that does not read as it stands.
std::string dayWords(const std::string& date, const std::string& today);

} // namespace wording
