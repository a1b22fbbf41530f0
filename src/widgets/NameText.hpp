#pragma once

#include <SFML/Config.hpp>

#include <string>

/// A learner's name (UTF-8) made fit to draw with the program's font: a letter the font has no
/// glyph of its own for shows as "?", and a name too wide for its place is cut with "...".
class NameText {
public:
    /// Whether the program's font draws `codePoint` with a glyph of its own (not the box it
    /// shows for a letter it lacks). True for everything when no font is loaded.
    static bool drawable(sf::Uint32 codePoint);
    /// The name with every letter the font cannot draw (and every control character) as "?".
    static std::string drawable(const std::string& name);
    /// How wide the name is drawn at `size`, as it stands.
    static float width(const std::string& name, unsigned size);
    /// The drawable name, cut a whole letter at a time and ended with "..." until it is at most
    /// `room` wide at `size` ("..." alone when not even one letter fits).
    static std::string fitting(const std::string& name, unsigned size, float room);
};
