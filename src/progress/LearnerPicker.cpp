/*
 * Shows a full-window page on which a learner is chosen, added, renamed, removed or given a
 * language, with paging when they do not fit at once. It changes no stored learner itself: mouse
 * and keys both end in carryOutClick or the name field, which hand back a Request, and the
 * application answers through showLearners, askRemove or refuseName. One mode says whether the
 * list or a card over it takes the input, while the join card is asked before either. rectOf is
 * the single source of geometry for drawing, clicking and focus, and an empty rectangle means that
 * the part is not there now. open must come before any input counts, and tick has to run while a
 * hold on Yes is in progress.
 */
#include "progress/LearnerPicker.hpp"

#include "text/Numbers.hpp"
#include "text/TextWrapper.hpp"
#include "text/Translation.hpp"
#include "widgets/FocusRing.hpp"
#include "widgets/Fonts.hpp"
#include "widgets/Layout.hpp"
#include "widgets/NameText.hpp"
#include "widgets/Palette.hpp"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

// The list: three columns of four learners, each a large button with its small controls under
// it.
constexpr int kColumns = 3;
// Slots run left to right, then down. Slot 4 stands in column 1 of row 1, so its tile starts at 32
// + 330 = 362 across and 100 + 122 = 222 down.
constexpr float kGridLeft = 32;
constexpr float kGridTop = 100;
constexpr float kCellWidth = 310;
constexpr float kColumnPitch = 330;
// With four rows the last tile starts at 100 + 3 * 122 = 466 and its controls end at 466 + 84 + 28
// = 578, just above the page row at 596. A larger pitch or a fifth row would run into that row.
constexpr float kRowPitch = 122;
constexpr float kButtonHeight = 78;
constexpr float kControlTop = 84;
// Three controls and two gaps fill a tile's width exactly: 3 * 96 + 2 * 11 = 310. Changing one of
// these numbers, or adding a fourth control, means working out the others again.
constexpr float kControlWidth = 96;
constexpr float kControlHeight = 28;
constexpr float kControlGap = 11;
// The page row and the bottom row.
constexpr float kPagerTop = 596;
constexpr float kPagerWidth = 150;
constexpr float kPagerHeight = 40;
// The 32 pixels between the foot of the page row (596 + 40 = 636) and this line hold the list's
// message, see drawList.
constexpr float kBottomTop = 668;
constexpr float kBottomHeight = 64;
constexpr float kBottomWidth = 310;
constexpr float kBottomPitch = 330;
// The grown-ups' PIN button, top right.
constexpr float kPinLeft = 764;
constexpr float kPinTop = 20;
constexpr float kPinWidth = 246;
constexpr float kPinHeight = 40;
// "Join a class", top left.
constexpr float kJoinLeft = 14;
// The class of a learner linked to a pupil, small under the name in the tile.
constexpr unsigned kClassSize = 14;
// The card over the list while naming or asking.
const sf::FloatRect kCard(187, 210, 650, 320);
constexpr float kCardPadding = 30;
constexpr float kCardButtonWidth = 180;
constexpr float kCardButtonHeight = 50;
// The language card: the languages in two columns, Cancel under them.
constexpr float kLanguageTop = 90;
// Two columns fill the card between its paddings: 310 + 280 = 590, which is 650 - 2 * 30.
constexpr float kLanguageWidth = 280;
constexpr float kLanguageHeight = 50;
constexpr float kLanguagePitch = 62;
constexpr float kLanguageColumnPitch = 310;
constexpr int kLanguageColumns = 2;

constexpr unsigned kTitleSize = 40;
constexpr unsigned kNameSize = 28;
constexpr unsigned kSmallNameSize = 16;
// A name in two lines starts a little smaller and may go smaller still.
constexpr unsigned kTwoLineNameSize = 22;
// The lower limits differ because the texts end differently: a tile's name is cut with "..." once
// it reaches its limit, while a card's heading or a control's word is drawn at the limit even if
// it is still too wide.
constexpr unsigned kSmallestNameSize = 12;
constexpr unsigned kSmallestCardTextSize = 14;
constexpr unsigned kSmallestControlSize = 11;
constexpr unsigned kControlSize = 17;
constexpr unsigned kButtonTextSize = 24;
constexpr unsigned kCardTextSize = 24;
constexpr unsigned kMessageSize = 20;
constexpr float kEdge = 2;

const Colour kWhite(255, 255, 255, 255);
const Colour kRefusal(178, 34, 34, 255);
const Colour kControlFill(215, 215, 222, 255);

// A class of 30 has a colour each: every one dark enough under white letters, each one far from
// every other and further still from the one before it.
const std::array<Colour, 30> kLearnerColours = {
    Colour(201, 68, 62, 255),  Colour(0, 122, 122, 255),  Colour(121, 78, 168, 255),
    Colour(205, 96, 0, 255),   Colour(40, 128, 70, 255),  Colour(38, 110, 180, 255),
    Colour(190, 40, 120, 255), Colour(120, 96, 70, 255),  Colour(15, 15, 189, 255),
    Colour(189, 15, 189, 255), Colour(81, 31, 61, 255),   Colour(118, 118, 25, 255),
    Colour(8, 8, 104, 255),    Colour(31, 61, 81, 255),   Colour(104, 37, 8, 255),
    Colour(39, 46, 104, 255),  Colour(11, 132, 11, 255),  Colour(15, 67, 189, 255),
    Colour(132, 11, 47, 255),  Colour(61, 81, 31, 255),   Colour(104, 8, 94, 255),
    Colour(132, 84, 11, 255),  Colour(101, 13, 160, 255), Colour(30, 109, 143, 255),
    Colour(56, 104, 8, 255),   Colour(81, 46, 31, 255),   Colour(13, 72, 160, 255),
    Colour(148, 56, 102, 255), Colour(31, 81, 66, 255),   Colour(189, 15, 15, 255),
};

// Learners' names are UTF-8 and are mixed into translated sentences, so the labels this page
// builds go through here to carry the flag. A Label made directly would lack it.
Label utf8Label(const std::string& text, const Colour& colour, float x, float y, unsigned size) {
    Label label(text, colour, x, y, size);
    label.utf8 = true;
    return label;
}

// Measured at the origin, since only the width is wanted; position and colour play no part.
float widthOf(const std::string& text, unsigned size) {
    return labelBounds(utf8Label(text, Colour(), 0, 0, size)).width;
}

// Draws the text's glyphs centred in the rectangle (the height of capitals centred).
void drawCentredIn(RenderContext& context, const std::string& text, const Colour& colour,
                   unsigned size, const sf::FloatRect& rect) {
    // The height comes from a capital H and not from the text itself, so words with and without
    // descending letters or accents stand on the same line in buttons of the same height. The
    // bounds' own left and top are taken off because glyphs do not start exactly at a label's
    // position, and rounding keeps the text on whole pixels.
    const sf::FloatRect glyphs = labelBounds(utf8Label(text, colour, 0, 0, size));
    const sf::FloatRect capitals = labelBounds(utf8Label("H", colour, 0, 0, size));
    const float x = std::round(rect.left + (rect.width - glyphs.width) * 0.5f - glyphs.left);
    const float y = std::round(rect.top + (rect.height - capitals.height) * 0.5f - capitals.top);
    context.drawLabel(utf8Label(text, colour, x, y, size));
}

