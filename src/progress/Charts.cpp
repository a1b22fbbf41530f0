/*
 * Computes chart geometry from plain values and paints it through the render context, keeping
 * nothing between calls. The text helpers measure a label placed at 0, 0 and then shift it, the
 * left- and right-aligned ones by handing drawCentred a suitable centre. A chart's draw walks its
 * slots, rows or cells, takes each position from the matching geometry function and lays shapes
 * down before the texts that sit on them. Lists that run in parallel may differ in length, so an
 * index is checked against a list before it is used.
 */
#include "progress/Charts.hpp"

#include "text/Numbers.hpp"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace charts {

namespace {

// Room a value written above a short bar needs.
constexpr float kValueRoom = 26;

float asFloat(std::size_t value) {
    return static_cast<float>(value);
}

// Starts from 0, so an empty list or one without positive values gives 0, which the bar functions
// take as nothing to scale by.
int largest(const std::vector<int>& values) {
    int top = 0;
    for (int value : values) {
        top = std::max(top, value);
    }
    return top;
}

} // namespace

float textWidth(const std::string& text, unsigned characterSize) {
    return labelBounds(Label(text, Colour(), 0, 0, characterSize)).width;
}

void drawCentred(RenderContext& context, const std::string& text, const Colour& colour,
                 unsigned characterSize, sf::Vector2f centre) {
    const sf::FloatRect glyphs = labelBounds(Label(text, colour, 0, 0, characterSize));
    const sf::FloatRect digits = labelBounds(Label("0", colour, 0, 0, characterSize));
    // The measured box has an offset of its own, which is subtracted along with half the width:
    // centre 100, left 1 and width 20 give x = 89. Rounding keeps the glyphs on whole pixels.
    const float x = std::round(centre.x - glyphs.left - glyphs.width * 0.5f);
    const float y = std::round(centre.y - digits.top - digits.height * 0.5f);
    context.drawLabel(Label(text, colour, x, y, characterSize));
}

void drawRightAligned(RenderContext& context, const std::string& text, const Colour& colour,
                      unsigned characterSize, float right, float middleY) {
    const sf::FloatRect glyphs = labelBounds(Label(text, colour, 0, 0, characterSize));
    // drawCentred rounds the position, so the text's edge may land up to half a pixel from
    // `right`.
    drawCentred(context, text, colour, characterSize,
                sf::Vector2f(right - glyphs.width * 0.5f, middleY));
}

void drawLeftAligned(RenderContext& context, const std::string& text, const Colour& colour,
                     unsigned characterSize, float left, float middleY) {
    const sf::FloatRect glyphs = labelBounds(Label(text, colour, 0, 0, characterSize));
    drawCentred(context, text, colour, characterSize,
                sf::Vector2f(left + glyphs.width * 0.5f, middleY));
}

void fillDisc(RenderContext& context, sf::Vector2f centre, float radius, const Colour& colour) {
    // One whole-pixel row at a time, each as wide as the circle at the row's middle.
    const int top = static_cast<int>(std::floor(centre.y - radius));
    const int bottom = static_cast<int>(std::ceil(centre.y + radius));
    // With centre 10, 10 and radius 2 the rows are 8 to 11. Row 8 has dy = -1.5 and half = 1.32,
    // so it runs from 9 to 11; row 9 has half = 1.94 and runs from 8 to 12.
    for (int row = top; row < bottom; ++row) {
        const float dy = static_cast<float>(row) + 0.5f - centre.y;
        const float squared = radius * radius - dy * dy;
        // An outer row's middle can lie on or beyond the circle; this also keeps a negative number
        // out of the square root.
        if (squared <= 0) {
            continue;
        }
        const float half = std::sqrt(squared);
        const float left = std::round(centre.x - half);
        const float right = std::round(centre.x + half);
        if (right > left) {
            context.drawFilledBox(colour,
                                  sf::FloatRect(left, static_cast<float>(row), right - left, 1));
        }
    }
}

float BarChart::slotWidth() const {
    // Without values there are no slots, and the test avoids dividing by zero.
    return values.empty() ? 0 : plot.width / asFloat(values.size());
}

float BarChart::slotCentre(std::size_t index) const {
    // The half steps to the slot's middle: a plot at 100, 300 wide, with three values has centres
    // 150, 250 and 350.
    return plot.left + slotWidth() * (asFloat(index) + 0.5f);
}

