/*
 * Shows one learner's practice figures over the whole window and turns the pointer and the keys
 * into button codes for the caller. open() stores the figures and layOut() builds the charts, the
 * mistake rows and the number of plan sentences that fit; draw() paints from that stored layout,
 * so a change to the figures needs layOut() again. buttonAt() and focusOrder() decide which
 * buttons are live from the same state that draw() reads, and the three have to agree. Clicks and
 * Return or Space meet in press(), which opens and closes the two lists itself and leaves the rest
 * to the caller.
 */
#include "progress/ProgressView.hpp"

#include "progress/PlanBlock.hpp"
#include "progress/RecordWords.hpp"

#include "text/Calendar.hpp"
#include "text/Levels.hpp"
#include "text/Numbers.hpp"
#include "text/TextWrapper.hpp"
#include "text/Translation.hpp"
#include "tutor/Wording.hpp"
#include "widgets/FocusRing.hpp"
#include "widgets/Fonts.hpp"
#include "widgets/Layout.hpp"
#include "widgets/NameText.hpp"
#include "widgets/Palette.hpp"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

// These rectangles serve the drawing, the hit test in buttonAt() and the focus ring alike, so a
// button moved here moves in all three.
const sf::FloatRect ProgressView::exportArea(740, 8, 124, 40);
const sf::FloatRect ProgressView::closeArea(880, 8, 124, 40);
const sf::FloatRect ProgressView::showMeHowArea(850, 604, 154, 36);
const sf::FloatRect ProgressView::everyoneArea(372, 684, 196, 36);
// Spans 564 to 728 and so lies on the ground of the export's bar and message, which run from 240
// to 728. noticesButtonShown() keeps them from showing together.
const sf::FloatRect ProgressView::noticesArea(564, 8, 164, 40);
// Begins at 64, below the header's buttons, which end at 48: Close and the notices' button stay
// visible and clickable while a list covers the rest.
const sf::FloatRect ProgressView::noticeListArea(20, 64, 984, 692);
const sf::FloatRect ProgressView::moreArea(688, 606, 152, 32);

namespace {

const Colour kWhite(255, 255, 255, 255);
const Colour kRule(200, 200, 200, 255);

// The times-table scale: untried, then by the share of wrong tries (Okabe-Ito colours, told
// apart without red and green).
const Colour kUntried(206, 206, 206, 255);
const Colour kAlwaysRight(0, 114, 178, 255);
const Colour kRarelyWrong(86, 180, 233, 255);
const Colour kSometimesWrong(240, 228, 66, 255);
const Colour kOftenWrong(230, 159, 0, 255);
const Colour kMostlyWrong(213, 94, 0, 255);

constexpr unsigned kText = 20;
constexpr unsigned kHeading = 24;
constexpr unsigned kTitle = 28;

// The days: dots of the share right first time above against their own 0-100 % scale, bars
// of questions finished below against a count axis; under the bars the weekday, the day of
// the month and the month where it begins.
const sf::FloatRect kDotPlot(90, 102, 914, 62);
// Has the left edge and width of kDotPlot, so that a day's dot stands over its own bar.
const sf::FloatRect kBarPlot(90, 190, 914, 90);
constexpr float kMonthLine = 342;
constexpr unsigned kAxisText = 16;

// The lower half: grid on the left with its legend, mistakes and totals on the right.
constexpr float kLowerTop = 356;
constexpr float kRightColumn = 580;
constexpr float kRightEdge = layout::width - 20;
constexpr float kTotalsTop = 612;
const sf::Vector2f kGridOrigin(54, 414);
// Nine cells take 306: the grid runs from 54 to 360 across, 12 short of the legend at 372, and
// from 414 to 720 down.
constexpr float kCell = 34;
constexpr float kLegendLeft = 372;
// The list of every kind of mistake and the whole plan: from one line's top to the next.
constexpr float kListLine = 28;

// Lines of size-20 text no wider than `width`, measured as the charts measure their labels.
TextWrapper wrapperOf(float width) {
    return TextWrapper(width,
                       [](const std::string& text) { return charts::textWidth(text, kText); });
}

// The dark blue of kAlwaysRight is the one fill that takes white figures; the other colours of the
// scale take ink.
Colour textOn(const Colour& fill) {
    return fill == kAlwaysRight ? kWhite : palette::ink;
}

} // namespace

ProgressView::ProgressView() = default;

void ProgressView::open(const ProgressFigures& opened) {
    open(opened, CoachPlan());
}

// Puts every piece of state back, so a view opened again shows nothing of the last one. The
// notices are emptied too, which means showNotices() has to come after this call. empty must be
// worked out before layOut(), which reads it. An exportShare of -1 means no export is under way,
// and the focus starts on Close because focusOrder() offers Close whenever the view is shown.
void ProgressView::open(const ProgressFigures& opened, const CoachPlan& plan) {
    learnerName.clear();
    coachPlan = plan;
    figures = opened;
    empty = nothingPractised(figures);
    message.clear();
    exportShare = -1;
    pressed = None;
    hovered = None;
    noticeItems.clear();
    listOpen = false;
    detailsOpen = false;
    scrolled = 0;
    shown = true;
    focus = CloseClicked;
    layOut();
}

