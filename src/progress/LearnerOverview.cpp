/*
 * Shows a page with one row per learner that can be sorted, scrolled, switched between periods and
 * turned into CSV text. open() takes the rows, some perhaps still being read, and fillIn()
 * replaces them as figures arrive. cells() makes the words of a row for the screen, the CSV and
 * the choice of text size, while sortKey() gives the numbers for sorting. Mouse clicks are
 * reported by releaseAt() and keys by key() followed by takeKeyAction(); changing the period and
 * sorting are settled here without the caller. Row indexes mean places in the sorted list, so
 * learners are followed by their id.
 */
#include "progress/LearnerOverview.hpp"

#include "progress/Charts.hpp"
#include "record/CsvExport.hpp"
#include "record/LearnerOverviewQuery.hpp"
#include "record/RecordTime.hpp"
#include "text/Calendar.hpp"
#include "text/Levels.hpp"
#include "text/Numbers.hpp"
#include "text/TextWrapper.hpp"
#include "text/Translation.hpp"
#include "tutor/Wording.hpp"
#include "widgets/FocusRing.hpp"
#include "widgets/Layout.hpp"
#include "widgets/NameText.hpp"
#include "widgets/Palette.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <iterator>
#include <utility>

// The four buttons of the top line end at 1004 and stand 8 apart: class 300 to 544, period 552 to
// 736, export 744 to 872, close 880 to 1004. Widening one means moving its neighbours.
const sf::FloatRect LearnerOverview::closeArea(880, 8, 124, 40);
const sf::FloatRect LearnerOverview::periodArea(552, 8, 184, 40);
const sf::FloatRect LearnerOverview::exportArea(744, 8, 128, 40);
const sf::FloatRect LearnerOverview::classArea(300, 8, 244, 40);
const sf::FloatRect LearnerOverview::headingsArea(16, 58, 980, 44);
const sf::FloatRect LearnerOverview::rowsArea(16, 104, 980, 660);

