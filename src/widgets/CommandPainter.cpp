#include "widgets/CommandPainter.hpp"

#include "widgets/ScissorFill.hpp"

#include <cmath>
#include <variant>

namespace {

// One call operator per command kind, gathered from lambdas for `std::visit`.
template <class... Handlers> struct Overloaded : Handlers... { using Handlers::operator()...; };
template <class... Handlers> Overloaded(Handlers...) -> Overloaded<Handlers...>;

// An opaque colour covers whatever is below it, so blending it in gives exactly the colour
// itself: such shapes are drawn without blending, which software renderers fill much faster.
sf::RenderStates blendingFor(sf::Color colour) {
    return colour.a == 255 ? sf::RenderStates(sf::BlendNone) : sf::RenderStates::Default;
}

} // namespace

void CommandPainter::paint(const DrawList& list, sf::RenderTarget& target) {
    // Laying the texts out first puts any new glyphs into the font's texture before drawing
    // starts rather than between draws, where the changed texture costs far more.
    for (const DrawList::Command& command : list.commands()) {
        if (const auto* text = std::get_if<DrawList::Text>(&command)) {
            if (text->font != nullptr) {
                sf::Text* laidOut = texts.find(list.bytesOf(*text), text->length,
                                               text->characterSize, text->centred, text->utf8);
                if (laidOut != nullptr) {
                    laidOut->getLocalBounds();
                }
            }
        }
    }
    const auto paintOne = Overloaded{
        [&](const DrawList::Text& text) { paintText(list, text, target); },
        [&](const DrawList::Line& line) { paintLine(line, target); },
        [&](const DrawList::OutlinedBox& box) { paintOutlinedBox(box, target); },
        [&](const DrawList::FilledBox& box) { paintFilledBox(box, target); },
        [&](const DrawList::Picture& picture) { paintPicture(picture, target); },
    };
    for (const DrawList::Command& command : list.commands()) {
        std::visit(paintOne, command);
    }
}

void CommandPainter::paintText(const DrawList& list, const DrawList::Text& command,
                               sf::RenderTarget& target) {
    if (command.font == nullptr) {
        return;
    }
    sf::Text* text =
        texts.find(list.bytesOf(command), command.length, command.characterSize, command.centred,
                   command.utf8);
    if (text == nullptr) {
        return;
    }
    text->setFillColor(command.colour);
    text->setPosition(command.x, command.y);
    target.draw(*text);
}

void CommandPainter::paintLine(const DrawList::Line& line, sf::RenderTarget& target) {
    const float dx = std::fabs(line.x1 - line.x2);
    const float dy = std::fabs(line.y1 - line.y2);
    const float length = std::sqrt(dx * dx + dy * dy);
    // A line of no length draws nothing (and would have no defined angle).
    if (length <= 0.0f) {
        return;
    }
    lineShape.setSize(sf::Vector2f(line.thickness, length));
    lineShape.setPosition(line.x1, line.y1);
    lineShape.setOrigin(line.thickness * 0.5f, 0.0f);
    // Both differences are absolute, so the stroke always turns towards the lower right.
    const float angle = dy > 0.0f ? static_cast<float>(std::atan(dx / dy)) : 1.5707963f;
    lineShape.setRotation(angle * -57.3f);
    lineShape.setFillColor(line.colour);
    target.draw(lineShape);
}

void CommandPainter::paintOutlinedBox(const DrawList::OutlinedBox& box, sf::RenderTarget& target) {
    const sf::Color colour = box.colour;
    const sf::FloatRect& rect = box.rect;
    const float thickness = box.thickness;
    // An outline drawn inwards or around a box of no size is left to the shape itself.
    if (thickness < 0 || rect.width <= 0 || rect.height <= 0) {
        boxShape.setSize(sf::Vector2f(rect.width, rect.height));
        boxShape.setPosition(rect.left, rect.top);
        boxShape.setFillColor(sf::Color::Transparent);
        boxShape.setOutlineColor(colour);
        boxShape.setOutlineThickness(thickness);
        target.draw(boxShape);
        return;
    }
    if (thickness == 0) {
        return;
    }
    // The outline is the band around the box: a strip above and below, full width, and one
    // left and right of the box, with the box's own corner as origin as the shape has it.
    // The transparent inside changes no pixel, so it is not drawn at all.
    const float t = thickness;
    const float w = rect.width;
    const float h = rect.height;
    const sf::FloatRect pieces[] = {
        {-t, -t, w + 2 * t, t},
        {-t, h, w + 2 * t, t},
        {-t, 0, t, h},
        {w, 0, t, h},
    };
    bool cleared = true;
    for (const sf::FloatRect& piece : pieces) {
        const sf::FloatRect placed(rect.left + piece.left, rect.top + piece.top, piece.width,
                                   piece.height);
        if (!ScissorFill::fits(target, colour, placed)) {
            cleared = false;
            break;
        }
    }
    if (cleared) {
        for (const sf::FloatRect& piece : pieces) {
            if (piece.width > 0 && piece.height > 0 &&
                !ScissorFill::fill(target, colour,
                                   sf::FloatRect(rect.left + piece.left, rect.top + piece.top,
                                                 piece.width, piece.height))) {
                cleared = false;
                break;
            }
        }
        if (cleared) {
            return;
        }
    }
    band.clear();
    for (const sf::FloatRect& piece : pieces) {
        const sf::Vector2f a(piece.left, piece.top);
        const sf::Vector2f b(piece.left + piece.width, piece.top);
        const sf::Vector2f c(piece.left + piece.width, piece.top + piece.height);
        const sf::Vector2f d(piece.left, piece.top + piece.height);
        for (const sf::Vector2f& corner : {a, b, c, a, c, d}) {
            band.append(sf::Vertex(corner, colour));
        }
    }
    sf::RenderStates states = blendingFor(colour);
    states.transform.translate(rect.left, rect.top);
    target.draw(band, states);
}

void CommandPainter::paintFilledBox(const DrawList::FilledBox& box, sf::RenderTarget& target) {
    if (ScissorFill::fill(target, box.colour, box.rect)) {
        return;
    }
    boxShape.setSize(sf::Vector2f(box.rect.width, box.rect.height));
    boxShape.setPosition(box.rect.left, box.rect.top);
    boxShape.setFillColor(box.colour);
    boxShape.setOutlineThickness(0);
    target.draw(boxShape, blendingFor(box.colour));
}

void CommandPainter::paintPicture(const DrawList::Picture& picture, sf::RenderTarget& target) {
    // Magnified or shrunk pictures are smoothed; at scale 1 every texel is one pixel.
    const bool smooth = texts.scale() != 1;
    if (picture.texture->isSmooth() != smooth) {
        // The widgets own their textures as changeable objects; only the filtering changes.
        const_cast<sf::Texture*>(picture.texture)->setSmooth(smooth);
    }
    sprite.setTexture(*picture.texture);
    sprite.setTextureRect(picture.rect);
    sprite.setColor(picture.colour);
    // The sprite itself stays untransformed; the recorded transform places it.
    sf::RenderStates states;
    states.transform =
        sf::Transform(picture.transform[0], picture.transform[4], picture.transform[12],
                      picture.transform[1], picture.transform[5], picture.transform[13],
                      picture.transform[3], picture.transform[7], picture.transform[15]);
    target.draw(sprite, states);
}