// The size from `size` down at which the text fits `room` (the smallest one when none does).
unsigned fittingSize(const std::string& text, unsigned size, float room) {
    // Stops at kSmallestControlSize whether or not the text fits by then, so a caller that needs a
    // higher limit has to apply it afterwards, as drawLanguages does.
    while (size > kSmallestControlSize && widthOf(text, size) > room) {
        --size;
    }
    return size;
}

// SFML returns the UTF-8 as a string of unsigned bytes, which has to be copied byte for byte into
// a std::string.
std::string utf8Of(const sf::String& letters) {
    const auto bytes = letters.toUtf8();
    return std::string(bytes.begin(), bytes.end());
}

// A name in two lines: broken at the space nearest the middle of its letters, or in the middle
// of its letters when it has no space.
std::array<std::string, 2> twoLines(const std::string& name) {
    // Counted and cut in letters rather than bytes, so that a letter of several UTF-8 bytes is not
    // split between the lines. "Anna Maria Lopez" has 16 letters and its middle at 8; the spaces
    // at 4 and 10 lie 4 and 2 away, so it becomes "Anna Maria" and "Lopez", the space itself
    // dropped by skip.
    const sf::String letters = utf8ToSfString(name);
    const std::size_t count = letters.getSize();
    std::size_t cut = count / 2;
    std::size_t skip = 0;
    std::size_t best = count;
    // The first and last letters are left out so that a space at either end cannot make an empty
    // line. Writing i + 1 < count, not i < count - 1, keeps the unsigned sum from wrapping on an
    // empty name. Of two spaces equally near the middle, the earlier wins.
    for (std::size_t i = 1; i + 1 < count; ++i) {
        const std::size_t distance = i > count / 2 ? i - count / 2 : count / 2 - i;
        if (letters[i] == ' ' && distance < best) {
            best = distance;
            cut = i;
            skip = 1;
        }
    }
    return {utf8Of(letters.substring(0, cut)), utf8Of(letters.substring(cut + skip))};
}

// The edges count as inside. An empty rectangle holds no point, which is how parts that rectOf
// reports as absent stay out of reach of the mouse.
bool inside(const sf::FloatRect& rect, sf::Vector2f point) {
    return rect.width > 0 && rect.left <= point.x && point.x <= rect.left + rect.width &&
           rect.top <= point.y && point.y <= rect.top + rect.height;
}

} // namespace

// The name field keeps this one place on the card: 90 below its top and 590 wide. drawNaming sets
// the line under it at 168, below the field's foot at 150.
LearnerPicker::LearnerPicker()
    : field(sf::FloatRect(kCard.left + kCardPadding, kCard.top + 90, kCard.width - 2 * kCardPadding,
                          60),
            kMaxLearnerNameLength) {}

// Starts afresh on the page that holds the current learner, or on the first page when there is no
// such learner. With 12 to a page, the learner at index 13 opens page 1, counted from 0. The focus
// is set last because focusLearner looks only at the page shown, so the list and the page index
// must already be in place.
void LearnerPicker::open(const std::vector<Learner>& learners, long long current, bool closable) {
    opened = true;
    canClose = closable;
    chosen = current;
    joinCard.close();
    mode = Mode::List;
    messageText.clear();
    all = learners;
    pageIndex = 0;
    for (std::size_t i = 0; i < all.size(); ++i) {
        if (all[i].id == current) {
            pageIndex = static_cast<int>(i) / kPerPage;
        }
    }
    hovered = pressed = Target();
    focusLearner(current);
}

// Hiding the ring here means the next opening shows it only after a key asks for it. The list and
// the page index are left as they are, since open sets both again.
void LearnerPicker::close() {
    opened = false;
    joinCard.close();
    mode = Mode::List;
    ringShown = false;
}

// Searches only the page shown. A learner who is not on it, or the 0 that callers pass when they
// have none in mind, gives the first tile, and a page without learners gives the Add button. The
// focus therefore lands on something that can be pressed in the list.
void LearnerPicker::focusLearner(long long learner) {
    focused = {Part::LearnerButton, 0};
    for (int slot = 0; slot < kPerPage; ++slot) {
        const Learner* shown = learnerAt(slot);
        if (shown != nullptr && shown->id == learner) {
            focused.slot = slot;
        }
    }
    if (learnerAt(focused.slot) == nullptr) {
        focused = {Part::AddButton, -1};
    }
}

// The order in which Tab visits the parts, for the mode the page is in. It is built anew each time
// because the parts present change with the page, the number of learners and what is offered. A
// part without width is left out, so Tab does not stop on something that is not drawn.
std::vector<LearnerPicker::Target> LearnerPicker::focusOrder() const {
    std::vector<Target> order;
    if (mode == Mode::Naming) {
        // The field stands for itself as the Nothing part.
        order = {Target(), {Part::SaveName, -1}, {Part::CancelName, -1}};
        return order;
    }
    if (mode == Mode::Confirming) {
        order = {{Part::Yes, -1}, {Part::No, -1}};
        return order;
    }
    if (mode == Mode::Language) {
        const int count = static_cast<int>(languageChoices().size());
        // The slot of a LanguageOption is its index in languageChoices, and rectOf, drawLanguages
        // and carryOutClick read it the same way.
        for (int option = 0; option < count; ++option) {
            order.push_back({Part::LanguageOption, option});
        }
        order.push_back({Part::CancelLanguage, -1});
        return order;
    }
    for (int slot = 0; slot < kPerPage; ++slot) {
        for (const Part part :
             {Part::LearnerButton, Part::RenameButton, Part::RemoveButton, Part::LanguageButton}) {
            if (rectOf({part, slot}).width > 0) {
                order.push_back({part, slot});
            }
        }
    }
    for (const Part part :
         {Part::PreviousPage, Part::NextPage, Part::AddButton, Part::OverviewButton,
          Part::BackButton, Part::PinButton, Part::JoinButton}) {
        if (rectOf({part, -1}).width > 0) {
            order.push_back({part, -1});
        }
    }
    return order;
}

// Steps through the order and wraps at both ends. A focus that is not in the order counts as the
// first entry.
void LearnerPicker::moveFocus(int step) {
    const std::vector<Target> order = focusOrder();
    const int count = static_cast<int>(order.size());
    if (count == 0) {
        return;
    }
    int at = 0;
    for (int i = 0; i < count; ++i) {
        if (order[static_cast<std::size_t>(i)] == focused) {
            at = i;
        }
    }
    // The remainder of a negative number is negative in C++, hence adding count and taking the
    // remainder again: with 3 parts, one step back from 0 gives (-1 + 3) % 3 = 2, the last.
    focused = order[static_cast<std::size_t>(((at + step) % count + count) % count)];
}

