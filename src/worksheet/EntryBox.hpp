#pragma once

#include "widgets/RenderContext.hpp"
#include "worksheet/Digit.hpp"

#include <SFML/Graphics/Rect.hpp>
#include <SFML/System/Vector2.hpp>

/// The two-cell answer box: the units digit of a step and its carry.
class EntryBox {
public:
    int cursor;
    sf::FloatRect unitsFrame;
    sf::FloatRect carryFrame;
    sf::Vector2f carryOffset;
    bool carryBeside;
    Colour unitsFrameColour;
    Colour carryFrameColour;
    Digit unitsCell;
    CarryDigit carryCell;

    /// Whether a digit was typed into the units cell, or the carry cell, since the last Return
    /// at this box.
    bool unitsFresh = false;
    bool carryFresh = false;

    /// Frame colour of the cell under the cursor.
    static const Colour active;
    /// Frame colour of the other cell.
    static const Colour idle;

    /// The text size of a carry written below when carries are drawn large.
    static constexpr unsigned largeCarrySize = 26;

    EntryBox();

    /// A carry as drawn when carries are large: one written below is bigger and moved down
    /// between the answer box's frame and the next column's, below the row's frames, with a
    /// thin strike; a full-size carry beside stays as it is.
    static CarryDigit largeCarry(const CarryDigit& carry);
    /// The carry cell's frame as drawn when carries are large.
    sf::FloatRect largeCarryFrame() const;

    /// Moves the box so that the units digit is written in the grid cell whose corner is p.
    void setPosition(const sf::Vector2f& p);
    /// Small carry below and left of the units cell.
    void placeCarryBelow();
    /// Full-size carry directly left of the units cell (last step of a row or of the sum).
    void placeCarryBeside();
    /// Writes d into the cell under the cursor and moves the cursor to the other cell.
    void typeDigit(unsigned d);
    /// Empties the cell under the cursor.
    void clearCell();
    void selectUnitsCell();
    void selectCarryCell();
    void toggleCell();
    /// The typed number: units plus ten times the carry, blank cells counting as 0.
    int typedNumber() const;
    /// A Return checked the box: the digits it holds now belong to that try.
    void markChecked();
    /// Whether the units cell holds a digit left over from a try before (not typed since).
    bool unitsLeftOver() const;
    /// Whether the carry cell holds a digit left over from a try before (not typed since).
    bool carryLeftOver() const;

private:
    void placeCells();
};
