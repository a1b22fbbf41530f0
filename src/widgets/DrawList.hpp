#pragma once

#include <SFML/Graphics.hpp>

#include <array>
#include <cstddef>
#include <string>
#include <variant>
#include <vector>

/// One frame's drawing as a list of plain commands, each holding everything that decides its
/// pixels. Two lists that compare equal draw exactly the same picture, so a frame whose list
/// equals the one on screen need not be drawn again.
class DrawList {
public:
    /// A text: its bytes (kept in the list, see `bytesOf`; Latin-1, or UTF-8 when `utf8`),
    /// top-left or centre position, character size, colour and font.
    struct Text {
        std::size_t offset = 0;
        std::size_t length = 0;
        float x = 0;
        float y = 0;
        unsigned characterSize = 0;
        sf::Color colour;
        bool centred = false;
        const sf::Font* font = nullptr;
        bool utf8 = false;
    };
    /// A thick stroke from (x1, y1) towards the lower right.
    struct Line {
        float x1 = 0;
        float y1 = 0;
        float x2 = 0;
        float y2 = 0;
        float thickness = 0;
        sf::Color colour;
    };
    /// The outline around a rectangle.
    struct OutlinedBox {
        sf::Color colour;
        sf::FloatRect rect;
        float thickness = 0;
    };
    /// A filled rectangle.
    struct FilledBox {
        sf::Color colour;
        sf::FloatRect rect;
    };
    /// A part of a texture, tinted and placed by a transform; `stamp` tells pictures of changed
    /// files apart (all zero for textures that are not files).
    struct Picture {
        const sf::Texture* texture = nullptr;
        sf::IntRect rect;
        sf::Color colour;
        std::array<float, 16> transform{};
        std::array<unsigned long long, 4> stamp{};
    };
    using Command = std::variant<Text, Line, OutlinedBox, FilledBox, Picture>;

    /// Empties the list, keeping its memory.
    void clear();
    /// Appends a text command for the bytes; the command's offset and length are set here.
    void addText(const std::string& bytes, Text text);
    /// Appends any other command.
    void add(const Command& command) { list.push_back(command); }

    /// The commands in drawing order.
    const std::vector<Command>& commands() const { return list; }
    /// The bytes of a text command of this list.
    const char* bytesOf(const Text& text) const { return bytes.data() + text.offset; }

    /// Whether both lists draw the same commands with the same texts.
    bool operator==(const DrawList& other) const;
    bool operator!=(const DrawList& other) const { return !(*this == other); }
    /// Exchanges the contents (and memory) of both lists.
    void swap(DrawList& other);

private:
    std::vector<Command> list;
    std::vector<char> bytes;
};

bool operator==(const DrawList::Text& a, const DrawList::Text& b);
bool operator==(const DrawList::Line& a, const DrawList::Line& b);
bool operator==(const DrawList::OutlinedBox& a, const DrawList::OutlinedBox& b);
bool operator==(const DrawList::FilledBox& a, const DrawList::FilledBox& b);
bool operator==(const DrawList::Picture& a, const DrawList::Picture& b);
