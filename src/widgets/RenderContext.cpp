/*
 * Turns each drawing call into one command of a `DrawList` and settles whether it is painted at
 * once or kept. While recording, commands gather in `frame`; otherwise `immediate` holds the one
 * current command and is painted straight away. A recorded frame goes through beginDescription,
 * the drawing calls and endDescription, then drawDescribed and markShown if it is to be drawn.
 * `shown` keeps the list last marked as shown, for comparison.
 */
#include "widgets/RenderContext.hpp"

#include <array>
#include <cstring>

namespace {

std::array<float, 16> matrixOf(const sf::Transform& transform) {
    std::array<float, 16> matrix;
    // getMatrix returns a pointer into the transform, and drawImage's local transform is gone
    // before a recorded command is painted, so the values are copied.
    std::memcpy(matrix.data(), transform.getMatrix(), sizeof(float) * 16);
    return matrix;
}

} // namespace

RenderContext::RenderContext(sf::RenderTarget* target) : window(target) {}

void RenderContext::setScale(float pixelsPerUnit) {
    // Zero, negative and NaN scales are ignored. Setting the current scale again changes nothing,
    // so it does not force a redraw.
    if (pixelsPerUnit > 0 && pixelsPerUnit != painter.scale()) {
        painter.setScale(pixelsPerUnit);
        // The frame on screen was drawn for another scale.
        anyShown = false;
    }
}

void RenderContext::beginDescription() {
    describing = true;
    frame.clear();
}

bool RenderContext::endDescription() {
    describing = false;
    return !anyShown || frame != shown;
}

void RenderContext::drawDescribed() {
    if (window != nullptr) {
        painter.paint(frame, *window);
    }
}

// Call this after drawDescribed: the swap leaves the older list in `frame`, which would be painted
// instead. The next beginDescription clears it.
void RenderContext::markShown() {
    // Swapping keeps both lists' memory, so recording allocates nothing once warmed up.
    shown.swap(frame);
    anyShown = true;
}

DrawList& RenderContext::commandsTo() {
    if (!describing) {
        // Emptied before each command, so that drawNow paints just the one added next and not the
        // earlier ones again.
        immediate.clear();
        return immediate;
    }
    return frame;
}

void RenderContext::drawNow() {
    if (!describing && window != nullptr) {
        painter.paint(immediate, *window);
    }
}

void RenderContext::drawLabel(const Label& label) {
    addText(label, false);
}

void RenderContext::drawLabelCentred(const Label& label) {
    addText(label, true);
}

void RenderContext::addText(const Label& label, bool centred) {
    DrawList::Text text;
    text.x = label.x;
    text.y = label.y;
    text.characterSize = label.characterSize;
    text.colour = label.colour.toSf();
    text.centred = centred;
    text.utf8 = label.utf8;
    text.font = fonts.empty() ? nullptr : &fonts[0];
    commandsTo().addText(label.text, text);
    drawNow();
}

void RenderContext::drawLine(const Line& line) {
    commandsTo().add(
        DrawList::Line{line.x1, line.y1, line.x2, line.y2, line.thickness, line.colour.toSf()});
    drawNow();
}

void RenderContext::drawOutlinedBox(const Colour& outline, const sf::FloatRect& rect,
                                    float thickness) {
    commandsTo().add(DrawList::OutlinedBox{outline.toSf(), rect, thickness});
    drawNow();
}

void RenderContext::drawFilledBox(const Colour& fill, const sf::FloatRect& rect) {
    commandsTo().add(DrawList::FilledBox{fill.toSf(), rect});
    drawNow();
}

void RenderContext::drawImage(std::string path, float x, float y) {
    ImageCache::Found found;
    if (!images.find(path, found)) {
        return;
    }
    // Fully transparent pixels leave the target as it is, so only the rest is drawn, at the
    // place it has in the whole picture.
    sf::Transform place;
    // For example, a picture drawn at (100, 50) whose visible part starts at (8, 4) is placed at
    // (108, 54).
    place.translate(x + static_cast<float>(found.visible.left),
                    y + static_cast<float>(found.visible.top));
    DrawList::Picture picture;
    picture.texture = found.texture;
    picture.rect = found.visible;
    picture.colour = sf::Color::White;
    picture.transform = matrixOf(place);
    // The file's identity stands for its picture: a changed file draws differently.
    picture.stamp = found.stamp;
    commandsTo().add(picture);
    drawNow();
}

void RenderContext::drawSprite(const sf::Sprite& placed) {
    if (placed.getTexture() == nullptr) {
        return;
    }
    DrawList::Picture picture;
    picture.texture = placed.getTexture();
    picture.rect = placed.getTextureRect();
    picture.colour = placed.getColor();
    picture.transform = matrixOf(placed.getTransform());
    commandsTo().add(picture);
    drawNow();
}
