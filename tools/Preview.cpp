// A mock-up of the running program's screen, built from the generated pictures the way the
// program places them, so the pictures can be judged together.
#include "Artwork.hpp"
#include "Canvas.hpp"

#include <array>
#include <string>

namespace {

// A picture that can't be loaded becomes a single transparent pixel, so the caller gets a valid
// image and no error.
sf::Image load(const std::string& path) {
    sf::Image image;
    if (!image.loadFromFile(path))
        image.create(1, 1, sf::Color::Transparent);
    return image;
}

/// The part (left, top, width, height) of a sheet.
sf::Image cut(const sf::Image& sheet, unsigned left, unsigned top, unsigned width,
              unsigned height) {
    sf::Image part;
    // The copy writes into existing pixels and doesn't resize the image, so the part needs its
    // full size first.
    part.create(width, height, sf::Color::Transparent);
    part.copy(sheet, 0, 0,
              sf::IntRect(static_cast<int>(left), static_cast<int>(top), static_cast<int>(width),
                          static_cast<int>(height)));
    return part;
}

} // namespace

// With a supersample factor of 1, the pictures are pasted pixel for pixel and the final averaging
// has one sample per pixel. Later calls cover earlier ones, so the drawing order below matters.
sf::Image drawScreenPreview(const sf::Font& font, const std::string& imagesDir, bool withAboutBox) {
    Canvas c(1024, 768, font, 1);
    c.clear(palette::windowClear);
    c.picture(load(imagesDir + "/progTitle.png"), {35, 685});
    c.picture(load(imagesDir + "/Pommavel.png"), {600, 670});

    // The worksheet in set-up with 23 above 45, as the program draws it.
    c.roundedRect({15, 80, 712, 584}, 0, palette::panel, palette::panel);
    c.text("23", {15, 0}, 48, palette::ink);
    c.text("\xC3\x97", {86, 0}, 48, palette::signs);
    c.text("45", {121, 0}, 48, palette::ink);
    c.roundedFrame({171, 100, 500, 350}, 0, 2, palette::gridOutline);
    // Grid cells are 50 pixels wide and high, counted from the grid's corner at (171, 100). This
    // digit is in column 7, row 2, whose corner is (521, 200); the offsets 10 and -2 place the
    // glyph at (531, 198).
    c.text("2", {171 + 7 * 50 + 10, 200 - 2}, 48, palette::ink);
    c.text("3", {171 + 8 * 50 + 10, 200 - 2}, 48, palette::ink);
    c.text("4", {171 + 7 * 50 + 10, 250 - 2}, 48, palette::ink);
    c.text("5", {171 + 8 * 50 + 10, 250 - 2}, 48, palette::ink);
    c.text("\xC3\x97", {171 + 9 * 50 + 8, 250 - 2}, 48, palette::ink);
    // The rule runs from x 521 to 621, under the two digit columns, and is centred on y 300, the
    // lower edge of the second number's row.
    c.roundedRect({171 + 9 * 50 - 100, 300 - 1.5f, 100, 3}, 0, palette::ink, palette::ink);
    const sf::Image start = load(imagesDir + "/start_button.png");
    c.picture(cut(start, 100, 0, 100, 50), {171 + 9 * 50 - 80, 310});

    // The menu bar with Create Question hovered and Help pressed.
    const sf::Image menu = load(imagesDir + "/buttons.png");
    for (unsigned i = 0; i < 6; ++i) {
        const unsigned look = i == 1 ? 1 : (i == 4 ? 2 : 0);
        // The sheet has one row per button and one column per look, while the screen shows two
        // rows of three. Button 4 is cut from (166, 332) and lands at (833, 113).
        c.picture(cut(menu, 83 * look, 83 * i, 83, 83), {750.f + 83.f * static_cast<float>(i % 3),
                                                         30.f + 83.f * static_cast<float>(i / 3)});
    }
    c.text("Create Question", {880, 22}, 24, palette::adding, Anchor::Centre);

    // The settings panel with its default settings; Zeroes is hovered.
    c.picture(load(imagesDir + "/settings_panel.png"), {750, 215});
    const sf::Image toggles = load(imagesDir + "/settings_buttons.png");
    // Row tops in the sheet are unevenly spaced, so they are listed. They must keep the same order
    // as the captions, since one index picks both.
    const std::array<unsigned, 8> rowTops = {50, 150, 250, 350, 450, 500, 650, 750};
    const std::array<const char*, 8> captions = {"Setup",     "Direction",    "Zeroes",
                                                 "Highlight", "Carry Digits", "Input hint",
                                                 "Hints",     "Coach"};
    for (unsigned i = 0; i < 8; ++i) {
        const float y = 335.f + 50.f * static_cast<float>(i);
        c.picture(cut(toggles, i == 2 ? 100 : 0, rowTops[i], 100, 50), {760, y});
        c.text(captions[i], {865, y + 10}, 24, palette::ink);
    }
    c.text("Difficulty", {770, 260}, 24, palette::ink);
    c.roundedRect({759, 290, 230, 30}, 0, palette::listBox, palette::listBox);
    // The stroke is centred 1.5 pixels outside the box, so its inner edge meets the fill exactly:
    // 757.5 + 1.5 = 759.
    c.roundedFrame({757.5f, 288.5f, 233, 33}, 0, 3, palette::signs);
    c.text("Beginner", {759, 290}, 24, palette::ink);
    c.picture(load(imagesDir + "/DropDownArrow.png"), {959, 300});

    // Drawn after the panels and before the bubbles, so the box covers the former and can be
    // covered by the latter.
    if (withAboutBox)
        c.picture(load(imagesDir + "/about.png"), {260, 257});

    // A burst of bubbles leaving the wand.
    const sf::Image bubbles = load(imagesDir + "/bubbles.png");
    const std::array<sf::Vector2f, 7> spots = {sf::Vector2f(940, 670),
                                               {880, 600},
                                               {800, 560},
                                               {700, 520},
                                               {640, 610},
                                               {560, 470},
                                               {900, 500}};
    for (unsigned i = 0; i < spots.size(); ++i) {
        // This 90 pixel square lies to the right of the seven bubbles in the sheet, which end at 7
        // * 67 = 469. It is drawn first so that the bubble lies on top of it.
        c.picture(cut(bubbles, 485, 0, 90, 90), {spots[i].x + 5, spots[i].y});
        c.picture(cut(bubbles, 67 * i, 0, 67, 67), spots[i]);
    }
    return c.finish();
}