// Closes both lists, not just the notices. scrolled is left alone, as press() sets it back to 0
// when it opens the longer list.
void ProgressView::closeNoticeList() {
    listOpen = false;
    detailsOpen = false;
}

// Builds the notices as finished words, the day told relative to `today`. An entry for which
// noticeWords() has nothing is dropped and does not count on the button; of several wordings the
// first is kept. The order of the entries stays, and drawNoticeList() cuts from the end.
void ProgressView::showNotices(const std::vector<RecordNoticeLog::Entry>& entries,
                               const std::string& today) {
    noticeItems.clear();
    for (const RecordNoticeLog::Entry& entry : entries) {
        const std::vector<std::string> ways = wording::noticeWords(entry.notice);
        if (ways.empty()) {
            continue;
        }
        noticeItems.push_back(
            {wording::fill(wording::tr("{0}, {1}"),
                           {wording::dayWords(entry.localDate, today), entry.localTime}),
             ways.front()});
    }
}

// Asked by buttonAt(), focusOrder() and drawHeader() alike, so the button is drawn, clicked and
// focused under one condition. It gives way while an export runs or its message stands, and in
// another learner's view.
bool ProgressView::noticesButtonShown() const {
    return shown && learnerName.empty() && !noticeItems.empty() && message.empty() &&
           exportShare < 0;
}

// The name is set after open(), which clears it. A name that is not empty is also the mark of a
// view only to be looked at: the hit test, the focus order and the drawing all test
// learnerName.empty().
void ProgressView::openForLearner(const ProgressFigures& opened, const std::string& name) {
    open(opened, CoachPlan());
    learnerName = name;
}

// Takes over the four totals only; days, facts and mistakes stay as opened. The layout is made
// again because empty can change here: a learner with no practice opens with blank charts while
// the totals are being counted, and when they arrive as zero the view turns to "Nothing practised
// yet."
void ProgressView::showTotals(const ProgressFigures& counted) {
    figures.totalFinished = counted.totalFinished;
    figures.secondsPractised = counted.secondsPractised;
    figures.finishedBySource = counted.finishedBySource;
    figures.totalsReady = counted.totalsReady;
    empty = nothingPractised(figures);
    layOut();
}

void ProgressView::close() {
    shown = false;
    pressed = None;
    hovered = None;
    focus = None;
    closeNoticeList();
}

// Until the totals are ready the answer is false, so that a learner with old practice outside the
// charts' days is not told there was none. After that every figure has to be zero, the tries of
// each fact included.
bool ProgressView::nothingPractised(const ProgressFigures& f) {
    if (!f.totalsReady || f.totalFinished > 0 || f.secondsPractised > 0 || !f.mistakes.empty()) {
        return false;
    }
    for (const DayFigures& day : f.days) {
        if (day.finished > 0 || day.firstTries > 0) {
            return false;
        }
    }
    for (const auto& row : f.facts) {
        for (const FactFigures& fact : row) {
            if (fact.tries > 0) {
                return false;
            }
        }
    }
    return true;
}

// The limits belong to the milder colour. Of 10 tries, 1 wrong is rarely (10 <= 10), 2 sometimes
// (8 <= 10), 5 often (10 <= 10) and 6 mostly wrong. With few tries one slip weighs more: 1 wrong
// of 3 gives 10 > 3, then 4 > 3, then 2 <= 3, so often wrong.
Colour ProgressView::factColour(const FactFigures& fact) {
    if (fact.tries <= 0) {
        return kUntried;
    }
    // Holds the count between 0 and the tries, so figures that do not agree still land on the
    // scale.
    const int wrong = std::max(0, std::min(fact.wrong, fact.tries));
    if (wrong == 0) {
        return kAlwaysRight;
    }
    // Compared in whole numbers: wrong / tries against 1/10, 1/4, 1/2.
    if (wrong * 10 <= fact.tries) {
        return kRarelyWrong;
    }
    if (wrong * 4 <= fact.tries) {
        return kSometimesWrong;
    }
    if (wrong * 2 <= fact.tries) {
        return kOftenWrong;
    }
    return kMostlyWrong;
}

