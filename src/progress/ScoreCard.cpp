/*
 * Draws today's practice figures as a card and keeps the state behind it: the last figures, the
 * age of a growing star, a notice, the reason for not saving, the learner and an unsent date. The
 * show methods change that state, and draw turns it into one of three faces: progress not saved,
 * the title with a notice, or the title with first tries, stars, a last line and the invitation.
 * Sentences that have shorter wordings are translated, filled and measured against the inner width
 * before one is picked. A new star reaches its full size only as update is called with the time
 * passed.
 */
#include "progress/ScoreCard.hpp"

#include "progress/Charts.hpp"
#include "progress/RecordWords.hpp"
#include "record/RecordTime.hpp"
#include "text/Calendar.hpp"
#include "text/Numbers.hpp"
#include "text/TextWrapper.hpp"
#include "text/Translation.hpp"
#include "widgets/Layout.hpp"
#include "widgets/NameText.hpp"
#include "widgets/Palette.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

// The casts drop any fraction in the layout's numbers, so the card has whole-pixel edges. The box
// and contains work from this rectangle, while the text is placed from the layout constants
// through kInnerLeft and kInnerRight; both must go on describing the same column.
const sf::IntRect ScoreCard::area(static_cast<int>(layout::freeColumnLeft),
                                  static_cast<int>(layout::scoreCardTop),
                                  static_cast<int>(layout::freeColumnWidth),
                                  static_cast<int>(layout::scoreCardHeight));

