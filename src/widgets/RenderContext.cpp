#include "widgets/RenderContext.hpp"

#include <SFML/OpenGL.hpp>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

std::vector<sf::Font> fonts;

namespace {

sf::Uint8 lowByte(int channel) {
    return static_cast<sf::Uint8>(channel & 0xFF);
}

// The text the measuring helpers share: the bytes in fonts[0] at the given size. Without a
// font it stays fontless and measures empty, as a fresh text would.
const sf::Text& measuringText(const std::string& bytes, unsigned characterSize) {
    static sf::Text text;
    if (!fonts.empty()) {
        text.setFont(fonts[0]);
    } else if (text.getFont() != nullptr) {
        text = sf::Text();
    }
    text.setString(latin1ToSfString(bytes));
    text.setCharacterSize(characterSize);
    return text;
}

// Whether a rectangle lies on whole pixels, so that filling it covers exactly whole pixels.
bool wholePixels(const sf::FloatRect& rect) {
    return std::floor(rect.left) == rect.left && std::floor(rect.top) == rect.top &&
           std::floor(rect.width) == rect.width && std::floor(rect.height) == rect.height &&
           std::fabs(rect.left) < 1e6f && std::fabs(rect.top) < 1e6f && rect.width < 1e6f &&
           rect.height < 1e6f;
}

// Whether the target's view shows its pixels one to one from its top-left corner. (Its default
// view is no guide: a window keeps the default view of the size it was made with.)
bool onePixelPerUnit(const sf::RenderTarget& target) {
    const sf::View& view = target.getView();
    const sf::Vector2f size(target.getSize());
    return view.getSize() == size && view.getCenter() == size * 0.5f && view.getRotation() == 0 &&
           view.getViewport() == sf::FloatRect(0, 0, 1, 1);
}

#ifndef APIENTRY
#define APIENTRY
#endif

// The few OpenGL calls of a rectangle clear, looked up once through SFML while a context is
// current.
struct GlFunctions {
    void(APIENTRY* enable)(GLenum) = nullptr;
    void(APIENTRY* disable)(GLenum) = nullptr;
    void(APIENTRY* scissor)(GLint, GLint, GLsizei, GLsizei) = nullptr;
    void(APIENTRY* clearColor)(GLclampf, GLclampf, GLclampf, GLclampf) = nullptr;
    void(APIENTRY* clear)(GLbitfield) = nullptr;

    bool complete() const {
        return enable != nullptr && disable != nullptr && scissor != nullptr &&
               clearColor != nullptr && clear != nullptr;
    }
};

const GlFunctions& glFunctions() {
    static const GlFunctions functions = [] {
        GlFunctions found;
        found.enable =
            reinterpret_cast<decltype(found.enable)>(sf::Context::getFunction("glEnable"));
        found.disable =
            reinterpret_cast<decltype(found.disable)>(sf::Context::getFunction("glDisable"));
        found.scissor =
            reinterpret_cast<decltype(found.scissor)>(sf::Context::getFunction("glScissor"));
        found.clearColor =
            reinterpret_cast<decltype(found.clearColor)>(sf::Context::getFunction("glClearColor"));
        found.clear = reinterpret_cast<decltype(found.clear)>(sf::Context::getFunction("glClear"));
        return found;
    }();
    return functions;
}

// An opaque colour covers whatever is below it, so blending it in gives exactly the colour
// itself: such shapes are drawn without blending, which software renderers fill much faster.
sf::RenderStates blendingFor(sf::Color colour) {
    return colour.a == 255 ? sf::RenderStates(sf::BlendNone) : sf::RenderStates::Default;
}

std::array<float, 16> matrixOf(const sf::Transform& transform) {
    std::array<float, 16> matrix;
    std::memcpy(matrix.data(), transform.getMatrix(), sizeof(float) * 16);
    return matrix;
}

} // namespace

sf::Color Colour::toSf() const {
    return sf::Color(lowByte(r), lowByte(g), lowByte(b), lowByte(a));
}

Label::Label(std::string labelText, Colour labelColour, float labelX, float labelY,
             unsigned labelCharacterSize)
    : text(std::move(labelText)), x(labelX), y(labelY), characterSize(labelCharacterSize),
      colour(labelColour) {}

sf::String latin1ToSfString(const std::string& bytes) {
    sf::String result;
    for (char c : bytes) {
        result += sf::Uint32(static_cast<unsigned char>(c));
    }
    return result;
}

RenderContext::RenderContext(sf::RenderTarget* target) : window(target) {}