// Moves by slot number, so Left from the first tile of a row goes to the last tile of the row
// above. A move that would leave the page's tiles does nothing: the arrows neither wrap nor turn
// the page.
void LearnerPicker::moveAmongTiles(sf::Keyboard::Key key) {
    const int tiles = static_cast<int>(learnersShown().size());
    if (tiles == 0) {
        return;
    }
    // From a control, the arrows come back to the tile it belongs to (the first otherwise).
    if (focused.part != Part::LearnerButton) {
        focused = {Part::LearnerButton, std::max(0, std::min(focused.slot, tiles - 1))};
        return;
    }
    int slot = focused.slot;
    if (key == sf::Keyboard::Left) {
        slot -= 1;
    } else if (key == sf::Keyboard::Right) {
        slot += 1;
    } else if (key == sf::Keyboard::Up) {
        slot -= kColumns;
    } else {
        slot += kColumns;
    }
    // Comparing with the number of tiles is enough because learners fill the slots from 0 without
    // gaps.
    if (slot >= 0 && slot < tiles) {
        focused.slot = slot;
    }
}

// Takes the list as it stands after a change and puts away the naming, confirming or language
// card, so it also serves as the application's answer that a request succeeded. Pointers got from
// learnerAt before this call must not be used after it.
void LearnerPicker::showLearners(const std::vector<Learner>& learners) {
    all = learners;
    mode = Mode::List;
    messageText.clear();
    // Removing the only learner on the last page leaves the index past the end: from 13 learners
    // to 12, with 12 to a page, page 1 is gone and the index falls back to 0. The new list has to
    // be in place first, since pages() counts it.
    pageIndex = std::min(pageIndex, pages() - 1);
    // A control gone with its learner hands the focus to the first tile.
    if (focused.part == Part::Nothing || rectOf(focused).width <= 0) {
        focusLearner(0);
    }
}

// The second half of a removal: RemoveButton only asks, and the application comes back here with
// the number of questions and whether Yes must be held. An id that is not in the list changes
// nothing.
void LearnerPicker::askRemove(long long learner, int questions, bool hold) {
    for (const Learner& one : all) {
        if (one.id == learner) {
            holdNeeded = hold;
            holding = false;
            heldFor = 0;
            subject = learner;
            subjectQuestions = questions;
            questionText = removeQuestion(one.name, questions);
            mode = Mode::Confirming;
            // The focus starts on No, so a Return pressed out of habit does not remove anyone.
            focused = {Part::No, -1};
            messageText.clear();
            return;
        }
    }
}

// The mode is left alone, so the naming card stays open with what was typed, and drawNaming puts
// these words in place of its hint.
void LearnerPicker::refuseName(LearnerChange change) {
    messageText = refusalWords(change);
}

// Seen in the list and on the naming card only; the other two cards do not draw it, and opening a
// card clears it.
void LearnerPicker::showMessage(const std::string& text) {
    messageText = text;
}

// Rounds up, so with 12 to a page 12 learners make one page and 13 make two. An empty list still
// counts as one page, which keeps pages() - 1 a valid index for the callers that clamp to it.
int LearnerPicker::pages() const {
    return std::max(1, (static_cast<int>(all.size()) + kPerPage - 1) / kPerPage);
}

std::vector<Learner> LearnerPicker::learnersShown() const {
    std::vector<Learner> shown;
    for (int slot = 0; slot < kPerPage; ++slot) {
        if (const Learner* learner = learnerAt(slot)) {
            shown.push_back(*learner);
        }
    }
    return shown;
}

// The learner in a slot of the page shown, or null. The pointer leads into the list held here and
// lasts only until open or showLearners replaces it.
const Learner* LearnerPicker::learnerAt(int slot) const {
    const std::size_t index = static_cast<std::size_t>(pageIndex * kPerPage + slot);
    // The test for a negative slot is needed although the index is compared with the size: parts
    // without a slot carry -1, and on page 1 with 12 to a page that would give index 11, a learner
    // of the page before.
    if (slot < 0 || slot >= kPerPage || index >= all.size()) {
        return nullptr;
    }
    return &all[index];
}

