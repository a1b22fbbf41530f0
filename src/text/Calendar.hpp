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

} // namespace wording
