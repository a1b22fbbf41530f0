#pragma once

#include "widgets/Colour.hpp"
#include "widgets/CommandPainter.hpp"
#include "widgets/DrawList.hpp"
#include "widgets/Fonts.hpp"
#include "widgets/ImageCache.hpp"
#include "widgets/Label.hpp"
#include "widgets/Line.hpp"

#include <SFML/Graphics.hpp>

#include <string>

/// Draws labels, lines, boxes, sprites and image files into one render target.
///
/// Between `beginDescription` and `endDescription` the drawing operations draw nothing: each
/// appends a command to the frame's `DrawList`, and the end tells whether the list differs from
/// the one of the frame last shown. `drawDescribed` then draws the list into the target, so
/// the scene is walked once per frame and a frame like the one on screen need not be drawn
/// at all. Outside a description every operation draws at once.
///
/// Image files come from an `ImageCache` (decoded once, again only when the file changes); the
/// commands are drawn by a `CommandPainter`. The label, line and colour types and the fonts
/// come with this header, so that drawing code needs only this one.
class RenderContext {
public:
    /// The target everything is drawn into: the window in the program, a texture in tests.
    sf::RenderTarget* window;

    explicit RenderContext(sf::RenderTarget* target);

    /// Draws the label's text at its position in its colour and size.
    void drawLabel(const Label& label);
    /// Draws the label's text centred on its position (centred as measured at size 30).
    void drawLabelCentred(const Label& label);
    /// Draws the line as a rotated rectangle running towards the lower right of its start.
    void drawLine(const Line& line);
    /// Draws the outline of a rectangle; the outline lies outside the rectangle.
    void drawOutlinedBox(const Colour& outline, const sf::FloatRect& rect, float thickness);
    /// Draws a filled rectangle without outline.
    void drawFilledBox(const Colour& fill, const sf::FloatRect& rect);
    /// Draws the image file unscaled with its top-left corner at (x, y); nothing if it won't load.
    void drawImage(std::string path, float x, float y);
    /// Draws a sprite as it stands: its texture, rectangle, colour and placement.
    void drawSprite(const sf::Sprite& picture);

    /// Sets how many target pixels one layout unit covers: texts are then laid out for that
    /// many pixels and drawn back at their layout size, and pictures are smoothed when it is not
    /// 1. A change makes the next frame differ from the one shown.
    void setScale(float pixelsPerUnit);
    /// The scale set last (1 at first).
    float scale() const { return painter.scale(); }

    /// Starts recording a frame: until `endDescription` nothing is drawn, each operation only
    /// appends its command.
    void beginDescription();
    /// Stops recording; true when the frame recorded differs from the one last shown (or none
    /// has been shown yet).
    bool endDescription();
    /// Draws the frame last recorded into the target.
    void drawDescribed();
    /// Notes that the frame last recorded is what the target now shows.
    void markShown();

private:
    /// The list the next command goes to: the frame's while recording, else one drawn at once.
    DrawList& commandsTo();
    /// Outside a recording, draws the command just added.
    void drawNow();
    void addText(const Label& label, bool centred);

    bool describing = false;
    bool anyShown = false;
    DrawList frame;
    DrawList shown;
    DrawList immediate;

    ImageCache images;
    /// Draws the recorded commands; its text cache follows the scale.
    CommandPainter painter;
};
