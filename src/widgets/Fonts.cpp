#include "widgets/Fonts.hpp"

std::vector<sf::Font> fonts;

sf::String latin1ToSfString(const std::string& bytes) {
    sf::String result;
    for (char c : bytes) {
        result += sf::Uint32(static_cast<unsigned char>(c));
    }
    return result;
}

sf::String bytesToSfString(const std::string& bytes, bool utf8) {
    return utf8 ? sf::String::fromUtf8(bytes.begin(), bytes.end()) : latin1ToSfString(bytes);
}