namespace {

const Colour kWhite(255, 255, 255, 255);
const Colour kStripe(242, 242, 242, 255);
const Colour kHoverFill(255, 236, 179, 255);
const Colour kTrack(210, 210, 210, 255);
const Colour kHelpInk(176, 32, 32, 255);

constexpr unsigned kTitle = 26;
constexpr unsigned kNoteSize = 16;
constexpr unsigned kHeadingSize = 16;
constexpr float kHeadingTop = 60;
constexpr float kHeadingPitch = 19;
// A row is never lower than the rows-at-once fit nor higher than this.
constexpr float kTallestRow = 44;
// The scroll bar stands just right of the rows, which end at 16 + 980 = 996, so a press on it is
// never a press on a row.
constexpr float kScrollLeft = 1000;
constexpr float kScrollWidth = 10;
// Room kept free between a cell's text and the next column when choosing the text's size.
constexpr float kCellGap = 8;
// Rows one turn of the wheel moves.
constexpr int kWheelRows = 3;
// What a press on the period's button or on the headings is kept as until its release.
constexpr int kPeriodPressed = 10;
// Both must differ from the click values of the class, with which they share `pressed` and
// `hovered`. releaseAt() returns neither of them.
constexpr int kHeadingPressed = 11;

// Where each column starts and how wide it is, in the order of LearnerOverview::Column.
const sf::FloatRect kColumnSpans[LearnerOverview::kColumns] = {
    {20, 0, 150, 0},  {178, 0, 126, 0}, {312, 0, 80, 0},  {400, 0, 100, 0},
    {508, 0, 112, 0}, {628, 0, 80, 0},  {716, 0, 180, 0}, {904, 0, 92, 0},
};

// In the order of the columns, like the spans above; marked here and translated when drawn or
// exported.
const char* const kHeadings[LearnerOverview::kColumns] = {
    N_("Learner"), N_("Last practised"), N_("Questions"),          N_("Right first time"),
    N_("Level"),   N_("Secure facts"),   N_("Mistakes made most"), N_("Needs help"),
};

// The periods as the button and the CSV file name them.
const char* const kPeriodWords[kOverviewPeriods] = {N_("This week"), N_("Last 30 days"),
                                                    N_("All time")};
// The days each period goes back over from today (0: every day).
const int kPeriodDays[kOverviewPeriods] = {LearnerOverviewQuery::kWeekDays,
                                           LearnerOverviewQuery::kMonthDays, 0};

// The buttons in the order Tab and the arrows go through them.
constexpr int kButtons = 3;

// "Forgot to add the carry (2), Digits swapped (1)"; "none" when nothing went wrong.
std::string mistakeWords(const PeriodActivity& period, const char* between) {
    if (period.mistakes.empty()) {
        return wording::tr("none");
    }
    // `between` is put before each kind but the first. The page parts the kinds with a comma, the
    // CSV with a semicolon.
    std::string out;
    for (const MistakeTally& tally : period.mistakes) {
        out += (out.empty() ? "" : between) +
               wording::fill(wording::tr("{0} ({1})"),
                             {wording::mistakeWords(tally.kind), wording::number(tally.steps)});
    }
    return out;
}

// A Latin-1 text cut (with "...") to fit `width`.
std::string fitting(const std::string& text, unsigned size, float width) {
    if (charts::textWidth(text, size) <= width) {
        return text;
    }
    std::string cut = text;
    // One byte goes at a time, which is right for Latin-1, where a byte is a letter, but would
    // split letters in UTF-8. The dots are measured along with the text. When not even one letter
    // fits, the dots alone are returned, however narrow the width.
    while (!cut.empty() && charts::textWidth(cut + "...", size) > width) {
        cut.pop_back();
    }
    // The cut may fall just after a word or a comma; taking those off avoids "carry, ...".
    while (!cut.empty() && (cut.back() == ' ' || cut.back() == ',')) {
        cut.pop_back();
    }
    return cut + "...";
}

// The kinds of mistake that fit `width` whole, most first, with "..." after them when it fits
// too: a count is never cut. Only the name of a first kind too wide on its own is cut.
std::string mistakesFitting(const PeriodActivity& period, unsigned size, float width) {
    const std::string all = mistakeWords(period, ", ");
    if (charts::textWidth(all, size) <= width) {
        return all;
    }
    std::string shown;
    // Kinds are added for as long as the whole list fits. The first that doesn't ends it, even if
    // a later, shorter one would fit, so what is shown is an unbroken start of the list.
    for (const MistakeTally& tally : period.mistakes) {
        const std::string item =
            wording::fill(wording::tr("{0} ({1})"),
                          {wording::mistakeWords(tally.kind), wording::number(tally.steps)});
        const std::string longer = shown.empty() ? item : shown + ", " + item;
        if (charts::textWidth(longer, size) > width) {
            break;
        }
        shown = longer;
    }
    if (shown.empty()) {
        // Even the first kind is too wide: its name is cut, its count kept.
        const MistakeTally& top = period.mistakes.front();
        const std::string count = " (" + wording::number(top.steps) + ")";
        // The count's width is set aside before the name is cut, so name, dots and count together
        // keep to the column.
        return fitting(wording::mistakeWords(top.kind), size,
                       width - charts::textWidth(count, size)) +
               count;
    }
    return charts::textWidth(shown + " ...", size) <= width ? shown + " ..." : shown;
}

// Draws a UTF-8 text from `left`, its digits' height centred on `middleY` as the charts do.
void drawNameLeft(RenderContext& context, const std::string& name, unsigned size, float left,
                  float middleY) {
    Label label(name, palette::ink, 0, 0, size);
    label.utf8 = true;
    const sf::FloatRect glyphs = labelBounds(label);
    // The height is taken from a "0" and not from the name, so names with accents or with letters
    // below the line stand level with the figures in their row.
    const sf::FloatRect digits = labelBounds(Label("0", palette::ink, 0, 0, size));
    label.x = std::round(left - glyphs.left);
    label.y = std::round(middleY - digits.top - digits.height * 0.5f);
    context.drawLabel(label);
}

} // namespace

constexpr std::size_t LearnerOverview::kColumns;
constexpr int LearnerOverview::kRowsAtOnce;

// Only left and width come from the table of spans, whose tops and heights are 0; the vertical
// part is that of the rows.
sf::FloatRect LearnerOverview::columnSpan(Column column) {
    const sf::FloatRect& span = kColumnSpans[column];
    return sf::FloatRect(span.left, rowsArea.top, span.width, rowsArea.height);
}

