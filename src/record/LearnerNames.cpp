/*
 * Counts and compares names by code point rather than by byte, so an accented letter is one
 * character. decode feeds both uses: characters counts its result, while folded lowers each code
 * point and encodes it again, giving sameName two strings to compare. trimmed works on the bytes
 * directly, and its result is what check expects.
 */
#include "record/LearnerNames.hpp"

#include <cstdint>
#include <vector>

namespace {

// The code points of UTF-8 text; a byte that starts no character stands for itself.
std::vector<std::uint32_t> decode(const std::string& text) {
    std::vector<std::uint32_t> out;
    for (std::size_t i = 0; i < text.size();) {
        // Where char is signed, a byte above 0x7F would be negative without this cast and pass for
        // ASCII below.
        const auto lead = static_cast<unsigned char>(text[i]);
        int length = lead < 0x80           ? 1
                     : (lead >> 5) == 0x6  ? 2
                     : (lead >> 4) == 0xE  ? 3
                     : (lead >> 3) == 0x1E ? 4
                                           : 0;
        std::uint32_t code = length == 1   ? lead
                             : length == 2 ? (lead & 0x1Fu)
                             : length == 3 ? (lead & 0x0Fu)
                                           : (lead & 0x07u);
        // A character cut off by the end of the text is not whole, so the loop never reads past
        // it.
        bool whole = length > 0 && i + static_cast<std::size_t>(length) <= text.size();
        for (int k = 1; whole && k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
            whole = (next & 0xC0) == 0x80;
            // Each following byte adds six bits: C3 A9 starts as 3, then 3 * 64 + 0x29 gives 0xE9.
            code = (code << 6) | (next & 0x3Fu);
        }
        if (!whole) {
            out.push_back(lead);
            // Moves one byte only, so a good character right after a broken one is still read.
            ++i;
            continue;
        }
        out.push_back(code);
        i += static_cast<std::size_t>(length);
    }
    return out;
}

// The reverse of decode for whole characters: 0xE9 becomes C3 A9 again.
void encode(std::uint32_t code, std::string& out) {
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

bool isEven(std::uint32_t code) {
    return code % 2 == 0;
}

// The lower-case letter of a capital; any other character as it is.
std::uint32_t lower(std::uint32_t c) {
    // 0xD7 is the multiplication sign, which sits among the Latin-1 capitals but has no small
    // form.
    if ((c >= 'A' && c <= 'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7)) {
        return c + 0x20;
    }
    // Latin Extended-A pairs its capitals and small letters, the capital first; the pairs
    // start on an even code point except between Ĺ and Ň and between Ź and Ž.
    if ((c >= 0x100 && c <= 0x12F) || (c >= 0x132 && c <= 0x137) || (c >= 0x14A && c <= 0x177)) {
        return isEven(c) ? c + 1 : c;
    }
    // Here capitals are odd: 0x141 becomes 0x142, and 0x142 stays.
    if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E)) {
        return isEven(c) ? c : c + 1;
    }
    if (c == 0x130) {
        return 'i';
    }
    // The small form of this capital lies back in Latin-1, so no pair rule reaches it.
    if (c == 0x178) {
        return 0xFF;
    }
    // Greek and Cyrillic capitals.
    if ((c >= 0x391 && c <= 0x3AB && c != 0x3A2) || (c >= 0x410 && c <= 0x42F)) {
        return c + 0x20;
    }
    // These Cyrillic capitals lie 0x50 before their small letters, not 0x20: 0x401 becomes 0x451.
    if (c >= 0x400 && c <= 0x40F) {
        return c + 0x50;
    }
    return c;
}

} // namespace

std::string LearnerNames::trimmed(const std::string& name) {
    const auto first = name.find_first_not_of(" \t");
    if (first == std::string::npos) {
        return std::string();
    }
    // Cannot fail, as a character other than space and tab was found above.
    const auto last = name.find_last_not_of(" \t");
    return name.substr(first, last - first + 1);
}

int LearnerNames::characters(const std::string& text) {
    return static_cast<int>(decode(text).size());
}

// Needs a name already trimmed: one of spaces alone is not empty and would come out as Done.
LearnerChange LearnerNames::check(const std::string& trimmedName) {
    if (trimmedName.empty()) {
        return LearnerChange::EmptyName;
    }
    if (characters(trimmedName) > kMaxLearnerNameLength) {
        return LearnerChange::TooLong;
    }
    return LearnerChange::Done;
}

// Meant for comparing, not for showing, since the capitals are lost.
std::string LearnerNames::folded(const std::string& name) {
    std::string out;
    for (const std::uint32_t code : decode(name)) {
        encode(lower(code), out);
    }
    return out;
}

bool LearnerNames::sameName(const std::string& a, const std::string& b) {
    return folded(a) == folded(b);
}
