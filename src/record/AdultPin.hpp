#pragma once

#include <cstddef>
#include <string>

struct sqlite3;

/// The grown-ups' PIN kept in the record (table adult_pin): never the PIN itself, only a salted
/// slow hash of it (PBKDF2-HMAC-SHA256), so that reading the file does not give it away.
class AdultPin {
public:
    /// Rounds of the hash for a PIN set now; a PIN set earlier keeps the rounds it was set with.
    static constexpr int kRounds = 120000;
    /// The shortest and longest PIN, in digits.
    static constexpr std::size_t kShortest = 4;
    static constexpr std::size_t kLongest = 8;

    /// Reads and writes through `db` (nothing with a null one); a read failing because the file
    /// is damaged sets `*damaged`.
    AdultPin(sqlite3* db, bool* damaged);

    /// Whether a PIN is set.
    bool isSet() const;
    /// Whether `pin` is the PIN set; false when none is set.
    bool matches(const std::string& pin) const;
    /// Sets the PIN (digits only, kShortest to kLongest of them) with a new random salt, in a
    /// write transaction of its own; false when it is not such a PIN or could not be written.
    bool set(const std::string& pin);
    /// Takes the PIN away; true when none is set afterwards.
    bool clear();

    /// Whether `pin` may be set: digits alone, kShortest to kLongest of them.
    static bool wellFormed(const std::string& pin);
    /// The hash of `pin` with `salt` over `rounds` rounds, as lower-case hex ("" on failure).
    static std::string hash(const std::string& pin, const std::string& salt, int rounds);

private:
    sqlite3* db;
    bool* damageSeen;
};