// Where a part stands now, or an empty rectangle when it is not available. Drawing, hit testing
// and the focus order all rely on that, so a condition for showing a part belongs here and takes
// effect in the three together. The cell's corner is worked out for slot -1 as well, but is used
// only by parts that belong to a tile.
sf::FloatRect LearnerPicker::rectOf(const Target& target) const {
    const float cellLeft = kGridLeft + kColumnPitch * static_cast<float>(target.slot % kColumns);
    const float cellTop = kGridTop + kRowPitch * static_cast<float>(target.slot / kColumns);
    switch (target.part) {
    case Part::LearnerButton:
        return learnerAt(target.slot) == nullptr
                   ? sf::FloatRect()
                   : sf::FloatRect(cellLeft, cellTop, kCellWidth, kButtonHeight);
    case Part::RenameButton:
        return learnerAt(target.slot) == nullptr
                   ? sf::FloatRect()
                   : sf::FloatRect(cellLeft, cellTop + kControlTop, kControlWidth, kControlHeight);
    case Part::RemoveButton:
        // The last learner cannot be removed.
        return learnerAt(target.slot) == nullptr || all.size() < 2
                   ? sf::FloatRect()
                   : sf::FloatRect(cellLeft + kControlWidth + kControlGap, cellTop + kControlTop,
                                   kControlWidth, kControlHeight);
    case Part::AddButton:
        return sf::FloatRect(kGridLeft, kBottomTop, kBottomWidth, kBottomHeight);
    case Part::OverviewButton:
        return sf::FloatRect(kGridLeft + kBottomPitch, kBottomTop, kBottomWidth, kBottomHeight);
    case Part::BackButton:
        return canClose ? sf::FloatRect(kGridLeft + 2 * kBottomPitch, kBottomTop, kBottomWidth,
                                        kBottomHeight)
                        : sf::FloatRect();
    case Part::LanguageButton:
        return learnerAt(target.slot) == nullptr || offeredLanguages.empty()
                   ? sf::FloatRect()
                   : sf::FloatRect(cellLeft + 2 * (kControlWidth + kControlGap),
                                   cellTop + kControlTop, kControlWidth, kControlHeight);
    // Empty outside the language card, and also for a slot past the last choice, which is what
    // lets carryOutClick index the choices by slot. Option 3 stands in column 1 of row 1: 30 + 310
    // from the card's left and 90 + 62 from its top.
    case Part::LanguageOption: {
        const sf::FloatRect card = languageCard();
        const int count = static_cast<int>(languageChoices().size());
        if (mode != Mode::Language || target.slot < 0 || target.slot >= count) {
            return sf::FloatRect();
        }
        const float column = static_cast<float>(target.slot % kLanguageColumns);
        const float row = static_cast<float>(target.slot / kLanguageColumns);
        return sf::FloatRect(card.left + kCardPadding + kLanguageColumnPitch * column,
                             card.top + kLanguageTop + kLanguagePitch * row, kLanguageWidth,
                             kLanguageHeight);
    }
    case Part::CancelLanguage: {
        const sf::FloatRect card = languageCard();
        return mode != Mode::Language
                   ? sf::FloatRect()
                   : sf::FloatRect(card.left + (card.width - kCardButtonWidth) * 0.5f,
                                   card.top + card.height - kCardPadding - kCardButtonHeight,
                                   kCardButtonWidth, kCardButtonHeight);
    }
    case Part::PinButton:
        return sf::FloatRect(kPinLeft, kPinTop, kPinWidth, kPinHeight);
    case Part::JoinButton:
        return joinOffered ? sf::FloatRect(kJoinLeft, kPinTop, kPinWidth, kPinHeight)
                           : sf::FloatRect();
    case Part::PreviousPage:
        return pageIndex > 0 ? sf::FloatRect(kGridLeft, kPagerTop, kPagerWidth, kPagerHeight)
                             : sf::FloatRect();
    // Set against the right edge of the third column: 32 + 660 + 310 - 150 = 852, ending at 1002
    // like the tiles above.
    case Part::NextPage:
        return pageIndex + 1 < pages()
                   ? sf::FloatRect(kGridLeft + 2 * kColumnPitch + kCellWidth - kPagerWidth,
                                   kPagerTop, kPagerWidth, kPagerHeight)
                   : sf::FloatRect();
    // Save and Yes share one place, as do Cancel and No, and none of the four looks at the mode.
    // Which one is meant has to come from the caller: targetAt and focusOrder offer only the pair
    // of the card that is open. The two places lie 15 either side of the card's middle.
    case Part::SaveName:
    case Part::Yes:
        return sf::FloatRect(kCard.left + kCard.width * 0.5f - kCardButtonWidth - 15,
                             kCard.top + kCard.height - kCardPadding - kCardButtonHeight,
                             kCardButtonWidth, kCardButtonHeight);
    case Part::CancelName:
    case Part::No:
        return sf::FloatRect(kCard.left + kCard.width * 0.5f + 15,
                             kCard.top + kCard.height - kCardPadding - kCardButtonHeight,
                             kCardButtonWidth, kCardButtonHeight);
    case Part::Nothing:
        break;
    }
    return sf::FloatRect();
}

// The part under the point, limited to what may be clicked in the present mode. While the join
// card is open nothing here is hit, because releaseAt passes the click to that card.
LearnerPicker::Target LearnerPicker::targetAt(sf::Vector2f point) const {
    if (!opened || joinCard.isOpen()) {
        return Target();
    }
    // The card takes every click while it shows.
    if (mode == Mode::Language) {
        for (const Target& part : focusOrder()) {
            if (inside(rectOf(part), point)) {
                return part;
            }
        }
        return Target();
    }
    if (mode != Mode::List) {
        // Chosen by mode because the naming and confirming cards have their buttons at the same
        // coordinates.
        const Part yes = mode == Mode::Naming ? Part::SaveName : Part::Yes;
        const Part no = mode == Mode::Naming ? Part::CancelName : Part::No;
        for (const Part part : {yes, no}) {
            if (inside(rectOf({part, -1}), point)) {
                return {part, -1};
            }
        }
        return Target();
    }
    for (int slot = 0; slot < kPerPage; ++slot) {
        for (const Part part :
             {Part::LearnerButton, Part::RenameButton, Part::RemoveButton, Part::LanguageButton}) {
            if (inside(rectOf({part, slot}), point)) {
                return {part, slot};
            }
        }
    }
    for (const Part part :
         {Part::AddButton, Part::OverviewButton, Part::BackButton, Part::PinButton,
          Part::JoinButton, Part::PreviousPage, Part::NextPage}) {
        if (inside(rectOf({part, -1}), point)) {
            return {part, -1};
        }
    }
    return Target();
}

void LearnerPicker::updateHover(sf::Vector2f mouse) {
    hovered = targetAt(mouse);
}

// Only remembers the part. The click takes effect in releaseAt, if the release falls on the same
// part, so sliding off a button before letting go cancels it. A hold on Yes is the exception, as
// its time starts here.
void LearnerPicker::pressAt(sf::Vector2f mouse) {
    pressed = targetAt(mouse);
    // Without a PIN, Yes starts a hold that must last kHoldSeconds.
    if (mode == Mode::Confirming && holdNeeded && pressed.part == Part::Yes) {
        holding = true;
        heldFor = 0;
    }
}

// Adds up the time Yes has been held and gives the Remove request once, since holding is cleared
// before it is returned. Both ways of starting a hold, the mouse in pressAt and Return in cardKey,
// end here. The confirming card stays up afterwards until the application answers, usually with
// showLearners.
LearnerPicker::Request LearnerPicker::tick(float seconds, bool stillHeld) {
    Request request;
    if (!holding) {
        return request;
    }
    // Letting go or leaving the card throws the time away, so a later hold starts from nothing and
    // two short ones do not add up.
    if (!stillHeld || mode != Mode::Confirming || !opened) {
        holding = false;
        heldFor = 0;
        return request;
    }
    heldFor += seconds;
    if (heldFor >= kHoldSeconds) {
        holding = false;
        heldFor = 0;
        request.kind = Request::Remove;
        request.learner = subject;
    }
    return request;
}

// Completes a click. The join card, when open, takes the release whole; otherwise the part must be
// the one pressed.
LearnerPicker::Request LearnerPicker::releaseAt(sf::Vector2f mouse) {
    if (opened && joinCard.isOpen()) {
        return joinRequest(joinCard.clickAt(mouse));
    }
    const Target target = targetAt(mouse);
    // The press is copied and cleared before anything can return, so that an old press cannot pair
    // up with a later release.
    const Target wasPressed = pressed;
    pressed = Target();
    // Letting go before the hold is done cancels it.
    holding = false;
    heldFor = 0;
    Request request;
    if (target.part == Part::Nothing || !(target == wasPressed)) {
        return request;
    }
    const Learner* learner = learnerAt(target.slot);
    request = carryOutClick(target, learner);
    // A card that opened or closed changes what lies under the pointer.
    hovered = targetAt(mouse);
    return request;
}