// Starts from fresh charts because the loops below append to them; without that a second call, as
// from showTotals(), would double every day and cell. For an empty view it stops there, with
// hiddenCount at 0, so no "and N more" is offered.
void ProgressView::layOut() {
    days = charts::BarChart();
    shares = charts::DotChart();
    grid = charts::GridChart();
    kinds = charts::RowChart();
    allKinds.clear();
    planCount = 0;
    hiddenCount = 0;
    detailLines.clear();
    detailHeadings.clear();
    if (empty) {
        return;
    }

    days.plot = kBarPlot;
    shares.plot = kDotPlot;
    shares.fill = palette::highlight;
    months.clear();
    int most = 0;
    for (const DayFigures& day : figures.days) {
        days.values.push_back(day.finished);
        most = std::max(most, day.finished);
        const auto names = wording::dayNames(day.date);
        days.names.push_back(names.first);
        days.secondNames.push_back(names.second);
        // The month is named on the first day shown and on each day a new one begins.
        const std::string month = wording::monthName(day.date);
        if (!month.empty() && (months.empty() || months.back().second != month)) {
            // The day's value is already in the list, so size() - 1 is its index; drawDays()
            // multiplies it by the slot width to place the name.
            months.emplace_back(days.values.size() - 1, month);
        }
        // Rounds to the nearest whole percent by adding half the divisor: 2 of 3 gives (200 + 1) /
        // 3 = 67, and 1 of 8 gives (100 + 4) / 8 = 13. A day without first tries gets -1 and an
        // empty text, to keep it apart from a day at 0% and the lists equally long.
        const int percent =
            day.firstTries > 0
                ? (std::max(0, day.rightFirstTime) * 100 + day.firstTries / 2) / day.firstTries
                : -1;
        shares.percents.push_back(percent);
        shares.valueTexts.push_back(
            percent >= 0 ? wording::fill(wording::tr("{0}%"), {wording::number(percent)})
                         : std::string());
    }
    countAxis = charts::ValueAxis::forCounts(kBarPlot, most);
    countAxis.characterSize = kAxisText;
    countAxis.line = kRule;
    // Bars and axis must share one top, or the bars would not reach the lines that tell their
    // count.
    days.scaleTop = countAxis.top;
    // This scale is fixed at 0 to 100 whatever the days hold, unlike the count axis, which is
    // fitted to the busiest day.
    percentAxis = charts::ValueAxis();
    percentAxis.plot = kDotPlot;
    percentAxis.top = 100;
    percentAxis.characterSize = kAxisText;
    percentAxis.line = kRule;
    for (int percent : {0, 50, 100}) {
        percentAxis.ticks.push_back(percent);
        percentAxis.names.push_back(wording::fill(wording::tr("{0}%"), {wording::number(percent)}));
    }

    grid.origin = kGridOrigin;
    grid.cell = kCell;
    // Goes row by row, so the three cell lists grow in step: the cell for 7 and 8 is facts[6][7]
    // and lands at index 6 * 9 + 7 = 61 in each. Untried cells get an empty text rather than a 0.
    for (int upper = 1; upper <= 9; ++upper) {
        grid.rowNames.push_back(wording::number(upper));
        grid.columnNames.push_back(wording::number(upper));
        for (int lower = 1; lower <= 9; ++lower) {
            const FactFigures& fact = figures.facts[static_cast<std::size_t>(upper - 1)]
                                                   [static_cast<std::size_t>(lower - 1)];
            const Colour fill = factColour(fact);
            grid.fills.push_back(fill);
            grid.texts.push_back(fact.tries > 0 ? wording::number(fact.tries) : std::string());
            grid.textColours.push_back(textOn(fill));
        }
    }

    // One row per wording (names the program does not know read "Something else", like
    // "other"), the most frequent first and "Something else" last whatever its count; as many
    // rows as the space above the totals holds.
    std::vector<std::pair<std::string, int>> seen;
    for (const auto& kind : figures.mistakes) {
        if (kind.second <= 0) {
            continue;
        }
        const std::string words = wording::mistakeWords(kind.first);
        auto same = std::find_if(seen.begin(), seen.end(),
                                 [&](const auto& row) { return row.first == words; });
        if (same == seen.end()) {
            seen.emplace_back(words, kind.second);
        } else {
            same->second += kind.second;
        }
    }
    std::stable_sort(seen.begin(), seen.end(),
                     [](const auto& a, const auto& b) { return a.second > b.second; });
    const std::string somethingElse = wording::mistakeWords("other");
    // Has to follow the sort, and has to be stable to keep its order: counts of 5 for "Something
    // else", 3 and 2 come out as 3, 2, 5.
    std::stable_partition(seen.begin(), seen.end(),
                          [&](const auto& row) { return row.first != somethingElse; });
    // The full list is kept beside the rows that fit, so that draw() and drawMistakes() can tell
    // "no mistakes" from "no room for a row".
    allKinds = seen;

    // The kinds' rows and the coach's plan share the column above the totals: each sentence
    // of the plan whole, at least two rows of kinds when there are, and what does not fit
    // behind "and N more" beside the totals' heading.
    const float top = kLowerTop + 36;
    const float width = kRightEdge - kRightColumn;
    // wrapped() returns one entry for each of these sentences, so this number can be compared with
    // the counts given to heightOf() and draw().
    const std::size_t planAll = PlanBlock::lines(coachPlan).size();
    std::size_t rowsShown = seen.size();
    std::size_t planShown = planAll;
    // Adds up the column as draw() will paint it: 30 for the line that stands in for the rows when
    // there are no mistakes, and a gap of 8 before the plan. From 392 to 600 there are 208 to
    // share; four one-line sentences take 8 + 34 + 4 * 26 = 146 and leave 62 for the rows. A
    // change to either number has to be made in draw() as well.
    const auto fits = [&] {
        const float mistakes =
            seen.empty() ? 30.0f : kinds.rowHeight * static_cast<float>(rowsShown);
        const float plan = planShown > 0 ? 8 + PlanBlock::heightOf(coachPlan, width, planShown) : 0;
        return top + mistakes + plan <= kTotalsTop - 12;
    };
    // Takes one thing away per round: rows while more than two are left, then sentences from the
    // plan's end, then the last rows. Each round lowers a count or leaves the loop, so it ends
    // even if nothing fits.
    while (!fits()) {
        if (rowsShown > std::min<std::size_t>(2, seen.size())) {
            --rowsShown;
        } else if (planShown > 0) {
            --planShown;
        } else if (rowsShown > 0) {
            --rowsShown;
        } else {
            break;
        }
    }
    planCount = planShown;
    // Counts hidden rows and hidden sentences together: 4 of 6 kinds and 3 of 5 sentences shown
    // give 6 - 4 + 5 - 3 = 4. Taken in this order the unsigned sum cannot drop below zero.
    hiddenCount = static_cast<int>(seen.size() - rowsShown + planAll - planShown);
    kinds.area =
        sf::FloatRect(kRightColumn, top, width, kinds.rowHeight * static_cast<float>(rowsShown));
    kinds.bar = palette::adding;
    float widest = 0;
    for (std::size_t i = 0; i < rowsShown; ++i) {
        kinds.names.push_back(seen[i].first);
        kinds.values.push_back(seen[i].second);
        widest = std::max(widest, charts::textWidth(kinds.names.back(), kinds.characterSize));
    }
    // The bars start 14 after the widest name shown, on a whole pixel: a width of 150.4 gives 744.
    // Names count for at most 220, so one very long name cannot push the bars past 814.
    kinds.barLeft = std::round(kRightColumn + std::min(widest, 220.0f) + 14);

    // The list behind "and N more": every kind with its count, then the whole plan.
    detailLines.clear();
    detailHeadings.clear();
    // Fills both lists together, since drawMoreList() reads them by the same index.
    const auto add = [this](const std::string& line, bool heading) {
        detailLines.push_back(line);
        detailHeadings.push_back(heading);
    };
    add(wording::tr("Kinds of mistake, last 30 days"), true);
    for (const auto& kind : seen) {
        add(wording::fill(wording::tr("{0}: {1}"), {kind.first, wording::number(kind.second)}),
            false);
    }
    if (planAll > 0) {
        add(wording::tr("The coach's plan"), true);
        // The 32 is the margin of 16 on each side that drawMoreList() leaves inside the box.
        for (const auto& sentence : PlanBlock::wrapped(coachPlan, noticeListArea.width - 32)) {
            for (const std::string& line : sentence) {
                add(line, false);
            }
        }
    }
}

