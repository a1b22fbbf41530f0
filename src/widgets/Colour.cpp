/*
 * Converts colours for SFML by masking channels: 256 wraps to 0, -1 to 255.
 */
#include "widgets/Colour.hpp"

namespace {

sf::Uint8 lowByte(int channel) {
    return static_cast<sf::Uint8>(channel & 0xFF);
}

} // namespace

sf::Color Colour::toSf() const {
    return sf::Color(lowByte(r), lowByte(g), lowByte(b), lowByte(a));
}