// Does what a part stands for, for mouse and keys alike: some parts change the page itself, others
// only fill in a request. The learner may be null. It is used only by the four parts of a tile,
// and these have a rectangle, and so can be reached, only when their slot holds a learner.
LearnerPicker::Request LearnerPicker::carryOutClick(const Target& target, const Learner* learner) {
    Request request;
    switch (target.part) {
    case Part::LearnerButton:
        request.kind = Request::Choose;
        request.learner = learner->id;
        break;
    case Part::RenameButton:
        // The id is kept in subject because the card outlives this call; cardKey later uses it to
        // tell whose name was typed.
        subject = learner->id;
        field.begin(learner->name);
        mode = Mode::Naming;
        messageText.clear();
        focused = Target();
        break;
    case Part::RemoveButton:
        // Nothing is removed or asked on screen yet. The application first has to supply the count
        // of questions and whether a hold is needed, through askRemove.
        request.kind = Request::AskRemove;
        request.learner = learner->id;
        break;
    case Part::AddButton:
        // A subject of 0 marks a new learner: cardKey then asks for Add instead of Rename, and
        // drawNaming finds no learner to put in its heading.
        subject = 0;
        field.begin("");
        mode = Mode::Naming;
        messageText.clear();
        focused = Target();
        break;
    case Part::LanguageButton: {
        subject = learner->id;
        mode = Mode::Language;
        messageText.clear();
        // The focus starts on the learner's language as it stands.
        const std::vector<std::string> choices = languageChoices();
        const auto current = std::find(choices.begin(), choices.end(), languageOfLearner(subject));
        focused = {Part::LanguageOption,
                   current == choices.end() ? 0 : static_cast<int>(current - choices.begin())};
        break;
    }
    case Part::LanguageOption:
        request.kind = Request::ChooseLanguage;
        request.learner = subject;
        request.name = languageChoices()[static_cast<std::size_t>(target.slot)];
        // Noted here at once, so the card marks the new choice when it is opened again, without
        // the application having to send it back.
        languageOf[subject] = request.name;
        [[fallthrough]];
    case Part::CancelLanguage:
        mode = Mode::List;
        // The focus goes back to the learner's Language control.
        focusLearner(subject);
        // focusLearner may have ended on the Add button when the page has no tile, and then the
        // focus stays there.
        if (focused.part == Part::LearnerButton) {
            focused.part = Part::LanguageButton;
        }
        break;
    case Part::OverviewButton:
        request.kind = Request::Overview;
        break;
    case Part::BackButton:
        request.kind = Request::Close;
        break;
    case Part::PinButton:
        request.kind = Request::SetPin;
        break;
    case Part::JoinButton:
        joinCard.open();
        messageText.clear();
        break;
    case Part::PreviousPage:
        // The focus is not moved here. When the button itself disappears on the first or last
        // page, pressKey brings the focus back to a tile.
        pageIndex = std::max(0, pageIndex - 1);
        break;
    case Part::NextPage:
        pageIndex = std::min(pages() - 1, pageIndex + 1);
        break;
    case Part::SaveName: {
        // Saving goes the same way as Return in the field, so both give the same request. The
        // focus is moved to the field first because with the focus on Cancel, which Tab can leave
        // there while the mouse clicks Save, cardKey would take Return as a press of Cancel. While
        // the card is still up the focus is then put back.
        const Target saving = focused;
        focused = Target();
        request = pressKey(sf::Keyboard::Return);
        if (mode == Mode::Naming) {
            focused = saving;
        }
        break;
    }
    case Part::CancelName:
    case Part::No:
        mode = Mode::List;
        messageText.clear();
        focusLearner(subject);
        break;
    case Part::Yes:
        // A Yes that must be held removes through tick() alone.
        if (!holdNeeded) {
            request.kind = Request::Remove;
            request.learner = subject;
        }
        break;
    case Part::Nothing:
        break;
    }
    return request;
}

// Turns the join card's answer into one of the page's own requests. The learner who joins is the
// one who was current when the page opened, not the tile that has the focus. When the card closes,
// the focus returns to the button that opened it.
LearnerPicker::Request LearnerPicker::joinRequest(JoinClassCard::Request asked) {
    Request request;
    if (asked == JoinClassCard::Request::Join) {
        request.kind = Request::JoinClass;
        request.learner = chosen;
        request.name = joinCard.code();
        request.word = joinCard.word();
    } else if (asked == JoinClassCard::Request::Closed) {
        focused = {Part::JoinButton, -1};
    }
    return request;
}

void LearnerPicker::type(sf::Uint32 unicode) {
    if (opened && joinCard.isOpen()) {
        joinCard.type(unicode);
        return;
    }
    // Letters go into the field while it has the focus.
    if (opened && mode == Mode::Naming && focused.part == Part::Nothing) {
        field.type(unicode);
    }
}

// Keys go to the innermost thing open: the join card, then a card of this page, then the list. In
// the list the first Tab or arrow only shows the ring, so the user sees where the focus is before
// it moves, while Return and Space act on the focus even when the ring is still hidden.
LearnerPicker::Request LearnerPicker::pressKey(sf::Keyboard::Key key, bool shift) {
    Request request;
    if (!opened) {
        return request;
    }
    if (joinCard.isOpen()) {
        ringShown = ringShown || key == sf::Keyboard::Tab;
        return joinRequest(joinCard.pressKey(key, shift));
    }
    if (mode != Mode::List) {
        return cardKey(key, shift);
    }
    switch (key) {
    case sf::Keyboard::Tab:
        // The first key shows where the focus already is.
        if (ringShown) {
            moveFocus(shift ? -1 : 1);
        }
        ringShown = true;
        break;
    case sf::Keyboard::Left:
    case sf::Keyboard::Right:
    case sf::Keyboard::Up:
    case sf::Keyboard::Down:
        if (ringShown) {
            moveAmongTiles(key);
        }
        ringShown = true;
        break;
    case sf::Keyboard::Return:
    case sf::Keyboard::Space:
        // The focused part may have gone, and for a tile's controls this test also guarantees that
        // the learner handed on is not null.
        if (rectOf(focused).width > 0) {
            ringShown = true;
            request = carryOutClick(focused, learnerAt(focused.slot));
        }
        // Past the last page the Next button goes: the focus comes back to the first tile.
        if (mode == Mode::List && rectOf(focused).width <= 0) {
            focusLearner(0);
        }
        break;
    case sf::Keyboard::Escape:
        // When the page was opened as one that cannot be closed, Escape does nothing, just as
        // rectOf gives no Back button.
        if (canClose) {
            request.kind = Request::Close;
        }
        break;
    default:
        break;
    }
    return request;
}

