/*
 * Shows the sum of a finished question on a card that opens downwards, and starts a chime with it.
 * workStarted has to come before workFinished, because it stores the two factors the texts are
 * built from. workFinished then sets `held` and restarts `age`, update moves `age` on to
 * openSeconds, and draw turns it into a height through openShare. `held` only says that a question
 * is finished; whether the card shows also depends on the Hints setting, read afresh each time.
 */
#include "progress/FinishCard.hpp"

#include "progress/Charts.hpp"
#include "text/Numbers.hpp"
#include "text/Translation.hpp"
#include "widgets/Layout.hpp"
#include "widgets/Palette.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

const sf::FloatRect FinishCard::area(layout::freeColumnLeft, layout::hintCardTop,
                                     layout::freeColumnWidth, 150);

namespace {

constexpr unsigned kHeadingSize = 30;
// The sum's sizes, largest first: on one line, then on two.
constexpr unsigned kSumSizes[] = {24, 22, 20, 18};
constexpr unsigned kSmallestSumSize = 16;
constexpr unsigned kTextSize = 18;
constexpr float kBand = 48;
constexpr float kEdge = 2;
// Lines are centred, so this leaves 12 pixels free on each side.
constexpr float kInside = layout::freeColumnWidth - 24;
const Colour kFill(255, 255, 255, 255);
const Colour kGold(255, 209, 71, 255);

std::string digits(long long value) {
    // A product can outgrow int, which the conversion below would not survive: 99999 times 99999
    // is 9999800001.
    if (value >= std::numeric_limits<int>::min() && value <= std::numeric_limits<int>::max()) {
        return wording::number(static_cast<int>(value));
    }
    return std::to_string(value);
}

} // namespace

FinishCard::FinishCard(const Settings* liveSettings) : settings(liveSettings) {
    // Without the file (or a sound device) the card simply stays silent.
    if (chimeBuffer.loadFromFile("resources/sounds/chime.flac")) {
        // The sound refers to the buffer without copying it, so the buffer must live as long; it
        // is declared before the sound and therefore destroyed after it.
        chime.setBuffer(chimeBuffer);
    }
}

void FinishCard::workStarted(const WorkStarted& started) {
    first = started.first;
    second = started.second;
    hide();
}

void FinishCard::workFinished(const WorkFinished& finished) {
    sumText =
        wording::fill(wording::tr("{0} \u00D7 {1} = {2}"),
                      {wording::grouped(first), wording::grouped(second),
                       wording::groupedDigits(digits(finished.product), wording::language())});
    // The two halves are kept apart from the full sum for sumLines, which falls back to them when
    // one line is too wide.
    questionText = wording::fill(wording::tr("{0} \u00D7 {1} ="),
                                 {wording::number(first), wording::number(second)});
    productText = digits(finished.product);
    held = true;
    age = 0;
    // `held` must be set before this test. The count also goes up when no chime was loaded, since
    // only the playing depends on the buffer.
    if (shown()) {
        ++chimesPlayed;
        if (chime.getBuffer() != nullptr) {
            chime.play();
        }
    }
}

void FinishCard::workRestarted() {
    hide();
}

void FinishCard::workAbandoned() {
    hide();
}

void FinishCard::questionChanged() {
    hide();
}

void FinishCard::hide() {
    // The texts and the age stay as they are, and a chime already started plays to its end.
    held = false;
}

void FinishCard::update(float dt) {
    if (held && age < openSeconds) {
        // A negative `dt` counts as 0. Stopping exactly at openSeconds makes openShare exactly 1,
        // which draw waits for before it writes the sum.
        age = std::min(openSeconds, age + std::max(0.0f, dt));
    }
}

bool FinishCard::shown() const {
    return held && settings != nullptr && settings->hints != 0;
}

float FinishCard::openShare() const {
    // At half time t is 0.5 and the share is already 1 - 0.125 = 0.875, a card 131 of its 150
    // pixels high.
    const float t = std::min(1.0f, age / openSeconds);
    // Quick at first, settling gently, like the new star on the score card.
    return 1.0f - (1.0f - t) * (1.0f - t) * (1.0f - t);
}

void FinishCard::draw(RenderContext& context) {
    if (!shown()) {
        return;
    }
    // The card opens downwards from its top; its texts appear once it is open.
    const float height = std::max(kBand, std::round(area.height * openShare()));
    const sf::FloatRect box(area.left, area.top, area.width, height);
    context.drawFilledBox(kFill, box);
    context.drawFilledBox(palette::signBlue, sf::FloatRect(box.left, box.top, box.width, kBand));
    context.drawFilledBox(kGold, sf::FloatRect(box.left, box.top + kBand, box.width, 4));
    // The outline lies outside its rectangle, so the rectangle is set in by its width.
    context.drawOutlinedBox(palette::signBlue,
                            sf::FloatRect(box.left + kEdge, box.top + kEdge, box.width - 2 * kEdge,
                                          box.height - 2 * kEdge),
                            kEdge);
    const float middle = box.left + box.width * 0.5f;
    charts::drawCentred(context, wording::tr("Well done!"), palette::panel, kHeadingSize,
                        sf::Vector2f(middle, box.top + kBand * 0.5f));
    if (openShare() < 1.0f) {
        return;
    }
    const SumLines sum = sumLines();
    if (sum.lines.size() == 1) {
        charts::drawCentred(context, sum.lines.front(), palette::ink, sum.size,
                            sf::Vector2f(middle, box.top + kBand + 36));
    } else {
        // A long product goes under its question.
        for (std::size_t i = 0; i < sum.lines.size(); ++i) {
            // At size 24 the two lines are 30 apart, with centres 70 and 100 below the card's top.
            charts::drawCentred(context, sum.lines[i], palette::ink, sum.size,
                                sf::Vector2f(middle, box.top + kBand + 22 +
                                                         static_cast<float>(i * (sum.size + 6))));
        }
    }
    charts::drawCentred(context, wording::tr("Every step is done."), palette::ink, kTextSize,
                        sf::Vector2f(middle, box.top + kBand + (sum.lines.size() == 1 ? 76 : 82)));
}

float FinishCard::sumRoom() {
    return kInside;
}

// One line is preferred even at a smaller size: a sum that fits at 20 but not at 22 stays whole at
// 20. Only when 18 is still too wide is it split, and the sizes are then tried again from 24, with
// both halves having to fit.
FinishCard::SumLines FinishCard::sumLines() const {
    SumLines out;
    for (const unsigned size : kSumSizes) {
        if (charts::textWidth(sumText, size) <= kInside) {
            out.lines = {sumText};
            out.size = size;
            return out;
        }
    }
    out.lines = {questionText, productText};
    for (const unsigned size : kSumSizes) {
        out.size = size;
        if (charts::textWidth(questionText, size) <= kInside &&
            charts::textWidth(productText, size) <= kInside) {
            return out;
        }
    }
    // The last resort is taken without measuring.
    out.size = kSmallestSumSize;
    return out;
}

bool FinishCard::animating() const {
    // The chime counts even after the card was hidden, as hiding does not stop it.
    return (held && age < openSeconds) || chime.getStatus() == sf::Sound::Playing;
}
