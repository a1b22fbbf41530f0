/*
 * Runs the PIN card as a small state machine fed by keys, mouse clicks and passing time. Keys and
 * completed clicks both end in press(), which edits the entry or hands it to submit(); submit()
 * either checks it or takes it as one of the two typings of a new PIN. A decision goes through
 * finish(), which hides the card and leaves the outcome for take() to collect. The wrong count and
 * the wait belong to the object, not to one opening, so reopening the card does not reset them.
 */
#include "widgets/PinPad.hpp"

#include "text/Numbers.hpp"
#include "text/Translation.hpp"
#include "widgets/FocusRing.hpp"
#include "widgets/Label.hpp"
#include "widgets/Palette.hpp"

#include <cmath>
#include <utility>

const sf::FloatRect PinPad::cardArea(292, 72, 440, 600);

namespace {

// The messages in openToChoose() and submit() spell out 4 and 8 themselves, so they have to change
// together with these limits.
constexpr std::size_t kShortest = 4;
constexpr std::size_t kLongest = 8;
constexpr float kButtonWidth = 100;
constexpr float kButtonHeight = 60;
constexpr float kGap = 12;
constexpr float kPadTop = 236;
const Colour kWhite(255, 255, 255, 255);
const Colour kButtonFill(240, 240, 245, 255);
const Colour kWarning(176, 32, 32, 255);

// The digit a key stands for, or -1.
int digitOf(sf::Keyboard::Key key) {
    // The subtraction relies on SFML numbering the digit keys consecutively within each of the two
    // ranges.
    if (key >= sf::Keyboard::Num0 && key <= sf::Keyboard::Num9) {
        return key - sf::Keyboard::Num0;
    }
    if (key >= sf::Keyboard::Numpad0 && key <= sf::Keyboard::Numpad9) {
        return key - sf::Keyboard::Numpad0;
    }
    return -1;
}

void drawCentred(RenderContext& context, const std::string& text, const Colour& colour,
                 unsigned size, const sf::FloatRect& area) {
    Label label(text, colour, 0, 0, size);
    const sf::FloatRect glyphs = labelBounds(label);
    // The height comes from a capital H rather than from the text, so labels with and without
    // descenders sit on the same line in equal areas.
    const sf::FloatRect capitals = labelBounds(Label("H", colour, 0, 0, size));
    // The glyphs' own left offset is taken off: an area at 100, 80 wide, with glyphs 30 wide
    // starting at 2 puts the label at 100 + 25 - 2 = 123. Rounding keeps it on whole pixels.
    label.x = std::round(area.left + (area.width - glyphs.width) * 0.5f - glyphs.left);
    label.y = std::round(area.top + (area.height - capitals.height) * 0.5f - capitals.top);
    context.drawLabel(label);
}

} // namespace

sf::FloatRect PinPad::buttonArea(int index) {
    const float left = cardArea.left + (cardArea.width - 3 * kButtonWidth - 2 * kGap) * 0.5f;
    if (index == kCancel) {
        return sf::FloatRect(left, cardArea.top + kPadTop + 4 * (kButtonHeight + kGap),
                             3 * kButtonWidth + 2 * kGap, 48);
    }
    // 1 2 3 / 4 5 6 / 7 8 9 / Delete 0 OK
    int place = index == 0 ? 10 : index == kDelete ? 9 : index == kOk ? 11 : index - 1;
    const int row = place / 3;
    const int column = place % 3;
    return sf::FloatRect(left + static_cast<float>(column) * (kButtonWidth + kGap),
                         cardArea.top + kPadTop + static_cast<float>(row) * (kButtonHeight + kGap),
                         kButtonWidth, kButtonHeight);
}

void PinPad::openToCheck(const std::string& title, Check check) {
    shown = true;
    choosing = false;
    heading = title;
    checker = std::move(check);
    entry.clear();
    firstTyping.clear();
    chosen.clear();
    // A running wait keeps its message, since it outlasts the card; otherwise the old note would
    // belong to an earlier opening.
    note = wait > 0 ? note : std::string();
    result = Outcome::Open;
    focus = kOk;
    // Forgets a mouse press from before the opening, so its release cannot press a button of the
    // new card.
    pressed = -1;
}

void PinPad::openToChoose(const std::string& title) {
    openToCheck(title, Check());
    // Has to follow openToCheck(), which turns choosing off and sets its own note.
    choosing = true;
    note = wording::tr("Choose 4 to 8 digits.");
}

void PinPad::close() {
    // An outcome already decided but not yet taken is left as it is.
    if (shown && result == Outcome::Open) {
        result = Outcome::Cancelled;
    }
    shown = false;
    entry.clear();
    firstTyping.clear();
}

void PinPad::finish(Outcome outcome) {
    result = outcome;
    shown = false;
    entry.clear();
    firstTyping.clear();
}

PinPad::Outcome PinPad::take() {
    const Outcome outcome = result;
    if (outcome != Outcome::Open) {
        // Resetting the result is what makes each decision reported once.
        result = Outcome::Open;
    }
    return outcome;
}

void PinPad::update(float seconds) {
    if (wait <= 0) {
        return;
    }
    // Runs whether or not the card shows, so a wait can pass while it is closed. The seconds are
    // rounded up: 29.2 left reads as 30 and 0.3 as 1, so the message does not say 0 while typing
    // is still blocked.
    wait = std::max(0.0f, wait - seconds);
    // TRANSLATORS: {0} is a number of seconds (1 to 30); the unit may be written short.
    note = wait > 0 ? wording::fill(wording::tr("Too many wrong tries. Wait {0} seconds."),
                                    {wording::number(static_cast<int>(std::ceil(wait)))})
                    : wording::tr("Try again.");
}