// Starts the page afresh: this week, the order the rows came in, the focus on the first row.
// fitRows() has to come last, since it measures cells made from the rows, today's date and the
// period set above it.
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
    shownPeriod = OverviewPeriod::ThisWeek;
    // -1 stands for no column: sortRows() then leaves the order alone.
    sortedBy = -1;
    falling = false;
    focus = Focus::Row;
    focusedRow = 0;
    focusedColumn = 0;
    focusedButton = 0;
    keyAction = None;
    note.clear();
    fitRows();
}

// Rows are matched by id, because sorting may have moved them since the page opened. A row whose
// id isn't on the page is dropped, so the number of lines, and with it the row height, doesn't
// change.
void LearnerOverview::fillIn(const std::vector<Row>& rows) {
    for (const Row& row : rows) {
        for (Row& line : lines) {
            if (line.activity.id == row.activity.id) {
                line = row;
            }
        }
    }
    // New figures mean new sort keys, and a row that has been read must leave the group of waiting
    // rows at the end.
    sortRows();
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
    // Twenty learners get 660 / 20 = 33 each. Ten would get 66 and are held to 44, leaving the
    // page free below them.
    pitch = std::clamp(fit, std::floor(rowsArea.height / kRowsAtOnce), kTallestRow);
    // The largest text the row holds at which every cell but the name and the mistakes (which
    // are cut) fits.
    size = 16;
    // The larger size is tried first, and each needs 14 of height beyond itself: a row of 33 is
    // too low for 20 (34) but takes 18 (32), provided the cells fit their columns. If neither will
    // do, 16 stays without being measured.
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
    // A sample date of this year, worded like the real ones, stands in for a date still to come.
    widest[LastPractised] = wording::dayWords(today.substr(0, 4) + "-09-30", today);
    widest[Questions] = wording::number(999);
    widest[RightFirstTime] =
        wording::fill(wording::tr("{0} of {1}"), {wording::number(999), wording::number(999)});
    // Which level has the widest name depends on the language and the size, so all of them are
    // measured.
    for (const levels::Level& level : levels::generated) {
        const std::string words = levels::words(level.name);
        if (charts::textWidth(words, textSize) > charts::textWidth(widest[Level], textSize)) {
            widest[Level] = words;
        }
    }
    widest[Secure] = wording::fill(wording::tr("{0} of 45"), {wording::number(45)});
    const std::string waiting = wording::tr("...");
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // cells() cuts the name and the mistakes at the present size, not at `textSize`. That does
        // no harm here, as both columns are left out of the comparison.
        const auto texts = cells(i);
        for (std::size_t column = LastPractised; column < kColumns; ++column) {
            // The mistakes are cut to their column; the mark keeps the smallest size.
            if (column == Mistakes || column == Help) {
                continue;
            }
            // The waiting mark itself is narrow; measuring it would allow a size that the real
            // figure might not fit.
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

// Counts whole rows only: at a height of 44 there are 660 / 44 = 15. It divides by the height
// fitRows() chose, so that must have run first.
int LearnerOverview::shownRows() const {
    const int fit = static_cast<int>(rowsArea.height / pitch);
    return std::min(fit, static_cast<int>(lines.size()));
}

// An empty rectangle means the row can't be seen: the page is closed, there is no such row, or it
// is scrolled out above or below. Callers rely on this instead of checking the scroll position
// themselves.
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
    // The division can give a place below the last row. With three rows of 44, a point 140 down
    // gives 140 / 44 = 3, which is no row; rowRect() is then empty and the result is -1.
    const int index = first + static_cast<int>((point.y - rowsArea.top) / pitch);
    return rowRect(static_cast<std::size_t>(index)).contains(point) ? index : -1;
}

const PeriodActivity& LearnerOverview::periodOf(const Row& row) const {
    // The period's number is used as an index here and in the tables of words and days, so all of
    // them must keep the order of OverviewPeriod.
    return row.activity.periods[static_cast<std::size_t>(shownPeriod)];
}

bool LearnerOverview::needsHelp(std::size_t index) const {
    // A row still being read has no figures to judge, so it doesn't count as needing help yet.
    return index < lines.size() && !lines[index].reading &&
           LearnerOverviewQuery::needsHelp(periodOf(lines[index]));
}

// The texts of one row for the shown period. A row that doesn't exist gives eight empty texts; a
// row still being read gives its name and waiting marks.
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
    const PeriodActivity& period = periodOf(row);
    out[LastPractised] = wording::dayWords(a.lastPractised, today);
    out[Questions] = wording::grouped(period.questions);
    // Without questions there is no share to speak of, so a dash stands there instead of "0 of 0".
    out[RightFirstTime] =
        period.questions > 0
            ? wording::fill(wording::tr("{0} of {1}"), {wording::grouped(period.rightFirstTime),
                                                        wording::grouped(period.questions)})
            : wording::tr("-");
    out[Level] = row.level.empty() ? wording::tr("-") : row.level;
    // Secure facts can arrive later than the rest of the row and so have a waiting flag of their
    // own. A number below 0 means there is none to show; 0 is a real count.
    out[Secure] = row.readingSecure ? waiting
                  : row.secureFacts >= 0
                      ? wording::fill(wording::tr("{0} of 45"), {wording::number(row.secureFacts)})
                      : wording::tr("-");
    out[Mistakes] = mistakesFitting(period, size, kColumnSpans[Mistakes].width - kCellGap);
    out[Help] = needsHelp(index) ? wording::tr("needs help") : std::string();
    return out;
}

