#include "widgets/PinPad.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

void typeDigits(PinPad& pad, const std::string& digits) {
    for (const char c : digits) {
        pad.key(static_cast<sf::Keyboard::Key>(sf::Keyboard::Num0 + (c - '0')));
    }
}

sf::Vector2f middleOf(const sf::FloatRect& area) {
    return {area.left + area.width * 0.5f, area.top + area.height * 0.5f};
}

void clickButton(PinPad& pad, int button) {
    pad.pressAt(middleOf(PinPad::buttonArea(button)));
    pad.releaseAt(middleOf(PinPad::buttonArea(button)));
}

} // namespace

// Checking: digits by keys and by clicks, BackSpace, Return on OK; a wrong PIN clears the
// dots and the card stays; the right one is accepted once.
TEST(PinPadTest, ChecksThePinTypedOrClicked) {
    PinPad pad;
    int checks = 0;
    pad.openToCheck("For grown-ups", [&](const std::string& pin) {
        ++checks;
        return pin == "2468";
    });
    typeDigits(pad, "24");
    clickButton(pad, 6);
    pad.key(sf::Keyboard::Numpad9);
    pad.key(sf::Keyboard::BackSpace);
    EXPECT_EQ(pad.typed(), "246");
    pad.key(sf::Keyboard::Return);
    EXPECT_EQ(checks, 0) << "too short to check";
    EXPECT_TRUE(pad.isOpen());
    typeDigits(pad, "9");
    pad.key(sf::Keyboard::Return);
    EXPECT_EQ(checks, 1);
    EXPECT_EQ(pad.typed(), "");
    EXPECT_EQ(pad.take(), PinPad::Outcome::Open);
    typeDigits(pad, "2468");
    clickButton(pad, PinPad::kOk);
    EXPECT_FALSE(pad.isOpen());
    EXPECT_EQ(pad.take(), PinPad::Outcome::Accepted);
    EXPECT_EQ(pad.take(), PinPad::Outcome::Open) << "taken once";
}

// After five wrong PINs in a row nothing is typed for 30 seconds, even on a card opened again;
// after the wait one more wrong waits again, and the right one clears the count.
TEST(PinPadTest, WaitsAfterFiveWrongTries) {
    PinPad pad;
    const auto right = [](const std::string& pin) { return pin == "1111"; };
    pad.openToCheck("For grown-ups", right);
    for (int i = 0; i < PinPad::kFreeTries; ++i) {
        EXPECT_EQ(pad.waitLeft(), 0.0f) << i;
        typeDigits(pad, "9999");
        pad.key(sf::Keyboard::Return);
    }
    EXPECT_EQ(pad.waitLeft(), PinPad::kWaitSeconds);
    pad.key(sf::Keyboard::Escape);
    EXPECT_EQ(pad.take(), PinPad::Outcome::Cancelled);
    pad.openToCheck("For grown-ups", right);
    typeDigits(pad, "1111");
    EXPECT_EQ(pad.typed(), "") << "nothing typed while waiting";
    pad.update(PinPad::kWaitSeconds - 1);
    EXPECT_GT(pad.waitLeft(), 0.0f);
    pad.update(1);
    EXPECT_EQ(pad.waitLeft(), 0.0f);
    typeDigits(pad, "1234");
    pad.key(sf::Keyboard::Return);
    EXPECT_EQ(pad.waitLeft(), PinPad::kWaitSeconds) << "still one wrong too many";
    pad.update(PinPad::kWaitSeconds);
    typeDigits(pad, "1111");
    pad.key(sf::Keyboard::Return);
    EXPECT_EQ(pad.take(), PinPad::Outcome::Accepted);
    pad.openToCheck("For grown-ups", right);
    typeDigits(pad, "1234");
    pad.key(sf::Keyboard::Return);
    EXPECT_EQ(pad.waitLeft(), 0.0f) << "the count began again";
}

// Choosing: 4 to 8 digits, typed twice alike; two that differ start again.
TEST(PinPadTest, ANewPinIsTypedTwice) {
    PinPad pad;
    pad.openToChoose("Choose a PIN");
    typeDigits(pad, "123456789");
    EXPECT_EQ(pad.typed(), "12345678") << "at most 8 digits";
    pad.key(sf::Keyboard::Return);
    typeDigits(pad, "12345679");
    pad.key(sf::Keyboard::Return);
    EXPECT_TRUE(pad.isOpen()) << "the two differ";
    typeDigits(pad, "4321");
    pad.key(sf::Keyboard::Return);
    typeDigits(pad, "4321");
    pad.key(sf::Keyboard::Return);
    EXPECT_EQ(pad.take(), PinPad::Outcome::Accepted);
    EXPECT_EQ(pad.chosenPin(), "4321");
}

// Tab and Shift+Tab move the focus round the buttons from OK; Return presses the one focused.
TEST(PinPadTest, TabMovesBetweenTheButtons) {
    PinPad pad;
    pad.openToCheck("For grown-ups", [](const std::string&) { return false; });
    EXPECT_EQ(pad.focused(), PinPad::kOk);
    pad.key(sf::Keyboard::Tab);
    EXPECT_EQ(pad.focused(), PinPad::kCancel);
    pad.key(sf::Keyboard::Tab);
    EXPECT_EQ(pad.focused(), 0);
    pad.key(sf::Keyboard::Return);
    EXPECT_EQ(pad.typed(), "0");
    pad.key(sf::Keyboard::Tab, true);
    pad.key(sf::Keyboard::Return);
    EXPECT_EQ(pad.take(), PinPad::Outcome::Cancelled);
    EXPECT_FALSE(pad.key(sf::Keyboard::Return)) << "a closed card takes no key";
}
