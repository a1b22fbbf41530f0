/*
 * Keeps eight toggles and a drop-down list in step with a shared settings record. Clicks and keys
 * on a toggle meet in flip(), which alters the record and leaves applyLook() to pick the picture
 * and save; a difficulty choice goes straight into the record and is saved there. A locked row
 * changes nothing at first: its index waits in adultAsk until the caller fetches it with
 * takeAdultAsk() and answers through adultAllowed(). Drawing first compares the language in use
 * with the one last shown and rebuilds the words if they differ.
 */
#include "settings/SettingsPanel.hpp"

#include "text/Levels.hpp"
#include "text/Translation.hpp"
#include "widgets/ButtonGroup.hpp"
#include "widgets/FocusRing.hpp"
#include "widgets/Layout.hpp"
#include "widgets/PreloadedPictures.hpp"

#include <cstddef>

namespace {

// The position here is the row number used by applyLook(), flip(), kHintsRow and kCoachRow, so
// reordering the names means changing all of them. The text stays English and is translated where
// it is used.
const char* const captions[] = {N_("Setup"),        N_("Direction"),  N_("Zeroes"), N_("Highlight"),
                                N_("Carry Digits"), N_("Input hint"), N_("Hints"),  N_("Coach")};
const char* const difficultyCaption = N_("Difficulty");
const Colour rowInk(30, 30, 30, 255);

// The rows' names and the list's caption start here and may reach the panel's right edge.
constexpr float nameLeft = 115;
constexpr float nameRight = 255;
constexpr float nameHeight = 40;
// Tied to two sizes in the header: rowCount is one more, for the list, and toggleWords holds two
// entries per toggle.
constexpr int toggleCount = 8;

// Every toggle is hit-tested with this fixed box from its position.
constexpr float toggleWidth = 100;
constexpr float toggleHeight = 50;

// Any value other than 1 becomes 1, which agrees with applyLook(), where only 1 shows as on.
int flipped(int toggle) {
    return toggle == 1 ? 0 : 1;
}

} // namespace

SettingsPanel::SettingsPanel(Settings* record, RenderContext* renderContext)
    : visible(false), context(renderContext), x(layout::freeColumnLeft),
      y(layout::settingsPanelTop), hoveredIndex(-1), settings(record) {
    // A missing image leaves its sprites without texture, so nothing is drawn for it.
    if (PreloadedPictures::loadTexture(backgroundTexture, "resources/images/settings_panel.png")) {
        backgroundSprite.setTexture(backgroundTexture);
    }
    backgroundSprite.setPosition(x, y);
    const bool buttonsLoaded =
        PreloadedPictures::loadTexture(buttonTexture, "resources/images/settings_buttons.png");
    const sf::Texture* sheet = buttonsLoaded ? &buttonTexture : nullptr;
    // Remembered, null included, so that retranslate() can return to this sheet after another
    // language.
    englishSheet = sheet;

    buttons.reserve(toggleCount);
    for (int i = 0; i < toggleCount; ++i) {
        // Rows lie 50 apart and each button starts 10 above its caption, so row 0 spans y + 120 to
        // y + 170 and row 1 begins exactly there: the hit boxes touch without overlapping.
        const float rowY = y + 130 + 50 * static_cast<float>(i);
        Label caption(captions[i], rowInk, x + nameLeft, rowY, 24);
        buttons.emplace_back(x + 10, rowY - 10, static_cast<int>(toggleWidth),
                             static_cast<int>(toggleHeight), sheet, 0, 100 * i, caption);
    }
    // The buttons were built with the first picture of their pair; this picks the one matching the
    // record. Each call also saves.
    for (int i = 0; i < toggleCount; ++i) {
        applyLook(i);
    }

    // These are absolute positions, unlike the rows' offsets from x and y. The caption's 770 and
    // 260 are repeated in retranslate() and difficultyCaptionBox() and must change together.
    difficultyList.itemHeight = 30;
    difficultyList.width = 230;
    difficultyList.x = 759;
    difficultyList.y = 290;
    difficultyList.caption = Label(difficultyCaption, rowInk, 770, 260, 24);
    // List positions are converted to and from Difficulty by a plain cast, so the levels must
    // stand in the enum's order: NOVICE is 1 and the second item.
    for (const levels::Level& level : levels::generated) {
        difficultyList.addItem(wording::tr(level.words));
    }
    if (settings->difficulty < static_cast<int>(difficultyList.items.size())) {
        difficultyList.selected = settings->difficulty;
    }
    // The captions above were built in English. Another language is applied only now, because
    // retranslate() needs the filled buttons and englishSheet.
    shownLanguage = "en";
    if (wording::language() != shownLanguage) {
        retranslate();
    }
}