namespace {

constexpr unsigned kTextSize = 20;
constexpr unsigned kTitleSize = 22;
// The card's inside, left of which and right of which nothing but its edge is drawn.
constexpr float kInnerLeft = layout::freeColumnLeft + 12;
// With 12 pixels kept free on the left and 10 here, text and stars have the column's width less 22
// to fit in.
constexpr float kInnerRight = layout::freeColumnLeft + layout::freeColumnWidth - 10;
constexpr float kEdge = 2;

// Stars: full size, distance from one to the next, and the row's middle.
constexpr float kStarSize = 24;
// With stars 24 wide, this leaves 3 pixels between neighbours.
constexpr float kStarPitch = 27;
// Stars reach 12 pixels either way, from 258 to 282, so the row lies between the line starting at
// 234 and the last line starting at 283. Moving or enlarging the stars means checking both.
constexpr float kStarRowMiddle = 270;
// The line inviting a click, under the clean run.
constexpr float kInviteTop = 305;
constexpr unsigned kInviteSize = 18;
const Colour kLitFill(255, 255, 255, 255);
// The learner's name: on their colour at the right of the title line.
constexpr unsigned kNameSize = 16;
constexpr float kNameTop = 210;
constexpr float kNameBoxTop = 209;
// Ends the name's box at 231, before the next line of text starts at 234.
constexpr float kNameBoxHeight = 22;
constexpr float kNamePadding = 6;
constexpr float kNameGap = 8;
// Gap between the last star and "+N".
constexpr float kPlusGap = 4;

// The star pictures: squares of this many texture pixels, painted at twice the full size.
constexpr unsigned kStarTexels = 48;

// The pattern filled when it fits the card, the shorter one otherwise.
std::string fitting(const char* longer, const char* shorter,
                    std::initializer_list<std::string> values, unsigned size) {
    // Measured after translation and filling, because both change the width: a pattern that fits
    // in one language or with small numbers may not fit with others. The size given must be the
    // one the text is then drawn at, or the choice means nothing.
    const std::string text = wording::fill(wording::tr(longer), values);
    const TextWrapper inside(kInnerRight - kInnerLeft, [size](const std::string& line) {
        return charts::textWidth(line, size);
    });
    if (inside.fits(text)) {
        return text;
    }
    // The shorter pattern is not measured, so a translation of it has to be short enough by
    // itself.
    return wording::fill(wording::tr(shorter), values);
}

// The line telling of questions not sent to the class: smaller than the others.
constexpr unsigned kUnsentSize = 16;
constexpr float kUnsentTop = 285;

// The first way of saying it that takes no more than `lineCount` lines; the last, cut short,
// otherwise.
std::vector<std::string> noticeFitting(const std::vector<std::string>& ways, unsigned size,
                                       int lineCount) {
    // Wraps with the same inner width and text size that the lines are later drawn with, so a line
    // accepted here stays inside the card.
    const TextWrapper inside(kInnerRight - kInnerLeft, [size](const std::string& line) {
        return charts::textWidth(line, size);
    });
    std::vector<std::string> lines;
    for (const std::string& way : ways) {
        // Each way replaces the lines of the one before. With a limit of 4, ways that wrap to 6, 5
        // and 3 lines give the third whole; if there were only the first two, the second would be
        // left here and lose its fifth line below. No ways at all give no lines.
        lines = inside.lines(way);
        if (lines.size() <= static_cast<std::size_t>(lineCount)) {
            return lines;
        }
    }
    // Lines that would leave the card are not kept.
    lines.resize(std::min(lines.size(), static_cast<std::size_t>(lineCount)));
    return lines;
}

struct Point {
    float x;
    float y;
};

// A five-pointed star, point up, round the middle of a square of `side` texture pixels.
std::array<Point, 10> starCorners(float side) {
    // For a side of 48, the outer radius is 22.56 and the inner 11.28. The middle is lowered to
    // about 26.15, which puts the top point at about 3.6 and the lowest points at about 44.4,
    // leaving equal margins above and below.
    const float outer = side * 0.47f;
    const float inner = outer * 0.5f;
    // Points up reach `outer` above the middle and cos 36° of it below; centre the height.
    const float middleY = side * 0.5f + outer * (1.0f - 0.809017f) * 0.5f;
    std::array<Point, 10> corners{};
    for (std::size_t i = 0; i < corners.size(); ++i) {
        // Starts straight up (minus 90 degrees, as y grows downwards) and turns 36 degrees a step.
        // Even corners are the points and odd ones the notches between them, so ten steps close
        // the star.
        const float angle = -1.5707963f + 0.6283185f * static_cast<float>(i);
        const float radius = i % 2 == 0 ? outer : inner;
        corners[i] = {side * 0.5f + radius * std::cos(angle), middleY + radius * std::sin(angle)};
    }
    return corners;
}

// Even-odd test: counts the edges crossed by a line going right from the point, and an odd count
// means inside. The pair i and j walks every edge, beginning with the one that joins the last
// corner to the first.
bool inside(const std::array<Point, 10>& corners, float x, float y) {
    bool in = false;
    for (std::size_t i = 0, j = corners.size() - 1; i < corners.size(); j = i++) {
        const Point& a = corners[i];
        const Point& b = corners[j];
        // Comparing both ends with the same strict test counts a corner shared by two edges
        // correctly. It also skips level edges, so the division by b.y - a.y never meets zero.
        if ((a.y > y) != (b.y > y) && x < (b.x - a.x) * (y - a.y) / (b.y - a.y) + a.x) {
            in = !in;
        }
    }
    return in;
}

// Shortest distance from the point to the outline, whichever side the point is on. paintStar asks
// only about points already found inside, and so gets their depth under the edge.
float distanceToEdge(const std::array<Point, 10>& corners, float x, float y) {
    float best = 1e9f;
    for (std::size_t i = 0, j = corners.size() - 1; i < corners.size(); j = i++) {
        const Point& a = corners[j];
        const Point& b = corners[i];
        const float dx = b.x - a.x;
        const float dy = b.y - a.y;
        // Where the point falls along the edge, as a share of its length, held to 0..1 so that a
        // point beyond an end is measured to the corner and not to the endless line. The corners
        // are distinct, so the divisor is not zero.
        const float along =
            std::min(1.0f, std::max(0.0f, ((x - a.x) * dx + (y - a.y) * dy) / (dx * dx + dy * dy)));
        const float ex = a.x + along * dx - x;
        const float ey = a.y + along * dy - y;
        best = std::min(best, std::sqrt(ex * ex + ey * ey));
    }
    return best;
}

// Paints one star into the image at column `left`: edge and inside colours, 4 x 4 samples a
// pixel so the edges come out smooth.
void paintStar(sf::Image& image, unsigned left, sf::Color edge, sf::Color fill, float edgeWidth) {
    const std::array<Point, 10> corners = starCorners(static_cast<float>(kStarTexels));
    for (unsigned y = 0; y < kStarTexels; ++y) {
        for (unsigned x = 0; x < kStarTexels; ++x) {
            float r = 0, g = 0, b = 0;
            int hits = 0;
            for (int sy = 0; sy < 4; ++sy) {
                for (int sx = 0; sx < 4; ++sx) {
                    // Samples sit in the middle of each quarter pixel: 0.125, 0.375, 0.625 and
                    // 0.875.
                    const float px = static_cast<float>(x) + (static_cast<float>(sx) + 0.5f) / 4;
                    const float py = static_cast<float>(y) + (static_cast<float>(sy) + 0.5f) / 4;
                    if (!inside(corners, px, py)) {
                        continue;
                    }
                    const sf::Color c = distanceToEdge(corners, px, py) < edgeWidth ? edge : fill;
                    r += c.r;
                    g += c.g;
                    b += c.b;
                    ++hits;
                }
            }
            // Colour is averaged over the samples that hit the star and coverage goes into alpha
            // alone, so the rim does not darken towards the transparent background. With 8 hits of
            // 16, alpha is 127. Pixels without a hit are left as the image had them.
            if (hits > 0) {
                const float n = static_cast<float>(hits);
                image.setPixel(left + x, y,
                               sf::Color(static_cast<sf::Uint8>(r / n),
                                         static_cast<sf::Uint8>(g / n),
                                         static_cast<sf::Uint8>(b / n),
                                         static_cast<sf::Uint8>(255 * hits / 16)));
            }
        }
    }
}

} // namespace

