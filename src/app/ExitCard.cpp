#include "app/ExitCard.hpp"

#include "progress/Charts.hpp"
#include "text/Translation.hpp"
#include "widgets/Layout.hpp"
#include "widgets/Palette.hpp"

namespace {

constexpr unsigned kButtonText = 20;
const Colour kWhite(255, 255, 255, 255);
const Colour kQuiet(245, 245, 245, 255);
// The sentence's part of the card, above the button.
constexpr float kTextHeight = 250;

} // namespace

const sf::FloatRect ExitCard::area(layout::freeColumnLeft, layout::hintCardTop,
                                   layout::freeColumnWidth, layout::hintCardHeight);
const sf::FloatRect ExitCard::leaveArea(layout::freeColumnLeft + 20,
                                        layout::hintCardTop + kTextHeight + 16,
                                        layout::freeColumnWidth - 40, 44);

ExitCard::ExitCard() : words(sf::FloatRect(area.left, area.top, area.width, kTextHeight)) {}

void ExitCard::show(const std::string& heading, const std::string& sentence) {
    // It stays until hidden: the time given is longer than any run.
    words.show(heading, sentence, 1.0e9f);
    showing = true;
    pressed = false;
}

void ExitCard::hide() {
    words.hide();
    showing = false;
    pressed = false;
    hovered = false;
}

void ExitCard::updateHover(sf::Vector2f mouse) {
    hovered = showing && leaveArea.contains(mouse);
}

void ExitCard::pressAt(sf::Vector2f mouse) {
    pressed = showing && leaveArea.contains(mouse);
}

bool ExitCard::releaseAt(sf::Vector2f mouse) {
    const bool clicked = pressed && showing && leaveArea.contains(mouse);
    pressed = false;
    return clicked;
}

void ExitCard::draw(RenderContext& context) {
    if (!showing) {
        return;
    }
    context.drawFilledBox(kWhite, area);
    context.drawOutlinedBox(
        palette::signBlue,
        sf::FloatRect(area.left + 2, area.top + 2, area.width - 4, area.height - 4), 2);
    words.draw(context);
    const Colour fill = pressed ? palette::highlight : hovered ? kWhite : kQuiet;
    context.drawFilledBox(fill, leaveArea);
    context.drawOutlinedBox(palette::signBlue,
                            sf::FloatRect(leaveArea.left + 2, leaveArea.top + 2,
                                          leaveArea.width - 4, leaveArea.height - 4),
                            -2);
    charts::drawCentred(context, wording::tr("Exit anyway"), palette::signBlue, kButtonText,
                        sf::Vector2f(leaveArea.left + leaveArea.width * 0.5f,
                                     leaveArea.top + leaveArea.height * 0.5f));
}
