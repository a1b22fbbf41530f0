#pragma once

#include <SFML/Graphics.hpp>

#include <map>
#include <mutex>
#include <string>
#include <vector>

/// Pictures decoded ahead of their first use, by file path. At start-up a helper thread decodes
/// the program's pictures while the window is being made; the textures and the first frame then
/// take them from here instead of decoding the files themselves. A picture is handed out once;
/// anything not decoded beforehand is loaded from its file as usual.
class PreloadedPictures {
public:
    /// What `take` found for a path.
    enum class Found { NotPreloaded, Decoded, Failed };

    /// The one store of the program.
    static PreloadedPictures& shared();

    /// Decodes each file there is and keeps the result (a failed decode is kept as a failure;
    /// SFML has reported it). May run on a helper thread.
    void decode(const std::vector<std::string>& paths);
    /// Hands out what was decoded for `path` into `picture` and forgets it.
    Found take(const std::string& path, sf::Image& picture);
    /// Forgets every picture not yet taken.
    void clear();

    /// Loads `texture` from the picture decoded beforehand for `path`, or else from the file,
    /// exactly as `sf::Texture::loadFromFile` would; false when there is no picture.
    static bool loadTexture(sf::Texture& texture, const std::string& path);
    /// Decodes `picture` from the picture decoded beforehand for `path`, or else from the file;
    /// false when there is no picture.
    static bool loadImage(sf::Image& picture, const std::string& path);

private:
    struct Entry {
        bool decoded = false;
        sf::Image picture;
    };

    std::mutex guard;
    std::map<std::string, Entry> entries;
};
