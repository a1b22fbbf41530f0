#pragma once

#include <SFML/Config.hpp>
#include <SFML/System/Vector2.hpp>
#include <SFML/Window/Event.hpp>
#include <SFML/Window/Keyboard.hpp>

#include <functional>

class Application;
class Calculation;

/// Whether a key is held down right now (the live keyboard in the program, a fake in tests).
using KeyState = std::function<bool(sf::Keyboard::Key)>;
/// Whether the left mouse button is held down right now.
using ButtonState = std::function<bool()>;
/// The pointer's position in window pixels right now.
using PointerPosition = std::function<sf::Vector2i()>;

/// Whether a worksheet mode is one of the working modes (Multiplying, Adding or their Wrong forms).
bool isWorkingMode(int mode);

/// A typed character: the digits "0" to "9" go to the answer box while working and to the
/// question fields while a question is being typed; everything else is ignored.
void routeText(Calculation& calculation, sf::Uint32 unicode);

/// A key press: polls the nine worksheet keys in their fixed order and performs the action of
/// every key that is down for the worksheet's mode, reading the mode afresh for each key.
void routeKeys(Calculation& calculation, const KeyState& isDown);

/// Routes one window event to the application and its worksheet, then hands a held left
/// button to the application. Returns true when the window is to be closed.
bool routeEvent(Application& app, const sf::Event& event, const KeyState& isDown,
                const ButtonState& leftButtonDown, const PointerPosition& pointer);
