#pragma once

#include <SFML/Graphics/Font.hpp>
#include <SFML/System/String.hpp>

#include <string>
#include <vector>

/// The program's fonts; every text is drawn with fonts[0].
extern std::vector<sf::Font> fonts;

/// Turns bytes into an SFML string, each byte taken as the code point of the same value.
sf::String latin1ToSfString(const std::string& bytes);
/// Turns bytes into an SFML string: UTF-8 when `utf8`, Latin-1 otherwise.
sf::String bytesToSfString(const std::string& bytes, bool utf8);