void RenderContext::setScale(float pixelsPerUnit) {
    if (pixelsPerUnit > 0 && pixelsPerUnit != texts.scale()) {
        texts.setScale(pixelsPerUnit);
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
    draw(frame);
}

void RenderContext::markShown() {
    // Swapping keeps both lists' memory, so recording allocates nothing once warmed up.
    shown.swap(frame);
    anyShown = true;
}

DrawList& RenderContext::commandsTo() {
    if (!describing) {
        immediate.clear();
        return immediate;
    }
    return frame;
}

void RenderContext::drawNow() {
    if (!describing) {
        draw(immediate);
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

// --- drawing the commands ------------------------------------------------------------------

void RenderContext::draw(const DrawList& list) {
    if (window == nullptr) {
        return;
    }
    // Laying the texts out first puts any new glyphs into the font's texture before drawing
    // starts rather than between draws, where the changed texture costs far more.
    for (const DrawList::Command& command : list.commands()) {
        if (const auto* text = std::get_if<DrawList::Text>(&command)) {
            if (text->font != nullptr) {
                sf::Text* laidOut = texts.find(list.bytesOf(*text), text->length,
                                               text->characterSize, text->centred);
                if (laidOut != nullptr) {
                    laidOut->getLocalBounds();
                }
            }
        }
    }
    for (const DrawList::Command& command : list.commands()) {
        switch (command.index()) {
        case 0:
            draw(list, std::get<DrawList::Text>(command));
            break;
        case 1:
            draw(std::get<DrawList::Line>(command));
            break;
        case 2:
            draw(std::get<DrawList::OutlinedBox>(command));
            break;
        case 3:
            draw(std::get<DrawList::FilledBox>(command));
            break;
        default:
            draw(std::get<DrawList::Picture>(command));
            break;
        }
    }
}

void RenderContext::draw(const DrawList& list, const DrawList::Text& command) {
    if (command.font == nullptr) {
        return;
    }
    sf::Text* text =
        texts.find(list.bytesOf(command), command.length, command.characterSize, command.centred);
    if (text == nullptr) {
        return;
    }
    text->setFillColor(command.colour);
    text->setPosition(command.x, command.y);
    window->draw(*text);
}

void RenderContext::draw(const DrawList::Line& line) {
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
    window->draw(lineShape);
}

bool RenderContext::clearRect(sf::Color colour, const sf::FloatRect& rect) {
    if (colour.a != 255 || !wholePixels(rect) || rect.width <= 0 || rect.height <= 0 ||
        !onePixelPerUnit(*window)) {
        return false;
    }
    // The target's context is current from here on, which the first look-up needs too.
    if (!window->setActive(true)) {
        return false;
    }
    const GlFunctions& gl = glFunctions();
    if (!gl.complete()) {
        return false;
    }
    // The target keeps its rows bottom-up, as OpenGL counts them.
    const int targetHeight = static_cast<int>(window->getSize().y);
    const auto left = static_cast<GLint>(rect.left);
    const auto bottom = static_cast<GLint>(targetHeight - static_cast<int>(rect.top + rect.height));
    gl.enable(GL_SCISSOR_TEST);
    gl.scissor(left, bottom, static_cast<GLsizei>(rect.width), static_cast<GLsizei>(rect.height));
    gl.clearColor(colour.r / 255.0f, colour.g / 255.0f, colour.b / 255.0f, 1.0f);
    gl.clear(GL_COLOR_BUFFER_BIT);
    gl.disable(GL_SCISSOR_TEST);
    return true;
}

void RenderContext::draw(const DrawList::OutlinedBox& box) {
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
        window->draw(boxShape);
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
        if (!wholePixels(placed) || colour.a != 255 || !onePixelPerUnit(*window)) {
            cleared = false;
            break;
        }
    }
    if (cleared) {
        for (const sf::FloatRect& piece : pieces) {
            if (piece.width > 0 && piece.height > 0 &&
                !clearRect(colour, sf::FloatRect(rect.left + piece.left, rect.top + piece.top,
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
    window->draw(band, states);
}

void RenderContext::draw(const DrawList::FilledBox& box) {
    if (clearRect(box.colour, box.rect)) {
        return;
    }
    boxShape.setSize(sf::Vector2f(box.rect.width, box.rect.height));
    boxShape.setPosition(box.rect.left, box.rect.top);
    boxShape.setFillColor(box.colour);
    boxShape.setOutlineThickness(0);
    window->draw(boxShape, blendingFor(box.colour));
}

void RenderContext::draw(const DrawList::Picture& picture) {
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
    window->draw(sprite, states);
}

sf::FloatRect labelBounds(const Label& label) {
    const sf::Text& text = measuringText(label.text, label.characterSize);
    const sf::FloatRect b = text.getLocalBounds();
    return sf::FloatRect(label.x + b.left, label.y + b.top, b.width, b.height);
}

sf::FloatRect digitTextBounds(unsigned short value, bool blank) {
    return measuringText(blank ? std::string("0") : std::to_string(value), 48).getLocalBounds();
}
