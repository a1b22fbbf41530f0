#pragma once

#include "widgets/Button.hpp"

#include <SFML/System/Vector2.hpp>

#include <vector>

// The rules shared by blocks of buttons that hit-test every button with one fixed box from its
// corner and keep the index of the hovered one (the menu bar and the settings panel).

/// Whether the point lies in the width x height box at the button's corner, edges included.
bool insideBox(const Button& button, sf::Vector2f mouse, float width, float height);

/// Hover: the button under the pointer shows Hover; on a shared edge the later button takes
/// over unless it is pressed; buttons the pointer is not on show Normal.
void hoverButtons(std::vector<Button>& buttons, int& hoveredIndex, sf::Vector2f mouse, float width,
                  float height);

/// Press: every button goes back to Normal and the one under the pointer shows Pressed.
void pressButtons(std::vector<Button>& buttons, sf::Vector2f mouse, float width, float height);

/// Release, tested on whole pixels: true when the hovered button is pressed and the pointer is
/// still on it. A release off the hovered button returns it to Normal and forgets it.
bool releaseOnHovered(std::vector<Button>& buttons, int& hoveredIndex, sf::Vector2f mouse,
                      int width, int height);
