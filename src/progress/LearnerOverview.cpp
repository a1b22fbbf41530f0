#include "progress/LearnerOverview.hpp"

#include "progress/Charts.hpp"
#include "text/Calendar.hpp"
#include "text/Levels.hpp"
#include "text/Numbers.hpp"
#include "text/TextWrapper.hpp"
#include "text/Translation.hpp"
#include "widgets/Layout.hpp"
#include "widgets/NameText.hpp"
#include "widgets/Palette.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

const sf::FloatRect LearnerOverview::closeArea(880, 8, 124, 40);
const sf::FloatRect LearnerOverview::rowsArea(16, 104, 980, 660);

namespace {

const Colour kWhite(255, 255, 255, 255);
const Colour kStripe(242, 242, 242, 255);
const Colour kHoverFill(255, 236, 179, 255);
const Colour kTrack(210, 210, 210, 255);

constexpr unsigned kTitle = 28;
constexpr unsigned kHeadingSize = 16;
constexpr float kHeadingTop = 60;
constexpr float kHeadingPitch = 19;
// A row is never lower than the rows-at-once fit nor higher than this.
constexpr float kTallestRow = 44;
constexpr float kScrollLeft = 1000;
constexpr float kScrollWidth = 10;
// Room kept free between a cell's text and the next column when choosing the text's size.
constexpr float kCellGap = 8;
// Rows one turn of the wheel moves.
constexpr int kWheelRows = 3;

// Where each column starts and how wide it is, in the order of LearnerOverview::Column.
const sf::FloatRect kColumnSpans[LearnerOverview::kColumns] = {
    {20, 0, 206, 0},  {236, 0, 146, 0}, {392, 0, 96, 0},  {498, 0, 112, 0},
    {620, 0, 110, 0}, {740, 0, 84, 0},  {834, 0, 162, 0},
};

const char* const kHeadings[LearnerOverview::kColumns] = {
    "Learner", "Last practised", "Questions this week", "Right first time this week",
    "Level",   "Secure facts",   "Most often wrong",
};

// Draws a UTF-8 text from `left`, its digits' height centred on `middleY` as the charts do.
void drawNameLeft(RenderContext& context, const std::string& name, unsigned size, float left,
                  float middleY) {
    Label label(name, palette::ink, 0, 0, size);
    label.utf8 = true;
    const sf::FloatRect glyphs = labelBounds(label);
    const sf::FloatRect digits = labelBounds(Label("0", palette::ink, 0, 0, size));
    label.x = std::round(left - glyphs.left);
    label.y = std::round(middleY - digits.top - digits.height * 0.5f);
    context.drawLabel(label);
}

// "7 x 8, 6 x 9, 4 x 7" with the times sign; "none" when nothing went wrong.
std::string factWords(const std::vector<std::pair<int, int>>& facts) {
    if (facts.empty()) {
        return wording::tr("none");
    }
    std::string out;
    for (const auto& fact : facts) {
        out += (out.empty() ? "" : ", ") +
               wording::fill(wording::tr("{0} \xD7 {1}"),
                             {wording::number(fact.first), wording::number(fact.second)});
    }
    return out;
}

} // namespace

constexpr std::size_t LearnerOverview::kColumns;
constexpr int LearnerOverview::kRowsAtOnce;

sf::FloatRect LearnerOverview::columnSpan(Column column) {
    const sf::FloatRect& span = kColumnSpans[column];
    return sf::FloatRect(span.left, rowsArea.top, span.width, rowsArea.height);
}

void LearnerOverview::open(std::vector<Row> rows, const std::string& localToday) {
    lines = std::move(rows);
    today = localToday;
    first = 0;
    pressed = None;
    pressedRow = -1;
    hovered = None;
    hoveredRow = -1;
    chosen = 0;
    shown = true;
    fitRows();
}

