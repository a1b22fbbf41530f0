#pragma once

#include <SFML/Graphics.hpp>

#include <cstdint>
#include <string>
#include <vector>

/// The program's colours, shared by every picture so that everything looks of one piece.
namespace palette {
const sf::Color ink(30, 30, 30);
const sf::Color signs(44, 47, 140);
const sf::Color signsLight(70, 75, 180);
const sf::Color multiplying(30, 30, 100);
const sf::Color adding(150, 50, 150);
const sf::Color wrong(250, 50, 50);
const sf::Color grey(180, 180, 180);
const sf::Color panel(231, 231, 231);
const sf::Color gridOutline(217, 115, 115);
const sf::Color highlight(255, 209, 71);
const sf::Color windowClear(200, 200, 200);
const sf::Color listBox(149, 161, 173);
const sf::Color white(255, 255, 255);
} // namespace palette

/// Which of a button's three looks is drawn: the sheet order of normal, hover and pressed.
enum class Look { Normal = 0, Hover = 1, Pressed = 2 };

// The captioned pictures come twice: with their English words, and without them (`words`
// false) for the program to write a translated caption on; every other pixel is the same.

/// The menu sheet: six rows of 83 x 83 looks, one row per command.
sf::Image drawMenuSheet(const sf::Font& font, bool words = true);
/// The worksheet's start button: three 100 x 50 looks in a row.
sf::Image drawStartSheet(const sf::Font& font, bool words = true);
/// The Create Question panel's go button: three 76 x 50 looks in a row.
sf::Image drawGoSheet(const sf::Font& font, bool words = true);
/// The settings toggles: sixteen rows of three 100 x 50 looks, each toggle's "off" row first.
sf::Image drawSettingsSheet(const sf::Font& font, bool words = true);
/// The arrow on the difficulty list box.
sf::Image drawDropDownArrow(const sf::Font& font);

/// The settings panel background, 265 x 540: the list and eight toggle rows.
sf::Image drawSettingsPanel(const sf::Font& font);
/// The title artwork at the bottom left.
sf::Image drawTitle(const sf::Font& font);
/// The logo at the bottom right, ending in the bubble wand.
sf::Image drawLogo(const sf::Font& font);
/// The about box.
sf::Image drawAboutBox(const sf::Font& font);
/// The program's icon picture at any size (the window icon and the desktop icons).
sf::Image drawIcon(const sf::Font& font, unsigned width, unsigned height);

/// The bubble sheet: seven 67 x 67 bubbles from the left and a 90 x 90 shadow at left 485.
sf::Image drawBubbleSheet();

/// The pop sound: mono 16-bit samples at `sampleRate`.
std::vector<std::int16_t> synthesisePop(unsigned sampleRate);
/// The chime of a finished question: mono 16-bit samples at `sampleRate`.
std::vector<std::int16_t> synthesiseChime(unsigned sampleRate);

/// A picture of the whole 1024 x 768 screen put together from the finished pictures in
/// `imagesDir`, with the settings panel open, for checking how everything fits.
sf::Image drawScreenPreview(const sf::Font& font, const std::string& imagesDir, bool withAboutBox);