// Gives the number a row is sorted by. Where there is nothing to measure it is -1, below any real
// value, so in rising order these rows come before those with a true 0.
double LearnerOverview::sortKey(const Row& row, Column column) const {
    const PeriodActivity& period = periodOf(row);
    switch (column) {
    case LastPractised: {
        // "YYYY-MM-DD" as a number; never practised comes first.
        const std::string& day = row.activity.lastPractised;
        // "2023-03-09" becomes 20230309, so a later day is always the larger number. A text of any
        // other length counts as never practised.
        return day.size() == 10
                   ? std::atof((day.substr(0, 4) + day.substr(5, 2) + day.substr(8, 2)).c_str())
                   : -1.0;
    }
    case Questions:
        return period.questions;
    case RightFirstTime:
        // The share is compared, not the count: 8 of 10 (0.8) stands above 30 of 50 (0.6).
        return period.questions > 0 ? static_cast<double>(period.rightFirstTime) / period.questions
                                    : -1.0;
    case Level:
        // Levels sort by their place in the list of levels, not by the alphabet. The row holds the
        // level's translated name, so the translated names are compared; an empty or unknown one
        // gives -1.
        for (std::size_t i = 0; i < std::size(levels::generated); ++i) {
            if (levels::words(levels::generated[i].name) == row.level) {
                return static_cast<double>(i);
            }
        }
        return -1.0;
    case Secure:
        return row.secureFacts;
    case Mistakes: {
        // All wrong steps of the period are added up, whatever their kind, though the cell may
        // show only the first few kinds.
        int steps = 0;
        for (const MistakeTally& tally : period.mistakes) {
            steps += tally.steps;
        }
        return steps;
    }
    case Help:
        return LearnerOverviewQuery::needsHelp(period) ? 1.0 : 0.0;
    case Name:
        break;
    }
    return 0.0;
}

void LearnerOverview::sortRows() {
    if (sortedBy < 0) {
        return;
    }
    const auto column = static_cast<Column>(sortedBy);
    // Only A to Z are folded, so "anna" and "Anna" sort alike; other bytes, accented letters among
    // them, are compared as they are.
    const auto lower = [](std::string text) {
        std::transform(text.begin(), text.end(), text.begin(), [](char c) {
            return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
        });
        return text;
    };
    // The focus is kept as an index, so the learner's id is noted before the rows move and looked
    // up again afterwards.
    const long long focusedId = focusedRow < static_cast<int>(lines.size())
                                    ? lines[static_cast<std::size_t>(focusedRow)].activity.id
                                    : 0;
    // Rows still being read go last, whichever way the order runs.
    std::stable_sort(lines.begin(), lines.end(), [&](const Row& a, const Row& b) {
        if (a.reading != b.reading) {
            // With one row waiting and one read, the read one goes first. Standing before the look
            // at `falling`, this holds in both directions.
            return b.reading;
        }
        if (column == Name) {
            const std::string x = lower(a.activity.name);
            const std::string y = lower(b.activity.name);
            // Falling order swaps the two sides instead of negating the result. Equal rows must
            // compare false both ways: std::stable_sort needs that, and it lets ties keep the
            // order they had, so sorting by name and then by level leaves names in order within a
            // level.
            return falling ? y < x : x < y;
        }
        const double x = sortKey(a, column);
        const double y = sortKey(b, column);
        return falling ? y < x : x < y;
    });
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].activity.id == focusedId) {
            // Only the index follows the learner; the page isn't scrolled, so the focused row may
            // now be out of sight.
            focusedRow = static_cast<int>(i);
        }
    }
}

