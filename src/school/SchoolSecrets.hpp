#pragma once

#include <string>

/// The random things the school's tool hands out: class codes, pupils' secret words, salts and
/// teachers' passwords, all drawn from OpenSSL's random generator.
class SchoolSecrets {
public:
    /// The letters and digits of a class code: none that looks like another (no O/0, I/1, ...).
    static const std::string& codeAlphabet();
    /// A new class code of six characters from codeAlphabet(), without the dash.
    static std::string classCode();
    /// `code` as people read it: "KTX4M9" becomes "KTX-4M9".
    static std::string showCode(const std::string& code);
    /// `code` as the server keeps it: upper case, only letters and digits ("ktx-4m9" -> "KTX4M9").
    static std::string normaliseCode(const std::string& code);
    /// A pupil's secret word: two short easy nouns and a two-digit number ("apple-river-42").
    static std::string secretWord();
    /// `bytes` random bytes as lower-case hex (a salt, a password).
    static std::string randomHex(int bytes);
    /// How many nouns secret words are made from.
    static int nounCount();
    /// A random whole number in [0, bound), evenly spread.
    static unsigned pick(unsigned bound);
};
