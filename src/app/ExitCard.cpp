/*
 * Lays out, draws and takes input for a card with one button. The number of lines kept sets the
 * button's place, and drawing, hover, press and release all ask leaveArea() for it, so picture and
 * clicks agree. Pressing the button is only reported as a result: the caller must act on it and
 * hide the card.
 */
#include "app/ExitCard.hpp"

#include "progress/Charts.hpp"
#include "text/TextWrapper.hpp"
#include "text/Translation.hpp"
#include "widgets/FocusRing.hpp"
#include "widgets/Layout.hpp"
#include "widgets/NoticeCard.hpp"
#include "widgets/Palette.hpp"

#include <algorithm>

namespace {

constexpr unsigned kTextSize = 18;
constexpr unsigned kButtonSize = 20;
constexpr float kPadding = 10;
constexpr float kLineHeight = 22;
constexpr float kBand = 36;
constexpr float kButtonHeight = 44;
const Colour kWhite(255, 255, 255, 255);
const Colour kQuiet(245, 245, 245, 255);

} // namespace

const sf::FloatRect ExitCard::area(layout::freeColumnLeft, layout::hintCardTop,
                                   layout::freeColumnWidth, layout::hintCardHeight);

void ExitCard::show(const std::string& heading, const std::string& sentence) {
    headingText = heading;
    // Measured as drawn: the glyphs from x = 0 end within the card's inside.
    const TextWrapper wrapper(area.width - 2 * kPadding, [](const std::string& text) {
        const sf::FloatRect bounds = labelBounds(Label(text, palette::ink, 0, 0, kTextSize));
        return bounds.left + bounds.width;
    });
    sentenceLines = wrapper.lines(sentence);
    // Lines that would push the button out of the card are not kept.
    const auto room = static_cast<std::size_t>(
        std::max(0.0f, (area.height - kBand - 4 * kPadding - kButtonHeight) / kLineHeight));
    // With n lines the drawn box is 115 + 22n high, against the 120 + 22n counted here. A card
    // height of 190 would leave 70 / 22, so 3 lines; later ones are dropped.
    sentenceLines.resize(std::min(sentenceLines.size(), room));
    showing = true;
    // A press begun on the old text must not count as a click once the button has moved.
    pressed = false;
}

// Hover and focus are cleared here because show() leaves them as they are.
void ExitCard::hide() {
    showing = false;
    pressed = false;
    hovered = false;
    hasFocus = false;
}

bool ExitCard::key(sf::Keyboard::Key key) {
    if (!showing) {
        return false;
    }
    // Tab only moves the focus, so it reports no press; Return and Space count only after it.
    if (key == sf::Keyboard::Tab) {
        hasFocus = true;
        return false;
    }
    return hasFocus && (key == sf::Keyboard::Return || key == sf::Keyboard::Space);
}

sf::FloatRect ExitCard::leaveArea() const {
    const float top =
        area.top + kBand + 2 * kPadding + kLineHeight * static_cast<float>(sentenceLines.size());
    return sf::FloatRect(area.left + 2 * kPadding, top, area.width - 4 * kPadding, kButtonHeight);
}

void ExitCard::updateHover(sf::Vector2f mouse) {
    hovered = showing && leaveArea().contains(mouse);
}

void ExitCard::pressAt(sf::Vector2f mouse) {
    pressed = showing && leaveArea().contains(mouse);
}

bool ExitCard::releaseAt(sf::Vector2f mouse) {
    // Both ends of the click must be on the button. The press is forgotten either way, so a later
    // release alone reports nothing.
    const bool clicked = pressed && showing && leaveArea().contains(mouse);
    pressed = false;
    return clicked;
}

void ExitCard::draw(RenderContext& context) {
    if (!showing) {
        return;
    }
    const sf::FloatRect button = leaveArea();
    const sf::FloatRect box(area.left, area.top, area.width,
                            button.top + button.height + kPadding * 1.5f - area.top);
    NoticeCard::drawCard(context, box, headingText, sentenceLines);
    // The pressed colour wins over hover and stays until the release, even if the pointer slides
    // off.
    const Colour fill = pressed ? palette::highlight : hovered ? kWhite : kQuiet;
    context.drawFilledBox(fill, button);
    context.drawOutlinedBox(
        palette::signBlue,
        sf::FloatRect(button.left + 2, button.top + 2, button.width - 4, button.height - 4), -2);
    charts::drawCentred(
        context, wording::tr("Exit anyway"), palette::signBlue, kButtonSize,
        sf::Vector2f(button.left + button.width * 0.5f, button.top + button.height * 0.5f));
    if (hasFocus) {
        FocusRing::draw(context, button);
    }
}
