#pragma once

#include "widgets/RenderContext.hpp"

#include <SFML/Graphics.hpp>

#include <string>
#include <vector>

/// Bar, dot and grid charts drawn through the render context.
///
/// Each chart is a plain description (where it stands, its values, its colours) whose geometry
/// functions say where every part lands; `draw` paints exactly those rectangles, so a caller or
/// a test can find a bar or a cell without drawing.
namespace charts {

/// Width of the text's glyphs at the given size.
float textWidth(const std::string& text, unsigned characterSize);

/// Draws the text centred horizontally on `centre.x`, its digits' height centred on `centre.y`
/// (all texts of one size share a baseline whatever letters they hold).
void drawCentred(RenderContext& context, const std::string& text, const Colour& colour,
                 unsigned characterSize, sf::Vector2f centre);

/// Draws the text with its right edge at `right`, centred on `middleY` like `drawCentred`.
void drawRightAligned(RenderContext& context, const std::string& text, const Colour& colour,
                      unsigned characterSize, float right, float middleY);

/// Draws the text with its left edge at `left`, centred on `middleY` like `drawCentred`.
void drawLeftAligned(RenderContext& context, const std::string& text, const Colour& colour,
                     unsigned characterSize, float left, float middleY);

/// Fills a round dot of the given radius, row by row.
void fillDisc(RenderContext& context, sf::Vector2f centre, float radius, const Colour& colour);

/// Upright bars, one per slot across the plot, standing on its bottom edge; the tallest reaches
/// its top. The value is written on the bar (above it when the bar is too short to hold it) and
/// the names under the plot, one or two lines per slot.
struct BarChart {
    sf::FloatRect plot;
    std::vector<int> values;
    std::vector<std::string> names;
    std::vector<std::string> secondNames;
    Colour bar{44, 47, 140, 255};
    Colour valueOnBar{255, 255, 255, 255};
    Colour valueAbove{30, 30, 30, 255};
    Colour nameColour{30, 30, 30, 255};
    unsigned characterSize = 20;
    /// Part of each slot the bar fills.
    float barShare = 0.62f;
    /// The value at the plot's top edge; 0 lets the tallest bar reach it.
    int scaleTop = 0;

    /// Width of one slot.
    float slotWidth() const;
    /// Middle of slot `index` across.
    float slotCentre(std::size_t index) const;
    /// The bar of slot `index`; zero height for a value of 0 or less.
    sf::FloatRect barRect(std::size_t index) const;
    /// Draws the bars, their values and the names.
    void draw(RenderContext& context) const;
};

/// Light lines across a plot at the given values, each named left of the plot: the scale a
/// chart over the same plot is read against.
struct ValueAxis {
    sf::FloatRect plot;
    /// The value on the plot's top edge (0 lies on its bottom edge).
    int top = 1;
    /// The values that get a line, and the name written beside each.
    std::vector<int> ticks;
    std::vector<std::string> names;
    Colour line{200, 200, 200, 255};
    Colour textColour{30, 30, 30, 255};
    unsigned characterSize = 16;

    /// Height of `value` on the plot, kept within its edges.
    float yOf(int value) const;
    /// Draws the lines and their names.
    void draw(RenderContext& context) const;
    /// The axis for counts up to `largest`: a step of 1, 2 or 5 times a power of ten, at most
    /// four steps, the top a whole number of steps (1 when there is nothing to count).
    static ValueAxis forCounts(const sf::FloatRect& plot, int largest);
};

/// One dot per slot for a share 0-100 %: 0 on the plot's bottom edge, 100 on its top edge;
/// a slot whose share is negative has no dot.
struct DotChart {
    sf::FloatRect plot;
    std::vector<int> percents;
    Colour fill{230, 159, 0, 255};
    Colour ring{30, 30, 30, 255};
    float radius = 7;
    /// Written right of each dot when given ("95%"); none for a slot without a dot.
    std::vector<std::string> valueTexts;
    Colour valueColour{30, 30, 30, 255};
    unsigned valueSize = 14;

    /// Middle of the dot of slot `index` (slots as wide as the bar chart's over the same plot).
    sf::Vector2f dotCentre(std::size_t index) const;
    /// Whether slot `index` has a dot.
    bool hasDot(std::size_t index) const;
    /// Draws the dots.
    void draw(RenderContext& context) const;
};

/// Lying bars, one row each: the name on the left, the bar from `barLeft`, its value after it.
struct RowChart {
    sf::FloatRect area;
    float barLeft = 0;
    float rowHeight = 27;
    float barHeight = 20;
    std::vector<std::string> names;
    std::vector<int> values;
    Colour bar{150, 50, 150, 255};
    Colour textColour{30, 30, 30, 255};
    unsigned characterSize = 20;

    /// The bar of row `index`; the largest value reaches the right edge less room for its value.
    sf::FloatRect barRect(std::size_t index) const;
    /// Draws the names, bars and values.
    void draw(RenderContext& context) const;
};

/// A grid of coloured squares with a text in each, and names along the left and top edges.
struct GridChart {
    /// Top-left corner of the square in row 0, column 0.
    sf::Vector2f origin;
    float cell = 34;
    int rows = 9;
    int columns = 9;
    /// Row after row: rows * columns entries each.
    std::vector<Colour> fills;
    std::vector<std::string> texts;
    std::vector<Colour> textColours;
    std::vector<std::string> rowNames;
    std::vector<std::string> columnNames;
    Colour nameColour{44, 47, 140, 255};
    unsigned characterSize = 20;

    /// The square of one cell as drawn (a thin gap is left between squares).
    sf::FloatRect cellRect(int row, int column) const;
    /// Draws the squares, their texts and the edge names.
    void draw(RenderContext& context) const;
};

} // namespace charts
