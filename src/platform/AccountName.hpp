#pragma once

#include <string>

/// The name of the account the program runs under, for naming the first learner.
class AccountName {
public:
    /// The account's full name (up to its first comma), else its login name; empty when the
    /// system tells neither.
    static std::string current();
    /// The full name as the account's comment field holds it ("Mia Berg,Room 4,,"): the text
    /// before the first comma, trimmed of spaces at both ends.
    static std::string fullNameOf(const std::string& comment);
};
