#pragma once

#include <string>

/// Numbers and amounts of time as the learner reads them.
namespace wording {

/// A whole number in digits ("12", "-3").
std::string number(int value);

/// A number in prose, grouped by the language in use (`language()`): English keeps plain
/// digits ("12345"); de and pt_BR group with "." ("1.234"), es from five digits ("12.345"),
/// fr and uk with a no-break space, pl with one from five digits.
std::string grouped(long long value);

/// `grouped` in the language `code`.
std::string grouped(long long value, const std::string& code);

/// A string of digits (with an optional leading "-") grouped as `grouped` does in `code`.
std::string groupedDigits(const std::string& digits, const std::string& code);

/// A number with `places` decimals in prose, in the language in use: "2.5" in English, "2,5"
/// in the other languages, the whole part grouped as `grouped` does.
std::string decimal(double value, int places);

/// `decimal` in the language `code`.
std::string decimal(double value, int places, const std::string& code);

/// A time practised in words: "12 min", "1 h 25 min", "under 1 min", "0 min".
std::string durationWords(double seconds);

} // namespace wording
