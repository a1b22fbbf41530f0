/*
 * Holds the shared font list and converts text between Latin-1, UTF-8 and SFML strings.
 */
#include "widgets/Fonts.hpp"

std::vector<sf::Font> fonts;

sf::String latin1ToSfString(const std::string& bytes) {
    sf::String result;
    for (char c : bytes) {
        // Without the unsigned step, byte 0xE9 could sign-extend to 0xFFFFFFE9 instead of 233.
        result += sf::Uint32(static_cast<unsigned char>(c));
    }
    return result;
}

sf::String utf8ToSfString(const std::string& bytes) {
    return sf::String::fromUtf8(bytes.begin(), bytes.end());
}

std::string latin1ToUtf8(const std::string& bytes) {
    const auto utf8 = latin1ToSfString(bytes).toUtf8();
    return std::string(utf8.begin(), utf8.end());
}