// The order of the tests matters. Close and the notices' button come before the open lists, so
// they work while one is open; a press elsewhere outside the list then does nothing. The look-only
// test comes after Close, the one button left in that view.
int ProgressView::buttonAt(sf::Vector2f mouse) const {
    if (!shown) {
        return None;
    }
    if (closeArea.contains(mouse)) {
        return CloseClicked;
    }
    if (noticesButtonShown() && noticesArea.contains(mouse)) {
        return NoticesClicked;
    }
    // The open list takes every other press: one on it closes it.
    if (listOpen || detailsOpen) {
        return noticeListArea.contains(mouse) ? (listOpen ? NoticesClicked : MoreClicked) : None;
    }
    // Another learner's figures are only looked at: nothing to export, show or open.
    if (!learnerName.empty()) {
        return None;
    }
    if (hiddenCount > 0 && !empty && moreArea.contains(mouse)) {
        return MoreClicked;
    }
    return exportArea.contains(mouse)      ? ExportClicked
           : showMeHowArea.contains(mouse) ? ShowMeHowClicked
           : everyoneArea.contains(mouse)  ? EveryoneClicked
                                           : None;
}

// What Tab walks through, under the same conditions as buttonAt(). Close is in every order of a
// shown view, and key() counts on that when it has to find a new place for the focus. An open list
// leaves only its own button and Close.
std::vector<int> ProgressView::focusOrder() const {
    if (!shown) {
        return {};
    }
    if (listOpen) {
        return {NoticesClicked, CloseClicked};
    }
    if (detailsOpen) {
        return {MoreClicked, CloseClicked};
    }
    if (!learnerName.empty()) {
        return {CloseClicked};
    }
    std::vector<int> order;
    if (noticesButtonShown()) {
        order.push_back(NoticesClicked);
    }
    order.insert(order.end(), {ExportClicked, CloseClicked});
    if (hiddenCount > 0 && !empty) {
        order.push_back(MoreClicked);
    }
    order.insert(order.end(), {ShowMeHowClicked, EveryoneClicked});
    return order;
}