ScoreCard::ScoreCard() = default;

void ScoreCard::show(const TodayFigures& figures) {
    // Compared with the old figures, so this and sameStars must be worked out before today,
    // notSaved and anyShown are overwritten below. Going from 4 stars and 4 finished to 5 and 5
    // grows a star; the first figures, a jump of two, or figures after a run that was not saved do
    // not.
    const bool oneMore = anyShown && !notSaved && figures.stars.size() == today.stars.size() + 1 &&
                         figures.finished == today.finished + 1;
    // The same stars read again (once their writes are in the file) leave a growing star be.
    const bool sameStars = anyShown && !notSaved && figures.stars == today.stars;
    today = figures;
    notSaved = false;
    anyShown = true;
    // Zero starts the growth, the old age lets a running growth continue, and growSeconds shows
    // the newest star full at once.
    growAge = oneMore ? 0.0f : sameStars ? growAge : growSeconds;
}

bool ScoreCard::showNotice(const RecordNotice& given) {
    // Compared with the last notice given and not with the lines showing, so a notice already
    // dismissed stays away when it is given again.
    const bool same = given.kind == lastNotice.kind && given.kept == lastNotice.kept &&
                      given.total == lastNotice.total && given.asideName == lastNotice.asideName;
    if (same) {
        return false;
    }
    lastNotice = given;
    // Wrapped once here, so draw only has to place the finished lines.
    notice = noticeFitting(wording::noticeWords(given), noticeTextSize, noticeLineCount);
    return true;
}

void ScoreCard::dismissNotice() {
    // Only the lines go; lastNotice is kept, because showNotice needs it to recognise the same
    // notice.
    notice.clear();
}

void ScoreCard::showLearner(const std::string& name, const Colour& colour) {
    if (name != learner) {
        // Another learner's figures are no new question of this one.
        anyShown = false;
    }
    learner = name;
    learnerColour = colour;
}

