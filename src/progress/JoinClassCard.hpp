#pragma once

#include "widgets/NameField.hpp"
#include "widgets/RenderContext.hpp"

#include <SFML/Graphics.hpp>

#include <string>

/// "Join a class", a card over the learners' page: the class code and the pupil's secret word
/// typed into two fields (letters, digits and dashes), Tab between them and the buttons, Return
/// joins and Escape cancels. The joining itself is the application's, beside the window: the
/// card says "Joining..." meanwhile and stays open to keys (Escape still closes it), then tells
/// what came of it.
class JoinClassCard {
public:
    /// What a key or a click asks for.
    enum class Request {
        None,
        /// Join with code() and word().
        Join,
        /// The card was closed (cancelled, or done after a join).
        Closed,
    };
    /// The parts keys and clicks reach, in Tab's order.
    enum class Part { Nothing, Code, Word, Join, Cancel };

    JoinClassCard();

    /// Opens the card with empty fields, the focus on the class code.
    void open();
    /// Closes it.
    void close() { opened = false; }
    bool isOpen() const { return opened; }

    /// A typed character: a letter, digit or dash goes into the field with the focus.
    void type(sf::Uint32 unicode);
    /// A key press with Shift's state.
    Request pressKey(sf::Keyboard::Key key, bool shift = false);
    /// A click at a point: a button, or a field (which takes the focus).
    Request clickAt(sf::Vector2f point);

    /// The join is under way: the card says so and asks for no second one.
    void showJoining();
    /// The join is over: `message` says how; after a join only Close is left.
    void showOutcome(const std::string& message, bool joined);
    bool joining() const { return state == State::Joining; }
    bool joined() const { return state == State::Joined; }

    /// The fields' text (UTF-8) and the line under them.
    std::string code() const { return codeField.text(); }
    std::string word() const { return wordField.text(); }
    const std::string& message() const { return messageText; }
    /// The part with the keys' focus.
    Part focus() const { return focused; }
    /// The rectangle of a part (empty for a button not shown).
    sf::FloatRect rectOf(Part part) const;
    /// Whether a character may stand in a class code or a secret word.
    static bool allowed(sf::Uint32 unicode);

    /// Draws the card, with the focus ring round the focus when `ring`.
    void draw(RenderContext& context, bool ring) const;

private:
    enum class State { Typing, Joining, Joined };
    Request carryOut(Part part);

    bool opened = false;
    State state = State::Typing;
    NameField codeField;
    NameField wordField;
    Part focused = Part::Code;
    std::string messageText;
};