// Keys while a card is up. The order matters: the hold on Yes comes before the general Return, and
// Tab comes before the field, which would otherwise receive it.
LearnerPicker::Request LearnerPicker::cardKey(sf::Keyboard::Key key, bool shift) {
    Request request;
    // Without a PIN, Return held down on Yes holds it (see tick).
    if (key == sf::Keyboard::Return && mode == Mode::Confirming && holdNeeded &&
        focused.part == Part::Yes) {
        // A held key arrives again and again as it repeats. Only the first press starts the time;
        // without this test each repeat would set it back to 0 and the hold would not finish.
        if (!holding) {
            holding = true;
            heldFor = 0;
        }
        return request;
    }
    if (key == sf::Keyboard::Tab) {
        // Unlike in the list, the first Tab already moves the focus.
        moveFocus(shift ? -1 : 1);
        ringShown = true;
        return request;
    }
    if (mode == Mode::Language) {
        const int count = static_cast<int>(languageChoices().size());
        if (key == sf::Keyboard::Escape) {
            request = carryOutClick({Part::CancelLanguage, -1}, nullptr);
        } else if (key == sf::Keyboard::Return || key == sf::Keyboard::Space) {
            request = carryOutClick(focused, nullptr);
        } else if (focused.part == Part::LanguageOption) {
            // The arrows move among the languages as they stand in their two columns.
            int option = focused.slot;
            if (key == sf::Keyboard::Left) {
                option -= 1;
            } else if (key == sf::Keyboard::Right) {
                option += 1;
            } else if (key == sf::Keyboard::Up) {
                option -= kLanguageColumns;
            } else if (key == sf::Keyboard::Down) {
                option += kLanguageColumns;
            }
            // A step outside the choices is ignored. With five of them, Down from option 3 would
            // give 5 and so stays at 3. Cancel is reached with Tab, not with the arrows.
            if (option >= 0 && option < count) {
                focused.slot = option;
                ringShown = true;
            }
        }
        return request;
    }
    if (mode == Mode::Confirming) {
        if (key == sf::Keyboard::Escape) {
            request = carryOutClick({Part::No, -1}, nullptr);
        } else if (key == sf::Keyboard::Return || key == sf::Keyboard::Space) {
            // Space on a Yes that must be held comes here too, and carryOutClick then does
            // nothing, so a tap of Space cannot get round the hold.
            request = carryOutClick(focused, nullptr);
        }
        return request;
    }
    // Naming: Return on a button presses it; every other key is the field's.
    if (key == sf::Keyboard::Return && focused.part == Part::CancelName) {
        return carryOutClick(focused, nullptr);
    }
    // With the focus on Save or Cancel only Return and Escape go on to the field, so editing keys
    // do not alter a name that is no longer being typed. Return on Save passes through and saves.
    if (focused.part != Part::Nothing && key != sf::Keyboard::Return &&
        key != sf::Keyboard::Escape) {
        return request;
    }
    switch (field.pressKey(key)) {
    case NameField::Outcome::Saved:
        // The card stays open after this. The application either takes the name and calls
        // showLearners, or keeps the user here with refuseName, the typed text still in the field.
        request.kind = subject == 0 ? Request::Add : Request::Rename;
        request.learner = subject;
        request.name = field.text();
        break;
    case NameField::Outcome::Cancelled:
        mode = Mode::List;
        messageText.clear();
        focusLearner(subject);
        break;
    case NameField::Outcome::Editing:
        break;
    }
    return request;
}

// The colour follows the id and not the place in the list, so a learner keeps it when others are
// added or removed. Ids 1 to 30 take the thirty colours in turn and 31 starts again with the
// first. Adding count before the second remainder keeps the index in range for ids of 0 or less: 0
// gives 29.
Colour LearnerPicker::colourOf(long long learner) {
    const long long count = static_cast<long long>(kLearnerColours.size());
    const long long index = ((learner - 1) % count + count) % count;
    return kLearnerColours[static_cast<std::size_t>(index)];
}

// Done has no words, so passing it to refuseName clears the message and the card's hint returns.
std::string LearnerPicker::refusalWords(LearnerChange change) {
    switch (change) {
    case LearnerChange::EmptyName:
        return wording::tr("Please type a name.");
    case LearnerChange::NameTaken:
        return wording::tr("That name is taken. Please choose another.");
    case LearnerChange::TooLong:
        return wording::fill(wording::tr("A name has at most {0} letters."),
                             {wording::number(kMaxLearnerNameLength)});
    case LearnerChange::NotKept:
        return wording::tr("Progress is not being saved, so learners cannot be kept.");
    case LearnerChange::Failed:
        return wording::tr("The name could not be saved. Please try again.");
    case LearnerChange::Done:
        break;
    }
    return "";
}

// With no questions the sentence does not mention them, and drawConfirming leaves out its warning
// by the same test. From two upwards trn picks the form by the number, since a language may have
// more than one plural.
std::string LearnerPicker::removeQuestion(const std::string& name, int questions) {
    // The learner's name is UTF-8; the pattern is made so before the name goes in.
    if (questions <= 0) {
        return wording::fill(wording::tr("Remove {0}?"), {name});
    }
    if (questions == 1) {
        return wording::fill(wording::tr("Remove {0} and their one question?"), {name});
    }
    // TRANSLATORS: {0} is the learner's name; {1} how many questions (2 or more).
    return wording::fill(wording::trn("Remove {0} and their {1} question?",
                                      "Remove {0} and their {1} questions?", questions),
                         {name, wording::number(questions)});
}

// Draws nothing for a part that rectOf says is absent, so the callers can name Back, Join or
// Remove without testing whether they are offered.
void LearnerPicker::drawButton(RenderContext& context, const Target& target,
                               const std::string& text, const Colour& fill, const Colour& ink,
                               unsigned size) {
    const sf::FloatRect rect = rectOf(target);
    if (rect.width <= 0) {
        return;
    }
    context.drawFilledBox(fill, rect);
    // Under the pointer a button's edge doubles, as the program's other buttons light.
    const bool lit = hovered == target;
    // The outline is moved inwards by its own thickness, which makes a lit button's edge grow into
    // the button rather than over its neighbours. An empty text leaves the face free for drawName
    // to write two lines on.
    const float edge = lit ? 2 * kEdge : kEdge;
    context.drawOutlinedBox(lit ? palette::ink : palette::signBlue,
                            sf::FloatRect(rect.left + edge, rect.top + edge, rect.width - 2 * edge,
                                          rect.height - 2 * edge),
                            edge);
    if (!text.empty()) {
        drawCentredIn(context, text, ink, size, rect);
    }
}

