#pragma once

#include <SFML/Graphics.hpp>

#include <array>
#include <map>
#include <string>

/// Image files decoded once and kept as textures, by path. Each look-up reads the file's
/// device, inode, size and modification time and decodes it again only when they have
/// changed, so an edited picture shows on the next frame without a decode on every frame.
class ImageCache {
public:
    /// The file's identity when last decoded: device, inode, size, modification time (ns).
    using Stamp = std::array<unsigned long long, 4>;

    /// What is drawn of one picture.
    struct Found {
        const sf::Texture* texture = nullptr;
        /// The part of the picture that is not fully transparent; only it needs drawing.
        sf::IntRect visible;
        Stamp stamp{};
    };

    /// The picture of the file, decoded now if new or changed; false when there is nothing to
    /// draw (the file is missing, will not decode, or is fully transparent). A missing file is
    /// looked for again on the next call; a broken one is tried again once it changes.
    bool find(const std::string& path, Found& found);

private:
    struct Entry {
        Stamp stamp{};
        /// The file was there when last looked at and has been decoded or tried.
        bool tried = false;
        /// The last decode succeeded and `texture` holds the picture.
        bool usable = false;
        sf::Texture texture;
        sf::IntRect visible;
    };

    std::map<std::string, Entry> entries;
};
