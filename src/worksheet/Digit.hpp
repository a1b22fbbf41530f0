#pragma once

#include "widgets/RenderContext.hpp"

#include <SFML/Graphics/Rect.hpp>
#include <SFML/System/Vector2.hpp>

/// One written digit of the worksheet: value, position, label and its three colours.
class Digit {
public:
    unsigned short value;
    sf::FloatRect bounds;
    float x;
    float y;
    bool blank;
    Label label;
    Colour colour;
    Colour normalColour;
    Colour wrongColour;

    /// A cell showing `value` in `colour` at (0, 0), size 48.
    Digit(unsigned short digitValue, const Colour& digitColour, bool isBlank);
    virtual ~Digit() = default;
    Digit(const Digit&) = default;
    Digit& operator=(const Digit&) = default;

    /// Moves the cell's text to (x, y).
    virtual void setPosition(float newX, float newY);
    /// Moves the cell's text to p.
    virtual void setPosition(const sf::Vector2f& p);
    /// Paints the cell in the given colour now.
    virtual void setColour(const Colour& given);
    /// Sets the colour that showNormal restores, without repainting.
    virtual void setNormalColour(const Colour& given);
    /// Paints the cell red.
    virtual void showWrong();
    /// Paints the cell in its normal colour.
    virtual void showNormal();
    /// The digit shown.
    virtual unsigned short getValue() const;

    /// Shows v and makes the cell non-blank; the colour stays.
    void setValue(unsigned short v);
};

/// A small carry digit that can be struck through once it has been added in.
class CarryDigit : public Digit {
public:
    bool crossed;
    Line strike;

    /// A blank carry of value 0 in `colour`, not crossed.
    explicit CarryDigit(const Colour& carryColour);
    ~CarryDigit() override = default;
    CarryDigit(const CarryDigit&) = default;
    CarryDigit& operator=(const CarryDigit&) = default;

    /// Moves the cell and its strike line.
    void setPosition(float newX, float newY) override;
    /// Moves the cell and its strike line.
    void setPosition(const sf::Vector2f& p) override;
    /// Paints the cell and its strike line in the given colour.
    virtual void setColourAndStrike(const Colour& given);
};