// Tries three ways in turn to get a name into 290 pixels: one line from size 28 down to 16, then
// two lines from 22 down to 12, then two lines cut short. The name is made drawable first, so that
// what is measured is what is drawn.
void LearnerPicker::drawName(RenderContext& context, int slot, const Learner& learner) {
    const Target target{Part::LearnerButton, slot};
    const float room = kCellWidth - 20;
    // Letters the font lacks show as "?", never as boxes.
    const std::string name = NameText::drawable(learner.name);
    // A long name is drawn smaller until it fits its button.
    unsigned size = kNameSize;
    while (size > kSmallNameSize && widthOf(name, size) > room) {
        --size;
    }
    if (widthOf(name, size) <= room) {
        drawButton(context, target, name, colourOf(learner.id), kWhite, size);
        return;
    }
    // Too long even so: two lines, smaller until both fit.
    std::array<std::string, 2> lines = twoLines(name);
    size = kTwoLineNameSize;
    // Both lines share one size, set by the wider of them.
    while (size > kSmallestNameSize &&
           std::max(widthOf(lines[0], size), widthOf(lines[1], size)) > room) {
        --size;
    }
    // Too long even at the smallest size: each line is cut with "...".
    for (std::string& line : lines) {
        line = NameText::fitting(line, size, room);
    }
    drawButton(context, target, "", colourOf(learner.id), kWhite, size);
    const sf::FloatRect rect = rectOf(target);
    // The lines lie in two bands that meet at the tile's middle. At size 22 each is 30 high, so
    // together they take 60 of the tile's 78.
    const float pitch = static_cast<float>(size) + 8;
    const float middle = rect.top + rect.height * 0.5f;
    drawCentredIn(context, lines[0], kWhite, size,
                  sf::FloatRect(rect.left, middle - pitch, rect.width, pitch));
    drawCentredIn(context, lines[1], kWhite, size,
                  sf::FloatRect(rect.left, middle, rect.width, pitch));
}

// Painted from back to front: the list is drawn even while a card is up, and the card then covers
// part of it. The focus ring comes last so that nothing hides it.
void LearnerPicker::draw(RenderContext& context) {
    if (!opened) {
        return;
    }
    context.drawFilledBox(palette::panel, sf::FloatRect(0, 0, static_cast<float>(layout::width),
                                                        static_cast<float>(layout::height)));
    drawCentredIn(context, wording::tr("Who is practising?"), palette::signBlue, kTitleSize,
                  sf::FloatRect(0, 20, static_cast<float>(layout::width), 50));
    drawList(context);
    if (mode == Mode::Naming) {
        drawNaming(context);
    } else if (mode == Mode::Confirming) {
        drawConfirming(context);
    } else if (mode == Mode::Language) {
        drawLanguages(context);
    }
    if (joinCard.isOpen()) {
        joinCard.draw(context, ringShown);
        return;
    }
    // The field has no part of its own: while naming, a focus of Nothing means the field, so its
    // area is asked for directly. In the other modes Nothing has an empty rectangle and gets no
    // ring.
    const sf::FloatRect marked =
        mode == Mode::Naming && focused.part == Part::Nothing ? field.area() : rectOf(focused);
    if (ringShown && marked.width > 0) {
        FocusRing::draw(context, marked);
    }
}

// Draws the page's tiles with their controls, then the page row and the bottom row. It can stop at
// the first empty slot because learners fill the slots in order.
void LearnerPicker::drawList(RenderContext& context) {
    for (int slot = 0; slot < kPerPage; ++slot) {
        const Learner* learner = learnerAt(slot);
        if (learner == nullptr) {
            break;
        }
        drawName(context, slot, *learner);
        const auto inClass = classOf.find(learner->id);
        if (inClass != classOf.end()) {
            // The class goes into a strip at the foot of the tile, 18 high and starting 22 above
            // its lower edge. Only the class name is shortened to 20 less than the tile's width;
            // the word around it is added after that.
            const sf::FloatRect tile = rectOf({Part::LearnerButton, slot});
            drawCentredIn(context,
                          wording::fill(wording::tr("Class {0}"),
                                        {NameText::fitting(NameText::drawable(inClass->second),
                                                           kClassSize, tile.width - 20)}),
                          kWhite, kClassSize,
                          sf::FloatRect(tile.left, tile.top + tile.height - 22, tile.width, 18));
        }
        // A control's word is drawn smaller when it is too long for the control.
        const float room = kControlWidth - 8;
        for (const auto& control :
             {std::make_pair(Part::RenameButton, wording::tr("Rename")),
              std::make_pair(Part::RemoveButton, wording::tr("Remove")),
              // TRANSLATORS: the control under a learner's button that chooses their language.
              std::make_pair(Part::LanguageButton, wording::tr("Language"))}) {
            drawButton(context, {control.first, slot}, control.second, kControlFill, palette::ink,
                       fittingSize(control.second, kControlSize, room));
        }
    }
    if (pages() > 1) {
        drawButton(context, {Part::PreviousPage, -1}, wording::tr("Previous"), kControlFill,
                   palette::ink, kButtonTextSize);
        drawButton(context, {Part::NextPage, -1}, wording::tr("Next"), kControlFill, palette::ink,
                   kButtonTextSize);
        drawCentredIn(context,
                      wording::fill(wording::tr("Page {0} of {1}"),
                                    {wording::number(pageIndex + 1), wording::number(pages())}),
                      palette::ink, kButtonTextSize,
                      sf::FloatRect(0, kPagerTop, static_cast<float>(layout::width), kPagerHeight));
    }
    drawButton(context, {Part::AddButton, -1}, wording::tr("Add a learner"), kWhite,
               palette::signBlue, kButtonTextSize);
    drawButton(context, {Part::OverviewButton, -1}, wording::tr("Everyone at a glance"), kWhite,
               palette::signBlue, kButtonTextSize);
    drawButton(context, {Part::BackButton, -1}, wording::tr("Back"), kWhite, palette::signBlue,
               kButtonTextSize);
    drawButton(context, {Part::PinButton, -1}, wording::tr("Set a PIN for grown-ups"), kControlFill,
               palette::ink, kControlSize);
    drawButton(context, {Part::JoinButton, -1}, wording::tr("Join a class"), kControlFill,
               palette::ink, kControlSize);
    // Shown only while no card of this page is up, since the naming card draws the same message
    // itself and would otherwise repeat it.
    if (mode == Mode::List && !messageText.empty()) {
        drawCentredIn(context, messageText, kRefusal, kMessageSize,
                      sf::FloatRect(0, kPagerTop + kPagerHeight, static_cast<float>(layout::width),
                                    kBottomTop - kPagerTop - kPagerHeight));
    }
}

