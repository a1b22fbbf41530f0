// The larger pictures: settings panel, title artwork, logo, about box and the program icon.
#include "Artwork.hpp"
#include "Canvas.hpp"

#include <array>
#include <cmath>
#include <string>

namespace {

const std::array<sf::Color, 7> bubbleColours = {
    sf::Color(235, 75, 75),  sf::Color(250, 150, 45), sf::Color(255, 209, 71),
    sf::Color(80, 185, 90),  sf::Color(50, 175, 205), sf::Color(70, 90, 225),
    sf::Color(165, 75, 200),
};

sf::Color withAlpha(sf::Color c, sf::Uint8 a) {
    c.a = a;
    return c;
}

/// A small decorative soap bubble: a tinted disc, a coloured rim and a shine.
void smallBubble(Canvas& c, sf::Vector2f centre, float r, sf::Color colour) {
    c.circle(centre, r, withAlpha(colour, 90));
    c.ring(centre, r - r * 0.08f, r * 0.16f, withAlpha(colour, 210));
    c.circle({centre.x - r * 0.38f, centre.y - r * 0.38f}, r * 0.24f,
             sf::Color(255, 255, 255, 220));
}

/// The round yellow badge with the multiplication sign, used by the logo, the about box and
/// the icon.
void timesBadge(Canvas& c, sf::Vector2f centre, float r) {
    c.circle({centre.x, centre.y + r * 0.08f}, r, sf::Color(0, 0, 40, 60));
    c.circle(centre, r, palette::highlight);
    c.ring(centre, r - 1.2f, 2.4f, sf::Color(230, 170, 30));
    const float arm = r * 0.42f;
    c.line({centre.x - arm, centre.y - arm}, {centre.x + arm, centre.y + arm}, r * 0.26f,
           palette::multiplying);
    c.line({centre.x - arm, centre.y + arm}, {centre.x + arm, centre.y - arm}, r * 0.26f,
           palette::multiplying);
}

/// A small white gear, drawn on the panel's header strip.
void gear(Canvas& c, sf::Vector2f m, float r, sf::Color colour, sf::Color hole) {
    for (int i = 0; i < 8; ++i) {
        const float a = static_cast<float>(i) * 45.f * 3.14159265f / 180.f;
        const sf::Vector2f d(std::cos(a), std::sin(a));
        const sf::Vector2f n(-d.y, d.x);
        c.polygon({m + d * (r * 0.6f) + n * (r * 0.25f), m + d * r + n * (r * 0.18f),
                   m + d * r - n * (r * 0.18f), m + d * (r * 0.6f) - n * (r * 0.25f)},
                  colour);
    }
    c.circle(m, r * 0.75f, colour);
    c.circle(m, r * 0.3f, hole);
}

} // namespace

sf::Image drawSettingsPanel(const sf::Font& font) {
    Canvas c(265, 540, font);
    const sf::FloatRect body(3, 2, 257, 532);
    c.softShadow({body.left + 3, body.top + 4, body.width, body.height}, 16, 3,
                 sf::Color(20, 20, 60, 90));
    // The face shades from top to bottom over the first six toggle rows; the seventh and eighth
    // rows' parts lie beneath, each carrying the shading on, so the rows above keep their exact
    // pixels.
    const sf::FloatRect upper(body.left, body.top, body.width, 432);
    const float lowerTop = upper.top + upper.height - 32;
    const float seventhBottom = 484;
    const float eighthTop = seventhBottom - 32;
    c.roundedRect({body.left, eighthTop, body.width, body.top + body.height - eighthTop}, 16,
                  sf::Color(224, 224, 229), sf::Color(221, 221, 227));
    c.roundedRect({body.left, lowerTop, body.width, seventhBottom - lowerTop}, 16,
                  sf::Color(227, 227, 230), sf::Color(224, 224, 229));
    c.roundedRect(upper, 16, sf::Color(240, 240, 242), sf::Color(226, 226, 230));
    // Header strip with a gear: the panel belongs to the Settings button above it.
    c.roundedRect({body.left, body.top, body.width, 34}, 16, sf::Color(76, 82, 190),
                  palette::signs);
    c.roundedRect({body.left, body.top + 18, body.width, 16}, 0, sf::Color(60, 64, 165),
                  palette::signs);
    gear(c, {body.left + 22, body.top + 17}, 11, palette::white, palette::signs);
    for (int i = 0; i < 4; ++i)
        smallBubble(c, {body.left + 200 + 14 * static_cast<float>(i), body.top + 17},
                    4.f + static_cast<float>(i % 2),
                    bubbleColours[static_cast<std::size_t>(i + 2)]);
    // A soft well behind the difficulty choice (caption at 45, list box at 75 to 105).
    c.roundedRect({body.left + 5, 40, body.width - 10, 72}, 10, sf::Color(255, 255, 255, 110),
                  sf::Color(255, 255, 255, 60));
    // Light stripes behind every other toggle row, so a row reads across from switch to word.
    for (int i = 0; i < 8; ++i) {
        const float top = 118 + 50 * static_cast<float>(i);
        if (i % 2 == 0)
            c.roundedRect({body.left + 5, top, body.width - 10, 52}, 10,
                          sf::Color(255, 255, 255, 120), sf::Color(255, 255, 255, 90));
    }
    c.roundedFrame(body, 16, 3, palette::signs);
    return c.finish();
}

