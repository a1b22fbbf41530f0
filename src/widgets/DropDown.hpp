#pragma once

#include "widgets/RenderContext.hpp"

#include <SFML/Graphics.hpp>

#include <string>
#include <vector>

/// One choice of a drop-down list and its position in the list when it was added.
struct DropDownItem {
    std::string text;
    int index = 0;
};

/// A single-choice list: a closed box showing the choice, opening into one row per item.
class DropDown {
public:
    float itemHeight = 30;
    float width = 230;
    std::vector<DropDownItem> items;
    int selected = 0;
    int hovered = -1;
    bool open = false;
    float x = 0;
    float y = 0;
    Label caption;

    DropDown() = default;

    /// Appends an item whose index is the current number of items.
    void addItem(std::string text);
    /// Recomputes the row under the pointer (-1 while closed or off the rows).
    void updateHover(sf::Vector2f mouse);
    /// Handles a release: opens, chooses the hovered row and closes, or closes on a miss.
    /// True when the release hit the widget.
    bool toggleAt(sf::Vector2f mouse);
    /// Draws the caption, the closed box with the choice and arrow, and the open rows.
    void draw(RenderContext& context);

    /// Whether the point hits the widget's current extent (whole pixels, edges included).
    bool contains(sf::Vector2f mouse) const;
};
