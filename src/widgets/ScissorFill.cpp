#include "widgets/ScissorFill.hpp"

#include <SFML/OpenGL.hpp>
#include <SFML/Window/Context.hpp>

#include <cmath>

namespace {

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

} // namespace

bool ScissorFill::fits(const sf::RenderTarget& target, sf::Color colour,
                       const sf::FloatRect& rect) {
    return colour.a == 255 && wholePixels(rect) && onePixelPerUnit(target);
}

bool ScissorFill::fill(sf::RenderTarget& target, sf::Color colour, const sf::FloatRect& rect) {
    if (rect.width <= 0 || rect.height <= 0 || !fits(target, colour, rect)) {
        return false;
    }
    // The target's context is current from here on, which the first look-up needs too.
    if (!target.setActive(true)) {
        return false;
    }
    const GlFunctions& gl = glFunctions();
    if (!gl.complete()) {
        return false;
    }
    // The target keeps its rows bottom-up, as OpenGL counts them.
    const int targetHeight = static_cast<int>(target.getSize().y);
    const auto left = static_cast<GLint>(rect.left);
    const auto bottom = static_cast<GLint>(targetHeight - static_cast<int>(rect.top + rect.height));
    gl.enable(GL_SCISSOR_TEST);
    gl.scissor(left, bottom, static_cast<GLsizei>(rect.width), static_cast<GLsizei>(rect.height));
    gl.clearColor(colour.r / 255.0f, colour.g / 255.0f, colour.b / 255.0f, 1.0f);
    gl.clear(GL_COLOR_BUFFER_BIT);
    gl.disable(GL_SCISSOR_TEST);
    return true;
}
