/*
 * Keeps a single-choice list that is either one closed box or that box with a row per item below
 * it. contains measures the current state, updateHover turns the pointer into a row, and toggleAt
 * acts on the row stored by the last updateHover, so the hover has to be refreshed before a
 * release is handled. draw reads the same state and changes none of it.
 */
#include "widgets/DropDown.hpp"

#include <utility>

void DropDown::addItem(std::string text) {
    items.push_back(DropDownItem{std::move(text), static_cast<int>(items.size())});
}

bool DropDown::contains(sf::Vector2f mouse) const {
    // Open, the box counts as one more row: three items of height 30 give 4 * 30 = 120.
    const float extent = open ? static_cast<float>(items.size() + 1) * itemHeight : itemHeight;
    const int mx = static_cast<int>(mouse.x);
    const int my = static_cast<int>(mouse.y);
    const int ix = static_cast<int>(x);
    const int iy = static_cast<int>(y);
    const int iw = static_cast<int>(width);
    const int ih = static_cast<int>(extent);
    return ix <= mx && mx <= ix + iw && iy <= my && my <= iy + ih;
}

void DropDown::updateHover(sf::Vector2f mouse) {
    if (!open || !contains(mouse)) {
        hovered = -1;
        return;
    }
    // With y 0 and rows of 30, a pointer at 75 gives 45 here, and 45 / 30 is row 1.
    const int r = static_cast<int>(mouse.y - y - itemHeight);
    if (r < 0) {
        // On the closed box above the rows.
        hovered = -1;
        return;
    }
    const int row = static_cast<int>(static_cast<float>(r) / itemHeight);
    // The bottom edge line of the last row lies outside the rows.
    hovered = row < static_cast<int>(items.size()) ? row : -1;
}

bool DropDown::toggleAt(sf::Vector2f mouse) {
    if (!contains(mouse)) {
        open = false;
        return false;
    }
    if (open) {
        // A release on the box above the rows finds hovered at -1 and closes the list with the
        // choice unchanged.
        if (hovered != -1) {
            selected = hovered;
        }
        open = false;
    } else {
        open = true;
    }
    return true;
}

void DropDown::draw(RenderContext& context) {
    context.drawLabel(caption);

    const sf::FloatRect box(x, y, width, itemHeight);
    context.drawFilledBox(Colour(149, 161, 173, 255), box);
    context.drawOutlinedBox(Colour(44, 47, 140, 255), box, 3);
    // A list without a valid choice shows an empty box rather than reading past its items.
    if (selected >= 0 && selected < static_cast<int>(items.size())) {
        context.drawLabel(Label(items[static_cast<std::size_t>(selected)].text,
                                Colour(30, 30, 30, 255), x, y, 24));
    }
    context.drawImage("resources/images/DropDownArrow.png", x + 200, y + 10);

    if (!open) {
        return;
    }
    for (std::size_t k = 0; k < items.size(); ++k) {
        const float top = y + static_cast<float>(k + 1) * itemHeight;
        // This matches because addItem numbers items by position, the same count updateHover uses.
        const Colour fill =
            items[k].index == hovered ? Colour(255, 209, 71, 255) : Colour(70, 75, 81, 255);
        context.drawFilledBox(fill, sf::FloatRect(x, top, width, itemHeight));
        context.drawLabel(Label(items[k].text, Colour(231, 231, 231, 255), x, top, 24));
    }
    context.drawOutlinedBox(
        Colour(150, 50, 150, 255),
        sf::FloatRect(x, y + itemHeight, width, static_cast<float>(items.size()) * itemHeight), 2);
}
