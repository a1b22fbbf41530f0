#include "widgets/TextCache.hpp"

#include "widgets/Fonts.hpp"

#include <cmath>
#include <utility>

namespace {

// Texts of one character size kept laid out at most; more are made again when needed.
constexpr std::size_t kMaxTextsPerSize = 256;

} // namespace

void TextCache::setScale(float pixelsPerUnit) {
    if (pixelsPerUnit > 0 && pixelsPerUnit != pixelScale) {
        pixelScale = pixelsPerUnit;
        sizes.clear();
    }
}

sf::Text* TextCache::find(const char* bytes, std::size_t length, unsigned characterSize,
                          bool centred, bool utf8) {
    // A text without a font draws nothing.
    if (fonts.empty()) {
        return nullptr;
    }
    const unsigned laidOutSize =
        pixelScale == 1
            ? characterSize
            : static_cast<unsigned>(std::lround(static_cast<float>(characterSize) * pixelScale));
    TextsOfSize* sized = nullptr;
    for (TextsOfSize& entry : sizes) {
        if (entry.characterSize == laidOutSize) {
            sized = &entry;
            break;
        }
    }
    if (sized == nullptr) {
        sizes.emplace_back();
        sized = &sizes.back();
        sized->characterSize = laidOutSize;
    }
    std::unordered_map<std::string, sf::Text>& known =
        utf8 ? (centred ? sized->centredUtf8 : sized->plainUtf8)
             : (centred ? sized->centred : sized->plain);
    key.assign(bytes, length);
    auto found = known.find(key);
    if (found == known.end()) {
        // Texts come and go with the questions; forgetting them all now and then keeps the
        // memory flat over a long session.
        if (known.size() >= kMaxTextsPerSize) {
            known.clear();
        }
        // Every text starts from the same text: the bytes in fonts[0] at size 30.
        sf::Text made;
        made.setFont(fonts[0]);
        made.setString(utf8 ? utf8ToSfString(key) : latin1ToSfString(key));
        made.setCharacterSize(30);
        if (centred) {
            // Centred as measured at size 30 in layout units, whatever size it is drawn at.
            const sf::FloatRect b = made.getLocalBounds();
            made.setOrigin((b.left + b.width * 0.5f) * pixelScale,
                           (b.top + b.height * 0.5f) * pixelScale);
        }
        made.setCharacterSize(laidOutSize);
        if (pixelScale != 1) {
            made.setScale(1 / pixelScale, 1 / pixelScale);
        }
        found = known.emplace(key, std::move(made)).first;
    }
    sf::Text& text = found->second;
    // The font may have been replaced since the text was laid out.
    text.setFont(fonts[0]);
    return &text;
}