sf::FloatRect BarChart::barRect(std::size_t index) const {
    // With `scaleTop` set to the top of a ValueAxis over the same plot, bars and axis lines agree
    // to within rounding and the minimum bar height. Nothing cuts off a taller value, so bars stay
    // inside the plot only while `scaleTop` is at least the largest value.
    const int top = scaleTop > 0 ? scaleTop : largest(values);
    if (index >= values.size() || values[index] <= 0 || top <= 0) {
        return sf::FloatRect(slotCentre(index), plot.top + plot.height, 0, 0);
    }
    const float width = std::round(slotWidth() * barShare);
    // A positive value keeps at least 2 pixels so that it stays visible: on a plot 200 high, 30 of
    // 40 gives 150, while 1 of 1000 rounds to 0 and is raised to 2.
    const float height = std::max(2.0f, std::round(plot.height * static_cast<float>(values[index]) /
                                                   static_cast<float>(top)));
    const float left = std::round(slotCentre(index) - width * 0.5f);
    return sf::FloatRect(left, plot.top + plot.height - height, width, height);
}

void BarChart::draw(RenderContext& context) const {
    const float digitHeight = labelBounds(Label("0", Colour(), 0, 0, characterSize)).height;
    for (std::size_t i = 0; i < values.size(); ++i) {
        const sf::FloatRect rect = barRect(i);
        if (rect.height > 0) {
            context.drawFilledBox(bar, rect);
            const std::string value = std::to_string(values[i]);
            const float x = rect.left + rect.width * 0.5f;
            // The value needs 6 pixels above and 6 below its digits: digits 14 high go inside a
            // bar of 26 or more.
            if (rect.height >= digitHeight + 12) {
                drawCentred(context, value, valueOnBar, characterSize,
                            sf::Vector2f(x, rect.top + 6 + digitHeight * 0.5f));
            } else {
                drawCentred(context, value, valueAbove, characterSize,
                            sf::Vector2f(x, rect.top - kValueRoom * 0.5f));
            }
        }
        const float bottom = plot.top + plot.height;
        // This stands outside the bar's test, so a slot with a value of 0 still gets its names.
        if (i < names.size()) {
            drawCentred(context, names[i], nameColour, characterSize,
                        sf::Vector2f(slotCentre(i), bottom + 14));
        }
        if (i < secondNames.size()) {
            drawCentred(context, secondNames[i], nameColour, characterSize,
                        sf::Vector2f(slotCentre(i), bottom + 38));
        }
    }
}

float ValueAxis::yOf(int value) const {
    const float share =
        top > 0
            ? std::min(1.0f, std::max(0.0f, static_cast<float>(value) / static_cast<float>(top)))
            : 0.0f;
    // Screen y grows downwards, hence 1 - share: with the plot at 50, 200 high and top 40, the
    // value 10 has share 0.25 and lands at 200.
    return std::round(plot.top + plot.height * (1.0f - share));
}

void ValueAxis::draw(RenderContext& context) const {
    for (std::size_t i = 0; i < ticks.size(); ++i) {
        const float y = yOf(ticks[i]);
        context.drawFilledBox(line, sf::FloatRect(plot.left, y, plot.width, 1));
        if (i < names.size()) {
            drawRightAligned(context, names[i], textColour, characterSize, plot.left - 8, y);
        }
    }
}

ValueAxis ValueAxis::forCounts(const sf::FloatRect& plot, int largest) {
    ValueAxis axis;
    axis.plot = plot;
    // Without this a largest of 0 would give an axis with top 0 and a single tick.
    const int most = std::max(1, largest);
    int step = 1;
    // Tries 1, 2, 5, 10, 20, 50 and so on, and takes the first step that covers `most` in four
    // steps or fewer. For 23, step 5 needs five steps and is refused; step 10 needs three, which
    // gives top 30 and ticks 0, 10, 20 and 30.
    for (int power = 1;; power *= 10) {
        const int steps[] = {power, 2 * power, 5 * power};
        const int* fits = std::find_if(std::begin(steps), std::end(steps),
                                       [most](int s) { return (most + s - 1) / s <= 4; });
        if (fits != std::end(steps)) {
            step = *fits;
            break;
        }
    }
    axis.top = (most + step - 1) / step * step;
    for (int value = 0; value <= axis.top; value += step) {
        axis.ticks.push_back(value);
        axis.names.push_back(wording::number(value));
    }
    return axis;
}

sf::Vector2f DotChart::dotCentre(std::size_t index) const {
    const float slot = percents.empty() ? 0 : plot.width / asFloat(percents.size());
    // A negative share or an index past the end is placed as 0, so the position alone does not
    // tell whether there is a dot; ask hasDot for that.
    const int percent = index < percents.size() ? std::min(100, std::max(0, percents[index])) : 0;
    return sf::Vector2f(
        std::round(plot.left + slot * (asFloat(index) + 0.5f)),
        std::round(plot.top + plot.height * (1.0f - static_cast<float>(percent) / 100.0f)));
}

