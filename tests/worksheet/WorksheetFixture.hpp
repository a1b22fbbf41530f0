#pragma once

#include "settings/Settings.hpp"
#include "support/Offscreen.hpp"
#include "worksheet/Calculation.hpp"

#include <gtest/gtest.h>

#include <memory>

namespace worksheettest {

/// A worksheet drawing into an off-screen target, with Autosetup off unless a test says
/// otherwise, so that the two numbers start in the question line.
class WorksheetFixture : public testing::Test {
protected:
    void SetUp() override {
        settings.autosetup = 0;
        build();
    }

    /// Builds the worksheet afresh with the current settings.
    void build() { calc = std::make_unique<Calculation>(&off.context, &settings); }

    /// Makes (first, second) the question, as a typed question does.
    void question(int first, int second) {
        calc->firstNumber = first;
        calc->secondNumber = second;
        calc->buildWorksheet();
    }

    /// The middle of a grid cell, as a mouse position.
    sf::Vector2i cellCentre(int row, int column) const {
        return sf::Vector2i(
            static_cast<int>(calc->grid.left + calc->grid.columnWidth * (float(column) + 0.5f)),
            static_cast<int>(calc->grid.top + calc->grid.rowHeight * (float(row) + 0.5f)));
    }

    /// The middle of a number's text in the question line (0: first, 1: second).
    sf::Vector2i headerCentre(int which) const {
        const sf::FloatRect& b = calc->headerBounds.at(static_cast<std::size_t>(which));
        return sf::Vector2i(static_cast<int>(b.left + b.width / 2),
                            static_cast<int>(b.top + b.height / 2));
    }

    /// Presses at `from`, moves the pointer to `to` for a frame and releases there.
    void drag(sf::Vector2i from, sf::Vector2i to) {
        calc->mousePressed(from);
        calc->update(to);
        calc->mouseReleased(to);
    }

    /// Drags a number of the question line (0: first, 1: second) into a grid cell.
    void dropNumber(int which, int row, int column) {
        drag(headerCentre(which), cellCentre(row, column));
    }

    testsupport::Offscreen off;
    Settings settings;
    std::unique_ptr<Calculation> calc;
};

} // namespace worksheettest
