#include "widgets/NameText.hpp"

#include "widgets/Fonts.hpp"

#include <SFML/Graphics/Image.hpp>
#include <SFML/Graphics/Text.hpp>

#include <cstddef>
#include <map>
#include <mutex>

namespace {

// The size glyphs are compared at: large enough that two different glyphs differ.
const unsigned kProbeSize = 40;
// A noncharacter no font maps, so the font answers it with the box of a missing letter.
const sf::Uint32 kMissing = 0xFFFF;

bool sameRect(const sf::IntRect& a, const sf::IntRect& b) {
    return a.left == b.left && a.top == b.top && a.width == b.width && a.height == b.height;
}

bool sameBounds(const sf::FloatRect& a, const sf::FloatRect& b) {
    return a.left == b.left && a.top == b.top && a.width == b.width && a.height == b.height;
}

// Whether the two glyphs' pictures in the font's texture are the same pixels.
bool samePixels(const sf::Image& page, const sf::IntRect& a, const sf::IntRect& b) {
    for (int y = 0; y < a.height; ++y) {
        for (int x = 0; x < a.width; ++x) {
            if (page.getPixel(static_cast<unsigned>(a.left + x),
                              static_cast<unsigned>(a.top + y)) !=
                page.getPixel(static_cast<unsigned>(b.left + x),
                              static_cast<unsigned>(b.top + y))) {
                return false;
            }
        }
    }
    return true;
}

} // namespace

bool NameText::drawable(sf::Uint32 codePoint) {
    if (codePoint < 0x20 || (codePoint >= 0x7F && codePoint < 0xA0)) {
        return false;
    }
    if (fonts.empty() || codePoint == ' ') {
        return true;
    }
    static std::mutex guard;
    static std::map<sf::Uint32, bool> known;
    const std::lock_guard<std::mutex> lock(guard);
    const auto found = known.find(codePoint);
    if (found != known.end()) {
        return found->second;
    }
    // A letter the font lacks is drawn as the font's box: the same size, advance and pixels
    // as the noncharacter's.
    const sf::Font& font = fonts[0];
    const sf::Glyph box = font.getGlyph(kMissing, kProbeSize, false);
    const sf::Glyph glyph = font.getGlyph(codePoint, kProbeSize, false);
    bool own = glyph.advance != box.advance || !sameBounds(glyph.bounds, box.bounds) ||
               glyph.textureRect.width != box.textureRect.width ||
               glyph.textureRect.height != box.textureRect.height;
    if (!own && !sameRect(glyph.textureRect, box.textureRect)) {
        own = !samePixels(font.getTexture(kProbeSize).copyToImage(), glyph.textureRect,
                          box.textureRect);
    }
    known.emplace(codePoint, own);
    return own;
}

std::string NameText::drawable(const std::string& name) {
    const sf::String letters = utf8ToSfString(name);
    sf::String shown;
    for (const sf::Uint32 letter : letters) {
        shown += drawable(letter) ? letter : sf::Uint32('?');
    }
    const auto utf8 = shown.toUtf8();
    return std::string(utf8.begin(), utf8.end());
}

float NameText::width(const std::string& name, unsigned size) {
    if (fonts.empty()) {
        return 0;
    }
    const sf::Text text(utf8ToSfString(name), fonts[0], size);
    return text.getLocalBounds().width;
}

std::string NameText::fitting(const std::string& name, unsigned size, float room) {
    const std::string shown = drawable(name);
    if (width(shown, size) <= room) {
        return shown;
    }
    // The most whole letters that fit with "..." after them (the width grows with each letter).
    const sf::String letters = utf8ToSfString(shown);
    const auto cutAfter = [&letters](std::size_t count) {
        const auto utf8 = letters.substring(0, count).toUtf8();
        return std::string(utf8.begin(), utf8.end()) + "...";
    };
    std::size_t fits = 0;
    std::size_t over = letters.getSize();
    while (over - fits > 1) {
        const std::size_t middle = fits + (over - fits) / 2;
        if (width(cutAfter(middle), size) <= room) {
            fits = middle;
        } else {
            over = middle;
        }
    }
    return cutAfter(fits);
}