void LearnerPicker::drawNaming(RenderContext& context) {
    context.drawFilledBox(kWhite, kCard);
    context.drawOutlinedBox(palette::signBlue,
                            sf::FloatRect(kCard.left + kEdge, kCard.top + kEdge,
                                          kCard.width - 2 * kEdge, kCard.height - 2 * kEdge),
                            kEdge);
    std::string heading = wording::tr("The new learner's name");
    // A new learner has subject 0 and matches nobody here, which leaves the first heading in
    // place.
    for (const Learner& one : all) {
        if (one.id == subject) {
            heading = wording::fill(wording::tr("A new name for {0}"), {one.name});
        }
    }
    // A heading with a long name is drawn smaller until it fits the card.
    unsigned size = kCardTextSize;
    while (size > kSmallestCardTextSize &&
           widthOf(heading, size) > kCard.width - 2 * kCardPadding) {
        --size;
    }
    // A smaller heading is set lower by half the difference in size, so it stays roughly level
    // with a full-sized one: at size 14 that is (24 - 14) / 2 = 5 pixels.
    context.drawLabel(utf8Label(heading, palette::signBlue, kCard.left + kCardPadding,
                                kCard.top + 30 + static_cast<float>(kCardTextSize - size) * 0.5f,
                                size));
    field.draw(context);
    const std::string below =
        messageText.empty() ? wording::tr("Return saves, Escape cancels.") : messageText;
    context.drawLabel(utf8Label(below, messageText.empty() ? palette::ink : kRefusal,
                                kCard.left + kCardPadding, kCard.top + 168, kMessageSize));
    drawButton(context, {Part::SaveName, -1}, wording::tr("Save"), palette::signBlue, kWhite,
               kButtonTextSize);
    drawButton(context, {Part::CancelName, -1}, wording::tr("Cancel"), kControlFill, palette::ink,
               kButtonTextSize);
}

void LearnerPicker::drawConfirming(RenderContext& context) {
    context.drawFilledBox(kWhite, kCard);
    context.drawOutlinedBox(palette::signBlue,
                            sf::FloatRect(kCard.left + kEdge, kCard.top + kEdge,
                                          kCard.width - 2 * kEdge, kCard.height - 2 * kEdge),
                            kEdge);
    // The measure adds the glyphs' left offset to their width, because a line starts at the
    // padding and reaches that far to the right of it.
    const TextWrapper wrapper(kCard.width - 2 * kCardPadding, [](const std::string& line) {
        const sf::FloatRect glyphs = labelBounds(utf8Label(line, Colour(), 0, 0, kCardTextSize));
        return glyphs.left + glyphs.width;
    });
    float y = kCard.top + 40;
    for (const std::string& line : wrapper.lines(questionText)) {
        context.drawLabel(
            utf8Label(line, palette::ink, kCard.left + kCardPadding, y, kCardTextSize));
        // Lines stand 34 apart from 40 below the card's top, so three of them start at 40, 74 and
        // 108 and end above the warning at 150.
        y += static_cast<float>(kCardTextSize) + 10;
    }
    if (subjectQuestions > 0) {
        context.drawLabel(utf8Label(wording::tr("Their questions cannot be brought back."),
                                    palette::ink, kCard.left + kCardPadding, kCard.top + 150,
                                    kMessageSize));
    }
    drawButton(context, {Part::Yes, -1}, wording::tr("Yes"), kRefusal, kWhite, kButtonTextSize);
    drawButton(context, {Part::No, -1}, wording::tr("No"), kControlFill, palette::ink,
               kButtonTextSize);
    if (holdNeeded) {
        // A bar under Yes fills while it is held.
        const sf::FloatRect yes = rectOf({Part::Yes, -1});
        context.drawLabel(utf8Label(wording::tr("Hold Yes down for two seconds."), palette::ink,
                                    kCard.left + kCardPadding, kCard.top + 190, kMessageSize));
        context.drawFilledBox(kControlFill,
                              sf::FloatRect(yes.left, yes.top + yes.height + 6, yes.width, 8));
        // Drawn over the grey bar in the same place, with holdShare() scaling its width. It
        // follows heldFor, so the bar empties again when tick or a release ends the hold.
        context.drawFilledBox(kRefusal, sf::FloatRect(yes.left, yes.top + yes.height + 6,
                                                      yes.width * holdShare(), 8));
    }
}

// System comes first, then the offered languages in their order. Positions in this list serve as
// the slots of the language card, so drawing, focus and clicks must all take it from here.
std::vector<std::string> LearnerPicker::languageChoices() const {
    std::vector<std::string> choices{""};
    choices.insert(choices.end(), offeredLanguages.begin(), offeredLanguages.end());
    return choices;
}

// A learner without an entry gets the same value as the System choice, which is therefore the one
// marked and focused on the card.
std::string LearnerPicker::languageOfLearner(long long learner) const {
    const auto chosenOne = languageOf.find(learner);
    return chosenOne == languageOf.end() ? std::string() : chosenOne->second;
}

// The card grows with the number of choices and is centred in the window's height. Five choices
// need (5 + 1) / 2 = 3 rows, so the height is 90 + 3 * 62 + 20 + 50 + 30 = 376. rectOf measures
// the options from the card's top and Cancel from its foot, and the 20 keeps the two apart.
sf::FloatRect LearnerPicker::languageCard() const {
    const int rows =
        (static_cast<int>(languageChoices().size()) + kLanguageColumns - 1) / kLanguageColumns;
    const float height = kLanguageTop + kLanguagePitch * static_cast<float>(rows) + 20 +
                         kCardButtonHeight + kCardPadding;
    return sf::FloatRect(kCard.left,
                         std::round((static_cast<float>(layout::height) - height) * 0.5f),
                         kCard.width, height);
}

void LearnerPicker::drawLanguages(RenderContext& context) {
    const sf::FloatRect card = languageCard();
    context.drawFilledBox(kWhite, card);
    context.drawOutlinedBox(palette::signBlue,
                            sf::FloatRect(card.left + kEdge, card.top + kEdge,
                                          card.width - 2 * kEdge, card.height - 2 * kEdge),
                            kEdge);
    std::string heading = wording::tr("Choose a language");
    for (const Learner& one : all) {
        if (one.id == subject) {
            heading =
                wording::fill(wording::tr("The language for {0}"), {NameText::drawable(one.name)});
        }
    }
    // fittingSize may go down to 11, which is too small for a heading, so the card's own limit of
    // 14 is put back on top.
    const unsigned size = std::max(
        kSmallestCardTextSize, fittingSize(heading, kCardTextSize, card.width - 2 * kCardPadding));
    context.drawLabel(utf8Label(heading, palette::signBlue, card.left + kCardPadding,
                                card.top + 30 + static_cast<float>(kCardTextSize - size) * 0.5f,
                                size));
    // The learner's language as it stands is filled; each language is named in its own words.
    const std::vector<std::string> choices = languageChoices();
    const std::string current = languageOfLearner(subject);
    for (std::size_t option = 0; option < choices.size(); ++option) {
        const std::string& code = choices[option];
        const std::string name =
            // TRANSLATORS: the language chosen in the computer's own settings.
            code.empty() ? wording::tr("System") : wording::languageName(code);
        // Compared by code and not by the name shown, so the mark does not depend on the language
        // the page is displayed in.
        const bool marked = code == current;
        drawButton(context, {Part::LanguageOption, static_cast<int>(option)}, name,
                   marked ? palette::signBlue : kControlFill, marked ? kWhite : palette::ink,
                   fittingSize(name, kButtonTextSize, kLanguageWidth - 16));
    }
    drawButton(context, {Part::CancelLanguage, -1}, wording::tr("Cancel"), kControlFill,
               palette::ink, kButtonTextSize);
}