void LearnerOverview::fillIn(const std::vector<Row>& rows) {
    for (const Row& row : rows) {
        for (Row& line : lines) {
            if (line.activity.id == row.activity.id) {
                line = row;
            }
        }
    }
    // Only figures wider than any expected make the text smaller.
    if (!cellsFit(size)) {
        fitRows();
    }
}

bool LearnerOverview::filling() const {
    return shown && std::any_of(lines.begin(), lines.end(),
                                [](const Row& row) { return row.reading || row.readingSecure; });
}

void LearnerOverview::fitRows() {
    // Fewer learners get higher rows and larger text; thirty fill the page at the smallest.
    const float fit =
        std::floor(rowsArea.height / static_cast<float>(std::max<std::size_t>(lines.size(), 1)));
    pitch = std::clamp(fit, std::floor(rowsArea.height / kRowsAtOnce), kTallestRow);
    // The largest text the row holds at which every cell but the name (which is cut) fits.
    size = 16;
    for (const unsigned tried : {20u, 18u}) {
        if (pitch < static_cast<float>(tried) + 14 || !cellsFit(tried)) {
            continue;
        }
        size = tried;
        break;
    }
}

bool LearnerOverview::cellsFit(unsigned textSize) const {
    // A cell still being read counts as the widest it may turn out, so the text keeps its size
    // as the figures come in.
    std::array<std::string, kColumns> widest;
    widest[LastPractised] = wording::dayWords(today.substr(0, 4) + "-09-30", today);
    widest[Questions] = wording::number(999);
    widest[RightFirstTime] =
        wording::fill(wording::tr("{0} of {1}"), {wording::number(999), wording::number(9999)});
    for (const levels::Level& level : levels::generated) {
        const std::string words = levels::words(level.name);
        if (charts::textWidth(words, textSize) > charts::textWidth(widest[Level], textSize)) {
            widest[Level] = words;
        }
    }
    widest[Secure] = wording::fill(wording::tr("{0} of 45"), {wording::number(45)});
    widest[Wrong] = factWords({{7, 8}, {6, 9}, {4, 7}});
    const std::string waiting = wording::tr("...");
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const auto texts = cells(i);
        for (std::size_t column = LastPractised; column < kColumns; ++column) {
            const std::string& text = texts[column] == waiting ? widest[column] : texts[column];
            if (charts::textWidth(text, textSize) > kColumnSpans[column].width - kCellGap) {
                return false;
            }
        }
    }
    return true;
}

void LearnerOverview::close() {
    shown = false;
    pressed = None;
    hovered = None;
}

int LearnerOverview::shownRows() const {
    const int fit = static_cast<int>(rowsArea.height / pitch);
    return std::min(fit, static_cast<int>(lines.size()));
}

sf::FloatRect LearnerOverview::rowRect(std::size_t index) const {
    const int place = static_cast<int>(index) - first;
    if (!shown || index >= lines.size() || place < 0 || place >= shownRows()) {
        return sf::FloatRect();
    }
    return sf::FloatRect(rowsArea.left, rowsArea.top + pitch * static_cast<float>(place),
                         rowsArea.width, pitch);
}

int LearnerOverview::rowAt(sf::Vector2f point) const {
    if (!shown || !rowsArea.contains(point)) {
        return -1;
    }
    const int index = first + static_cast<int>((point.y - rowsArea.top) / pitch);
    return rowRect(static_cast<std::size_t>(index)).contains(point) ? index : -1;
}