bool PinPad::key(sf::Keyboard::Key pressedKey, bool shift) {
    if (!shown) {
        return false;
    }
    const int digit = digitOf(pressedKey);
    if (digit >= 0) {
        press(digit);
        return true;
    }
    switch (pressedKey) {
    case sf::Keyboard::BackSpace:
        press(kDelete);
        return true;
    case sf::Keyboard::Return:
    case sf::Keyboard::Space:
        press(focus);
        return true;
    case sf::Keyboard::Escape:
        press(kCancel);
        return true;
    case sf::Keyboard::Tab:
        // Adding kButtons - 1 is a step back without a negative remainder: from button 0, (0 + 12)
        // % 13 gives 12, Cancel.
        focus = (focus + (shift ? kButtons - 1 : 1)) % kButtons;
        return true;
    default:
        return false;
    }
}

void PinPad::pressAt(sf::Vector2f mouse) {
    pressed = -1;
    for (int index = 0; shown && index < kButtons; ++index) {
        if (buttonArea(index).contains(mouse)) {
            pressed = index;
        }
    }
}

void PinPad::releaseAt(sf::Vector2f mouse) {
    // The remembered button is cleared before anything else, so a release elsewhere drops the
    // press and no highlight stays behind.
    const int was = pressed;
    pressed = -1;
    if (shown && was >= 0 && buttonArea(was).contains(mouse)) {
        press(was);
    }
}

void PinPad::press(int button) {
    // Cancel comes before the test of the wait, so the card can be left while typing is blocked.
    if (button == kCancel) {
        finish(Outcome::Cancelled);
        return;
    }
    // While waiting after the wrong tries nothing is typed.
    if (wait > 0) {
        return;
    }
    if (button == kDelete) {
        if (!entry.empty()) {
            entry.pop_back();
        }
    } else if (button == kOk) {
        // A ninth digit matches no branch and is ignored.
        submit();
    } else if (button >= 0 && button <= 9 && entry.size() < kLongest) {
        entry += static_cast<char>('0' + button);
    }
}

void PinPad::submit() {
    // Too short an entry stays for more digits and does not count as a wrong try.
    if (entry.size() < kShortest) {
        note = wording::tr("A PIN has 4 to 8 digits.");
        return;
    }
    if (choosing) {
        // An empty firstTyping marks the first round; the length test above ensures that a stored
        // one is not empty. A mismatch empties it again, so both typings start over.
        if (firstTyping.empty()) {
            firstTyping = entry;
            entry.clear();
            note = wording::tr("Type the same PIN again.");
        } else if (entry == firstTyping) {
            // Copied before finish(), which clears the entry. The choice then stays readable until
            // the next opening.
            chosen = entry;
            finish(Outcome::Accepted);
        } else {
            firstTyping.clear();
            entry.clear();
            note = wording::tr("The two did not match. Choose a PIN again.");
        }
        return;
    }
    // With no check set, the entry counts as wrong.
    if (checker && checker(entry)) {
        wrongInRow = 0;
        finish(Outcome::Accepted);
        return;
    }
    entry.clear();
    // The count is not reset when the wait ends, so the fifth wrong PIN starts a wait and so does
    // each one after it, until a right one sets the count to 0.
    if (++wrongInRow >= kFreeTries) {
        wait = kWaitSeconds;
        // No time passes here; the call just puts up the waiting message at once.
        update(0);
    } else {
        note = wording::tr("That is not the PIN.");
    }
}

void PinPad::draw(RenderContext& context) const {
    if (!shown) {
        return;
    }
    context.drawFilledBox(Colour(0, 0, 0, 96), sf::FloatRect(0, 0, 1024, 768));
    context.drawFilledBox(kWhite, cardArea);
    context.drawOutlinedBox(
        palette::signBlue,
        sf::FloatRect(cardArea.left + 2, cardArea.top + 2, cardArea.width - 4, cardArea.height - 4),
        2);
    drawCentred(context, heading, palette::signBlue, 22,
                sf::FloatRect(cardArea.left, cardArea.top + 20, cardArea.width, 40));
    // One dot per digit typed, in a box as wide as the longest PIN.
    const sf::FloatRect dots(cardArea.left + 60, cardArea.top + 90, cardArea.width - 120, 64);
    context.drawOutlinedBox(palette::grey, dots, 2);
    // The eighth dot starts at 20 + 7 * 36 = 272 and ends at 292, inside the box's 320. A ninth
    // would end at 328, so a longer PIN needs a wider box or closer dots.
    for (std::size_t i = 0; i < entry.size(); ++i) {
        context.drawFilledBox(
            palette::ink,
            sf::FloatRect(dots.left + 20 + static_cast<float>(i) * 36, dots.top + 22, 20, 20));
    }
    drawCentred(context, note, wait > 0 ? kWarning : palette::ink, 18,
                sf::FloatRect(cardArea.left, cardArea.top + 180, cardArea.width, 40));
    for (int index = 0; index < kButtons; ++index) {
        const sf::FloatRect area = buttonArea(index);
        context.drawFilledBox(index == pressed ? palette::highlight : kButtonFill, area);
        context.drawOutlinedBox(palette::signBlue, area, -2);
        const std::string text = index <= 9         ? wording::number(index)
                                 : index == kDelete ? wording::tr("Delete")
                                 : index == kOk     ? wording::tr("OK")
                                                    : wording::tr("Cancel");
        drawCentred(context, text, palette::signBlue, index <= 9 ? 28 : 20, area);
    }
    // Drawn after the buttons so that none of them paints over the ring.
    FocusRing::draw(context, buttonArea(focus));
}
