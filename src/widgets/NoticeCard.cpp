/*
 * Keeps one timed message and paints it while its time lasts. show() stores the heading, breaks
 * the sentence into lines once and starts the countdown; update() runs it down, and draw() paints
 * while some of it is left. The painting is in drawCard(), which uses no object state and neither
 * wraps nor drops lines, so its callers hand it lines that already fit the box.
 */
#include "widgets/NoticeCard.hpp"

#include "text/TextWrapper.hpp"
#include "widgets/Palette.hpp"

#include <algorithm>
#include <cstddef>

namespace {

constexpr unsigned kHeadingSize = 22;
constexpr unsigned kTextSize = 18;
constexpr float kPadding = 10;
constexpr float kLineHeight = 22;
constexpr float kBand = 36;
constexpr float kEdge = 2;
const Colour kFill(255, 255, 255, 255);

} // namespace

NoticeCard::NoticeCard(const sf::FloatRect& area) : place(area) {}

void NoticeCard::show(const std::string& heading, const std::string& sentence, float seconds) {
    headingText = heading;
    // Measured as drawn: the glyphs from x = 0 end within the card's inside.
    const TextWrapper wrapper(place.width - 2 * kPadding, [](const std::string& text) {
        const sf::FloatRect bounds = labelBounds(Label(text, palette::ink, 0, 0, kTextSize));
        return bounds.left + bounds.width;
    });
    sentenceLines = wrapper.lines(sentence);
    // Lines that would leave the card are not kept.
    const auto room = static_cast<std::size_t>(
        std::max(0.0f, (place.height - kBand - 2 * kPadding) / kLineHeight));
    // An area 122 high has room for (122 - 36 - 20) / 22 = 3 lines; a fourth is dropped without a
    // mark. An area lower than 56 gives a negative quotient, which is raised to 0 before the cast
    // to an unsigned type.
    if (sentenceLines.size() > room) {
        sentenceLines.resize(room);
    }
    secondsLeft = std::max(0.0f, seconds);
}

void NoticeCard::update(float dt) {
    if (secondsLeft > 0) {
        // A negative dt counts as 0, so it cannot lengthen the showing time.
        secondsLeft = std::max(0.0f, secondsLeft - std::max(0.0f, dt));
    }
}

void NoticeCard::hide() {
    secondsLeft = 0;
}

void NoticeCard::draw(RenderContext& context) {
    if (!shown()) {
        return;
    }
    // The card shrinks to its text: two lines give 36 + 20 + 44 = 100.
    const float height =
        kBand + 2 * kPadding + kLineHeight * static_cast<float>(sentenceLines.size());
    drawCard(context,
             sf::FloatRect(place.left, place.top, place.width, std::min(height, place.height)),
             headingText, sentenceLines);
}

void NoticeCard::drawCard(RenderContext& context, const sf::FloatRect& box,
                          const std::string& heading, const std::vector<std::string>& lines) {
    context.drawFilledBox(kFill, box);
    context.drawFilledBox(palette::signBlue, sf::FloatRect(box.left, box.top, box.width, kBand));
    // The outline lies outside its rectangle, so the rectangle is set in by its width.
    context.drawOutlinedBox(palette::signBlue,
                            sf::FloatRect(box.left + kEdge, box.top + kEdge, box.width - 2 * kEdge,
                                          box.height - 2 * kEdge),
                            kEdge);
    context.drawLabel(
        Label(heading, palette::panel, box.left + kPadding, box.top + 6, kHeadingSize));
    float y = box.top + kBand + kPadding;
    for (const std::string& line : lines) {
        context.drawLabel(Label(line, palette::ink, box.left + kPadding, y, kTextSize));
        y += kLineHeight;
    }
}
