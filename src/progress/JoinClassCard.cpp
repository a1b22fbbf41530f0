/*
 * Runs a two-field form that asks its caller to join a class but never joins by itself. Keys and
 * clicks that press a button meet in carryOut(), which closes the card, points at an empty field
 * or returns Request::Join. The caller then calls showJoining(), and showOutcome() when the answer
 * is there; that either gives the fields back for another try or leaves the card with its closing
 * button. The state decides what may be typed or pressed, and rectOf() is the one source of the
 * places that Tab, clicks and drawing use.
 */
#include "progress/JoinClassCard.hpp"

#include "text/Translation.hpp"
#include "widgets/FocusRing.hpp"
#include "widgets/Fonts.hpp"
#include "widgets/Label.hpp"
#include "widgets/Palette.hpp"

#include <cmath>
#include <vector>

namespace {

// The card stands where the learners' page puts its other cards.
const sf::FloatRect kCard(187, 210, 650, 320);
constexpr float kPadding = 30;
// A height in the window, not in the card: the card starts at 210, so the fields stand 90 below
// its top edge.
constexpr float kFieldTop = 300;
constexpr float kFieldWidth = 280;
constexpr float kFieldHeight = 56;
constexpr float kButtonWidth = 180;
constexpr float kButtonHeight = 50;
constexpr int kLongest = 24;
constexpr unsigned kHeadingSize = 24;
constexpr unsigned kTextSize = 18;
constexpr unsigned kButtonTextSize = 24;
constexpr float kEdge = 2;
const Colour kWhite(255, 255, 255, 255);
const Colour kControlFill(215, 215, 222, 255);

Label textLabel(const std::string& utf8, const Colour& colour, float x, float y, unsigned size) {
    Label label(utf8, colour, x, y, size);
    label.utf8 = true;
    return label;
}

bool inside(const sf::FloatRect& rect, sf::Vector2f point) {
    // A button not shown has an empty rectangle, which no point may hit.
    return rect.width > 0 && rect.contains(point);
}

} // namespace

// The fields stand at the card's two inner edges: the code from 217 to 497, the word from 187 +
// 650 - 30 - 280 = 527 to 807.
JoinClassCard::JoinClassCard()
    : codeField(sf::FloatRect(kCard.left + kPadding, kFieldTop, kFieldWidth, kFieldHeight),
                kLongest),
      wordField(sf::FloatRect(kCard.left + kCard.width - kPadding - kFieldWidth, kFieldTop,
                              kFieldWidth, kFieldHeight),
                kLongest) {}

void JoinClassCard::open() {
    opened = true;
    // A card closed during or after a join still holds that state, in which nothing can be typed,
    // so each opening goes back to Typing.
    state = State::Typing;
    codeField.begin("");
    wordField.begin("");
    focused = Part::Code;
    messageText = wording::tr("Return joins, Escape cancels.");
}

bool JoinClassCard::allowed(sf::Uint32 unicode) {
    const bool ascii = (unicode >= 'a' && unicode <= 'z') || (unicode >= 'A' && unicode <= 'Z') ||
                       (unicode >= '0' && unicode <= '9') || unicode == '-';
    // Letters with accents too (not the times and division signs among them).
    const bool accented = unicode >= 0xC0 && unicode != 0xD7 && unicode != 0xF7;
    return ascii || accented;
}

void JoinClassCard::type(sf::Uint32 unicode) {
    // The fields are locked while a join runs, so code() and word() keep giving what was sent.
    if (!opened || state != State::Typing || !allowed(unicode)) {
        return;
    }
    if (focused == Part::Code) {
        codeField.type(unicode);
    } else if (focused == Part::Word) {
        wordField.type(unicode);
    }
}

JoinClassCard::Request JoinClassCard::pressKey(sf::Keyboard::Key key, bool shift) {
    if (!opened) {
        return Request::None;
    }
    switch (key) {
    case sf::Keyboard::Escape:
        return carryOut(Part::Cancel);
    case sf::Keyboard::Tab: {
        // The ring of stops is built anew at each Tab because Join drops out of it once the pupil
        // has joined.
        std::vector<Part> order;
        for (const Part part : {Part::Code, Part::Word, Part::Join, Part::Cancel}) {
            if (rectOf(part).width > 0) {
                order.push_back(part);
            }
        }
        std::size_t at = 0;
        for (std::size_t i = 0; i < order.size(); ++i) {
            at = order[i] == focused ? i : at;
        }
        // Going back is a step of size - 1, which keeps the sum from falling below zero: with four
        // stops, Shift+Tab from the first gives (0 + 3) % 4 = 3, the last.
        focused = order[(at + (shift ? order.size() - 1 : 1)) % order.size()];
        return Request::None;
    }
    case sf::Keyboard::Return:
    case sf::Keyboard::Space:
        // Space types nothing in a field; on a button it presses it, as Return does anywhere.
        if (key == sf::Keyboard::Space && (focused == Part::Code || focused == Part::Word)) {
            return Request::None;
        }
        // From a field Return means Join. After a join it closes the card wherever the focus is,
        // since nothing else is left to press.
        return carryOut(focused == Part::Cancel || state == State::Joined ? Part::Cancel
                                                                          : Part::Join);
    case sf::Keyboard::BackSpace:
        if (state == State::Typing && focused == Part::Code) {
            codeField.pressKey(key);
        } else if (state == State::Typing && focused == Part::Word) {
            wordField.pressKey(key);
        }
        return Request::None;
    default:
        return Request::None;
    }
}

