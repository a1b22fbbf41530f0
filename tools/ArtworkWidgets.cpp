// Buttons and small widget pictures: the menu sheet, the start and go buttons, the settings
// toggles and the list box arrow.
#include "Artwork.hpp"
#include "Canvas.hpp"

#include <array>
#include <cmath>
#include <functional>
#include <string>

namespace {

// Each look of a button is painted on a small canvas of its own, back to front, and the finished
// image is copied into one cell of a transparent sheet. The column in a sheet gives the look, and
// the row gives the command or the toggle's state. The look functions first have the shared key
// shape drawn, then add the returned shift to the height of whatever lies on the face, so icon,
// word and arrow sink with a pressed key. Cell sizes are written both in the look functions and in
// the sheet functions, and the two must agree.
const sf::Color shadow(20, 20, 60, 70);

// Scales the three colour channels towards black and keeps alpha. The cast drops the fraction, so
// 196 at 0.85 becomes 166. Keep f between 0 and 1, because a larger factor can push a channel past
// what 8 bits hold.
sf::Color darker(sf::Color c, float f) {
    const auto ch = [f](sf::Uint8 v) { return static_cast<sf::Uint8>(static_cast<float>(v) * f); };
    return {ch(c.r), ch(c.g), ch(c.b), c.a};
}

// Moves each channel the fraction f of its remaining distance to 255, so no channel overflows
// while f is between 0 and 1. For example, 196 at 0.15 gives 196 + 59 * 0.15 = 204.85, stored as
// 204.
sf::Color lighter(sf::Color c, float f) {
    const auto ch = [f](sf::Uint8 v) {
        return static_cast<sf::Uint8>(static_cast<float>(v) + (255.f - static_cast<float>(v)) * f);
    };
    return {ch(c.r), ch(c.g), ch(c.b), c.a};
}

/// Pastes three looks of one button side by side into a sheet row.
void pasteRow(sf::Image& sheet, unsigned top, unsigned cellWidth, unsigned cellHeight,
              const std::function<sf::Image(Look)>& drawLook) {
    // The column number is cast straight to Look, so the enum's values 0, 1 and 2 fix the order on
    // the sheet.
    for (unsigned i = 0; i < 3; ++i) {
        const sf::Image look = drawLook(static_cast<Look>(i));
        // The copy replaces pixels instead of blending them, so the half-transparent shadow
        // reaches the sheet with its alpha unchanged. With 83 px cells the pressed look starts at
        // x = 166.
        sheet.copy(look, i * cellWidth, top,
                   sf::IntRect(0, 0, static_cast<int>(cellWidth), static_cast<int>(cellHeight)));
    }
}

/// The raised, rounded key shape every button shares. Returns how far the face moved down,
/// so the caller can move its content with it.
float keyFace(Canvas& c, sf::FloatRect rect, float radius, Look look, sf::Color top,
              sf::Color bottom, sf::Color frame) {
    const float lift = look == Look::Pressed ? 2.f : 0.f;
    // The shadow stays 3 px below the resting position in every look. A pressed face drops 2 px
    // towards it, leaving 1 px showing, and the shadow's alpha is halved from 70 to 35 to match.
    if (look != Look::Pressed)
        c.roundedRect({rect.left, rect.top + 3, rect.width, rect.height}, radius, shadow, shadow);
    else
        c.roundedRect({rect.left, rect.top + 3, rect.width, rect.height}, radius,
                      sf::Color(20, 20, 60, 35), sf::Color(20, 20, 60, 35));
    sf::FloatRect face = rect;
    face.top += lift;
    c.roundedRect(face, radius, top, bottom);
    // The wide yellow band must go down before the frame. The hover frame is then only 1.5 thick
    // instead of 2.5, so yellow stays visible beside it.
    if (look == Look::Hover)
        c.roundedFrame(face, radius, 3.5f, palette::highlight);
    c.roundedFrame(face, radius, look == Look::Hover ? 1.5f : 2.5f, frame);
    return lift;
}

// ---- menu icons, drawn around a centre point ----

void iconNew(Canvas& c, sf::Vector2f m) {
    const sf::FloatRect page(m.x - 14, m.y - 17, 26, 33);
    c.roundedRect(page, 3, palette::white, sf::Color(240, 240, 248));
    c.roundedFrame(page, 3, 2.2f, palette::signs);
    for (int i = 0; i < 3; ++i) {
        const float y = page.top + 13 + 7 * static_cast<float>(i);
        // The comparison turns into 1 for the last line only, which ends at 16 instead of 20, like
        // the short last line of a paragraph.
        c.line({page.left + 6, y}, {page.left + 20 - 4 * static_cast<float>(i == 2), y}, 2.f,
               palette::grey);
    }
    // A bright star in the page's corner: something new.
    std::vector<sf::Vector2f> star;
    const sf::Vector2f s(m.x + 12, m.y - 12);
    for (int i = 0; i < 10; ++i) {
        // Angles start at -90 degrees, which is straight up because y grows downwards, and advance
        // by 36. Even points are tips at radius 10.5 and odd points are notches at 4.6, so star[0]
        // lies directly above the centre.
        const float a = (-90.f + 36.f * static_cast<float>(i)) * 3.14159265f / 180.f;
        const float r = i % 2 == 0 ? 10.5f : 4.6f;
        star.push_back({s.x + r * std::cos(a), s.y + r * std::sin(a)});
    }
    // The star is concave, so it is drawn as five triangles around a pentagon.
    std::vector<sf::Vector2f> inner;
    for (int i = 1; i < 10; i += 2)
        inner.push_back(star[static_cast<std::size_t>(i)]);
    c.polygon(inner, palette::highlight);
    // Each tip forms a triangle with the notches on either side of it. Tip 0 needs notch 9, which
    // (0 + 9) % 10 gives without a negative index, and the last tip, 8, uses 7 and 9.
    for (int i = 0; i < 10; i += 2)
        c.polygon({star[static_cast<std::size_t>((i + 9) % 10)], star[static_cast<std::size_t>(i)],
                   star[static_cast<std::size_t>(i + 1)]},
                  palette::highlight);
    c.circle(s, 2.f, sf::Color(255, 245, 200));
}

void iconCreate(Canvas& c, sf::Vector2f m) {
    // Paper with a number on it, and a pencil writing.
    const sf::FloatRect page(m.x - 17, m.y - 14, 26, 30);
    c.roundedRect(page, 3, palette::white, sf::Color(240, 240, 248));
    c.roundedFrame(page, 3, 2.2f, palette::signs);
    c.text("12", {page.left + 13, page.top + 15}, 15, palette::signs, Anchor::Centre);
    const sf::Vector2f tip(m.x + 3, m.y + 12);
    // The pencil's own axes: dir runs from the point up and to the right, side runs across it.
    // They are at right angles and very nearly of length 1, so distances along them are close to
    // pixels.
    const sf::Vector2f dir(0.62f, -0.78f);
    const sf::Vector2f side(0.78f, 0.62f);
    // Turns a position on the pencil into canvas coordinates, so the parts below can be given as
    // if the pencil lay straight. at(8, 4.5) lands about 8.5 px right of the tip and 3.5 px above
    // it.
    const auto at = [&](float along, float across) {
        return sf::Vector2f(tip.x + dir.x * along + side.x * across,
                            tip.y + dir.y * along + side.y * across);
    };
    c.polygon({at(0, 0), at(8, -4.5f), at(8, 4.5f)}, sf::Color(245, 205, 160));
    // Painted over the wooden cone, so it has to follow it. Its half width of 1.7 at 3 px matches
    // the cone's slope of 4.5 over 8, which keeps the edges in line.
    c.polygon({at(0, 0), at(3, -1.7f), at(3, 1.7f)}, palette::ink);
    c.polygon({at(8, -4.5f), at(26, -4.5f), at(26, 4.5f), at(8, 4.5f)}, palette::highlight);
    c.line(at(9, 0), at(25, 0), 1.2f, sf::Color(220, 160, 40));
    c.polygon({at(26, -4.5f), at(30, -4.5f), at(30, 4.5f), at(26, 4.5f)}, palette::grey);
    c.polygon({at(30, -4.5f), at(35, -4.5f), at(35, 4.5f), at(30, 4.5f)}, palette::adding);
}

void iconRestart(Canvas& c, sf::Vector2f m) {
    const float r = 14;
    // The arc covers 285 degrees and leaves a gap of 75, into which the arrow head points.
    c.arc(m, r, -50, 235, 5.5f, palette::adding);
    // Arrow head at the end of the arc, pointing on round the circle.
    const float a = -50.f * 3.14159265f / 180.f;
    const sf::Vector2f end(m.x + r * std::cos(a), m.y + r * std::sin(a));
    const sf::Vector2f tangent(-std::sin(a), std::cos(a));
    const sf::Vector2f normal(std::cos(a), std::sin(a));
    // The tangent points towards growing angles, so subtracting it sends the tip back from -50
    // degrees into the gap, anticlockwise on screen. The base lies 2 px the other way, over the
    // arc, so the two shapes join without a seam.
    const sf::Vector2f tipPoint = end - tangent * 10.f;
    c.polygon({tipPoint, end + normal * 8.f + tangent * 2.f, end - normal * 8.f + tangent * 2.f},
              palette::adding);
    c.circle(m, 3.5f, palette::adding);
}

// The centre is painted over, not cut out, so the caller has to pass a colour that matches the key
// face behind the gear.
void iconSettings(Canvas& c, sf::Vector2f m, sf::Color hole) {
    for (int i = 0; i < 8; ++i) {
        const float a = static_cast<float>(i) * 45.f * 3.14159265f / 180.f;
        const sf::Vector2f d(std::cos(a), std::sin(a));
        const sf::Vector2f n(-d.y, d.x);
        // Each tooth narrows from a half width of 4.5 to 3.2. Its root at 10 px lies inside the
        // 13.5 px disc drawn next, so no gap opens between tooth and body.
        c.polygon({m + d * 10.f + n * 4.5f, m + d * 18.f + n * 3.2f, m + d * 18.f - n * 3.2f,
                   m + d * 10.f - n * 4.5f},
                  palette::signs);
    }
    c.circle(m, 13.5f, palette::signs);
    c.circle(m, 5.5f, hole);
}

void iconHelp(Canvas& c, sf::Vector2f m) {
    c.circle(m, 17, palette::signs);
    c.circle({m.x - 5, m.y - 7}, 5, sf::Color(255, 255, 255, 50));
    c.text("?", {m.x, m.y + 1}, 27, palette::white, Anchor::Centre, 0.6f, palette::white);
}

void iconExit(Canvas& c, sf::Vector2f m) {
    // A door frame with the door swung open and an arrow walking out of it.
    const sf::FloatRect frame(m.x - 17, m.y - 17, 21, 34);
    c.roundedRect(frame, 2, sf::Color(60, 60, 80), sf::Color(40, 40, 60));
    // The free edge hangs 4 px lower than the hinge edge, which makes the door seem to swing
    // towards the viewer. Its lower corner reaches 2 px below the frame.
    c.polygon({{frame.left + 2, frame.top + 2},
               {frame.left + 14, frame.top + 6},
               {frame.left + 14, frame.top + 36},
               {frame.left + 2, frame.top + 32}},
              sf::Color(210, 140, 80));
    c.circle({frame.left + 11, frame.top + 19}, 1.6f, palette::ink);
    // The shaft ends at 13 px while the head starts at 11, so they overlap.
    c.line({m.x + 1, m.y}, {m.x + 13, m.y}, 4.5f, palette::wrong);
    c.polygon({{m.x + 20, m.y}, {m.x + 11, m.y - 8}, {m.x + 11, m.y + 8}}, palette::wrong);
}

// The command number selects both the icon and the caption, and is also the sheet row, so the
// three orders must stay the same. It must lie between 0 and 5: the switch sends other values to
// its default, but the caption array is indexed directly.
sf::Image menuLook(const sf::Font& font, int command, Look look, bool words) {
    Canvas c(83, 83, font);
    // The margins leave room for movement: the face ends at y = 77, or 79 when pressed, and the
    // shadow at 80, all within the 83 px cell.
    const sf::FloatRect rect(4, 3, 75, 74);
    sf::Color top(253, 253, 255), bottom(226, 228, 238);
    if (look == Look::Hover) {
        top = sf::Color(255, 248, 222);
        bottom = sf::Color(255, 224, 140);
    } else if (look == Look::Pressed) {
        top = sf::Color(214, 216, 230);
        bottom = sf::Color(232, 233, 242);
    }
    const float lift = keyFace(c, rect, 14, look, top, bottom, palette::signs);
    const sf::Vector2f iconCentre(41.5f, 29.f + lift);
    static const std::array<const char*, 6> captions = {"New",      "Create", "Restart",
                                                        "Settings", "Help",   "Exit"};
    switch (command) {
    case 0:
        iconNew(c, iconCentre);
        break;
    case 1:
        iconCreate(c, iconCentre);
        break;
    case 2:
        iconRestart(c, iconCentre);
        break;
    case 3:
        // The hover face runs from pale cream to deeper yellow, so the gear's hole takes a tone
        // between the two. The other looks use the face's top colour.
        iconSettings(c, iconCentre, look == Look::Hover ? sf::Color(255, 236, 180) : top);
        break;
    case 4:
        iconHelp(c, iconCentre);
        break;
    default:
        iconExit(c, iconCentre);
        break;
    }
    if (words)
        c.text(captions[static_cast<std::size_t>(command)], {41.5f, 62.f + lift}, 15,
               palette::signs, Anchor::Centre, 0.25f, palette::signs);
    return c.finish();
}

/// A blue, pill-shaped action button with a white word and a play arrow. Without `words` the
/// arrow stays where the word put it and the word's place is left empty.
sf::Image actionLook(const sf::Font& font, unsigned width, const std::string& word, Look look,
                     bool words) {
    Canvas c(width, 50, font);
    const float w = static_cast<float>(width);
    sf::Color top(86, 92, 196), bottom(44, 47, 140);
    if (look == Look::Hover) {
        top = sf::Color(112, 118, 224);
        bottom = sf::Color(60, 64, 170);
    } else if (look == Look::Pressed) {
        top = sf::Color(30, 30, 100);
        bottom = sf::Color(50, 53, 150);
    }
    const float lift = keyFace(c, {3, 3, w - 6, 41}, 18, look, top, bottom, palette::multiplying);
    // A glossy band across the upper half.
    c.roundedRect({8, 6 + lift, w - 16, 14}, 7, sf::Color(255, 255, 255, 60),
                  sf::Color(255, 255, 255, 0));
    const float size = 22;
    // Measured even when the word is not drawn, since the arrow's position depends on it.
    const float textW = c.textWidth(word, size);
    const float arrowW = 12;
    // Centres word, gap and arrow as one group. A word 50 px wide on a 100 px button starts at
    // 15.5 and its arrow at 73.5. A word wider than w - 19 would make this negative and start off
    // the canvas.
    const float startX = (w - textW - arrowW - 7) / 2;
    const float midY = 23.5f + lift;
    if (words)
        c.text(word, {startX, midY}, size, palette::white, Anchor::LeftMiddle, 0.5f,
               palette::white);
    const float ax = startX + textW + 8;
    c.polygon({{ax, midY - 8}, {ax + arrowW, midY}, {ax, midY + 8}}, palette::highlight);
    return c.finish();
}

/// One look of an ON/OFF switch: a pill with a knob, grey with the knob left when off,
/// blue with the knob right when on.
sf::Image switchLook(const sf::Font& font, bool on, Look look, bool words) {
    Canvas c(100, 50, font);
    const sf::FloatRect pill(4, 5, 92, 38);
    sf::Color top = on ? sf::Color(76, 82, 190) : sf::Color(196, 196, 196);
    sf::Color bottom = on ? palette::signs : sf::Color(168, 168, 168);
    if (look == Look::Hover) {
        // Hover and pressed shades are derived from the on or off colours, so changing a base
        // colour carries over to all three looks.
        top = lighter(top, 0.15f);
        bottom = lighter(bottom, 0.15f);
    } else if (look == Look::Pressed) {
        top = darker(top, 0.85f);
        bottom = darker(bottom, 0.9f);
    }
    const sf::Color frame = on ? palette::multiplying : sf::Color(130, 130, 130);
    const float lift = keyFace(c, pill, 19, look, top, bottom, frame);
    const float midY = pill.top + pill.height / 2 + lift;
    // The knob squeezes towards the middle while pressed, as if it were about to move.
    const float squeeze = look == Look::Pressed ? 4.f : 0.f;
    // The 19 is half the pill's height, so at rest the knob is concentric with the rounded end and
    // has a 4 px margin. The centre is at x = 77 when on and 23 when off; pressing moves these to
    // 73 and 27.
    const float knobX = on ? pill.left + pill.width - 19 - squeeze : pill.left + 19 + squeeze;
    c.circle({knobX, midY + 2}, 15, sf::Color(0, 0, 40, 50));
    c.circle({knobX, midY}, 15, palette::white);
    c.ring({knobX, midY}, 14.5f, 1.2f, on ? palette::multiplying : sf::Color(140, 140, 140));
    // The tick is outside the test for words, so a sheet without captions still has it. Each word
    // sits on the side the knob leaves free.
    if (on) {
        if (words)
            c.text("ON", {pill.left + 31, midY}, 18, palette::white, Anchor::Centre, 0.5f,
                   palette::white);
        // A small tick inside the knob.
        c.line({knobX - 6, midY}, {knobX - 1.5f, midY + 5}, 3, palette::signs);
        c.line({knobX - 1.5f, midY + 5}, {knobX + 7, midY - 5}, 3, palette::signs);
    } else if (words) {
        c.text("OFF", {pill.left + 62, midY}, 17, palette::ink, Anchor::Centre, 0.3f, palette::ink);
    }
    return c.finish();
}

/// One look of the Direction toggle: a white pill with an arrow and "L to R" or "R to L".
sf::Image directionLook(const sf::Font& font, bool leftToRight, Look look, bool words) {
    Canvas c(100, 50, font);
    const sf::FloatRect pill(4, 5, 92, 38);
    sf::Color top(255, 255, 255), bottom(228, 230, 240);
    if (look == Look::Hover) {
        top = sf::Color(255, 250, 228);
        bottom = sf::Color(255, 228, 150);
    } else if (look == Look::Pressed) {
        top = sf::Color(210, 212, 226);
        bottom = sf::Color(230, 231, 240);
    }
    const float lift = keyFace(c, pill, 19, look, top, bottom, palette::signs);
    const float midY = pill.top + pill.height / 2 + lift;
    // The two branches mirror each other within the 92 px pill: an offset x in one is 92 - x in
    // the other. The arrow tip at 85 becomes 7 and the word's centre at 34 becomes 58. The arrow
    // is drawn with or without words.
    if (leftToRight) {
        if (words)
            c.text("L to R", {pill.left + 34, midY}, 17, palette::ink, Anchor::Centre, 0.3f,
                   palette::ink);
        c.line({pill.left + 62, midY}, {pill.left + 76, midY}, 4.5f, palette::adding);
        c.polygon({{pill.left + 85, midY}, {pill.left + 73, midY - 8}, {pill.left + 73, midY + 8}},
                  palette::adding);
    } else {
        c.line({pill.left + 16, midY}, {pill.left + 30, midY}, 4.5f, palette::adding);
        c.polygon({{pill.left + 7, midY}, {pill.left + 19, midY - 8}, {pill.left + 19, midY + 8}},
                  palette::adding);
        if (words)
            c.text("R to L", {pill.left + 58, midY}, 17, palette::ink, Anchor::Centre, 0.3f,
                   palette::ink);
    }
    return c.finish();
}

} // namespace