std::array<std::string, LearnerOverview::kColumns> LearnerOverview::cells(std::size_t index) const {
    std::array<std::string, kColumns> out;
    if (index >= lines.size()) {
        return out;
    }
    const Row& row = lines[index];
    const LearnerActivity& a = row.activity;
    out[Name] = NameText::fitting(a.name, size, kColumnSpans[Name].width);
    // Cells still being read wait with a mark of their own.
    const std::string waiting = wording::tr("...");
    if (row.reading) {
        for (std::size_t column = LastPractised; column < kColumns; ++column) {
            out[column] = waiting;
        }
        return out;
    }
    out[LastPractised] = wording::dayWords(a.lastPractised, today);
    out[Questions] = wording::number(a.finishedThisWeek);
    out[RightFirstTime] =
        a.firstTriesThisWeek > 0
            ? wording::fill(wording::tr("{0} of {1}"), {wording::number(a.rightFirstTimeThisWeek),
                                                        wording::number(a.firstTriesThisWeek)})
            : wording::tr("-");
    out[Level] = row.level.empty() ? wording::tr("-") : row.level;
    out[Secure] = row.readingSecure ? waiting
                  : row.secureFacts >= 0
                      ? wording::fill(wording::tr("{0} of 45"), {wording::number(row.secureFacts)})
                      : wording::tr("-");
    out[Wrong] = factWords(a.weakFacts);
    return out;
}

sf::FloatRect LearnerOverview::scrollTrack() const {
    if (static_cast<int>(lines.size()) <= shownRows()) {
        return sf::FloatRect();
    }
    return sf::FloatRect(kScrollLeft, rowsArea.top, kScrollWidth,
                         pitch * static_cast<float>(shownRows()));
}

sf::FloatRect LearnerOverview::scrollThumb() const {
    const sf::FloatRect track = scrollTrack();
    if (track.height <= 0) {
        return track;
    }
    const float total = static_cast<float>(lines.size());
    return sf::FloatRect(
        track.left, track.top + std::round(track.height * static_cast<float>(first) / total),
        track.width, std::round(track.height * static_cast<float>(shownRows()) / total));
}

void LearnerOverview::scrollTo(int row) {
    const int last = std::max(0, static_cast<int>(lines.size()) - shownRows());
    first = std::clamp(row, 0, last);
}

void LearnerOverview::wheel(float delta) {
    if (!shown) {
        return;
    }
    scrollTo(first - static_cast<int>(std::lround(delta * kWheelRows)));
}

bool LearnerOverview::key(sf::Keyboard::Key pressedKey) {
    if (!shown) {
        return false;
    }
    const int page = std::max(1, shownRows() - 1);
    switch (pressedKey) {
    case sf::Keyboard::Up:
        scrollTo(first - 1);
        return true;
    case sf::Keyboard::Down:
        scrollTo(first + 1);
        return true;
    case sf::Keyboard::PageUp:
        scrollTo(first - page);
        return true;
    case sf::Keyboard::PageDown:
        scrollTo(first + page);
        return true;
    case sf::Keyboard::Home:
        scrollTo(0);
        return true;
    case sf::Keyboard::End:
        scrollTo(static_cast<int>(lines.size()));
        return true;
    default:
        return false;
    }
}

void LearnerOverview::updateHover(sf::Vector2f mouse) {
    hoveredRow = -1;
    hovered = None;
    if (!shown) {
        return;
    }
    if (closeArea.contains(mouse)) {
        hovered = CloseClicked;
    } else if ((hoveredRow = rowAt(mouse)) >= 0) {
        hovered = RowClicked;
    }
}

void LearnerOverview::pressAt(sf::Vector2f mouse) {
    pressed = None;
    pressedRow = -1;
    if (!shown) {
        return;
    }
    if (closeArea.contains(mouse)) {
        pressed = CloseClicked;
        return;
    }
    const sf::FloatRect track = scrollTrack();
    if (track.contains(mouse)) {
        // Above the thumb a page up, below it a page down.
        const sf::FloatRect thumb = scrollThumb();
        const int page = std::max(1, shownRows() - 1);
        if (mouse.y < thumb.top) {
            scrollTo(first - page);
        } else if (mouse.y >= thumb.top + thumb.height) {
            scrollTo(first + page);
        }
        return;
    }
    pressedRow = rowAt(mouse);
    if (pressedRow >= 0) {
        pressed = RowClicked;
    }
}

