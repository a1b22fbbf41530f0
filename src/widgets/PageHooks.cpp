/*
 * Passes each page call on to its std::function when one is set, testing it first because calling
 * an empty one throws std::bad_function_call.
 */
#include "widgets/PageHooks.hpp"

bool PageHooks::showing() const {
    return shows && shows();
}

bool PageHooks::takesInput() const {
    // An empty hook gives true here, unlike in showing() and key(), where it gives false.
    return !hears || hears();
}

bool PageHooks::key(sf::Keyboard::Key key, bool shift) {
    return onKey && onKey(key, shift);
}

void PageHooks::text(sf::Uint32 unicode) {
    if (onText) {
        onText(unicode);
    }
}

void PageHooks::frame(float dt, sf::Vector2f mouse) {
    if (onFrame) {
        onFrame(dt, mouse);
    }
}

void PageHooks::pressed(sf::Vector2f mouse) {
    if (onPress) {
        onPress(mouse);
    }
}

void PageHooks::released(sf::Vector2f mouse) {
    if (onRelease) {
        onRelease(mouse);
    }
}

void PageHooks::wheel(float delta) {
    if (onWheel) {
        onWheel(delta);
    }
}

void PageHooks::draw(RenderContext& context) {
    if (onDraw) {
        onDraw(context);
    }
}

bool PageHooks::closesOnEscape() const {
    // A set hook is itself the answer, so close() has something to call whenever this is true.
    return static_cast<bool>(escape);
}

void PageHooks::close() {
    if (escape) {
        escape();
    }
}
