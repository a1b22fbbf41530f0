#pragma once

#include "widgets/DrawList.hpp"
#include "widgets/TextCache.hpp"

#include <SFML/Graphics.hpp>

/// Draws a `DrawList`'s commands into a render target, each as SFML (or a scissor fill) draws
/// it. Texts come from a `TextCache`, laid out for the scale set here; the shapes are reused
/// for every command, so drawing allocates nothing.
class CommandPainter {
public:
    /// Draws every command of the list into the target, in order.
    void paint(const DrawList& list, sf::RenderTarget& target);

    /// Sets how many target pixels one layout unit covers (see `TextCache::setScale`).
    void setScale(float pixelsPerUnit) { texts.setScale(pixelsPerUnit); }
    /// The scale set last (1 at first).
    float scale() const { return texts.scale(); }

private:
    void paintText(const DrawList& list, const DrawList::Text& text, sf::RenderTarget& target);
    void paintLine(const DrawList::Line& line, sf::RenderTarget& target);
    void paintOutlinedBox(const DrawList::OutlinedBox& box, sf::RenderTarget& target);
    void paintFilledBox(const DrawList::FilledBox& box, sf::RenderTarget& target);
    void paintPicture(const DrawList::Picture& picture, sf::RenderTarget& target);

    TextCache texts;
    sf::RectangleShape lineShape;
    sf::RectangleShape boxShape;
    sf::VertexArray band{sf::Triangles};
    sf::Sprite sprite;
};