void LearnerOverview::sortBy(Column column) {
    // This has to be worked out before the new column is stored. A second choice of the same
    // column turns the order round; another column starts rising.
    falling = sortedBy == column ? !falling : false;
    sortedBy = column;
    sortRows();
}

void LearnerOverview::stepPeriod() {
    shownPeriod =
        static_cast<OverviewPeriod>((static_cast<std::size_t>(shownPeriod) + 1) % kOverviewPeriods);
    // Questions, mistakes and the like depend on the period, so the keys change with it. The
    // direction and the column stay.
    sortRows();
}

// Builds the whole text of the file, with the rows in the order of the page and the figures of the
// shown period. Lines end in CR LF, and a blank line parts the notes at the top from the table.
std::string LearnerOverview::csv() const {
    const auto field = [](const std::string& text) { return CsvExport::field(text); };
    const std::size_t p = static_cast<std::size_t>(shownPeriod);
    std::string out = field(wording::tr("Everyone at a glance")) + "\r\n";
    std::string span = wording::tr(kPeriodWords[p]);
    if (kPeriodDays[p] > 0) {
        // The first local day of the period, counted back from today's date.
        std::tm day{};
        day.tm_year = std::atoi(today.substr(0, 4).c_str()) - 1900;
        day.tm_mon = std::atoi(today.substr(5, 2).c_str()) - 1;
        // Today is one of the days, hence the - 1. The result may be zero or less, which mktime()
        // turns into a day of an earlier month: 7 days ending on 2023-03-03 give day -3, which is
        // 2023-02-25.
        day.tm_mday = std::atoi(today.substr(8, 2).c_str()) - (kPeriodDays[p] - 1);
        // Noon keeps an hour's change of the clocks from moving the result to another date, and -1
        // leaves it to mktime() to find out whether summer time held.
        day.tm_hour = 12;
        day.tm_isdst = -1;
        const std::time_t at = std::mktime(&day);
        span = wording::fill(wording::tr("{0}: {1} to {2}"),
                             {span, RecordTime::localDate(at, 0), today});
    } else {
        span = wording::fill(wording::tr("{0}: every day to {1}"), {span, today});
    }
    out += field(wording::tr("Period")) + "," + field(span) + "\r\n";
    out += field(wording::tr("Dates are")) + "," + field(wording::tr("local time")) + "\r\n\r\n";
    for (std::size_t column = 0; column < kColumns; ++column) {
        out += (column > 0 ? "," : "") + field(wording::tr(kHeadings[column]));
    }
    out += "\r\n";
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const Row& row = lines[i];
        const PeriodActivity& period = periodOf(row);
        const auto texts = cells(i);
        // The name whole and in UTF-8, the date as a date, every mistake of the period.
        out += CsvExport::field(row.activity.name);
        out += "," + field(row.activity.lastPractised.empty() ? wording::tr("never")
                                                              : row.activity.lastPractised);
        for (const Column column : {Questions, RightFirstTime, Level, Secure}) {
            out += "," + field(texts[column]);
        }
        // The page's cell may be cut to its column, so the list is made anew here; the cell's text
        // serves only for the waiting mark.
        out += "," + field(row.reading ? texts[Mistakes] : mistakeWords(period, "; "));
        out += "," + field(needsHelp(i) ? wording::tr("yes") : wording::tr("no"));
        out += "\r\n";
    }
    return out;
}

// Empty when all rows are in sight. No bar is drawn then, and no press can land on it.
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
    // Place and length are shares of the track. With 40 learners, 30 of them shown from row 10, a
    // track of 660 has its thumb 165 down and 495 long, which ends exactly at the bottom.
    return sf::FloatRect(
        track.left, track.top + std::round(track.height * static_cast<float>(first) / total),
        track.width, std::round(track.height * static_cast<float>(shownRows()) / total));
}