JoinClassCard::Request JoinClassCard::clickAt(sf::Vector2f point) {
    if (!opened) {
        return Request::None;
    }
    // Outside Typing a click on a field falls through and does nothing, so the focus stays where
    // it was.
    for (const Part part : {Part::Code, Part::Word}) {
        if (state == State::Typing && inside(rectOf(part), point)) {
            focused = part;
            return Request::None;
        }
    }
    for (const Part part : {Part::Join, Part::Cancel}) {
        if (inside(rectOf(part), point)) {
            return carryOut(part);
        }
    }
    return Request::None;
}

// Cancel works in every state, Join only while typing. Returning Request::Join doesn't change the
// state: until the caller calls showJoining(), another Return would ask for a second join.
JoinClassCard::Request JoinClassCard::carryOut(Part part) {
    if (part == Part::Cancel) {
        opened = false;
        return Request::Closed;
    }
    if (part != Part::Join || state != State::Typing) {
        return Request::None;
    }
    if (codeField.length() == 0 || wordField.length() == 0) {
        messageText = wording::tr("Type the class code and your secret word.");
        // The focus goes to the first empty field, so the pupil can type on at once.
        focused = codeField.length() == 0 ? Part::Code : Part::Word;
        return Request::None;
    }
    return Request::Join;
}

void JoinClassCard::showJoining() {
    state = State::Joining;
    messageText = wording::tr("Joining...");
}

// A failed join goes back to Typing with both fields as they were, so a slip can be mended without
// typing all of it again.
void JoinClassCard::showOutcome(const std::string& message, bool wasJoined) {
    state = wasJoined ? State::Joined : State::Typing;
    messageText = message;
    if (wasJoined) {
        // Join has no rectangle any more; the focus moves to the button that remains, or the ring
        // would have nowhere to stand.
        focused = Part::Cancel;
    }
}

sf::FloatRect JoinClassCard::rectOf(Part part) const {
    // Both buttons end 30 above the card's lower edge: 210 + 320 - 30 - 50 = 450. They stand 15 to
    // either side of the card's middle at 512, Join from 317 and Cancel from 527.
    const float buttonTop = kCard.top + kCard.height - kPadding - kButtonHeight;
    switch (part) {
    case Part::Code:
        return codeField.area();
    case Part::Word:
        return wordField.area();
    case Part::Join:
        return state == State::Joined
                   ? sf::FloatRect()
                   : sf::FloatRect(kCard.left + kCard.width * 0.5f - kButtonWidth - 15, buttonTop,
                                   kButtonWidth, kButtonHeight);
    case Part::Cancel:
        return sf::FloatRect(kCard.left + kCard.width * 0.5f + 15, buttonTop, kButtonWidth,
                             kButtonHeight);
    case Part::Nothing:
        break;
    }
    return sf::FloatRect();
}

void JoinClassCard::draw(RenderContext& context, bool ring) const {
    if (!opened) {
        return;
    }
    context.drawFilledBox(kWhite, kCard);
    context.drawOutlinedBox(palette::signBlue,
                            sf::FloatRect(kCard.left + kEdge, kCard.top + kEdge,
                                          kCard.width - 2 * kEdge, kCard.height - 2 * kEdge),
                            kEdge);
    context.drawLabel(textLabel(wording::tr("Join a class"), palette::signBlue,
                                kCard.left + kPadding, kCard.top + 24, kHeadingSize));
    context.drawLabel(textLabel(wording::tr("Class code"), palette::ink, codeField.area().left,
                                kFieldTop - 28, kTextSize));
    context.drawLabel(textLabel(wording::tr("Secret word"), palette::ink, wordField.area().left,
                                kFieldTop - 28, kTextSize));
    codeField.draw(context);
    wordField.draw(context);
    context.drawLabel(textLabel(messageText, palette::ink, kCard.left + kPadding,
                                kFieldTop + kFieldHeight + 14, kTextSize));
    // The words are only marked for translation here; wording::tr() looks them up when the button
    // is drawn.
    const struct {
        Part part;
        const char* text;
        Colour fill;
        Colour ink;
    } buttons[] = {
        {Part::Join, N_("Join"), palette::signBlue, kWhite},
        {Part::Cancel, state == State::Joined ? N_("Close") : N_("Cancel"), kControlFill,
         palette::ink},
    };
    for (const auto& button : buttons) {
        const sf::FloatRect rect = rectOf(button.part);
        if (rect.width <= 0) {
            continue;
        }
        context.drawFilledBox(button.fill, rect);
        context.drawOutlinedBox(palette::signBlue,
                                sf::FloatRect(rect.left + kEdge, rect.top + kEdge,
                                              rect.width - 2 * kEdge, rect.height - 2 * kEdge),
                                kEdge);
        const std::string text = wording::tr(button.text);
        // The bounds are measured at 0, 0, so their left and top are the glyphs' own offset, which
        // is taken off again below. The height comes from a capital H, so letters reaching below
        // the line don't push one button's text higher than the other's.
        const sf::FloatRect glyphs =
            labelBounds(textLabel(text, button.ink, 0, 0, kButtonTextSize));
        const sf::FloatRect capitals =
            labelBounds(textLabel("H", button.ink, 0, 0, kButtonTextSize));
        context.drawLabel(
            textLabel(text, button.ink,
                      std::round(rect.left + (rect.width - glyphs.width) * 0.5f - glyphs.left),
                      std::round(rect.top + (rect.height - capitals.height) * 0.5f - capitals.top),
                      kButtonTextSize));
    }
    if (ring && rectOf(focused).width > 0) {
        FocusRing::draw(context, rectOf(focused));
    }
}
