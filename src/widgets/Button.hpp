#pragma once

#include "widgets/RenderContext.hpp"

#include <SFML/Graphics.hpp>

/// A push button cut from one row of a sprite sheet: normal, hover and pressed side by side.
class Button {
public:
    enum State { Normal = 0, Hover = 1, Pressed = 2 };

    float x = 0;
    float y = 0;
    int width = 0;
    int height = 0;
    int state = Normal;
    int sheetLeft = 0;
    int sheetTop = 0;
    sf::Sprite sprite;
    const sf::Texture* texture = nullptr;
    Label label;

    /// A button at (0, 0) of size 0 x 0 without image.
    Button();
    /// A button at (x, y) showing the sheet row that starts at (sheetLeft, sheetTop).
    Button(float buttonX, float buttonY, int buttonWidth, int buttonHeight,
           const sf::Texture* sheet, int left, int top, Label caption);

    virtual void setPosition(float newX, float newY);
    virtual sf::Vector2f getPosition();
    /// Stores the state and shows its image.
    virtual void setState(const int& newState);
    virtual int getState();
    /// Stores the size; the image shown changes at the next setState or setSheetOrigin.
    virtual void setSize(int newWidth, int newHeight);
    virtual int getWidth();
    virtual int getHeight();
    virtual sf::Sprite& getSprite();
    /// Moves to another row of the sheet and shows the current state's image there.
    virtual void setSheetOrigin(int left, int top);
    virtual void setLabel(const Label& caption);
    virtual Label getLabel();
    /// Draws the image (not the caption).
    virtual void draw(RenderContext& context);
    /// Hover when the pointer is inside (a pressed button stays pressed), normal outside.
    virtual void updateHover(const sf::Vector2f& mouse);
    /// Presses a hovered button under the pointer; true when it did.
    virtual bool press(const sf::Vector2f& mouse);
    /// True for a click: the button was pressed and the pointer is still on it.
    virtual bool release(const sf::Vector2f& mouse);

    /// Whether the point lies on the button, all four edges included.
    bool contains(const sf::Vector2f& point) const;

private:
    void applySheetRule();
};
