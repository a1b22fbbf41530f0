#pragma once

#include "widgets/RenderContext.hpp"

#include <SFML/Graphics/Rect.hpp>
#include <SFML/System/Vector2.hpp>
#include <SFML/Window/Keyboard.hpp>

#include <functional>
#include <string>

/// The card on which a grown-up types the PIN: ten digit buttons, Delete, OK and Cancel, the
/// digits shown as dots. It either checks a PIN (against the record, through the check it is
/// given) or has a new one chosen and typed twice. After kFreeTries wrong PINs in a row each
/// further try waits kWaitSeconds; the count survives closing the card. Time passes only
/// through update(), so the clock is the caller's.
class PinPad {
public:
    /// What became of the card; taken once with take().
    enum class Outcome { Open, Accepted, Cancelled };
    /// Wrong PINs in a row allowed before a wait.
    static constexpr int kFreeTries = 5;
    /// The wait after them, in seconds.
    static constexpr float kWaitSeconds = 30.0f;
    /// The buttons: the digits 0 to 9, then Delete, OK and Cancel.
    static constexpr int kDelete = 10;
    static constexpr int kOk = 11;
    static constexpr int kCancel = 12;
    static constexpr int kButtons = 13;
    /// The card's rectangle.
    static const sf::FloatRect cardArea;

    /// Whether a PIN typed is the one set.
    using Check = std::function<bool(const std::string& pin)>;

    /// Opens the card to check the PIN, with `title` saying what it is for.
    void openToCheck(const std::string& title, Check check);
    /// Opens the card to choose a new PIN (4 to 8 digits), typed twice.
    void openToChoose(const std::string& title);
    /// Closes the card (Cancelled when it was open and nothing was decided).
    void close();
    /// Whether the card shows (it then takes every key and click).
    bool isOpen() const { return shown; }
    /// The time passed since the last call, in seconds.
    void update(float seconds);
    /// Digits type, BackSpace deletes, Return presses the focused button (OK at first),
    /// Tab and Shift+Tab move between the buttons, Escape cancels; false for other keys.
    bool key(sf::Keyboard::Key key, bool shift = false);
    /// A press and a release of the left button: a button is pressed by both on it.
    void pressAt(sf::Vector2f mouse);
    void releaseAt(sf::Vector2f mouse);
    /// What became of the card since the last call: Accepted or Cancelled once, else Open.
    Outcome take();
    /// The new PIN chosen (after Accepted while choosing).
    const std::string& chosenPin() const { return chosen; }
    /// The digits typed so far.
    const std::string& typed() const { return entry; }
    /// The line under the dots ("Wrong PIN", "Wait 30 seconds", …).
    const std::string& message() const { return note; }
    /// Seconds left of the wait (0 when none).
    float waitLeft() const { return wait; }
    /// The button with the keys' focus.
    int focused() const { return focus; }
    /// The rectangle of button `index`.
    static sf::FloatRect buttonArea(int index);
    /// Draws the card (nothing when closed).
    void draw(RenderContext& context) const;

private:
    void press(int button);
    void submit();
    void finish(Outcome outcome);

    bool shown = false;
    bool choosing = false;
    /// While choosing: the first typing, waiting for the second (empty before).
    std::string firstTyping;
    std::string heading;
    std::string entry;
    std::string note;
    std::string chosen;
    Check checker;
    Outcome result = Outcome::Open;
    int wrongInRow = 0;
    float wait = 0;
    int focus = kOk;
    int pressed = -1;
};
