#pragma once

#include "settings/Settings.hpp"
#include "widgets/Button.hpp"
#include "widgets/Caption.hpp"
#include "widgets/DropDown.hpp"
#include "widgets/RenderContext.hpp"

#include <SFML/Graphics.hpp>
#include <SFML/Window/Keyboard.hpp>

#include <array>
#include <string>
#include <vector>

/// The panel that edits the settings: eight toggle buttons and the difficulty list.
/// Every change is written to the settings record and saved at once. The sprites point at
/// the panel's own textures, so a panel is neither copied nor moved.
class SettingsPanel {
public:
    bool visible;
    RenderContext* context;
    float x;
    float y;
    int hoveredIndex;
    Settings* settings;
    sf::Texture backgroundTexture;
    sf::Sprite backgroundSprite;
    sf::Texture buttonTexture;
    std::vector<Button> buttons;
    DropDown difficultyList;
    /// The toggle sheet without its words, for the captions of another language than English.
    sf::Texture blankButtonTexture;
    /// The words drawn on the blank sheet, one per sheet row of 50 pixels, placed for a toggle
    /// at (0, 0); empty labels while English is in use.
    std::array<Caption::Fitted, 16> toggleWords;

    /// Shows the panel in the language in use (wording::language()): the rows' names, the
    /// list's caption, and for any language but English the captionless toggles with the
    /// translated words drawn on them. Called after wording::useLanguage; draw also calls it
    /// when the language changed since.
    void retranslate();
    /// The English name of toggle row `index` (0 to 7); "" for any other index.
    static const char* rowName(int index);
    /// The English caption of the difficulty list.
    static const char* difficultyName();
    /// The box a row's name must fit: beside its toggle, up to the panel's right edge.
    Caption::Box rowNameBox(int index) const;
    /// The box the list's caption must fit.
    Caption::Box difficultyCaptionBox() const;

    /// Builds the hidden panel showing the record's values; saves the settings file.
    SettingsPanel(Settings* record, RenderContext* renderContext);
    SettingsPanel(const SettingsPanel&) = delete;
    SettingsPanel& operator=(const SettingsPanel&) = delete;

    /// Shows the current value of toggle `index` (Normal look) and saves the settings.
    void applyLook(int index);
    /// Shows every value of the settings record again after a change made elsewhere; saves.
    void showSettings();
    /// Follows the pointer over the list and, while the list is closed, over the toggles.
    void updateHover(sf::Vector2f mouse);
    /// Presses the toggle under the pointer unless the pointer is on the list.
    void pressAt(sf::Vector2f mouse);
    /// Handles a release on the list or a toggle; true when a toggle was clicked.
    bool releaseAt(sf::Vector2f mouse);
    /// Whether the shown panel's background lies under the point (a hidden panel covers nothing).
    bool covers(sf::Vector2f mouse) const;
    /// Draws the background, the toggles with their captions and the list on top.
    void draw();
    /// Saves the settings again when the last save failed (e.g. the disk was full); true when
    /// they are saved.
    bool saveIfUnsaved();
    /// Whether a change could not be saved yet.
    bool unsaved() const { return saveFailed; }

    /// Rows the keys move between: the difficulty list, then the eight toggles.
    static constexpr int rowCount = 9;
    /// Shows the panel with the keys on its first row (opened by a key): the ring marks it.
    void openByKey();
    /// Hides the panel; the keys go back to the worksheet.
    void hide();
    /// Whether the shown panel takes the keys (opened by a key, or a row chosen by one).
    bool hasKeys() const { return visible && focusedRow >= 0; }
    /// Takes the keys from now on, the ring on the first row.
    void takeKeys();
    /// Gives the keys back to the worksheet; the panel stays.
    void releaseKeys() { focusedRow = -1; }
    /// A key press while the panel has the keys: Up/Down and Tab/Shift+Tab move between the
    /// rows, Left/Right, Space and Return change the row's value (the difficulty steps through
    /// its levels). True when the key was used.
    bool key(sf::Keyboard::Key key, bool shift);
    /// The row the keys act on, or -1 while the keys are the worksheet's.
    int focus() const { return focusedRow; }
    /// The rectangle the ring surrounds for `row`.
    sf::FloatRect rowArea(int row) const;
    /// The Hints and Coach rows, which only a grown-up changes when a PIN is set.
    static constexpr int kHintsRow = 6;
    static constexpr int kCoachRow = 7;
    /// Whether those rows wait for the grown-ups' PIN: a click on one asks for it instead of
    /// changing it (see takeAdultAsk).
    bool adultLocked = false;
    /// The row whose change waits for the PIN, once; -1 when none.
    int takeAdultAsk();
    /// The PIN was given for `row` (as taken from takeAdultAsk): it changes, and both rows stay
    /// open until the lock is set again.
    void adultAllowed(int row);

private:
    int adultAsk = -1;
    /// Saves the settings, remembering a failure so the save is tried again later.
    void save();
    /// Changes the value of toggle `index` as a click on it does.
    void flip(int index);
    /// Moves the difficulty `step` levels on, round the list, and saves it.
    void stepDifficulty(int step);

    int focusedRow = -1;

    bool saveFailed = false;

    std::string shownLanguage;
    const sf::Texture* englishSheet = nullptr;
    const sf::Texture* blankSheet = nullptr;
    bool blankTried = false;
    bool drawWords = false;
};
