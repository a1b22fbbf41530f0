#pragma once

#include "widgets/NameField.hpp"
#include "widgets/RenderContext.hpp"

#include <SFML/Graphics/Rect.hpp>
#include <SFML/System/Vector2.hpp>
#include <SFML/Window/Keyboard.hpp>

#include <string>

/// Asks a brand-new start's child for their first name: a card in the middle of the window with
/// the question, a name field and an OK button (marked by the focus ring: Return presses it).
/// Return or OK keeps what is typed; Return with nothing typed, or Escape, keeps the name the
/// learner has ("Learner").
class FirstNameCard {
public:
    /// The card's place; clear of the panel's left edge and of the logo, which show around it.
    static const sf::FloatRect area;

    FirstNameCard();

    /// Shows the card with an empty field.
    void open();
    /// Whether the card shows (and takes the keys and the mouse).
    bool isOpen() const { return opened; }
    /// A typed character (sf::Event::TextEntered) goes into the field.
    void type(sf::Uint32 unicode);
    /// A key: Return presses OK, Escape cancels, Backspace takes a letter away, Tab keeps the
    /// focus on the one button. True when the card closed.
    bool pressKey(sf::Keyboard::Key key);
    /// Lights OK under the pointer.
    void updateHover(sf::Vector2f mouse);
    /// A press on OK holds it down.
    void pressAt(sf::Vector2f mouse);
    /// The release on a pressed OK closes the card; true when it did.
    bool releaseAt(sf::Vector2f mouse);
    /// The name to give the learner once the card closed: what was typed, trimmed; "" when
    /// nothing was typed or the card was cancelled (the learner keeps their name).
    const std::string& chosenName() const { return chosen; }
    /// The OK button's place.
    static sf::FloatRect okArea();
    /// Draws the card while it shows.
    void draw(RenderContext& context) const;

private:
    void closeWith(const std::string& name);

    NameField field;
    std::string chosen;
    bool opened = false;
    bool hovered = false;
    bool pressed = false;
};