bool DotChart::hasDot(std::size_t index) const {
    return index < percents.size() && percents[index] >= 0;
}

void DotChart::draw(RenderContext& context) const {
    for (std::size_t i = 0; i < percents.size(); ++i) {
        if (!hasDot(i)) {
            continue;
        }
        const sf::Vector2f centre = dotCentre(i);
        // The larger disc goes first and the smaller covers its middle, leaving a ring 2 pixels
        // wide; the other order would hide the fill.
        fillDisc(context, centre, radius + 2, ring);
        fillDisc(context, centre, radius, fill);
        if (i < valueTexts.size() && !valueTexts[i].empty()) {
            drawLeftAligned(context, valueTexts[i], valueColour, valueSize, centre.x + radius + 5,
                            centre.y);
        }
    }
}

sf::FloatRect RowChart::barRect(std::size_t index) const {
    const float rowTop = area.top + rowHeight * asFloat(index);
    const float top = std::round(rowTop + (rowHeight - barHeight) * 0.5f);
    const int most = largest(values);
    if (index >= values.size() || values[index] <= 0 || most <= 0) {
        // An empty bar keeps its row's top and height, because draw still centres the name and the
        // value on it.
        return sf::FloatRect(barLeft, top, 0, barHeight);
    }
    // Room after the longest bar for its value.
    const float room = textWidth(std::to_string(most), characterSize) + 10;
    // The value's room comes off the right end: an area from 0 to 300 with barLeft 100 and room 40
    // leaves 160, so 5 of 10 gives a bar 80 long. When nothing is left, the 2-pixel minimum below
    // still applies.
    const float longest = std::max(0.0f, area.left + area.width - barLeft - room);
    const float length = std::max(
        2.0f, std::round(longest * static_cast<float>(values[index]) / static_cast<float>(most)));
    return sf::FloatRect(barLeft, top, length, barHeight);
}

void RowChart::draw(RenderContext& context) const {
    // A row needs both a name and a value; the shorter list ends the chart.
    for (std::size_t i = 0; i < names.size() && i < values.size(); ++i) {
        const sf::FloatRect rect = barRect(i);
        const float middle = rect.top + rect.height * 0.5f;
        drawRightAligned(context, names[i], textColour, characterSize, barLeft - 8, middle);
        if (rect.width > 0) {
            context.drawFilledBox(bar, rect);
        }
        const std::string value = std::to_string(values[i]);
        const float valueWidth = textWidth(value, characterSize);
        drawCentred(context, value, textColour, characterSize,
                    sf::Vector2f(rect.left + rect.width + 6 + valueWidth * 0.5f, middle));
    }
}

sf::FloatRect GridChart::cellRect(int row, int column) const {
    // Each square is set in by 1 pixel on every side, so neighbours stand 2 apart: at origin 0
    // with cell 34, column 2 starts at 69 and is 32 wide.
    return sf::FloatRect(origin.x + cell * static_cast<float>(column) + 1,
                         origin.y + cell * static_cast<float>(row) + 1, cell - 2, cell - 2);
}

void GridChart::draw(RenderContext& context) const {
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column) {
            // Cells are stored row after row: with nine columns, row 2, column 3 is entry 21.
            const std::size_t index = static_cast<std::size_t>(row * columns + column);
            const sf::FloatRect rect = cellRect(row, column);
            if (index < fills.size()) {
                context.drawFilledBox(fills[index], rect);
            }
            if (index < texts.size() && !texts[index].empty()) {
                // A cell without a colour of its own gets dark text.
                const Colour colour =
                    index < textColours.size() ? textColours[index] : Colour(30, 30, 30, 255);
                drawCentred(
                    context, texts[index], colour, characterSize,
                    sf::Vector2f(rect.left + rect.width * 0.5f, rect.top + rect.height * 0.5f));
            }
        }
    }
    // Names are centred half a cell outside the grid, so the caller leaves a free cell's width to
    // the left of `origin` and, for the column names, above it.
    for (int row = 0; row < rows && row < static_cast<int>(rowNames.size()); ++row) {
        const sf::FloatRect rect = cellRect(row, 0);
        drawCentred(context, rowNames[static_cast<std::size_t>(row)], nameColour, characterSize,
                    sf::Vector2f(origin.x - cell * 0.5f, rect.top + rect.height * 0.5f));
    }
    for (int column = 0; column < columns && column < static_cast<int>(columnNames.size());
         ++column) {
        const sf::FloatRect rect = cellRect(0, column);
        drawCentred(context, columnNames[static_cast<std::size_t>(column)], nameColour,
                    characterSize,
                    sf::Vector2f(rect.left + rect.width * 0.5f, origin.y - cell * 0.5f));
    }
}

} // namespace charts
