#pragma once

#include <SFML/Config.hpp>
#include <SFML/Window/Event.hpp>
#include <SFML/Window/Keyboard.hpp>

class Application;
class Calculation;

/// Whether a worksheet mode is one of the working modes (Multiplying, Adding or their Wrong forms).
bool isWorkingMode(int mode);

/// A typed character: the digits "0" to "9" go to the answer box while working and to the
/// question fields while a question is being typed; everything else is ignored.
void routeText(Calculation& calculation, sf::Uint32 unicode);

/// A key press: performs the pressed key's action for the worksheet's mode, once per press
/// event (so auto-repeat repeats it); keys outside the worksheet's nine do nothing.
void routeKey(Calculation& calculation, sf::Keyboard::Key key);

/// Routes one window event to the application and its worksheet: each press, release and key
/// acts from the event itself, with the event's own button, position and key code. Returns
/// true when the window is to be closed (asked of Application::mayClose, which keeps the
/// record's writes first). Keys go to the page in front: while the exit card shows, only its
/// own (Tab, Return, Escape).
bool routeEvent(Application& app, const sf::Event& event);