sf::Image drawMenuSheet(const sf::Font& font, bool words) {
    sf::Image sheet;
    // Three looks of 83 px across and six commands of 83 px down.
    sheet.create(249, 498, sf::Color::Transparent);
    for (int command = 0; command < 6; ++command)
        pasteRow(sheet, 83u * static_cast<unsigned>(command), 83, 83,
                 [&](Look look) { return menuLook(font, command, look, words); });
    return sheet;
}

sf::Image drawStartSheet(const sf::Font& font, bool words) {
    sf::Image sheet;
    sheet.create(300, 50, sf::Color::Transparent);
    // The cell width and the width given to actionLook must be equal, or the copy would cut the
    // button off or leave its cell partly empty.
    pasteRow(sheet, 0, 100, 50,
             [&](Look look) { return actionLook(font, 100, "Start", look, words); });
    return sheet;
}

sf::Image drawGoSheet(const sf::Font& font, bool words) {
    sf::Image sheet;
    // Three cells of 76 px; the same 76 appears twice in the call below.
    sheet.create(228, 50, sf::Color::Transparent);
    pasteRow(sheet, 0, 76, 50, [&](Look look) { return actionLook(font, 76, "Go", look, words); });
    return sheet;
}

sf::Image drawSettingsSheet(const sf::Font& font, bool words) {
    sf::Image sheet;
    sheet.create(300, 800, sf::Color::Transparent);
    for (unsigned toggle = 0; toggle < 8; ++toggle) {
        for (unsigned second = 0; second < 2; ++second) {
            // Each toggle takes two rows of 50 px, so the second state of toggle 3 starts at 350
            // and the last row ends at 800, the sheet's height.
            const unsigned top = 100 * toggle + 50 * second;
            // Toggle 1 has directions instead of on and off, and its first row is the left to
            // right state. For the others the first row is off, hence the opposite tests on
            // second.
            if (toggle == 1) {
                // Direction: left to right above right to left.
                pasteRow(sheet, top, 100, 50,
                         [&](Look look) { return directionLook(font, second == 0, look, words); });
            } else {
                pasteRow(sheet, top, 100, 50,
                         [&](Look look) { return switchLook(font, second == 1, look, words); });
            }
        }
    }
    return sheet;
}

sf::Image drawDropDownArrow(const sf::Font& font) {
    Canvas c(20, 12, font);
    // A triangle pointing down. The strokes along its three edges thicken it slightly, so its
    // corners are kept in from the borders of the 20 x 12 canvas.
    c.polygon({{2.5f, 2}, {17.5f, 2}, {10, 10.5f}}, palette::signs);
    c.line({2.5f, 2}, {10, 10.5f}, 1.6f, palette::signs);
    c.line({17.5f, 2}, {10, 10.5f}, 1.6f, palette::signs);
    c.line({2.5f, 2}, {17.5f, 2}, 1.6f, palette::signs);
    return c.finish();
}
