#include "widgets/NameField.hpp"

#include "support/Offscreen.hpp"
#include "widgets/Palette.hpp"

#include <gtest/gtest.h>

#include <SFML/System/String.hpp>

#include <string>

namespace {

const sf::FloatRect kArea(100, 100, 500, 60);

// Types every code point of the UTF-8 text, as TextEntered events bring them.
void typeAll(NameField& field, const std::string& utf8) {
    const sf::String letters = sf::String::fromUtf8(utf8.begin(), utf8.end());
    for (std::size_t i = 0; i < letters.getSize(); ++i) {
        field.type(letters[i]);
    }
}

} // namespace

// Names with letters beyond plain ASCII come back exactly as typed, counted in letters.
TEST(NameFieldTest, KeepsLettersOfEveryKindAsTyped) {
    struct Case {
        const char* name;
        int letters;
    };
    const Case cases[] = {
        {"Zo\xC3\xAB", 3},    // Zoë
        {"\xC5\x81ukasz", 6}, // Łukasz
        {"S\xC3\xB8ren", 5},  // Søren
        {"Jos\xC3\xA9", 4},   // José
        {"Robert'); DROP TABLE questions;--", 30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NameField field(kArea, 30);
        field.begin("");
        typeAll(field, c.name);
        EXPECT_EQ(field.length(), c.letters);
        EXPECT_EQ(field.text(), std::string(c.name).substr(0, field.text().size()));
    }
}

// The cap counts letters, not bytes: thirty two-byte letters fit, the thirty-first is refused.
TEST(NameFieldTest, TakesAtMostTheLongestNameInLetters) {
    NameField field(kArea, 30);
    field.begin("");
    for (int i = 0; i < 35; ++i) {
        field.type(0x0141); // Ł
    }
    EXPECT_EQ(field.length(), 30);
    EXPECT_EQ(field.text().size(), 60u);
    // A name given at the start is cut to the same length.
    field.begin(std::string(40, 'a'));
    EXPECT_EQ(field.length(), 30);
}

// Backspace takes away a whole letter (both bytes of "ë"), never half of one.
TEST(NameFieldTest, BackspaceTakesAwayWholeLetters) {
    NameField field(kArea, 30);
    field.begin("Zo\xC3\xAB");
    EXPECT_EQ(field.pressKey(sf::Keyboard::BackSpace), NameField::Outcome::Editing);
    EXPECT_EQ(field.text(), "Zo");
    field.pressKey(sf::Keyboard::BackSpace);
    field.pressKey(sf::Keyboard::BackSpace);
    field.pressKey(sf::Keyboard::BackSpace);
    EXPECT_EQ(field.text(), "");
    EXPECT_EQ(field.length(), 0);
}

TEST(NameFieldTest, ReturnSavesEscapeCancelsControlCharactersAreNoLetters) {
    NameField field(kArea, 30);
    field.begin("Mia");
    // The keys' own characters (and other controls) come as text too: none is added.
    for (sf::Uint32 control : {0x08u, 0x0Du, 0x1Bu, 0x7Fu, 0x09u, 0x85u}) {
        field.type(control);
    }
    EXPECT_EQ(field.text(), "Mia");
    EXPECT_EQ(field.pressKey(sf::Keyboard::A), NameField::Outcome::Editing);
    EXPECT_EQ(field.pressKey(sf::Keyboard::Return), NameField::Outcome::Saved);
    EXPECT_EQ(field.pressKey(sf::Keyboard::Escape), NameField::Outcome::Cancelled);
    EXPECT_EQ(field.text(), "Mia");
}

// Drawn, the letters appear inside the field and the caret follows the last one; a letter
// outside Latin-1 is drawn as a glyph of its own, not as the two bytes it is kept in.
TEST(NameFieldTest, DrawsTheLettersAndTheCaretAfterThem) {
    testsupport::Offscreen screen;
    NameField field(kArea, 30);
    field.begin("");
    const float emptyCaret = field.caretX();
    typeAll(field, "\xC5\x81ukasz");
    EXPECT_GT(field.caretX(), emptyCaret + 60);
    EXPECT_LT(field.caretX(), kArea.left + kArea.width);

    screen.clear();
    field.draw(screen.context);
    screen.capture();
    const sf::Color ink = palette::ink.toSf();
    const sf::Color blue = palette::signBlue.toSf();
    const int caret = static_cast<int>(field.caretX());
    // Letters between the field's left and the caret; none after it.
    EXPECT_GT(screen.count(sf::IntRect(110, 105, caret - 112, 50), ink), 80u);
    EXPECT_EQ(screen.count(sf::IntRect(caret + 4, 105, 580 - caret, 50), ink, 60), 0u);
    // The caret: a blue bar at its place.
    EXPECT_GT(screen.count(sf::IntRect(caret, 110, 2, 40), blue, 10), 30u);
    // "Ł" as one glyph: the first letter's columns hold ink over most of a capital's height.
    NameField single(kArea, 30);
    single.begin("\xC5\x81");
    screen.clear();
    single.draw(screen.context);
    screen.capture();
    const int left = 112;
    const int width = static_cast<int>(single.caretX()) - left - 2;
    EXPECT_GT(screen.count(sf::IntRect(left, 105, width, 50), ink), 40u);
    // Two glyphs (Latin-1 "Å" and a control) would be far wider than one capital.
    EXPECT_LT(width, 30);
}

// The longest name of the widest letters stays inside the field, smaller, with the caret after
// it: no ink runs past the field's edge.
TEST(NameFieldTest, ALongNameIsDrawnSmallerInsideTheField) {
    testsupport::Offscreen screen;
    NameField field(kArea, 30);
    field.begin(std::string(30, 'W'));
    const float right = kArea.left + kArea.width;
    EXPECT_LT(field.caretX(), right - 4);

    screen.clear();
    field.draw(screen.context);
    screen.capture();
    const sf::Color ink = palette::ink.toSf();
    const int inside = static_cast<int>(right) - 110;
    EXPECT_GT(screen.count(sf::IntRect(110, 105, inside, 50), ink), 400u);
    EXPECT_EQ(
        screen.count(sf::IntRect(static_cast<int>(right), 100, 1024 - static_cast<int>(right), 60),
                     ink, 60),
        0u);
    // A short name keeps the full size: "Mia" is as tall as before.
    field.begin("Mia");
    screen.clear();
    field.draw(screen.context);
    screen.capture();
    const int caret = static_cast<int>(field.caretX());
    EXPECT_GT(caret - 112, 40);
}