std::string ScoreCard::nameShown() const {
    if (learner.empty()) {
        return learner;
    }
    // Letters the font lacks show as "?", never as boxes.
    const std::string name = NameText::drawable(learner);
    // Must be the same words and size as the title drawn in drawLines, since the name gets the
    // room the title leaves. As the count gains digits that room shrinks, and a name that fitted
    // may be cut.
    const std::string title =
        wording::fill(wording::tr("Today: {0} done"), {wording::grouped(today.finished)});
    // Besides the title, 20 pixels are taken off: a gap of 8, and padding of 6 on both sides of
    // the name.
    const float room = kInnerRight - (kInnerLeft + charts::textWidth(title, kTitleSize)) -
                       kNameGap - 2 * kNamePadding;
    // Measures with the size and UTF-8 flag that nameLabel uses, so what fits here also fits when
    // drawn.
    const auto width = [](const std::string& text) {
        Label label(text, palette::ink, 0, 0, kNameSize);
        label.utf8 = true;
        return labelBounds(label).width;
    };
    if (width(name) <= room) {
        return name;
    }
    // Letters are taken off the end (whole UTF-8 sequences) until the rest and "…" fit.
    std::string cut = name;
    const std::string ellipsis = "\xE2\x80\xA6";
    while (!cut.empty()) {
        do {
            cut.pop_back();
        } while (!cut.empty() && (static_cast<unsigned char>(cut.back()) & 0xC0) == 0x80);
        if (!cut.empty() && (static_cast<unsigned char>(cut.back()) & 0xC0) == 0xC0) {
            cut.pop_back();
        }
        if (width(cut + ellipsis) <= room) {
            break;
        }
    }
    // When no letter fits beside it, cut ends empty and the ellipsis is returned alone.
    return cut + ellipsis;
}

Label ScoreCard::nameLabel() const {
    Label label(nameShown(), kLitFill, 0, kNameTop, kNameSize);
    label.utf8 = true;
    // Measured at x = 0 first, because the glyphs may start a little off the label's own position.
    // Taking off both their width and that offset puts their right edge 6 pixels inside
    // kInnerRight, give or take the rounding to a whole pixel.
    const sf::FloatRect glyphs = labelBounds(label);
    label.x = std::round(kInnerRight - kNamePadding - glyphs.width - glyphs.left);
    return label;
}

sf::FloatRect ScoreCard::nameArea() const {
    // While progress is not saved another heading takes the title line, so the name is neither
    // drawn nor open to clicks. drawLines relies on the zero width to skip it.
    if (learner.empty() || notSaved) {
        return sf::FloatRect();
    }
    const Label label = nameLabel();
    const sf::FloatRect glyphs = labelBounds(label);
    const float left = glyphs.left - kNamePadding;
    // Width follows the glyphs with 6 pixels added on the left, and the right end is fixed at
    // kInnerRight; the height is constant, so the coloured box does not change with the letters in
    // the name.
    return sf::FloatRect(left, kNameBoxTop, kInnerRight - left, kNameBoxHeight);
}

void ScoreCard::showUnavailable(const std::string& why) {
    notSaved = true;
    // Ends a growth in progress, as no star is drawn on this face and growing would otherwise keep
    // reporting changes.
    growAge = growSeconds;
    whyLines = noticeFitting({why}, noticeTextSize, noticeLineCount);
}

void ScoreCard::update(float dt) {
    if (growAge < growSeconds) {
        // A negative dt counts as zero, and the sum stops at growSeconds: from 0.45, a frame of
        // 0.1 gives 0.5, and growing turns false.
        growAge = std::min(growSeconds, growAge + std::max(0.0f, dt));
    }
}

void ScoreCard::setHovered(bool over) {
    lit = over;
}

// All four edges count as on the card, including left + width and top + height.
bool ScoreCard::contains(sf::Vector2i point) const {
    return area.left <= point.x && point.x <= area.left + area.width && area.top <= point.y &&
           point.y <= area.top + area.height;
}