int LearnerOverview::releaseAt(sf::Vector2f mouse) {
    const int was = pressed;
    const int wasRow = pressedRow;
    pressed = None;
    pressedRow = -1;
    if (!shown) {
        return None;
    }
    if (was == CloseClicked && closeArea.contains(mouse)) {
        return CloseClicked;
    }
    if (was == RowClicked && wasRow >= 0 && rowAt(mouse) == wasRow) {
        chosen = lines[static_cast<std::size_t>(wasRow)].activity.id;
        return RowClicked;
    }
    return None;
}

void LearnerOverview::draw(RenderContext& context) {
    if (!shown) {
        return;
    }
    context.drawFilledBox(palette::panel, sf::FloatRect(0, 0, layout::width, layout::height));
    context.drawLabel(Label(wording::tr("Everyone at a glance"), palette::signBlue, 20, 8, kTitle));
    drawButton(context);
    context.drawFilledBox(palette::grey, sf::FloatRect(20, 54, layout::width - 40, 2));
    if (lines.empty()) {
        charts::drawCentred(context, wording::tr("Progress is not being saved."), palette::signBlue,
                            24, sf::Vector2f(layout::width / 2, 360));
        return;
    }
    drawHeadings(context);
    for (int i = 0; i < shownRows(); ++i) {
        drawRow(context, static_cast<std::size_t>(first + i));
    }
    drawScrollBar(context);
}

void LearnerOverview::drawButton(RenderContext& context) {
    const Colour fill = pressed == CloseClicked   ? palette::highlight
                        : hovered == CloseClicked ? kWhite
                                                  : Colour(245, 245, 245, 255);
    context.drawFilledBox(fill, closeArea);
    context.drawOutlinedBox(palette::signBlue,
                            sf::FloatRect(closeArea.left + 2, closeArea.top + 2,
                                          closeArea.width - 4, closeArea.height - 4),
                            -2);
    charts::drawCentred(context, wording::tr("Close"), palette::signBlue, 20,
                        sf::Vector2f(closeArea.left + closeArea.width * 0.5f,
                                     closeArea.top + closeArea.height * 0.5f));
}

void LearnerOverview::drawHeadings(RenderContext& context) {
    for (std::size_t column = 0; column < kColumns; ++column) {
        const TextWrapper wrapper(kColumnSpans[column].width, [](const std::string& text) {
            return charts::textWidth(text, kHeadingSize);
        });
        const std::vector<std::string> words = wrapper.lines(wording::tr(kHeadings[column]));
        // One line stands on the lower of the two.
        float top = words.size() > 1 ? kHeadingTop : kHeadingTop + kHeadingPitch;
        for (std::size_t i = 0; i < words.size() && i < 2; ++i) {
            context.drawLabel(
                Label(words[i], palette::signBlue, kColumnSpans[column].left, top, kHeadingSize));
            top += kHeadingPitch;
        }
    }
}

void LearnerOverview::drawRow(RenderContext& context, std::size_t index) {
    const sf::FloatRect area = rowRect(index);
    const bool lit = static_cast<int>(index) == (pressed == RowClicked ? pressedRow : hoveredRow);
    const Colour fill = lit && pressed == RowClicked ? palette::highlight
                        : lit                        ? kHoverFill
                        : index % 2 == 0             ? kWhite
                                                     : kStripe;
    context.drawFilledBox(fill, area);
    const float middle = area.top + area.height * 0.5f;
    const auto texts = cells(index);
    drawNameLeft(context, texts[Name], size, kColumnSpans[Name].left, middle);
    for (std::size_t column = LastPractised; column < kColumns; ++column) {
        charts::drawLeftAligned(context, texts[column], palette::ink, size,
                                kColumnSpans[column].left, middle);
    }
}

void LearnerOverview::drawScrollBar(RenderContext& context) {
    const sf::FloatRect track = scrollTrack();
    if (track.height <= 0) {
        return;
    }
    context.drawFilledBox(kTrack, track);
    context.drawFilledBox(palette::signBlue, scrollThumb());
}