sf::Image drawTitle(const sf::Font& font) {
    Canvas c(520, 72, font);
    const std::string word = "Pommavel";
    const float size = 52;
    float x = 11;
    const float baseline = 38;
    // Each letter a bubble colour, bouncing a little, as a sticker with a white and a dark rim.
    std::array<float, 8> xs{};
    for (std::size_t i = 0; i < word.size(); ++i) {
        xs[i] = x;
        x += c.textWidth(std::string(1, word[i]), size) + 5;
    }
    const float wordEnd = x;
    for (int pass = 0; pass < 3; ++pass) {
        for (std::size_t i = 0; i < word.size(); ++i) {
            const float bounce = (i % 2 == 0 ? -2.5f : 2.5f);
            const float tilt = (i % 2 == 0 ? -5.f : 4.f);
            const sf::Vector2f at(xs[i] + c.textWidth(std::string(1, word[i]), size) / 2,
                                  baseline + bounce);
            const std::string letter(1, word[i]);
            if (pass == 0)
                c.text(letter, {at.x + 2, at.y + 3}, size, sf::Color(0, 0, 40, 70), Anchor::Centre,
                       6, sf::Color(0, 0, 40, 70), tilt);
            else if (pass == 1)
                c.text(letter, at, size, palette::multiplying, Anchor::Centre, 6,
                       palette::multiplying, tilt);
            else
                c.text(letter, at, size, bubbleColours[(i + 5) % 7], Anchor::Centre, 2.2f,
                       palette::white, tilt);
        }
    }
    // The tag line beside the name.
    const float tx = wordEnd + 14;
    c.text("long multiplication", {tx, 27}, 21, palette::signs, Anchor::LeftMiddle, 0.4f,
           palette::signs);
    c.text("step by step", {tx, 51}, 21, palette::adding, Anchor::LeftMiddle, 0.4f,
           palette::adding);
    return c.finish();
}

sf::Image drawLogo(const sf::Font& font) {
    Canvas c(410, 90, font);
    // The plaque: a click on it opens the about box.
    const sf::FloatRect plaque(6, 7, 294, 74);
    c.softShadow({plaque.left + 2, plaque.top + 4, plaque.width, plaque.height}, 20, 3,
                 sf::Color(20, 20, 60, 90));
    c.roundedRect(plaque, 20, sf::Color(86, 92, 196), palette::signs);
    c.roundedRect({plaque.left + 6, plaque.top + 4, plaque.width - 12, 26}, 13,
                  sf::Color(255, 255, 255, 55), sf::Color(255, 255, 255, 0));
    c.roundedFrame(plaque, 20, 2.5f, palette::multiplying);
    timesBadge(c, {plaque.left + 38, plaque.top + 37}, 25);
    c.text("Pommavel", {plaque.left + 74, plaque.top + 30}, 34, palette::white, Anchor::LeftMiddle,
           0.8f, palette::white);
    c.text("version 1.0", {plaque.left + 76, plaque.top + 58}, 15, palette::highlight,
           Anchor::LeftMiddle);
    // An "i" button: more about the program.
    const sf::Vector2f info(plaque.left + plaque.width - 24, plaque.top + 56);
    c.circle(info, 10, palette::white);
    c.text("i", {info.x, info.y + 0.5f}, 16, palette::signs, Anchor::Centre, 0.8f, palette::signs);

    // The bubble pipe in the corner: a click on it blows bubbles out of the foaming bowl.
    const sf::Color pipeDark(110, 30, 110);
    // The stem rises from the bottom of the bowl to a mouthpiece on the left.
    c.line({360, 72}, {310, 58}, 8, pipeDark);
    c.line({360, 71}, {311, 57}, 4.5f, palette::adding);
    c.line({340, 64}, {316, 57}, 1.5f, sf::Color(210, 130, 210));
    c.line({312, 58.5f}, {304, 56}, 9, sf::Color(60, 20, 60));
    c.roundedRect({350, 38, 46, 46}, 21, sf::Color(0, 0, 40, 60), sf::Color(0, 0, 40, 60));
    c.roundedRect({348, 34, 46, 46}, 21, sf::Color(190, 85, 190), pipeDark);
    c.roundedRect({348, 34, 46, 20}, 0, sf::Color(190, 85, 190), sf::Color(170, 70, 170));
    c.roundedRect({353, 44, 6, 26}, 3, sf::Color(255, 255, 255, 70), sf::Color(255, 255, 255, 0));
    // The rim of the bowl, full of foam.
    c.roundedRect({345, 30, 52, 10}, 5, pipeDark, pipeDark);
    c.roundedRect({349, 31.5f, 44, 6}, 3, sf::Color(245, 240, 255), sf::Color(225, 220, 245));
    smallBubble(c, {356, 27}, 7, bubbleColours[4]);
    smallBubble(c, {369, 24}, 8.5f, bubbleColours[2]);
    smallBubble(c, {383, 27}, 7, bubbleColours[0]);
    smallBubble(c, {392, 31}, 4.5f, bubbleColours[3]);
    smallBubble(c, {376, 13}, 6, bubbleColours[6]);
    // Bubbles already on their way up and to the left.
    smallBubble(c, {333, 17}, 10, bubbleColours[5]);
    smallBubble(c, {318, 38}, 5.5f, bubbleColours[1]);
    smallBubble(c, {338, 46}, 3.5f, bubbleColours[3]);
    return c.finish();
}

