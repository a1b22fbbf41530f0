/*
 * Guides the learner through one question by reading the worksheet afresh at each call. The stage
 * is worked out from the worksheet's mode and not stored, and the sentence, the outline and the
 * drawing all follow from it. The one state that changes as the guide runs is its on/off switch,
 * set by start and cleared when a question is finished or the guide is stopped.
 */
#include "tutor/FirstQuestionGuide.hpp"

#include "text/Translation.hpp"
#include "tutor/TutorCard.hpp"
#include "widgets/Layout.hpp"
#include "widgets/Palette.hpp"

#include <algorithm>
#include <cstddef>
#include <cstdlib>

namespace {

const float kMarkWidth = 4;
// The outline stands this far off the place it marks, so it covers none of it.
const float kMarkGap = 4;

// The smallest rectangle holding both.
sf::FloatRect around(const sf::FloatRect& a, const sf::FloatRect& b) {
    // The right and bottom edges are compared, not the sizes: spans 10 to 50 and 50 to 70 give
    // left 10 and width 60.
    const float left = std::min(a.left, b.left);
    const float top = std::min(a.top, b.top);
    const float right = std::max(a.left + a.width, b.left + b.width);
    const float bottom = std::max(a.top + a.height, b.top + b.height);
    return {left, top, right - left, bottom - top};
}

} // namespace

const sf::FloatRect FirstQuestionGuide::area(layout::freeColumnLeft, layout::hintCardTop,
                                             layout::freeColumnWidth, layout::hintCardHeight);
const Colour FirstQuestionGuide::markColour(235, 120, 20, 255);

FirstQuestionGuide::FirstQuestionGuide(const Settings* liveSettings, const Calculation* sheet)
    : settings(liveSettings), worksheet(sheet) {}

void FirstQuestionGuide::start() {
    active = true;
}

// Hints is not looked at here, so a question finished while Hints is off also ends the guide, and
// it stays off until the next start().
void FirstQuestionGuide::workFinished(const WorkFinished&) {
    active = false;
}

bool FirstQuestionGuide::nextQuestion(int level, int& first, int& second) {
    // These are the same switches that stage() tests, so questions are chosen here just while the
    // guide may show. With no source to pass on to, the answer is false and both numbers are left
    // as they were.
    if (!active || settings == nullptr || settings->hints == 0) {
        return source != nullptr && source->nextQuestion(level, first, second);
    }
    // Small digits below keep the first question's sums easy; every digit is 1 to 9.
    const auto digit = [](int from, int to) { return from + std::rand() % (to - from + 1); };
    // The first number lies between 22 and 99, the second between 12 and 45. For digit(2, 9) the
    // remainder is 0 to 7, so both ends can come up.
    first = 10 * digit(2, 9) + digit(2, 9);
    second = 10 * digit(1, 4) + digit(2, 5);
    return true;
}

FirstQuestionGuide::Stage FirstQuestionGuide::stage() const {
    // The null tests here also serve sentence() and mark(): a stage other than None means the
    // worksheet exists, so they use it without testing again.
    if (!active || settings == nullptr || settings->hints == 0 || worksheet == nullptr) {
        return Stage::None;
    }
    switch (worksheet->mode) {
    case Calculation::Setup:
        // Since this is asked anew each time, the stage falls back to PlaceNumbers if the setup
        // stops being valid before Start is pressed.
        return worksheet->setupValid() ? Stage::PressStart : Stage::PlaceNumbers;
    case Calculation::Multiplying:
    // A wrong try keeps the stage of the step it belongs to, so the guide goes on pointing at the
    // answer box.
    case Calculation::MultiplyingWrong:
        return Stage::TypeStep;
    case Calculation::Adding:
    case Calculation::AddingWrong:
        return Stage::AddColumn;
    default:
        // In other modes the guide is silent but stays switched on, and it shows again when one of
        // the modes above returns.
        return Stage::None;
    }
}

std::string FirstQuestionGuide::sentence() const {
    switch (stage()) {
    case Stage::PlaceNumbers:
        return wording::tr("Drag the two numbers into the grid, one under the other, then press "
                           "Start.");
    case Stage::PressStart:
        return wording::tr("Press Start to begin.");
    case Stage::TypeStep:
        // On the last step of a row both cells are full size, the tens in the left one.
        if (worksheet->entryBox.carryBeside) {
            return wording::tr("The last step of this row: type the whole answer, its tens in "
                               "the left cell and its units in the right one, then press Return.");
        }
        return wording::tr("Type the units of this step in the big cell and the carry (the "
                           "tens) in the small cell below it, then press Return.");
    case Stage::AddColumn:
        if (worksheet->entryBox.carryBeside) {
            return wording::tr("The last column of the adding row: type the whole sum, its tens "
                               "in the left cell and its units in the right one, then press "
                               "Return.");
        }
        return wording::tr("Now the adding row: add the digits of this column and the carry. "
                           "Type the units in the big cell and the carry in the small cell "
                           "below it, then press Return.");
    case Stage::None:
        break;
    }
    return "";
}

sf::FloatRect FirstQuestionGuide::mark() const {
    sf::FloatRect place;
    switch (stage()) {
    case Stage::PlaceNumbers: {
        const Grid& grid = worksheet->grid;
        place =
            sf::FloatRect(grid.left, grid.top, static_cast<float>(grid.columns) * grid.columnWidth,
                          static_cast<float>(grid.rows) * grid.rowHeight);
        break;
    }
    case Stage::PressStart: {
        const Button& button = worksheet->startButton;
        place = sf::FloatRect(button.x, button.y, static_cast<float>(button.width),
                              static_cast<float>(button.height));
        break;
    }
    case Stage::TypeStep:
    case Stage::AddColumn:
        // The two cells may lie below or beside each other; one rectangle round both frames suits
        // either layout.
        place = around(worksheet->entryBox.unitsFrame, worksheet->entryBox.carryFrame);
        break;
    case Stage::None:
        // Returning here keeps the gap from being added to an empty place, which would give a box
        // of 8 by 8.
        return {};
    }
    // The gap counts twice in the size because the left and top edges have moved out too: left 100
    // and width 50 become 96 and 58, so the right edge goes from 150 to 154.
    return {place.left - kMarkGap, place.top - kMarkGap, place.width + 2 * kMarkGap,
            place.height + 2 * kMarkGap};
}

void FirstQuestionGuide::drawCard(RenderContext& context) {
    if (!shown()) {
        return;
    }
    // The heading's band is the outline's colour, so the card and the place it means belong
    // together; dark letters read better on the orange than light ones.
    TutorCard::draw(context, area, wording::tr("How it works"), markColour, palette::ink,
                    TutorCard::wrap(area, sentence()), palette::ink);
}

void FirstQuestionGuide::drawMark(RenderContext& context) {
    if (shown()) {
        context.drawOutlinedBox(markColour, mark(), kMarkWidth);
    }
}