// Any code without a case of its own gets moreArea, None included, so drawFocus() first checks
// that the focus is in focusOrder().
sf::FloatRect ProgressView::areaOf(int button) {
    switch (button) {
    case CloseClicked:
        return closeArea;
    case ExportClicked:
        return exportArea;
    case ShowMeHowClicked:
        return showMeHowArea;
    case EveryoneClicked:
        return everyoneArea;
    case NoticesClicked:
        return noticesArea;
    case MoreClicked:
    default:
        return moreArea;
    }
}

// Turns the two lists over on the spot and hands the code back in every case. The other buttons
// change nothing here: after CloseClicked, for one, the view stays until close() is called.
int ProgressView::press(int button) {
    if (button == NoticesClicked) {
        listOpen = !listOpen;
    } else if (button == MoreClicked) {
        detailsOpen = !detailsOpen;
        scrolled = 0;
    }
    return button;
}

// The lines that fit between the box's margins: (692 - 20) / 28 = 24.
std::size_t ProgressView::moreListRoom() {
    return static_cast<std::size_t>((noticeListArea.height - 20) / kListLine);
}

int ProgressView::key(sf::Keyboard::Key key, bool shift) {
    const std::vector<int> order = focusOrder();
    if (order.empty()) {
        return None;
    }
    // A button gone since (the notices' when an export message came) gives the ring to Close.
    auto at = std::find(order.begin(), order.end(), focus);
    if (at == order.end()) {
        focus = CloseClicked;
        at = std::find(order.begin(), order.end(), focus);
    }
    // The furthest scroll, which puts the final line at the bottom of the list: with 30 lines and
    // room for 24 it is 6. The test keeps the unsigned difference from wrapping when all lines
    // fit.
    const std::size_t last =
        detailLines.size() > moreListRoom() ? detailLines.size() - moreListRoom() : 0;
    // One less than a full list, so a line of the old page stays in sight after paging.
    const std::size_t page = moreListRoom() - 1;
    switch (key) {
    case sf::Keyboard::Tab: {
        const auto index = static_cast<std::size_t>(at - order.begin());
        const std::size_t count = order.size();
        // Adding count before taking 1 away keeps the unsigned index from wrapping: back from 0 of
        // 5 gives (0 + 5 - 1) % 5 = 4.
        focus = order[shift ? (index + count - 1) % count : (index + 1) % count];
        return None;
    }
    case sf::Keyboard::Return:
    case sf::Keyboard::Space:
        return press(focus);
    case sf::Keyboard::Escape:
        // Escape goes back one step at a time: an open list closes first, and the list's code is
        // returned; only without one does it ask to close the view.
        if (listOpen || detailsOpen) {
            const int list = listOpen ? NoticesClicked : MoreClicked;
            closeNoticeList();
            return list;
        }
        return CloseClicked;
    case sf::Keyboard::Up:
        scrolled = detailsOpen && scrolled > 0 ? scrolled - 1 : scrolled;
        return None;
    case sf::Keyboard::Down:
        scrolled = detailsOpen ? std::min(last, scrolled + 1) : scrolled;
        return None;
    case sf::Keyboard::PageUp:
        // Compared before subtracting, since scrolled is unsigned: from 10 with a page of 23 it
        // goes to 0.
        scrolled = detailsOpen ? (scrolled > page ? scrolled - page : 0) : scrolled;
        return None;
    case sf::Keyboard::PageDown:
        scrolled = detailsOpen ? std::min(last, scrolled + page) : scrolled;
        return None;
    default:
        return None;
    }
}

void ProgressView::updateHover(sf::Vector2f mouse) {
    hovered = buttonAt(mouse);
}

void ProgressView::pressAt(sf::Vector2f mouse) {
    if (!shown) {
        return;
    }
    pressed = buttonAt(mouse);
}

// The press is forgotten before anything else, so a release off the button cancels it and leaves
// no highlight. buttonAt() is asked again, because the button may have gone between press and
// release.
int ProgressView::releaseAt(sf::Vector2f mouse) {
    const int was = pressed;
    pressed = None;
    if (!shown) {
        return None;
    }
    if (was != None && buttonAt(mouse) == was) {
        return press(was);
    }
    return None;
}

void ProgressView::showExportResult(const std::string& text) {
    exportShare = -1;
    message = text;
}

// Bar and message share one place, so starting either ends the other. The clamp keeps the bar
// inside its outline and the share from going negative, which would read as no export.
void ProgressView::showExportProgress(double share) {
    message.clear();
    exportShare = std::clamp(share, 0.0, 1.0);
}

