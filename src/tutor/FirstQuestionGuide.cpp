#include "tutor/FirstQuestionGuide.hpp"

#include "text/TextWrapper.hpp"
#include "text/Translation.hpp"
#include "tutor/CardStyle.hpp"
#include "widgets/Layout.hpp"
#include "widgets/Palette.hpp"

#include <algorithm>
#include <cstddef>

namespace {

const Colour& kBorder = cardstyle::border;
constexpr unsigned kTextSize = cardstyle::textSize;
constexpr float kPadding = cardstyle::padding;
constexpr float kLineHeight = cardstyle::lineHeight;
constexpr float kBorderWidth = cardstyle::borderWidth;
const float kMarkWidth = 4;
// The outline stands this far off the place it marks, so it covers none of it.
const float kMarkGap = 4;

// The smallest rectangle holding both.
sf::FloatRect around(const sf::FloatRect& a, const sf::FloatRect& b) {
    const float left = std::min(a.left, b.left);
    const float top = std::min(a.top, b.top);
    const float right = std::max(a.left + a.width, b.left + b.width);
    const float bottom = std::max(a.top + a.height, b.top + b.height);
    return {left, top, right - left, bottom - top};
}

} // namespace

const sf::FloatRect FirstQuestionGuide::area(layout::freeColumnLeft, layout::hintCardTop,
                                             layout::freeColumnWidth, layout::hintCardHeight);
const Colour FirstQuestionGuide::markColour(235, 120, 20, 255);

FirstQuestionGuide::FirstQuestionGuide(const Settings* liveSettings, const Calculation* sheet)
    : settings(liveSettings), worksheet(sheet) {}

void FirstQuestionGuide::start() {
    active = true;
}

void FirstQuestionGuide::workFinished(const WorkFinished&) {
    active = false;
}

FirstQuestionGuide::Stage FirstQuestionGuide::stage() const {
    if (!active || settings == nullptr || settings->hints == 0 || worksheet == nullptr) {
        return Stage::None;
    }
    switch (worksheet->mode) {
    case Calculation::Setup:
        return worksheet->setupValid() ? Stage::PressStart : Stage::PlaceNumbers;
    case Calculation::Multiplying:
    case Calculation::MultiplyingWrong:
        return Stage::TypeStep;
    case Calculation::Adding:
    case Calculation::AddingWrong:
        return Stage::AddColumn;
    default:
        return Stage::None;
    }
}

std::string FirstQuestionGuide::sentence() const {
    switch (stage()) {
    case Stage::PlaceNumbers:
        return wording::tr("Drag the two numbers into the grid, one under the other, then press "
                           "Start.");
    case Stage::PressStart:
        return wording::tr("Press Start to begin.");
    case Stage::TypeStep:
        return wording::tr("Type the answer of this step in the box, the carry in the small cell "
                           "beside it, then press Return.");
    case Stage::AddColumn:
        return wording::tr("Now the sum: add each column, with the carry, type it in the box and "
                           "press Return.");
    case Stage::None:
        break;
    }
    return "";
}

sf::FloatRect FirstQuestionGuide::mark() const {
    sf::FloatRect place;
    switch (stage()) {
    case Stage::PlaceNumbers: {
        const Grid& grid = worksheet->grid;
        place =
            sf::FloatRect(grid.left, grid.top, static_cast<float>(grid.columns) * grid.columnWidth,
                          static_cast<float>(grid.rows) * grid.rowHeight);
        break;
    }
    case Stage::PressStart: {
        const Button& button = worksheet->startButton;
        place = sf::FloatRect(button.x, button.y, static_cast<float>(button.width),
                              static_cast<float>(button.height));
        break;
    }
    case Stage::TypeStep:
    case Stage::AddColumn:
        place = around(worksheet->entryBox.unitsFrame, worksheet->entryBox.carryFrame);
        break;
    case Stage::None:
        return {};
    }
    return {place.left - kMarkGap, place.top - kMarkGap, place.width + 2 * kMarkGap,
            place.height + 2 * kMarkGap};
}

void FirstQuestionGuide::drawCard(RenderContext& context) {
    if (!shown()) {
        return;
    }
    const std::string heading = wording::tr("How it works");
    // Measured as drawn: the glyphs at size 24 from x = 0 end within the card's inside.
    const TextWrapper wrapper(area.width - 2 * kPadding, [](const std::string& text) {
        const sf::FloatRect bounds = labelBounds(Label(text, palette::ink, 0, 0, kTextSize));
        return bounds.left + bounds.width;
    });
    const std::vector<std::string> lines = wrapper.lines(sentence());
    // The heading takes the first line; lines that would leave the card are not drawn.
    const auto room = static_cast<std::size_t>((area.height - 2 * kPadding) / kLineHeight) - 1;
    const std::size_t count = std::min(lines.size(), room);
    const float height = 2 * kPadding + static_cast<float>(count + 1) * kLineHeight;

    context.drawFilledBox(palette::panel, sf::FloatRect(area.left, area.top, area.width, height));
    // The heading's band is the outline's colour, so the card and the place it means belong
    // together.
    context.drawFilledBox(
        markColour, sf::FloatRect(area.left, area.top, area.width, kPadding + kLineHeight + 2));
    // The outline lies outside its rectangle, so the rectangle is set in by its width.
    context.drawOutlinedBox(kBorder,
                            sf::FloatRect(area.left + kBorderWidth, area.top + kBorderWidth,
                                          area.width - 2 * kBorderWidth, height - 2 * kBorderWidth),
                            kBorderWidth);
    const float x = area.left + kPadding;
    float y = area.top + kPadding;
    // Dark letters read better on the orange than light ones.
    context.drawLabel(Label(heading, palette::ink, x, y, kTextSize));
    for (std::size_t i = 0; i < count; ++i) {
        y += kLineHeight;
        context.drawLabel(Label(lines[i], palette::ink, x, y, kTextSize));
    }
}

void FirstQuestionGuide::drawMark(RenderContext& context) {
    if (shown()) {
        context.drawOutlinedBox(markColour, mark(), kMarkWidth);
    }
}
