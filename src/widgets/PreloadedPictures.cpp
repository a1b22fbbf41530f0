#include "widgets/PreloadedPictures.hpp"

#include <fstream>
#include <utility>

PreloadedPictures& PreloadedPictures::shared() {
    static PreloadedPictures store;
    return store;
}

void PreloadedPictures::decode(const std::vector<std::string>& paths) {
    for (const std::string& path : paths) {
        // A missing file is left to its loader, which knows how to treat it (a picture drawn
        // from its file is looked for again on every frame until it is there).
        if (!std::ifstream(path, std::ios::binary).is_open()) {
            continue;
        }
        Entry entry;
        entry.decoded = entry.picture.loadFromFile(path);
        const std::lock_guard<std::mutex> lock(guard);
        entries[path] = std::move(entry);
    }
}

PreloadedPictures::Found PreloadedPictures::take(const std::string& path, sf::Image& picture) {
    const std::lock_guard<std::mutex> lock(guard);
    const auto found = entries.find(path);
    if (found == entries.end()) {
        return Found::NotPreloaded;
    }
    const bool decoded = found->second.decoded;
    if (decoded) {
        picture = std::move(found->second.picture);
    }
    entries.erase(found);
    return decoded ? Found::Decoded : Found::Failed;
}

void PreloadedPictures::clear() {
    const std::lock_guard<std::mutex> lock(guard);
    entries.clear();
}

bool PreloadedPictures::loadImage(sf::Image& picture, const std::string& path) {
    switch (shared().take(path, picture)) {
    case Found::Decoded:
        return true;
    case Found::Failed:
        // Already reported when it was tried; trying again now would only repeat the message.
        return false;
    case Found::NotPreloaded:
        break;
    }
    return picture.loadFromFile(path);
}

bool PreloadedPictures::loadTexture(sf::Texture& texture, const std::string& path) {
    sf::Image picture;
    return loadImage(picture, path) && texture.loadFromImage(picture);
}
