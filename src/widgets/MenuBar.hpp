#pragma once

#include "widgets/Button.hpp"
#include "widgets/Caption.hpp"
#include "widgets/RenderContext.hpp"

#include <SFML/Graphics.hpp>
#include <SFML/Window/Keyboard.hpp>

#include <string>
#include <vector>

/// The six commands of the menu bar, by button index.
enum MenuCommand {
    NewQuestion = 0,
    CreateQuestion = 1,
    RestartQuestion = 2,
    ToggleSettings = 3,
    OpenHelp = 4,
    Exit = 5
};

/// The block of six square command buttons with the hovered button's caption above it.
/// The buttons point at the bar's own texture, so a bar is neither copied nor moved.
class MenuBar {
public:
    RenderContext* context;
    float originX;
    float originY;
    int hoveredIndex;
    float buttonWidth;
    float buttonHeight;
    std::vector<Button> buttons;
    sf::Texture texture;
    /// The sheet without the words, for the captions of another language than English.
    sf::Texture blankTexture;
    /// The buttons' words as drawn on the blank sheet (empty while English is in use).
    std::vector<Caption::Fitted> words;

    /// Loads "resources/images/buttons.png" and builds the six buttons in command order.
    MenuBar(RenderContext* renderContext, float blockX, float blockY, float width, float height);
    MenuBar(const MenuBar&) = delete;
    MenuBar& operator=(const MenuBar&) = delete;

    /// Follows the pointer: the button under it shows Hover, the others Normal.
    void updateHover(sf::Vector2f mouse);
    /// Presses the button under the pointer and releases every other one.
    void pressAt(sf::Vector2f mouse);
    /// The MenuCommand index of a completed click, or -1.
    int releaseAt(sf::Vector2f mouse);
    /// Draws the six buttons and the hovered button's caption; the focused button's caption and
    /// ring while the bar has the keys.
    void draw();

    /// The button the keys act on, or -1 while the keys are the worksheet's.
    int focusedIndex = -1;
    /// Gives the keys to the bar, the ring on its first button.
    void takeKeys();
    /// Gives the keys back to the worksheet.
    void dropKeys();
    /// A key while the bar has the keys: Left/Right and Tab/Shift+Tab move along the bar (round
    /// it), Up/Down between its two rows; Return or Space presses the focused button, whose
    /// MenuCommand index is returned (the keys then go back). -1 when nothing was pressed.
    int key(sf::Keyboard::Key key, bool shift);

    /// Shows the bar in the language in use (wording::language()): the captions above the
    /// block, and for any language but English the captionless sheet with the translated words
    /// drawn on it. Called after wording::useLanguage; draw also calls it when the language
    /// changed since.
    void retranslate();

private:
    /// The language the bar shows.
    std::string shownLanguage;
    const sf::Texture* englishSheet = nullptr;
    const sf::Texture* blankSheet = nullptr;
    bool blankTried = false;
};
