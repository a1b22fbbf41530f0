#include "widgets/RenderContext.hpp"

#include "widgets/PreloadedPictures.hpp"

#include <SFML/OpenGL.hpp>

#include <sys/stat.h>
#include <sys/types.h>

#include <algorithm>
#include <cmath>
#include <utility>

std::vector<sf::Font> fonts;

namespace {

sf::Uint8 lowByte(int channel) {
    return static_cast<sf::Uint8>(channel & 0xFF);
}

// Every text helper starts from the same text: the label's bytes, fonts[0], size 30.
sf::Text makeText(const std::string& bytes) {
    sf::Text text;
    if (!fonts.empty()) {
        text.setFont(fonts[0]);
    }
    text.setString(latin1ToSfString(bytes));
    text.setCharacterSize(30);
    return text;
}

// Texts of one character size kept laid out at most; more are made again when needed.
constexpr std::size_t kMaxTextsPerSize = 256;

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

// Decodes the picture into the texture and finds the smallest rectangle outside which every
// pixel is fully transparent (empty when all are).
bool decode(const std::string& path, sf::Texture& texture, sf::IntRect& visible) {
    sf::Image picture;
    if (!PreloadedPictures::loadImage(picture, path) || !texture.loadFromImage(picture)) {
        return false;
    }
    const sf::Vector2u size = picture.getSize();
    const sf::Uint8* pixels = picture.getPixelsPtr();
    unsigned left = size.x, top = size.y, right = 0, bottom = 0;
    for (unsigned row = 0; row < size.y; ++row) {
        for (unsigned column = 0; column < size.x; ++column) {
            if (pixels[(std::size_t(row) * size.x + column) * 4 + 3] != 0) {
                left = std::min(left, column);
                right = std::max(right, column + 1);
                top = std::min(top, row);
                bottom = std::max(bottom, row + 1);
            }
        }
    }
    visible = right > left ? sf::IntRect(int(left), int(top), int(right - left), int(bottom - top))
                           : sf::IntRect(0, 0, 0, 0);
    return true;
}

// Whether a rectangle lies on whole pixels, so that filling it covers exactly whole pixels.
bool wholePixels(const sf::FloatRect& rect) {
    return std::floor(rect.left) == rect.left && std::floor(rect.top) == rect.top &&
           std::floor(rect.width) == rect.width && std::floor(rect.height) == rect.height &&
           std::fabs(rect.left) < 1e6f && std::fabs(rect.top) < 1e6f && rect.width < 1e6f &&
           rect.height < 1e6f;
}

// Whether the target shows its own pixels one to one, as the program always has it.
bool defaultView(const sf::RenderTarget& target) {
    const sf::View& view = target.getView();
    const sf::View& plain = target.getDefaultView();
    return view.getCenter() == plain.getCenter() && view.getSize() == plain.getSize() &&
           view.getRotation() == plain.getRotation() && view.getViewport() == plain.getViewport();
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

// The file's device, inode, size and modification time in nanoseconds; false when it is not
// there. Any change of these means the picture may have changed.
bool fileStamp(const std::string& path, unsigned long long stamp[4]) {
#ifdef _WIN32
    struct _stat64 info;
    if (_stat64(path.c_str(), &info) != 0) {
        return false;
    }
    const unsigned long long nanoseconds =
        static_cast<unsigned long long>(info.st_mtime) * 1000000000ULL;
#else
    struct stat info;
    if (stat(path.c_str(), &info) != 0) {
        return false;
    }
#if defined(__APPLE__)
    const unsigned long long nanoseconds =
        static_cast<unsigned long long>(info.st_mtimespec.tv_sec) * 1000000000ULL +
        static_cast<unsigned long long>(info.st_mtimespec.tv_nsec);
#else
    const unsigned long long nanoseconds =
        static_cast<unsigned long long>(info.st_mtim.tv_sec) * 1000000000ULL +
        static_cast<unsigned long long>(info.st_mtim.tv_nsec);
#endif
#endif
    stamp[0] = static_cast<unsigned long long>(info.st_dev);
    stamp[1] = static_cast<unsigned long long>(info.st_ino);
    stamp[2] = static_cast<unsigned long long>(info.st_size);
    stamp[3] = nanoseconds;
    return true;
}

// What each operation writes first into a frame's description, so that different operations
// with similar arguments never describe alike.
enum class Operation : unsigned char { Label, Line, OutlinedBox, FilledBox, Image, Sprite };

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

void RenderContext::beginDescription() {
    describing = true;
    description.clear();
}

bool RenderContext::endDescription() {
    describing = false;
    return !anyShown || description != shownDescription;
}

void RenderContext::markShown() {
    // Swapping keeps both buffers' memory, so describing allocates nothing once warmed up.
    shownDescription.swap(description);
    anyShown = true;
}

void RenderContext::note(const void* bytes, std::size_t count) {
    const auto* first = static_cast<const unsigned char*>(bytes);
    description.insert(description.end(), first, first + count);
}

void RenderContext::noteText(const std::string& text) {
    noteValue(text.size());
    note(text.data(), text.size());
}

void RenderContext::noteLabel(const Label& label, bool centred) {
    noteValue(Operation::Label);
    noteValue(centred);
    noteText(label.text);
    noteValue(label.x);
    noteValue(label.y);
    noteValue(label.characterSize);
    noteValue(label.colour.toSf());
    noteValue(fonts.empty() ? nullptr : &fonts[0]);
}

sf::Text* RenderContext::laidOutText(const Label& label, bool centred) {
    // A text without a font draws nothing.
    if (fonts.empty()) {
        return nullptr;
    }
    TextsOfSize* sized = nullptr;
    for (TextsOfSize& entry : texts) {
        if (entry.characterSize == label.characterSize) {
            sized = &entry;
            break;
        }
    }
    if (sized == nullptr) {
        texts.emplace_back();
        sized = &texts.back();
        sized->characterSize = label.characterSize;
    }
    std::unordered_map<std::string, sf::Text>& known = centred ? sized->centred : sized->plain;
    auto found = known.find(label.text);
    if (found == known.end()) {
        // Texts come and go with the questions; forgetting them all now and then keeps the
        // memory flat over a long session.
        if (known.size() >= kMaxTextsPerSize) {
            known.clear();
        }
        sf::Text made = makeText(label.text);
        if (centred) {
            // Centred as measured at the starting size 30, whatever size it is drawn at.
            const sf::FloatRect b = made.getLocalBounds();
            made.setOrigin(b.left + b.width * 0.5f, b.top + b.height * 0.5f);
        }
        made.setCharacterSize(label.characterSize);
        found = known.emplace(label.text, std::move(made)).first;
    }
    sf::Text& text = found->second;
    // The font may have been replaced since the text was laid out.
    text.setFont(fonts[0]);
    return &text;
}

void RenderContext::drawLabel(const Label& label) {
    drawText(label, false);
}

void RenderContext::drawLabelCentred(const Label& label) {
    drawText(label, true);
}

void RenderContext::drawText(const Label& label, bool centred) {
    sf::Text* text = laidOutText(label, centred);
    if (describing) {
        noteLabel(label, centred);
        // Laying the glyphs out now puts any new ones into the font's texture before the
        // frame's drawing starts rather than in the middle of it.
        if (text != nullptr) {
            text->getLocalBounds();
        }
        return;
    }
    if (text == nullptr) {
        return;
    }
    text->setFillColor(label.colour.toSf());
    text->setPosition(label.x, label.y);
    window->draw(*text);
}

void RenderContext::drawLine(const Line& line) {
    if (describing) {
        noteValue(Operation::Line);
        for (float value : {line.x1, line.y1, line.x2, line.y2, line.thickness}) {
            noteValue(value);
        }
        noteValue(line.colour.toSf());
        return;
    }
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
    lineShape.setFillColor(line.colour.toSf());
    window->draw(lineShape);
}

bool RenderContext::clearRect(sf::Color colour, const sf::FloatRect& rect) {
    if (colour.a != 255 || !wholePixels(rect) || rect.width <= 0 || rect.height <= 0 ||
        !defaultView(*window)) {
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

void RenderContext::drawOutlinedBox(const Colour& outline, const sf::FloatRect& rect,
                                    float thickness) {
    const sf::Color colour = outline.toSf();
    if (describing) {
        noteValue(Operation::OutlinedBox);
        noteValue(colour);
        for (float value : {rect.left, rect.top, rect.width, rect.height, thickness}) {
            noteValue(value);
        }
        return;
    }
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
        if (!wholePixels(placed) || colour.a != 255 || !defaultView(*window)) {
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

void RenderContext::drawFilledBox(const Colour& fill, const sf::FloatRect& rect) {
    const sf::Color colour = fill.toSf();
    if (describing) {
        noteValue(Operation::FilledBox);
        noteValue(colour);
        for (float value : {rect.left, rect.top, rect.width, rect.height}) {
            noteValue(value);
        }
        return;
    }
    if (clearRect(colour, rect)) {
        return;
    }
    boxShape.setSize(sf::Vector2f(rect.width, rect.height));
    boxShape.setPosition(rect.left, rect.top);
    boxShape.setFillColor(colour);
    boxShape.setOutlineThickness(0);
    window->draw(boxShape, blendingFor(colour));
}

void RenderContext::drawImage(std::string path, float x, float y) {
    unsigned long long stamp[4];
    const bool present = fileStamp(path, stamp);
    if (describing) {
        // The file's identity stands for its picture: a changed file describes differently.
        noteValue(Operation::Image);
        noteText(path);
        noteValue(x);
        noteValue(y);
        noteValue(present);
        if (present) {
            note(stamp, sizeof stamp);
        }
        return;
    }
    // A missing file draws nothing and is looked for again on the next call; trying to decode
    // it would only repeat SFML's complaint every frame.
    if (!present) {
        const auto known = images.find(path);
        if (known != images.end()) {
            known->second.tried = false;
        }
        return;
    }
    ImageFile& image = images[path];
    if (!image.tried || !std::equal(stamp, stamp + 4, image.stamp)) {
        // New or changed: decode once; a file that will not decode is not tried again until
        // it changes.
        std::copy(stamp, stamp + 4, image.stamp);
        image.tried = true;
        image.usable = decode(path, image.texture, image.visible);
    }
    if (!image.usable || image.visible.width <= 0) {
        return;
    }
    // Fully transparent pixels leave the target as it is, so only the rest is drawn, at the
    // place it has in the whole picture.
    sprite.setTexture(image.texture);
    sprite.setTextureRect(image.visible);
    sprite.setPosition(x + static_cast<float>(image.visible.left),
                       y + static_cast<float>(image.visible.top));
    window->draw(sprite);
}

void RenderContext::drawSprite(const sf::Sprite& picture) {
    if (describing) {
        noteValue(Operation::Sprite);
        noteValue(picture.getTexture());
        const sf::IntRect rect = picture.getTextureRect();
        for (int value : {rect.left, rect.top, rect.width, rect.height}) {
            noteValue(value);
        }
        noteValue(picture.getColor());
        note(picture.getTransform().getMatrix(), 16 * sizeof(float));
        return;
    }
    if (window != nullptr) {
        window->draw(picture);
    }
}

sf::FloatRect labelBounds(const Label& label) {
    const sf::Text& text = measuringText(label.text, label.characterSize);
    const sf::FloatRect b = text.getLocalBounds();
    return sf::FloatRect(label.x + b.left, label.y + b.top, b.width, b.height);
}

sf::FloatRect digitTextBounds(unsigned short value, bool blank) {
    return measuringText(blank ? std::string("0") : std::to_string(value), 48).getLocalBounds();
}