float ScoreCard::newStarScale() const {
    const float t = std::min(1.0f, growAge / growSeconds);
    // Quick at first, settling gently into its full size.
    return 1.0f - (1.0f - t) * (1.0f - t) * (1.0f - t);
}

// Shows every star if they fit; otherwise gives up one at a time until the rest and the "+N" fit
// together, so the first fit has the most stars. Five stars, for example, need 4 x 27 + 24 = 132
// pixels.
ScoreCard::StarRow ScoreCard::starRow(int count) {
    StarRow row;
    const float width = kInnerRight - kInnerLeft;
    const auto starsWidth = [](int stars) {
        return stars > 0 ? kStarPitch * static_cast<float>(stars - 1) + kStarSize : 0.0f;
    };
    if (count <= 0) {
        return row;
    }
    if (starsWidth(count) <= width) {
        row.shown = count;
        return row;
    }
    for (int shown = count - 1; shown >= 0; --shown) {
        // Measured anew for each try, since the text widens as the number left over gains digits.
        const std::string plus = "+" + wording::number(count - shown);
        if (starsWidth(shown) + kPlusGap + charts::textWidth(plus, kTextSize) <= width) {
            row.shown = shown;
            row.more = count - shown;
            return row;
        }
    }
    // Not even the number fits by the measure above: no stars are shown, and the whole count goes
    // to "+N".
    row.more = count;
    return row;
}

sf::FloatRect ScoreCard::starCell(int index) {
    return sf::FloatRect(kInnerLeft + kStarPitch * static_cast<float>(index),
                         kStarRowMiddle - kStarSize * 0.5f, kStarSize, kStarSize);
}

void ScoreCard::makeStars() {
    sf::Image image;
    // One texture holds both pictures side by side, gold on the left and grey on the right;
    // drawStar picks between them by the same offsets. The ground is fully transparent, as
    // paintStar leaves pixels outside the star alone.
    image.create(kStarTexels * 2, kStarTexels, sf::Color(0, 0, 0, 0));
    paintStar(image, 0, sf::Color(196, 132, 16), sf::Color(255, 209, 71), 3.5f);
    paintStar(image, kStarTexels, sf::Color(150, 150, 150), sf::Color(243, 243, 243), 3.5f);
    // A failed load leaves starsMade false, so the next draw that reaches the stars tries again.
    starsMade = starTexture.loadFromImage(image);
    // Has to follow the load, since it is made from the loaded pixels. The pictures are painted at
    // 48 and shown at 24 or less, where the smaller levels keep the edges smooth.
    starTexture.generateMipmap();
    starTexture.setSmooth(true);
    // The sprite keeps a pointer to starTexture and no copy, so the two must stay together in one
    // card.
    starSprite.setTexture(starTexture);
    // With the origin in the middle, a growing star spreads from the centre of its cell.
    starSprite.setOrigin(kStarTexels * 0.5f, kStarTexels * 0.5f);
}

void ScoreCard::drawStar(RenderContext& context, int index, bool gold, float scale) {
    if (scale <= 0.0f) {
        return;
    }
    const int texels = static_cast<int>(kStarTexels);
    starSprite.setTextureRect(sf::IntRect(gold ? 0 : texels, 0, texels, texels));
    const sf::FloatRect cell = starCell(index);
    starSprite.setPosition(cell.left + cell.width * 0.5f, cell.top + cell.height * 0.5f);
    // 24 / 48 = 0.5 for a full star; at a scale of 0.875 the sprite is drawn at 0.4375, which is
    // 21 pixels across.
    const float full = kStarSize / static_cast<float>(kStarTexels);
    starSprite.setScale(full * scale, full * scale);
    context.drawSprite(starSprite);
}