namespace {

/// A name's box: from `left` to the panel's right edge, centred on the English name's middle.
Caption::Box nameBox(float left, float right, float labelY) {
    // "Hx" has a capital and no descender, so its measured middle is the same for every row,
    // whatever letters the translated name contains.
    const Label english("Hx", rowInk, left, labelY, 24);
    const sf::FloatRect glyphs = labelBounds(english);
    const float middle = glyphs.top + glyphs.height / 2;
    return {sf::FloatRect(left, middle - nameHeight / 2, right - left, nameHeight),
            sf::Vector2f(left, middle), 24, Caption::Anchor::LeftMiddle};
}

} // namespace

const char* SettingsPanel::rowName(int index) {
    return index >= 0 && index < toggleCount ? captions[index] : "";
}

const char* SettingsPanel::difficultyName() {
    return difficultyCaption;
}

Caption::Box SettingsPanel::rowNameBox(int index) const {
    return nameBox(x + nameLeft, x + nameRight, y + 130 + 50 * static_cast<float>(index));
}

Caption::Box SettingsPanel::difficultyCaptionBox() const {
    return nameBox(770, x + nameRight, 260);
}

// Chooses the sheet before any words, since drawWords decides both which sheet the buttons use and
// whether toggleWords is filled. The rows' names are translated even when the blank sheet is
// missing.
void SettingsPanel::retranslate() {
    shownLanguage = wording::language();
    const bool english = shownLanguage == "en";
    // The blank sheet is read once, the first time another language is shown.
    if (!english && !blankTried) {
        // Set before loading, so a failed load is not repeated at later language changes.
        blankTried = true;
        if (PreloadedPictures::loadTexture(blankButtonTexture,
                                           "resources/images/settings_buttons_blank.png")) {
            blankSheet = &blankButtonTexture;
        }
    }
    // Without the blank sheet the English pictures stay, without words drawn over them.
    drawWords = !english && blankSheet != nullptr;
    for (int i = 0; i < toggleCount; ++i) {
        Button& button = buttons[static_cast<std::size_t>(i)];
        Caption::useSheet(button, drawWords ? blankSheet : englishSheet);
        const float rowY = y + 130 + 50 * static_cast<float>(i);
        if (english) {
            button.setLabel(Label(captions[i], rowInk, x + nameLeft, rowY, 24));
        } else {
            button.setLabel(Caption::fit(wording::tr(captions[i]), rowNameBox(i), rowInk).label);
        }
    }
    difficultyList.caption =
        english
            ? Label(difficultyCaption, rowInk, 770, 260, 24)
            : Caption::fit(wording::tr(difficultyCaption), difficultyCaptionBox(), rowInk).label;
    // The levels' names follow the language too.
    for (std::size_t i = 0;
         i < difficultyList.items.size() && i < static_cast<std::size_t>(levels::count); ++i) {
        difficultyList.items[i].text = wording::tr(levels::generated[i].words);
    }
    // Entry n belongs to the picture at height 50 * n: entry 7 is the one at 350, highlight
    // switched on. Without drawn words the entries are emptied, so none remain from an earlier
    // language.
    for (std::size_t row = 0; row < toggleWords.size(); ++row) {
        const int sheetTop = 50 * static_cast<int>(row);
        toggleWords[row] = drawWords ? Caption::fit(Caption::toggleWord(sheetTop),
                                                    Caption::toggleBox(sheetTop, {0, 0}),
                                                    Caption::toggleColour(sheetTop))
                                     : Caption::Fitted();
    }
}

// Toggle n owns two pictures of 50 pixels, from 100 * n on, with "on" second: autozeroes (row 2)
// is off at 200 and on at 250. Direction has LTOR at 100 and RTOL at 150. An unknown index returns
// without saving.
void SettingsPanel::applyLook(int index) {
    int top = 0;
    switch (index) {
    case 0:
        top = settings->autosetup == 1 ? 50 : 0;
        break;
    case 1:
        top = settings->direction == LTOR ? 100 : 150;
        break;
    case 2:
        top = settings->autozeroes == 1 ? 250 : 200;
        break;
    case 3:
        top = settings->highlight == 1 ? 350 : 300;
        break;
    case 4:
        top = settings->crosscarry == 1 ? 450 : 400;
        break;
    case 5:
        top = settings->inputhint == 1 ? 550 : 500;
        break;
    case 6:
        top = settings->hints == 1 ? 650 : 600;
        break;
    case 7:
        top = settings->coach == 1 ? 750 : 700;
        break;
    default:
        return;
    }
    Button& button = buttons[static_cast<std::size_t>(index)];
    button.setSheetOrigin(0, top);
    button.setState(Button::Normal);
    save();
}