sf::Image drawAboutBox(const sf::Font& font) {
    Canvas c(500, 260, font);
    const sf::FloatRect body(4, 3, 490, 250);
    c.softShadow({body.left + 2, body.top + 4, body.width, body.height}, 18, 4,
                 sf::Color(20, 20, 60, 110));
    c.roundedRect(body, 18, sf::Color(252, 252, 255), sf::Color(236, 237, 244));
    c.roundedRect({body.left, body.top, body.width, 64}, 18, sf::Color(86, 92, 196),
                  palette::signs);
    c.roundedRect({body.left, body.top + 40, body.width, 24}, 0, sf::Color(58, 62, 162),
                  palette::signs);
    timesBadge(c, {body.left + 38, body.top + 32}, 22);
    c.text("Pommavel", {body.left + 72, body.top + 31}, 34, palette::white, Anchor::LeftMiddle,
           0.8f, palette::white);
    c.text("version 1.0", {body.left + 262, body.top + 38}, 17, palette::highlight,
           Anchor::LeftMiddle);
    smallBubble(c, {body.left + 430, body.top + 22}, 11, bubbleColours[4]);
    smallBubble(c, {body.left + 455, body.top + 44}, 7, bubbleColours[2]);
    smallBubble(c, {body.left + 405, body.top + 46}, 5, bubbleColours[0]);

    const float left = body.left + 24;
    c.text("Practise long multiplication by the column method:", {left, 82}, 18, palette::ink);
    c.text("write the question down, then work it one step at a time.", {left, 106}, 18,
           palette::ink);
    c.text("Credits", {left, 140}, 18, palette::adding, Anchor::TopLeft, 0.4f, palette::adding);
    c.text("Font: Liberation Sans, SIL Open Font License 1.1", {left, 165}, 16, palette::ink);
    c.text("Built with SFML (zlib licence)", {left, 186}, 16, palette::ink);
    // The closing hint sits on its own strip at the bottom.
    c.roundedRect({body.left + 10, body.top + body.height - 40, body.width - 20, 30}, 12,
                  sf::Color(255, 236, 170), sf::Color(255, 222, 120));
    c.text("Click anywhere to close", {body.left + body.width / 2, body.top + body.height - 25}, 18,
           palette::signs, Anchor::Centre, 0.4f, palette::signs);
    c.roundedFrame(body, 18, 3, palette::signs);
    return c.finish();
}

sf::Image drawIcon(const sf::Font& font, unsigned width, unsigned height) {
    const unsigned supersample = width <= 64 ? 8 : 4;
    Canvas c(width, height, font, supersample);
    const float w = static_cast<float>(width);
    const float h = static_cast<float>(height);
    const float s = std::min(w, h);
    const sf::FloatRect tile((w - s) / 2 + s * 0.02f, (h - s) / 2 + s * 0.02f, s * 0.96f,
                             s * 0.96f);
    const sf::FloatRect box = width == height ? tile : sf::FloatRect(0.5f, 0.5f, w - 1, h - 1);
    c.roundedRect(box, s * 0.22f, sf::Color(86, 92, 196), palette::signs);
    c.roundedFrame(box, s * 0.22f, std::max(1.f, s * 0.03f), palette::multiplying);
    // The white multiplication sign in the middle.
    const sf::Vector2f m(box.left + box.width * 0.43f, box.top + box.height * 0.57f);
    const float arm = s * 0.2f;
    c.line({m.x - arm, m.y - arm}, {m.x + arm, m.y + arm}, s * 0.15f, palette::white);
    c.line({m.x - arm, m.y + arm}, {m.x + arm, m.y - arm}, s * 0.15f, palette::white);
    // A yellow bubble rising from the top-right corner.
    const sf::Vector2f b(box.left + box.width * 0.8f, box.top + box.height * 0.22f);
    const float r = s * 0.13f;
    c.circle(b, r, palette::highlight);
    c.circle({b.x - r * 0.35f, b.y - r * 0.35f}, r * 0.32f, sf::Color(255, 255, 255, 230));
    return c.finish();
}
