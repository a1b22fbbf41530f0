#pragma once

#include <SFML/Graphics.hpp>

#include <cstddef>
#include <string>
#include <unordered_map>
#include <vector>

/// Texts laid out once per character size and content, then only moved and coloured, which
/// draws exactly what a freshly made text would.
///
/// At a scale other than 1 a text is laid out at its character size times the scale (rounded)
/// and drawn shrunk back by the scale, so its glyphs are made for the pixels they cover on the
/// target instead of being magnified; at scale 1 texts are laid out at their own size.
class TextCache {
public:
    /// Sets the scale texts are laid out for; texts laid out for another are forgotten.
    void setScale(float pixelsPerUnit);
    /// The scale texts are laid out for (1 at first).
    float scale() const { return pixelScale; }

    /// The laid-out text of `length` bytes at `bytes` (Latin-1, or UTF-8 when `utf8`) in
    /// fonts[0] at `characterSize`, with its origin at its top-left or, when `centred`, at its
    /// centre as measured at size 30; made on first use. Null when there is no font.
    sf::Text* find(const char* bytes, std::size_t length, unsigned characterSize, bool centred,
                   bool utf8 = false);

private:
    /// Texts laid out at one size, by their bytes; as they are, or centred; the learners'
    /// names (UTF-8) apart from the program's texts (Latin-1), as the same bytes read apart.
    struct TextsOfSize {
        unsigned characterSize = 0;
        std::unordered_map<std::string, sf::Text> plain;
        std::unordered_map<std::string, sf::Text> centred;
        std::unordered_map<std::string, sf::Text> plainUtf8;
        std::unordered_map<std::string, sf::Text> centredUtf8;
    };

    float pixelScale = 1;
    std::vector<TextsOfSize> sizes;
    // The bytes of the text looked up, kept so that looking up allocates nothing.
    std::string key;
};
