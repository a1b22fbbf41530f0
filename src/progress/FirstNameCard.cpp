/*
 * Asks one question in a card and keeps the trimmed answer for the caller. One flag, set by
 * open(), gates typing, keys, the pointer and drawing, so events passed in while the card is
 * closed change nothing that shows. Return, Escape and a completed click on OK all end in
 * closeWith(), which stores the name and clears the flags. The caller reads chosenName() once
 * pressKey() or releaseAt() has given true.
 */
#include "progress/FirstNameCard.hpp"

#include "progress/Charts.hpp"
#include "record/Learners.hpp"
#include "text/Translation.hpp"
#include "widgets/FocusRing.hpp"
#include "widgets/NoticeCard.hpp"
#include "widgets/Palette.hpp"

#include <string>
#include <vector>

namespace {

constexpr float kPadding = 24;
constexpr float kFieldTop = 70;
constexpr float kFieldHeight = 48;
constexpr float kButtonWidth = 120;
constexpr float kButtonHeight = 44;
constexpr unsigned kButtonSize = 20;
const Colour kWhite(255, 255, 255, 255);
const Colour kQuiet(245, 245, 245, 255);

// The name without spaces before or after it.
std::string trimmed(const std::string& text) {
    // For "  Ann Lee " the first letter is at 2 and the last at 8, so 8 - 2 + 1 = 7 characters are
    // kept, the inner space among them. A text of spaces alone gives "".
    const auto first = text.find_first_not_of(' ');
    if (first == std::string::npos) {
        return "";
    }
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

} // namespace

const sf::FloatRect FirstNameCard::area(232, 170, 560, 230);

FirstNameCard::FirstNameCard()
    : field(sf::FloatRect(area.left + kPadding, area.top + kFieldTop, area.width - 2 * kPadding,
                          kFieldHeight),
            kMaxLearnerNameLength) {}

void FirstNameCard::open() {
    field.begin("");
    // The last answer goes too, so it can't be taken for the answer to this opening.
    chosen.clear();
    opened = true;
    hovered = false;
    pressed = false;
}

void FirstNameCard::type(sf::Uint32 unicode) {
    if (opened) {
        field.type(unicode);
    }
}

bool FirstNameCard::pressKey(sf::Keyboard::Key key) {
    if (!opened) {
        return false;
    }
    // Return presses OK: the field's own Return and Escape would do the same.
    switch (field.pressKey(key)) {
    case NameField::Outcome::Saved:
        closeWith(field.text());
        return true;
    case NameField::Outcome::Cancelled:
        // An empty name is how a cancelled card tells the caller to change nothing.
        closeWith("");
        return true;
    case NameField::Outcome::Editing:
        break;
    }
    return false;
}

void FirstNameCard::updateHover(sf::Vector2f mouse) {
    hovered = opened && okArea().contains(mouse);
}

void FirstNameCard::pressAt(sf::Vector2f mouse) {
    pressed = opened && okArea().contains(mouse);
}

bool FirstNameCard::releaseAt(sf::Vector2f mouse) {
    // A click counts when both the press and the release were on OK; sliding off before letting go
    // leaves the card open.
    const bool clicked = pressed && opened && okArea().contains(mouse);
    pressed = false;
    if (clicked) {
        closeWith(field.text());
    }
    return clicked;
}

sf::FloatRect FirstNameCard::okArea() {
    // Measured back from the card's lower right corner: left 232 + 560 - 24 - 120 = 648, top 170 +
    // 230 - 24 - 44 = 332.
    return {area.left + area.width - kPadding - kButtonWidth,
            area.top + area.height - kPadding - kButtonHeight, kButtonWidth, kButtonHeight};
}

void FirstNameCard::closeWith(const std::string& name) {
    chosen = trimmed(name);
    opened = false;
    hovered = false;
    pressed = false;
}

void FirstNameCard::draw(RenderContext& context) const {
    if (!opened) {
        return;
    }
    NoticeCard::drawCard(context, area, wording::tr("What is your first name?"), {});
    field.draw(context);
    charts::drawLeftAligned(context, wording::tr("Type it and press Return."), palette::ink, 18,
                            area.left + kPadding, okArea().top + kButtonHeight * 0.5f);
    const sf::FloatRect button = okArea();
    context.drawFilledBox(pressed ? palette::highlight : hovered ? kWhite : kQuiet, button);
    context.drawOutlinedBox(
        palette::signBlue,
        sf::FloatRect(button.left + 2, button.top + 2, button.width - 4, button.height - 4), -2);
    charts::drawCentred(
        context, wording::tr("OK"), palette::signBlue, kButtonSize,
        sf::Vector2f(button.left + button.width * 0.5f, button.top + button.height * 0.5f));
    // Return acts on OK, whatever has been typed.
    FocusRing::draw(context, button);
}