void ScoreCard::draw(RenderContext& context) {
    // Set in by 2 pixels on each side, which leaves the edge room inside the card's area.
    const sf::FloatRect box(
        static_cast<float>(area.left) + kEdge, static_cast<float>(area.top) + kEdge,
        static_cast<float>(area.width) - 2 * kEdge, static_cast<float>(area.height) - 2 * kEdge);
    // Lit, the card turns white and its edge doubles, as a button does under the pointer.
    context.drawFilledBox(lit ? kLitFill : palette::panel, box);
    context.drawOutlinedBox(palette::signBlue, box, kEdge);
    if (lit) {
        context.drawOutlinedBox(palette::signBlue,
                                sf::FloatRect(box.left + kEdge, box.top + kEdge,
                                              box.width - 2 * kEdge, box.height - 2 * kEdge),
                                kEdge);
    }
    // Both not-saved faces return early, so they take precedence over a notice, the learner's name
    // and the figures.
    if (notSaved && whyLines.empty()) {
        charts::drawCentred(context,
                            fitting(N_("Progress is not being saved."),
                                    N_("Progress is not saved."), {}, kTextSize),
                            palette::ink, kTextSize,
                            sf::Vector2f(box.left + box.width * 0.5f, box.top + box.height * 0.5f));
        return;
    }
    if (notSaved) {
        // The heading where today's count stands, and why under it.
        context.drawLabel(Label(
            fitting(N_("Progress is not being saved"), N_("Progress is not saved"), {}, kTitleSize),
            palette::signBlue, kInnerLeft, 207, kTitleSize));
        drawLinesFrom(context, whyLines, palette::ink);
        return;
    }
    drawLines(context);
}

void ScoreCard::drawLines(RenderContext& context) {
    context.drawLabel(
        Label(wording::fill(wording::tr("Today: {0} done"), {wording::grouped(today.finished)}),
              palette::signBlue, kInnerLeft, 207, kTitleSize));
    // An empty rectangle means there is no name to show. The box is filled first so that the name
    // lies on top of it.
    const sf::FloatRect nameBox = nameArea();
    if (nameBox.width > 0) {
        context.drawFilledBox(learnerColour, nameBox);
        context.drawLabel(nameLabel());
    }
    // A notice takes the place of everything below the title, including the stars and the
    // invitation, until dismissNotice empties it.
    if (!notice.empty()) {
        drawNotice(context);
        return;
    }
    context.drawLabel(
        Label(fitting(N_("Right first time: {0} of {1}"), N_("First time: {0} of {1}"),
                      {wording::number(today.rightFirstTime), wording::number(today.firstTries)},
                      kTextSize),
              palette::ink, kInnerLeft, 234, kTextSize));

    if (!starsMade) {
        makeStars();
    }
    const int count = static_cast<int>(today.stars.size());
    const StarRow row = starRow(count);
    // The row shows the end of the list: with 12 stars of which 7 fit, drawing starts at index 5
    // and "+5" stands for the earlier ones.
    const int first = count - row.shown;
    for (int i = 0; i < row.shown; ++i) {
        // Only the rightmost star may be growing; newStarScale gives 1 once it has finished.
        const bool newest = i == row.shown - 1;
        drawStar(context, i, today.stars[static_cast<std::size_t>(first + i)],
                 newest ? newStarScale() : 1.0f);
    }
    if (row.more > 0) {
        const sf::FloatRect last = starCell(row.shown > 0 ? row.shown - 1 : -1);
        const std::string plus = "+" + wording::number(row.more);
        // With no star shown the number starts at the card's inner left, and the cell worked out
        // above for index -1 is not used.
        const float left = row.shown > 0 ? last.left + last.width + kPlusGap : kInnerLeft;
        charts::drawCentred(
            context, plus, palette::ink, kTextSize,
            sf::Vector2f(left + charts::textWidth(plus, kTextSize) * 0.5f, kStarRowMiddle));
    }

    // While the writes wait in memory the card's last line says why, in place of the clean run
    // (a plain hyphen: the card's text is Latin-1, which has no long dash).
    if (today.saving == Saving::DiskFull) {
        // Exactly one of four texts takes the last line: a full disk first, then a busy record,
        // then questions not sent, and the clean run when none of these applies.
        context.drawLabel(Label(fitting(N_("Disk full - your practice is kept until there is room"),
                                        N_("Disk full - practice kept"), {}, kTextSize),
                                palette::ink, kInnerLeft, 283, kTextSize));
    } else if (today.saving == Saving::Waiting) {
        context.drawLabel(Label(fitting(N_("Record busy - your practice is kept until it is free"),
                                        N_("Record busy - practice kept"), {}, kTextSize),
                                palette::ink, kInnerLeft, 283, kTextSize));
    } else if (!unsentDate.empty()) {
        context.drawLabel(Label(unsentLine(), palette::ink, kInnerLeft, kUnsentTop, kUnsentSize));
    } else {
        context.drawLabel(
            Label(wording::fill(wording::tr("Clean run: {0}"), {wording::number(today.cleanRun)}),
                  palette::ink, kInnerLeft, 283, kTextSize));
    }

    // The invitation, underlined like a link.
    const std::string invite = wording::tr("See your progress");
    context.drawLabel(Label(invite, palette::signBlue, kInnerLeft, kInviteTop, kInviteSize));
    // Measured on a label equal to the one just drawn, so the underline matches the translated
    // text's real width. It lies 2 pixels under the glyphs, rounded to a whole pixel row so that
    // its 1-pixel line stays sharp.
    const sf::FloatRect glyphs =
        labelBounds(Label(invite, palette::signBlue, kInnerLeft, kInviteTop, kInviteSize));
    context.drawFilledBox(
        palette::signBlue,
        sf::FloatRect(glyphs.left, std::round(glyphs.top + glyphs.height + 2), glyphs.width, 1));
}

