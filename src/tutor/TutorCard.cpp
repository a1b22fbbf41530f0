#include "tutor/TutorCard.hpp"

#include "text/TextWrapper.hpp"
#include "widgets/Palette.hpp"

#include <algorithm>
#include <cstddef>

namespace {

const Colour kBorder(190, 190, 190, 255);
constexpr unsigned kTextSize = 24;
constexpr float kPadding = 12;
constexpr float kLineHeight = 28;
constexpr float kBorderWidth = 2;

} // namespace

std::vector<std::string> TutorCard::wrap(const sf::FloatRect& area, const std::string& text) {
    // Measured as drawn: the glyphs at size 24 from x = 0 end within the card's inside.
    const TextWrapper wrapper(area.width - 2 * kPadding, [](const std::string& piece) {
        const sf::FloatRect bounds = labelBounds(Label(piece, palette::ink, 0, 0, kTextSize));
        return bounds.left + bounds.width;
    });
    return wrapper.lines(text);
}

void TutorCard::draw(RenderContext& context, const sf::FloatRect& area, const std::string& heading,
                     const Colour& band, const Colour& headingInk,
                     const std::vector<std::string>& lines, const Colour& ink) {
    // The heading takes the first line; lines that would leave the card are not drawn.
    const auto room = static_cast<std::size_t>((area.height - 2 * kPadding) / kLineHeight) - 1;
    const std::size_t count = std::min(lines.size(), room);
    const float height = 2 * kPadding + static_cast<float>(count + 1) * kLineHeight;

    context.drawFilledBox(palette::panel, sf::FloatRect(area.left, area.top, area.width, height));
    context.drawFilledBox(
        band, sf::FloatRect(area.left, area.top, area.width, kPadding + kLineHeight + 2));
    // The outline lies outside its rectangle, so the rectangle is set in by its width.
    context.drawOutlinedBox(kBorder,
                            sf::FloatRect(area.left + kBorderWidth, area.top + kBorderWidth,
                                          area.width - 2 * kBorderWidth, height - 2 * kBorderWidth),
                            kBorderWidth);

    const float x = area.left + kPadding;
    float y = area.top + kPadding;
    context.drawLabel(Label(heading, headingInk, x, y, kTextSize));
    for (std::size_t i = 0; i < count; ++i) {
        y += kLineHeight;
        context.drawLabel(Label(lines[i], ink, x, y, kTextSize));
    }
}