// A difficulty beyond the end of the list leaves the list's selection as it was.
void SettingsPanel::showSettings() {
    for (int i = 0; i < toggleCount; ++i) {
        applyLook(i);
    }
    if (settings->difficulty < static_cast<int>(difficultyList.items.size())) {
        difficultyList.selected = settings->difficulty;
    }
}

void SettingsPanel::updateHover(sf::Vector2f mouse) {
    // A hidden panel keeps its list and looks exactly as they were.
    if (!visible) {
        return;
    }
    difficultyList.updateHover(mouse);
    // The open list covers the toggles: they keep their looks.
    if (difficultyList.open) {
        return;
    }
    hoverButtons(buttons, hoveredIndex, mouse, toggleWidth, toggleHeight);
}

// Only the look changes here; the value waits for the release. A press on the list is left alone
// because releaseAt() handles the list.
void SettingsPanel::pressAt(sf::Vector2f mouse) {
    if (!visible || difficultyList.contains(mouse)) {
        return;
    }
    pressButtons(buttons, mouse, toggleWidth, toggleHeight);
}

// A list choice and a locked row both return false. A click on Direction returns true even while
// the direction may not change.
bool SettingsPanel::releaseAt(sf::Vector2f mouse) {
    if (!visible) {
        return false;
    }
    // Any release on the list (opening, closing or choosing) stores its choice and saves.
    if (difficultyList.toggleAt(mouse)) {
        settings->difficulty = static_cast<Difficulty>(difficultyList.selected);
        save();
        return false;
    }
    if (!releaseOnHovered(buttons, hoveredIndex, mouse, static_cast<int>(toggleWidth),
                          static_cast<int>(toggleHeight))) {
        return false;
    }
    // The Hints and Coach rows are a grown-up's, behind the PIN when one is set.
    if (adultLocked && (hoveredIndex == kHintsRow || hoveredIndex == kCoachRow)) {
        adultAsk = hoveredIndex;
        // flip() is skipped here, so the pressed look has to be undone separately.
        applyLook(hoveredIndex);
        return false;
    }
    flip(hoveredIndex);
    return true;
}

// Reading clears the request, so one click or key press asks for the PIN once.
int SettingsPanel::takeAdultAsk() {
    const int row = adultAsk;
    adultAsk = -1;
    return row;
}

// The lock is lifted for both rows, but only the row passed in is flipped; any other index changes
// no value.
void SettingsPanel::adultAllowed(int row) {
    adultLocked = false;
    if (row == kHintsRow || row == kCoachRow) {
        flip(row);
    }
}

// Aids are marked with OR, so flipping one back does not clear its mark: autosetup and highlight
// changed by hand give 1 | 4 = 5. Rows without an AidBit, such as crosscarry, leave the marks
// alone.
void SettingsPanel::flip(int index) {
    switch (index) {
    case 0:
        settings->autosetup = flipped(settings->autosetup);
        settings->aidsSetByHand |= AID_AUTOSETUP;
        break;
    case 1:
        // Once a question is being worked its direction stays as it is.
        if (settings->directionChangeable) {
            settings->direction = settings->direction == RTOL ? LTOR : RTOL;
        }
        break;
    case 2:
        settings->autozeroes = flipped(settings->autozeroes);
        settings->aidsSetByHand |= AID_AUTOZEROES;
        break;
    case 3:
        settings->highlight = flipped(settings->highlight);
        settings->aidsSetByHand |= AID_HIGHLIGHT;
        break;
    case 4:
        settings->crosscarry = flipped(settings->crosscarry);
        break;
    case 5:
        settings->inputhint = flipped(settings->inputhint);
        settings->aidsSetByHand |= AID_INPUTHINT;
        break;
    case 6:
        settings->hints = flipped(settings->hints);
        break;
    case 7:
        // Switching the coach off and on again hands every aid back to it.
        settings->coach = flipped(settings->coach);
        settings->aidsSetByHand = 0;
        break;
    default:
        break;
    }
    // Runs even when the direction was kept, so the button still leaves its pressed look. It also
    // does the saving for every case above.
    applyLook(index);
}