std::string ScoreCard::unsentSince(bool inClass,
                                   std::optional<std::chrono::system_clock::time_point> oldest,
                                   std::chrono::system_clock::time_point now) {
    // Exactly 24 hours still gives nothing, and so does a clock set back to before the oldest
    // question, as the difference is then negative.
    if (!inClass || !oldest || now - *oldest <= std::chrono::hours(24)) {
        return std::string();
    }
    return RecordTime::localDate(std::chrono::system_clock::to_time_t(*oldest), 0);
}

void ScoreCard::showUnsent(const std::string& date) {
    unsentDate = date;
}

std::string ScoreCard::unsentLine() const {
    if (unsentDate.empty()) {
        return std::string();
    }
    const auto [weekday, day] = wording::dayNames(unsentDate);
    // The whole sentence where it fits the card, else shorter ways of saying it.
    const TextWrapper inside(kInnerRight - kInnerLeft, [](const std::string& line) {
        return charts::textWidth(line, kUnsentSize);
    });
    const char* const ways[] = {
        N_("Not sent to the class yet: the class server has not been reached since {0} {1}."),
        N_("Not sent to the class since {0} {1}"),
        N_("Not sent since {0} {1}"),
    };
    std::string text;
    // Tried from the fullest to the shortest, stopping at the first that fits on one line. If none
    // does, the last remains in text and is returned uncut.
    for (const char* way : ways) {
        text = wording::fill(wording::tr(way), {weekday, day});
        if (inside.fits(text)) {
            break;
        }
    }
    return text;
}

void ScoreCard::drawNotice(RenderContext& context) {
    drawLinesFrom(context, notice, palette::signBlue);
}

void ScoreCard::drawLinesFrom(RenderContext& context, const std::vector<std::string>& lines,
                              const Colour& colour) {
    // Lines are 20 pixels apart (16 of text and 4 between), so the four allowed start at 240, 260,
    // 280 and 300. A larger size, gap or line count has to be checked against the card's height.
    float y = 240;
    for (const std::string& line : lines) {
        context.drawLabel(Label(line, colour, kInnerLeft, y, noticeTextSize));
        y += static_cast<float>(noticeTextSize) + 4;
    }
}