// Paints from back to front: the panel, the charts and totals, then an open list over them, and
// the ring last so that nothing hides it.
void ProgressView::draw(RenderContext& context) {
    if (!shown) {
        return;
    }
    context.drawFilledBox(palette::panel, sf::FloatRect(0, 0, layout::width, layout::height));
    drawHeader(context);
    if (learnerName.empty()) {
        drawButton(context, everyoneArea, wording::tr("Everyone at a glance"), EveryoneClicked, 18);
    }
    if (empty) {
        charts::drawCentred(context, wording::tr("Nothing practised yet."), palette::signBlue,
                            kHeading, sf::Vector2f(layout::width / 2, 360));
        charts::drawCentred(context, wording::tr("Finish a question and it shows here."),
                            palette::ink, kText, sf::Vector2f(layout::width / 2, 400));
        drawNoticeList(context);
        drawFocus(context);
        return;
    }
    drawDays(context);
    drawTables(context);
    drawMistakes(context);
    // Repeats the sums of `fits` in layOut(): the rows, or 30 for the line without mistakes, and
    // the gap of 8.
    const float planTop = kinds.area.top + (allKinds.empty() ? 30.0f : kinds.area.height) + 8;
    PlanBlock::draw(context, coachPlan, kRightColumn, planTop, kRightEdge - kRightColumn,
                    planCount);
    if (hiddenCount > 0) {
        drawButton(context, moreArea,
                   wording::fill(wording::tr("and {0} more"), {wording::number(hiddenCount)}),
                   MoreClicked, 18);
    }
    drawTotals(context);
    drawNoticeList(context);
    drawMoreList(context);
    drawFocus(context);
}

void ProgressView::drawFocus(RenderContext& context) {
    const std::vector<int> order = focusOrder();
    // A focus whose button has gone gets no ring; the next key press moves it to Close.
    if (std::find(order.begin(), order.end(), focus) == order.end()) {
        return;
    }
    // The ring of an open list's button goes round the list (Return closes it).
    const bool onList =
        (listOpen && focus == NoticesClicked) || (detailsOpen && focus == MoreClicked);
    FocusRing::draw(context, onList ? noticeListArea : areaOf(focus));
}

void ProgressView::drawListBox(RenderContext& context) const {
    // A white sheet with a thin blue frame inside its edge, over the view.
    const sf::FloatRect& box = noticeListArea;
    context.drawFilledBox(kWhite, box);
    context.drawOutlinedBox(palette::signBlue,
                            sf::FloatRect(box.left + 2, box.top + 2, box.width - 4, box.height - 4),
                            2);
}

void ProgressView::drawMoreList(RenderContext& context) {
    if (!detailsOpen) {
        return;
    }
    const sf::FloatRect& box = noticeListArea;
    drawListBox(context);
    float y = box.top + 10;
    // Each line, heading or not, takes the same step of kListLine, which is what lets scrolled
    // count in lines and moreListRoom() hold for any part of the list.
    for (std::size_t i = scrolled; i < detailLines.size() && i < scrolled + moreListRoom(); ++i) {
        context.drawLabel(Label(detailLines[i],
                                detailHeadings[i] ? palette::signBlue : palette::ink, box.left + 16,
                                y, detailHeadings[i] ? kHeading : kText));
        y += kListLine;
    }
}

void ProgressView::drawButton(RenderContext& context, const sf::FloatRect& area,
                              const std::string& caption, int which, unsigned size) {
    // The pressed colour wins over the hover colour and stays while the button is held, even with
    // the pointer moved off it.
    const Colour fill = pressed == which   ? palette::highlight
                        : hovered == which ? kWhite
                                           : Colour(245, 245, 245, 255);
    context.drawFilledBox(fill, area);
    context.drawOutlinedBox(
        palette::signBlue,
        sf::FloatRect(area.left + 2, area.top + 2, area.width - 4, area.height - 4), -2);
    charts::drawCentred(context, caption, palette::signBlue, size,
                        sf::Vector2f(area.left + area.width * 0.5f, area.top + area.height * 0.5f));
}