// If the background image failed to load, the sprite has no area and this is false everywhere.
bool SettingsPanel::covers(sf::Vector2f mouse) const {
    return visible && backgroundSprite.getGlobalBounds().contains(mouse);
}

void SettingsPanel::draw() {
    if (wording::language() != shownLanguage) {
        retranslate();
    }
    context->drawSprite(backgroundSprite);
    for (Button& button : buttons) {
        button.draw(*context);
        // The picture on show selects the word: a sheetTop of 350 gives entry 7.
        const std::size_t row = static_cast<std::size_t>(button.sheetTop / 50);
        if (drawWords && row < toggleWords.size()) {
            // A copy is moved, because the stored word is placed for a toggle at (0, 0) and would
            // drift further with each frame.
            Label word = toggleWords[row].label;
            word.x += button.x;
            word.y += button.y;
            if (button.getState() == Button::Pressed) {
                word.y += Caption::pressedDrop;
            }
            context->drawLabel(word);
        }
        context->drawLabel(button.getLabel());
    }
    difficultyList.draw(*context);
    if (hasKeys()) {
        FocusRing::draw(*context, rowArea(focusedRow));
    }
}

void SettingsPanel::openByKey() {
    visible = true;
    takeKeys();
}

void SettingsPanel::takeKeys() {
    focusedRow = 0;
}

// The focus is cleared too; otherwise making the panel visible again by other means would give it
// the keys at once.
void SettingsPanel::hide() {
    visible = false;
    focusedRow = -1;
}

// Row 0 is the list and row n is toggle n - 1. A toggle's ring is 46 high, within the 50 between
// rows, and ends at x + 248, inside the names' edge at x + 255.
sf::FloatRect SettingsPanel::rowArea(int row) const {
    if (row <= 0) {
        return {difficultyList.x, difficultyList.y, difficultyList.width,
                difficultyList.itemHeight};
    }
    // A toggle's ring takes in its caption; it stays within the rows' pitch.
    const Button& button = buttons[static_cast<std::size_t>(row - 1)];
    return {button.x + 2, button.y + 2, 236, toggleHeight - 4};
}

bool SettingsPanel::key(sf::Keyboard::Key key, bool shift) {
    if (!hasKeys()) {
        return false;
    }
    switch (key) {
    case sf::Keyboard::Up:
        // Adding rowCount - 1 steps back without going negative: from row 0, (0 + 8) % 9 is 8, the
        // last toggle.
        focusedRow = (focusedRow + rowCount - 1) % rowCount;
        return true;
    case sf::Keyboard::Down:
        focusedRow = (focusedRow + 1) % rowCount;
        return true;
    case sf::Keyboard::Tab:
        focusedRow = (focusedRow + (shift ? rowCount - 1 : 1)) % rowCount;
        return true;
    case sf::Keyboard::Left:
    case sf::Keyboard::Right:
    case sf::Keyboard::Space:
    case sf::Keyboard::Return:
        if (focusedRow == 0) {
            // Only Left steps back; Right, Space and Return all step forward. On a toggle the four
            // keys act alike.
            stepDifficulty(key == sf::Keyboard::Left ? -1 : 1);
        } else if (adultLocked && (focusedRow - 1 == kHintsRow || focusedRow - 1 == kCoachRow)) {
            // By key as by click: a grown-up's row asks for the PIN first.
            adultAsk = focusedRow - 1;
        } else {
            flip(focusedRow - 1);
        }
        return true;
    default:
        return false;
    }
}

void SettingsPanel::stepDifficulty(int step) {
    const int count = static_cast<int>(difficultyList.items.size());
    if (count == 0) {
        return;
    }
    difficultyList.open = false;
    // The remainder of a negative number is negative in C++, hence the second addition: from 0
    // with step -1 and five levels, (-1 + 5) % 5 is 4.
    difficultyList.selected = ((difficultyList.selected + step) % count + count) % count;
    settings->difficulty = static_cast<Difficulty>(difficultyList.selected);
    save();
}

// Every save overwrites the flag, so a later success also clears an earlier failure; the whole
// record is written each time.
void SettingsPanel::save() {
    saveFailed = !settings->save();
}

bool SettingsPanel::saveIfUnsaved() {
    if (saveFailed) {
        save();
    }
    return !saveFailed;
}