void LearnerOverview::scrollTo(int row) {
    // The last row allowed at the top is the one that leaves the page full: with 40 learners and
    // 30 shown it is row 10. Where all fit it is 0.
    const int last = std::max(0, static_cast<int>(lines.size()) - shownRows());
    first = std::clamp(row, 0, last);
}

void LearnerOverview::wheel(float delta) {
    if (!shown) {
        return;
    }
    // A positive delta goes towards the top. Rounding lets a wheel that sends part turns move too:
    // 0.5 gives 1.5, hence 2 rows, while 0.1 gives none.
    scrollTo(first - static_cast<int>(std::lround(delta * kWheelRows)));
}

// Takes any number, past either end too, so the keys can add and subtract without checks. The page
// scrolls no further than it must: with 30 rows shown from row 0, going to row 30 puts row 1 at
// the top.
void LearnerOverview::focusRow(int row) {
    focus = Focus::Row;
    if (lines.empty()) {
        focusedRow = 0;
        return;
    }
    focusedRow = std::clamp(row, 0, static_cast<int>(lines.size()) - 1);
    if (focusedRow < first) {
        scrollTo(focusedRow);
    } else if (focusedRow >= first + shownRows()) {
        scrollTo(focusedRow - shownRows() + 1);
    }
}

// Hands the action over once and forgets it, so one key press can't be carried out twice.
int LearnerOverview::takeKeyAction() {
    const int action = keyAction;
    keyAction = None;
    return action;
}

// True means the key was used here, not that the caller has something to do; that is told by
// takeKeyAction().
bool LearnerOverview::key(sf::Keyboard::Key pressedKey, bool shift) {
    if (!shown) {
        return false;
    }
    // One row less than the page holds, so a row of the old view stays as a landmark; at least 1,
    // or the key would stand still.
    const int page = std::max(1, shownRows() - 1);
    // In the order of the buttons' places, which drawFocus() repeats. The period button has no
    // action for the caller, since stepPeriod() does its work.
    const int buttonActions[kButtons] = {None, ExportClicked, CloseClicked};
    switch (pressedKey) {
    case sf::Keyboard::Up:
    case sf::Keyboard::Down:
        // From the headings or a button, Down comes back to the row focused last.
        if (focus != Focus::Row) {
            focusRow(focusedRow);
        } else {
            focusRow(focusedRow + (pressedKey == sf::Keyboard::Up ? -1 : 1));
        }
        return true;
    case sf::Keyboard::PageUp:
        focusRow(focusedRow - page);
        return true;
    case sf::Keyboard::PageDown:
        focusRow(focusedRow + page);
        return true;
    case sf::Keyboard::Home:
        focusRow(0);
        return true;
    case sf::Keyboard::End:
        focusRow(static_cast<int>(lines.size()) - 1);
        return true;
    case sf::Keyboard::Left:
    case sf::Keyboard::Right: {
        const int step = pressedKey == sf::Keyboard::Left ? -1 : 1;
        if (focus == Focus::Button) {
            focusedButton = (focusedButton + step + kButtons) % kButtons;
        } else if (focus == Focus::Heading) {
            // Adding the number of columns keeps the sum from going below zero: Left from column 0
            // gives (0 - 1 + 8) % 8 = 7. The cast to int matters, as unsigned numbers have no -1.
            focusedColumn =
                (focusedColumn + step + static_cast<int>(kColumns)) % static_cast<int>(kColumns);
        } else {
            focus = Focus::Heading;
        }
        return true;
    }
    case sf::Keyboard::Tab: {
        // Rows, then the three buttons, and round again.
        const int stops = kButtons + 1;
        // Stop 0 is the table, headings included, and stops 1 to 3 are the buttons. Shift+Tab from
        // the table gives (0 + 3) % 4 = 3, the Close button.
        int at = focus == Focus::Button ? focusedButton + 1 : 0;
        at = (at + (shift ? stops - 1 : 1)) % stops;
        if (at == 0) {
            focusRow(focusedRow);
        } else {
            focus = Focus::Button;
            focusedButton = at - 1;
        }
        return true;
    }
    case sf::Keyboard::P:
        stepPeriod();
        return true;
    case sf::Keyboard::C:
        if (!classOffered) {
            // The key counts as unused when there is no class button to stand for.
            return false;
        }
        keyAction = ClassClicked;
        return true;
    case sf::Keyboard::Return:
    case sf::Keyboard::Space:
        if (focus == Focus::Heading) {
            sortBy(static_cast<Column>(focusedColumn));
        } else if (focus == Focus::Button) {
            if (focusedButton == 0) {
                stepPeriod();
            }
            keyAction = buttonActions[focusedButton];
        } else if (pressedKey == sf::Keyboard::Return &&
                   focusedRow < static_cast<int>(lines.size())) {
            chosen = lines[static_cast<std::size_t>(focusedRow)].activity.id;
            keyAction = RowClicked;
        }
        return true;
    case sf::Keyboard::Escape:
        keyAction = CloseClicked;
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
    } else if (exportArea.contains(mouse)) {
        hovered = ExportClicked;
    } else if (periodArea.contains(mouse)) {
        hovered = kPeriodPressed;
    } else if (classOffered && classArea.contains(mouse)) {
        hovered = ClassClicked;
    } else if ((hoveredRow = rowAt(mouse)) >= 0) {
        hovered = RowClicked;
    }
}