void ProgressView::drawHeader(RenderContext& context) {
    if (learnerName.empty()) {
        context.drawLabel(Label(wording::tr("Your progress"), palette::signBlue, 20, 8, kTitle));
        drawButton(context, exportArea, wording::tr("Export"), ExportClicked);
    } else {
        // The name is cut so that the title keeps clear of the Close button.
        const std::string title0 = wording::tr("Progress of {0}");
        // The title's fixed words are measured with an empty name and the rest is left for the
        // name. The title starts at 20 and may reach 860, so 20 stay free before Close at 880.
        const float room =
            closeArea.left - 40 - NameText::width(wording::fill(title0, {""}), kTitle);
        Label title(wording::fill(title0, {NameText::fitting(learnerName, kTitle, room)}),
                    palette::signBlue, 20, 8, kTitle);
        title.utf8 = true;
        context.drawLabel(title);
    }
    drawButton(context, closeArea, wording::tr("Close"), CloseClicked);
    if (exportShare >= 0) {
        // The export under way: an outlined bar filling from the left.
        const sf::FloatRect bar(240, 20, exportArea.left - 12 - 240, 16);
        context.drawFilledBox(kWhite, bar);
        context.drawFilledBox(palette::signBlue,
                              sf::FloatRect(bar.left, bar.top,
                                            bar.width * static_cast<float>(exportShare),
                                            bar.height));
        context.drawOutlinedBox(palette::signBlue, bar, -1);
    }
    if (!message.empty()) {
        const float left = 240;
        const std::vector<std::string> lines =
            wrapperOf(exportArea.left - 12 - left).lines(message);
        // One line sits at 16; two start at 4 and 26 to stay above the rule at 54. Further lines
        // are left out.
        const float top = lines.size() > 1 ? 4 : 16;
        for (std::size_t i = 0; i < lines.size() && i < 2; ++i) {
            context.drawLabel(
                Label(lines[i], palette::ink, left, top + 22 * static_cast<float>(i), kText));
        }
    }
    if (noticesButtonShown()) {
        drawButton(context, noticesArea,
                   wording::fill(wording::tr("Notices: {0}"),
                                 {wording::number(static_cast<int>(noticeItems.size()))}),
                   NoticesClicked, 18);
    }
    context.drawFilledBox(palette::grey, sf::FloatRect(20, 54, kRightEdge - 20, 2));
}

void ProgressView::drawNoticeList(RenderContext& context) {
    if (!listOpen) {
        return;
    }
    const sf::FloatRect& box = noticeListArea;
    drawListBox(context);
    const float left = box.left + 16;
    // With the first entry at 114 and the limit at 744, entries of two lines need 26 * 3 = 78 and
    // step 88, so seven fit. The rest are not shown, though the button's number counts them.
    const float bottom = box.top + box.height - 12;
    float y = box.top + 10;
    context.drawLabel(Label(wording::tr("Notices about the record, last 30 days"),
                            palette::signBlue, left, y, kHeading));
    y += 40;
    const TextWrapper wrapper = wrapperOf(box.width - 32);
    for (const NoticeItem& item : noticeItems) {
        const std::vector<std::string> lines = wrapper.lines(item.words);
        // An entry that would leave the list is not begun.
        if (y + 26 * static_cast<float>(1 + lines.size()) > bottom) {
            break;
        }
        context.drawLabel(Label(item.when, palette::signBlue, left, y, kText));
        y += 26;
        for (const std::string& line : lines) {
            context.drawLabel(Label(line, palette::ink, left, y, kText));
            y += 26;
        }
        y += 10;
    }
}

void ProgressView::drawDays(RenderContext& context) {
    context.drawLabel(Label(wording::tr("Last 14 days"), palette::signBlue, 20, 60, kHeading));

    // Legend, right-aligned on the heading's line: a bar swatch and a dot.
    const std::string barWords = wording::tr("Questions finished");
    const std::string dotWords = wording::tr("Right first time");
    const float middle = 76;
    // The legend is laid out from the right edge leftwards, each piece placed by the measured
    // width of the words after it, so longer translations push it left instead of over the edge.
    const float dotLeft = kRightEdge - charts::textWidth(dotWords, kText) - 24;
    context.drawFilledBox(
        days.bar,
        sf::FloatRect(dotLeft - 24 - charts::textWidth(barWords, kText) - 26, middle - 8, 16, 16));
    charts::drawRightAligned(context, barWords, palette::ink, kText, dotLeft - 24, middle);
    // Two discs make the ringed dot: the larger in the ring's colour, the smaller over it, leaving
    // a rim of 2.
    charts::fillDisc(context, sf::Vector2f(dotLeft + 8, middle), 9, shares.ring);
    charts::fillDisc(context, sf::Vector2f(dotLeft + 8, middle), 7, shares.fill);
    charts::drawRightAligned(context, dotWords, palette::ink, kText, kRightEdge, middle);

    // The axes come first so that their lines run behind the bars and dots.
    percentAxis.draw(context);
    countAxis.draw(context);
    context.drawFilledBox(palette::ink, sf::FloatRect(kBarPlot.left, kBarPlot.top + kBarPlot.height,
                                                      kBarPlot.width, 2));
    days.draw(context);
    shares.draw(context);

    // Each month's name from the day it begins; a thin rule marks where a new one starts.
    for (const auto& month : months) {
        const float left = kBarPlot.left + days.slotWidth() * static_cast<float>(month.first);
        // The first day's month gets its name but no rule, as it need not have begun that day. The
        // rule runs from the bars' foot at 280 to 352, just short of the lower half at 356.
        if (month.first > 0) {
            context.drawFilledBox(palette::grey,
                                  sf::FloatRect(std::round(left), kBarPlot.top + kBarPlot.height, 1,
                                                kMonthLine + 10 - kBarPlot.top - kBarPlot.height));
        }
        charts::drawLeftAligned(context, month.second, palette::signBlue, kAxisText + 2, left + 6,
                                kMonthLine);
    }
}

