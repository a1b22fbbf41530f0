/*
 * Makes and checks UUIDs in lower-case text form. Random ones take their 16 bytes from OpenSSL's
 * generator, those of steps from a SHA-1 digest, and both pass through one formatter that sets the
 * version and variant bits.
 */
#include "record/OutboxUuid.hpp"

#include <openssl/rand.h>
#include <openssl/sha.h>

#include <array>
#include <cctype>

namespace {

using Bytes = std::array<unsigned char, 16>;

// Sets the version in the high nibble of byte 6 and the RFC 4122 variant in byte 8.
std::string text(Bytes bytes, int version) {
    // With version 5, a byte 6 of 0xab becomes 0x5b; a byte 8 of 0xff becomes 0xbf.
    bytes[6] = static_cast<unsigned char>((bytes[6] & 0x0f) | (version << 4));
    bytes[8] = static_cast<unsigned char>((bytes[8] & 0x3f) | 0x80);
    static const char* const kDigits = "0123456789abcdef";
    std::string out;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10) {
            out += '-';
        }
        out += kDigits[bytes[i] >> 4];
        out += kDigits[bytes[i] & 0x0f];
    }
    return out;
}

// Upper-case digits give -1, so wellFormed() refuses them.
int hexValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    return c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
}

} // namespace

std::string OutboxUuid::random() {
    Bytes bytes{};
    // The empty string tells the caller that no random bytes were to be had.
    if (RAND_bytes(bytes.data(), static_cast<int>(bytes.size())) != 1) {
        return std::string();
    }
    return text(bytes, 4);
}

std::string OutboxUuid::forStep(const std::string& questionUuid, int ordinal) {
    // The question's UUID is the name space (its 16 bytes), the ordinal in decimal the name.
    std::string input;
    // Two digits make a byte and are both stepped over; a pair with a dash moves on by one.
    // "a1-b2" gives 0xa1 and 0xb2.
    for (std::size_t i = 0; i + 1 < questionUuid.size(); ++i) {
        const int high = hexValue(questionUuid[i]);
        const int low = hexValue(questionUuid[i + 1]);
        if (high >= 0 && low >= 0) {
            input += static_cast<char>(high * 16 + low);
            ++i;
        }
    }
    input += std::to_string(ordinal);
    unsigned char digest[SHA_DIGEST_LENGTH];
    SHA1(reinterpret_cast<const unsigned char*>(input.data()), input.size(), digest);
    // SHA-1 gives 20 bytes, of which the first 16 are kept.
    Bytes bytes{};
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        bytes[i] = digest[i];
    }
    return text(bytes, 5);
}

// Checks length, dashes and digits, but not the version or variant.
bool OutboxUuid::wellFormed(const std::string& uuid) {
    if (uuid.size() != 36) {
        return false;
    }
    for (std::size_t i = 0; i < uuid.size(); ++i) {
        const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
        if (dash ? uuid[i] != '-' : hexValue(uuid[i]) < 0) {
            return false;
        }
    }
    return true;
}