// Only notes what was pressed; releaseAt() decides whether it becomes a click. The scroll bar is
// the exception and moves the page at once, leaving nothing pressed.
void LearnerOverview::pressAt(sf::Vector2f mouse) {
    pressed = None;
    pressedRow = -1;
    if (!shown) {
        return;
    }
    // The casts give the three pairs one type, without which they couldn't stand in one braced
    // list.
    for (const auto& [area, click] : {std::make_pair(closeArea, int(CloseClicked)),
                                      std::make_pair(exportArea, int(ExportClicked)),
                                      std::make_pair(periodArea, kPeriodPressed)}) {
        if (area.contains(mouse)) {
            pressed = click;
            return;
        }
    }
    if (classOffered && classArea.contains(mouse)) {
        pressed = ClassClicked;
        return;
    }
    if (headingsArea.contains(mouse) && !lines.empty()) {
        pressed = kHeadingPressed;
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

// A click needs the release on the thing that was pressed; letting go elsewhere does nothing. The
// press is forgotten before any of the checks, so it can't last beyond this release.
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
    if (was == ExportClicked && exportArea.contains(mouse)) {
        return ExportClicked;
    }
    if (was == kPeriodPressed && periodArea.contains(mouse)) {
        stepPeriod();
        return None;
    }
    if (was == ClassClicked && classOffered && classArea.contains(mouse)) {
        return ClassClicked;
    }
    if (was == kHeadingPressed && headingsArea.contains(mouse)) {
        // The column under the release counts, whichever heading was pressed. The gaps between
        // columns belong to none, so letting go there sorts nothing.
        for (std::size_t column = 0; column < kColumns; ++column) {
            const sf::FloatRect& span = kColumnSpans[column];
            if (mouse.x >= span.left && mouse.x < span.left + span.width) {
                sortBy(static_cast<Column>(column));
                focusedColumn = static_cast<int>(column);
            }
        }
        return None;
    }
    if (was == RowClicked && wasRow >= 0 && rowAt(mouse) == wasRow) {
        // The id is stored before the click is reported, for the caller to read which learner was
        // meant. The focus moves along, so the arrows go on from the clicked row.
        chosen = lines[static_cast<std::size_t>(wasRow)].activity.id;
        focusedRow = wasRow;
        return RowClicked;
    }
    return None;
}

void LearnerOverview::draw(RenderContext& context) {
    if (!shown) {
        return;
    }
    // The page paints over the whole window first, so nothing of what was drawn before shows
    // through.
    context.drawFilledBox(palette::panel, sf::FloatRect(0, 0, layout::width, layout::height));
    context.drawLabel(Label(wording::tr("Everyone at a glance"), palette::signBlue, 20, 4, kTitle));
    if (!note.empty()) {
        // Beside the class button, the note stops short of it.
        const float room = (classOffered ? classArea.left : periodArea.left) - 28;
        context.drawLabel(Label(fitting(note, kNoteSize, room), palette::ink, 20, 34, kNoteSize));
    }
    drawButton(context, periodArea,
               wording::tr(kPeriodWords[static_cast<std::size_t>(shownPeriod)]), kPeriodPressed);
    drawButton(context, exportArea, wording::tr("Save CSV"), ExportClicked);
    if (classOffered) {
        drawButton(context, classArea, wording::tr("Class on the server"), ClassClicked);
    }
    drawButton(context, closeArea, wording::tr("Close"), CloseClicked);
    context.drawFilledBox(palette::grey, sf::FloatRect(20, 54, layout::width - 40, 2));
    if (lines.empty()) {
        charts::drawCentred(context, wording::tr("Progress is not being saved."), palette::signBlue,
                            24, sf::Vector2f(layout::width / 2, 360));
        // The focus is drawn here too, since the buttons still work on an empty page.
        drawFocus(context);
        return;
    }
    drawHeadings(context);
    for (int i = 0; i < shownRows(); ++i) {
        drawRow(context, static_cast<std::size_t>(first + i));
    }
    drawScrollBar(context);
    drawFocus(context);
}

void LearnerOverview::drawFocus(RenderContext& context) {
    const sf::FloatRect buttons[kButtons] = {periodArea, exportArea, closeArea};
    if (focus == Focus::Button) {
        FocusRing::draw(context, buttons[focusedButton]);
    } else if (focus == Focus::Heading) {
        const sf::FloatRect& span = kColumnSpans[focusedColumn];
        FocusRing::draw(context, sf::FloatRect(span.left - 2, headingsArea.top, span.width - 4,
                                               headingsArea.height - 4));
    } else if (!lines.empty()) {
        const sf::FloatRect row = rowRect(static_cast<std::size_t>(focusedRow));
        // A focused row that is scrolled out has an empty rectangle and gets no ring. Turning the
        // wheel moves the page but not the focus, so this does happen.
        if (row.height > 0) {
            FocusRing::draw(
                context, sf::FloatRect(row.left + 6, row.top + 5, row.width - 12, row.height - 10));
        }
    }
}

void LearnerOverview::drawButton(RenderContext& context, const sf::FloatRect& area,
                                 const std::string& text, int click) {
    // Pressed goes before hovered, so a button that is held down keeps its colour even when the
    // pointer slides off.
    const Colour fill = pressed == click   ? palette::highlight
                        : hovered == click ? kWhite
                                           : Colour(245, 245, 245, 255);
    context.drawFilledBox(fill, area);
    context.drawOutlinedBox(
        palette::signBlue,
        sf::FloatRect(area.left + 2, area.top + 2, area.width - 4, area.height - 4), -2);
    charts::drawCentred(context, text, palette::signBlue, 20,
                        sf::Vector2f(area.left + area.width * 0.5f, area.top + area.height * 0.5f));
}

void LearnerOverview::drawHeadings(RenderContext& context) {
    for (std::size_t column = 0; column < kColumns; ++column) {
        const TextWrapper wrapper(kColumnSpans[column].width - 2, [](const std::string& text) {
            return charts::textWidth(text, kHeadingSize);
        });
        std::string heading = wording::tr(kHeadings[column]);
        std::vector<std::string> words = wrapper.lines(heading);
        // The column sorted by has a mark of its order after its heading.
        if (static_cast<int>(column) == sortedBy && !words.empty()) {
            words.back() += falling ? wording::tr(" v") : wording::tr(" ^");
        }
        // One line stands on the lower of the two.
        float top = words.size() > 1 ? kHeadingTop : kHeadingTop + kHeadingPitch;
        // There is room for two lines, so further ones are not drawn.
        for (std::size_t i = 0; i < words.size() && i < 2; ++i) {
            context.drawLabel(
                Label(words[i], palette::signBlue, kColumnSpans[column].left, top, kHeadingSize));
            top += kHeadingPitch;
        }
    }
}

void LearnerOverview::drawRow(RenderContext& context, std::size_t index) {
    const sf::FloatRect area = rowRect(index);
    // While a row is held down, that row alone is lit, and the one under the pointer is not.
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
        // The help mark has its own ink and a fixed size; cellsFit() doesn't measure it, so it
        // must not grow with the rest.
        charts::drawLeftAligned(context, texts[column], column == Help ? kHelpInk : palette::ink,
                                column == Help ? kHeadingSize : size, kColumnSpans[column].left,
                                middle);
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
