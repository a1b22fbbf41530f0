#pragma once

#include <SFML/Graphics/Font.hpp>
#include <SFML/System/String.hpp>

#include <string>
#include <vector>

/// The program's fonts; every text is drawn with fonts[0].
extern std::vector<sf::Font> fonts;

/// Turns bytes into an SFML string, each byte taken as the code point of the same value.
sf::String latin1ToSfString(const std::string& bytes);
/// Turns UTF-8 bytes (a learner's name as typed) into an SFML string of their code points.
sf::String utf8ToSfString(const std::string& bytes);
/// The program's Latin-1 text as UTF-8, to stand in one text with a learner's name.
std::string latin1ToUtf8(const std::string& bytes);
