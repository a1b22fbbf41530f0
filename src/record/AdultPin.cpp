/*
 * Keeps a PIN as a salted PBKDF2 digest (HMAC with SHA-256) in the adult_pin table, and checks a
 * given PIN by deriving the digest again. set stores the salt and the number of rounds beside the
 * digest, and matches reads all three back. Without a database the methods that need one return
 * false.
 */
#include "record/AdultPin.hpp"

#include "record/RecordTransaction.hpp"
#include "record/Statement.hpp"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <algorithm>
#include <cctype>
#include <cstddef>

namespace {

// Stored as 32 hex digits; that text, not the raw bytes, is what goes into the hash, in set and
// matches alike.
constexpr int kSaltBytes = 16;
constexpr int kHashBytes = 32;

// High half first, so 0x3A gives "3a". Stored digests are compared as text, so the lower case must
// stay.
std::string hex(const unsigned char* bytes, std::size_t count) {
    static const char digits[] = "0123456789abcdef";
    std::string out;
    out.reserve(count * 2);
    for (std::size_t i = 0; i < count; ++i) {
        out += digits[bytes[i] >> 4];
        out += digits[bytes[i] & 0x0F];
    }
    return out;
}

} // namespace

AdultPin::AdultPin(sqlite3* file, bool* damaged) : db(file), damageSeen(damaged) {}

bool AdultPin::wellFormed(const std::string& pin) {
    return pin.size() >= kShortest && pin.size() <= kLongest &&
           std::all_of(pin.begin(), pin.end(),
                       [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; });
}

std::string AdultPin::hash(const std::string& pin, const std::string& salt, int rounds) {
    unsigned char out[kHashBytes];
    // Rounds come from the table when checking, so a value below 1 is refused here. Callers take
    // the empty string as failure.
    if (rounds < 1 || PKCS5_PBKDF2_HMAC(pin.data(), static_cast<int>(pin.size()),
                                        reinterpret_cast<const unsigned char*>(salt.data()),
                                        static_cast<int>(salt.size()), rounds, EVP_sha256(),
                                        kHashBytes, out) != 1) {
        return std::string();
    }
    return hex(out, kHashBytes);
}

bool AdultPin::isSet() const {
    if (db == nullptr) {
        return false;
    }
    Statement any(db, "SELECT COUNT(*) FROM adult_pin", damageSeen);
    return any.row() && any.integer(0) > 0;
}

bool AdultPin::matches(const std::string& pin) const {
    if (db == nullptr || !wellFormed(pin)) {
        return false;
    }
    Statement kept(db, "SELECT salt, rounds, hash FROM adult_pin WHERE id = 1", damageSeen);
    if (!kept.row()) {
        return false;
    }
    const std::string expected = kept.text(2);
    // Uses the stored rounds and not kRounds, so changing kRounds leaves older PINs valid. The
    // lengths are compared first because CRYPTO_memcmp reads the same number of bytes from both.
    const std::string given = hash(pin, kept.text(0), kept.integer(1));
    // Compared in a time that does not tell how much of it matched.
    return !given.empty() && given.size() == expected.size() &&
           CRYPTO_memcmp(given.data(), expected.data(), given.size()) == 0;
}

bool AdultPin::set(const std::string& pin) {
    if (db == nullptr || !wellFormed(pin)) {
        return false;
    }
    unsigned char bytes[kSaltBytes];
    if (RAND_bytes(bytes, kSaltBytes) != 1) {
        return false;
    }
    const std::string salt = hex(bytes, kSaltBytes);
    // Derived before the transaction begins, so the slow rounds do not run while it is open.
    const std::string digest = hash(pin, salt, kRounds);
    if (digest.empty()) {
        return false;
    }
    RecordTransaction writing(db, RecordTransaction::Kind::Write);
    Statement keep(db,
                   "INSERT OR REPLACE INTO adult_pin (id, salt, rounds, hash, set_at)"
                   " VALUES (1, :salt, :rounds, :hash, strftime('%Y-%m-%dT%H:%M:%fZ', 'now'))",
                   damageSeen);
    // Each step runs only if the one before succeeded, so a failed insert is never committed.
    return writing.open() &&
           keep.bind(":salt", salt).bind(":rounds", kRounds).bind(":hash", digest).run() &&
           writing.commit();
}

bool AdultPin::clear() {
    if (db == nullptr) {
        return false;
    }
    RecordTransaction writing(db, RecordTransaction::Kind::Write);
    Statement remove(db, "DELETE FROM adult_pin", damageSeen);
    return writing.open() && remove.run() && writing.commit();
}
