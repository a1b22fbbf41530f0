#include "widgets/ImageCache.hpp"

#include "platform/FileIdentity.hpp"
#include "widgets/PreloadedPictures.hpp"

#include <algorithm>
#include <optional>

namespace {

// Decodes the picture into the texture and finds the smallest rectangle outside which every
// pixel is fully transparent (empty when all are).
bool decode(const std::string& path, sf::Texture& texture, sf::IntRect& visible) {
    sf::Image picture;
    if (!PreloadedPictures::loadImage(picture, path) || !texture.loadFromImage(picture)) {
        return false;
    }
    const sf::Vector2u size = picture.getSize();
    const sf::Uint8* pixels = picture.getPixelsPtr();
    unsigned left = size.x, top = size.y, right = 0, bottom = 0;
    for (unsigned row = 0; row < size.y; ++row) {
        for (unsigned column = 0; column < size.x; ++column) {
            if (pixels[(std::size_t(row) * size.x + column) * 4 + 3] != 0) {
                left = std::min(left, column);
                right = std::max(right, column + 1);
                top = std::min(top, row);
                bottom = std::max(bottom, row + 1);
            }
        }
    }
    visible = right > left ? sf::IntRect(int(left), int(top), int(right - left), int(bottom - top))
                           : sf::IntRect(0, 0, 0, 0);
    return true;
}

// The file's identity; false when it is not there. Any change of it means the picture may
// have changed.
bool fileStamp(const std::string& path, ImageCache::Stamp& stamp) {
    const std::optional<FileIdentity> identity = FileIdentity::of(path);
    if (!identity) {
        return false;
    }
    stamp = {identity->device, identity->inode, identity->size, identity->modifiedNanoseconds};
    return true;
}

} // namespace

bool ImageCache::find(const std::string& path, Found& found) {
    Stamp stamp;
    // A missing file draws nothing and is looked for again on the next call; trying to decode
    // it would only repeat SFML's complaint every frame.
    if (!fileStamp(path, stamp)) {
        const auto known = entries.find(path);
        if (known != entries.end()) {
            known->second.tried = false;
        }
        return false;
    }
    Entry& entry = entries[path];
    if (!entry.tried || entry.stamp != stamp) {
        // New or changed: decode once; a file that will not decode is not tried again until
        // it changes.
        entry.stamp = stamp;
        entry.tried = true;
        entry.usable = decode(path, entry.texture, entry.visible);
    }
    if (!entry.usable || entry.visible.width <= 0) {
        return false;
    }
    found.texture = &entry.texture;
    found.visible = entry.visible;
    found.stamp = entry.stamp;
    return true;
}