void ProgressView::drawTables(RenderContext& context) {
    context.drawLabel(Label(wording::tr("Times tables, last 30 days"), palette::signBlue, 20,
                            kLowerTop, kHeading));
    grid.draw(context);
    charts::drawCentred(context, "\u00D7", grid.nameColour, kText,
                        sf::Vector2f(kGridOrigin.x - kCell * 0.5f, kGridOrigin.y - kCell * 0.5f));
    context.drawLabel(Label(wording::tr("The number is how many tries."), palette::ink, 20,
                            kGridOrigin.y + kCell * 9 + 6, kText));

    // N_ only marks the words for the translators' catalogue; wording::tr looks them up when
    // drawn. The entries follow the steps of factColour(), so a colour added there needs a row
    // here.
    struct Entry {
        Colour colour;
        const char* words;
    };
    const Entry entries[] = {
        {kUntried, N_("Not tried")},        {kAlwaysRight, N_("Always right")},
        {kRarelyWrong, N_("Rarely wrong")}, {kSometimesWrong, N_("Sometimes wrong")},
        {kOftenWrong, N_("Often wrong")},   {kMostlyWrong, N_("Mostly wrong")},
    };
    float y = kGridOrigin.y + 1;
    for (const Entry& entry : entries) {
        context.drawFilledBox(entry.colour, sf::FloatRect(kLegendLeft, y, 22, 22));
        charts::drawLeftAligned(context, wording::tr(entry.words), palette::ink, kText,
                                kLegendLeft + 30, y + 11);
        y += 32;
    }
}

void ProgressView::drawMistakes(RenderContext& context) {
    context.drawLabel(Label(wording::tr("Kinds of mistake, last 30 days"), palette::signBlue,
                            kRightColumn, kLowerTop, kHeading));
    // Tests the full list, not the rows shown: when the rows had no room, the learner must not
    // read that there were no mistakes.
    if (allKinds.empty()) {
        context.drawLabel(Label(wording::tr("No mistakes. Well done!"), palette::ink, kRightColumn,
                                kinds.area.top + 4, kText));
        return;
    }
    kinds.draw(context);
}

void ProgressView::drawTotals(RenderContext& context) {
    context.drawLabel(
        Label(wording::tr("All time"), palette::signBlue, kRightColumn, kTotalsTop, kHeading));
    // The heading and this button come before the test of totalsReady, so they are there while the
    // totals are still counted.
    if (learnerName.empty()) {
        drawButton(context, showMeHowArea, wording::tr("Show me how"), ShowMeHowClicked);
    }
    if (!figures.totalsReady) {
        // Still being counted: they show as soon as they are.
        return;
    }
    float y = kTotalsTop + 34;
    context.drawLabel(Label(wording::fill(wording::tr("Questions finished: {0}"),
                                          {wording::grouped(figures.totalFinished)}),
                            palette::ink, kRightColumn, y, kText));
    y += 26;
    context.drawLabel(Label(wording::fill(wording::tr("Time practised: {0}"),
                                          {wording::durationWords(figures.secondsPractised)}),
                            palette::ink, kRightColumn, y, kText));
    const SourceLines sources = sourceLines();
    y = sources.top;
    for (const std::string& line : sources.lines) {
        context.drawLabel(Label(line, palette::ink, kRightColumn, y, sources.size));
        y += sources.pitch;
    }
}

// Sources with nothing finished are left out. The spaces at the end of each piece keep neighbours
// on one line apart.
ProgressView::SourceLines ProgressView::sourceLines() const {
    std::vector<std::string> pieces;
    for (const auto& source : figures.finishedBySource) {
        if (source.second > 0) {
            pieces.push_back(
                wording::fill(wording::tr("{0}: {1}   "),
                              {levels::words(source.first), wording::number(source.second)}));
        }
    }
    SourceLines result;
    // Leaves room for the heading and the two lines above: 612 + 34 + 52 = 698. Another line in
    // drawTotals() has to be added here too.
    result.top = kTotalsTop + 34 + 26 * 2;
    // The largest text that puts every source above the bottom edge; the smallest otherwise.
    for (const unsigned size : {kText, 18u, 16u, 14u}) {
        const TextWrapper wrapper(kRightEdge - kRightColumn, [size](const std::string& text) {
            return charts::textWidth(text, size);
        });
        result.lines = wrapper.lines(pieces);
        result.size = size;
        result.pitch = static_cast<float>(size) + 6;
        // The first size that fits ends the search, with line steps of 26, 24, 22 and 20 to try.
        // If none does, the result of the last round, size 14, is what remains and is drawn.
        if (result.top + result.pitch * static_cast<float>(result.lines.size()) <=
            layout::height - 4) {
            break;
        }
    }
    return result;
}
