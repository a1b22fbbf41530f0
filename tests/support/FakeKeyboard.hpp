#pragma once

#include "app/InputRouting.hpp"

#include <SFML/Window/Keyboard.hpp>

#include <initializer_list>
#include <set>

namespace testsupport {

/// A keyboard whose held keys a test chooses; hands out the key-state function the routing
/// polls.
class FakeKeyboard {
public:
    FakeKeyboard() = default;
    FakeKeyboard(std::initializer_list<sf::Keyboard::Key> keys) : down(keys) {}

    void press(sf::Keyboard::Key key) { down.insert(key); }
    void release(sf::Keyboard::Key key) { down.erase(key); }
    void releaseAll() { down.clear(); }

    /// The state function; it reads this keyboard live, so it must not outlive it.
    KeyState state() const {
        return [this](sf::Keyboard::Key key) { return down.count(key) > 0; };
    }

private:
    std::set<sf::Keyboard::Key> down;
};

} // namespace testsupport
