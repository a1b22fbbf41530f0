/*
 * Lays out six picture buttons in two rows of three and turns pointer or keyboard input into the
 * index of the chosen command. Pointer calls go through hoveredIndex and keys through
 * focusedIndex, two separate marks with -1 for none. Each draw first compares the language in use
 * with the one shown and rebuilds captions, sheets and words when they differ.
 */
#include "widgets/MenuBar.hpp"

#include "text/Translation.hpp"
#include "widgets/ButtonGroup.hpp"
#include "widgets/FocusRing.hpp"
#include "widgets/PreloadedPictures.hpp"

#include <cstddef>
#include <string>

namespace {

// One index serves the captions, the buttons, the rows of the sheet and MenuCommand, so a change
// of order has to be made in all of them.
const char* const captions[] = {
    N_("New Question"), N_("Create Question"), N_("Restart Question"), N_("Settings"), N_("Help"),
    N_("Exit")};

const Colour captionColour(150, 50, 150, 255);
// The generator's colour for the words on the buttons.
const Colour wordColour(44, 47, 140, 255);

} // namespace

MenuBar::MenuBar(RenderContext* renderContext, float blockX, float blockY, float width,
                 float height)
    : context(renderContext), originX(blockX), originY(blockY), hoveredIndex(-1),
      buttonWidth(width), buttonHeight(height) {
    // Without the sheet the buttons get no texture at all, so they draw nothing.
    const bool loaded = PreloadedPictures::loadTexture(texture, "resources/images/buttons.png");
    const sf::Texture* sheet = loaded ? &texture : nullptr;
    englishSheet = sheet;

    const int w = static_cast<int>(buttonWidth);
    const int h = static_cast<int>(buttonHeight);
    buttons.reserve(6);
    for (int i = 0; i < 6; ++i) {
        // Button 4 lands in column 4 % 3 = 1 and row 4 / 3 = 1.
        const float bx = originX + static_cast<float>(i % 3) * buttonWidth;
        const float by = originY + static_cast<float>(i / 3) * buttonHeight;
        // Every caption is centred on the same point above the block.
        Label caption(captions[i], captionColour, 880, 22, 24);
        buttons.emplace_back(bx, by, w, h, sheet, 0, i * h, caption);
    }
    shownLanguage = "en";
    // The buttons were built with English captions, so any other language is applied at once.
    if (wording::language() != shownLanguage) {
        retranslate();
    }
}

void MenuBar::retranslate() {
    shownLanguage = wording::language();
    const bool english = shownLanguage == "en";
    // The blank sheet is read once, the first time another language is shown.
    if (!english && !blankTried) {
        // Set before the load, so a sheet that fails to load is not read again at every change of
        // language.
        blankTried = true;
        if (PreloadedPictures::loadTexture(blankTexture, "resources/images/buttons_blank.png")) {
            blankSheet = &blankTexture;
        }
    }
    // Without the blank sheet the English pictures stay, without words drawn over them.
    const bool drawWords = !english && blankSheet != nullptr;
    // Afterwards words is either empty or holds one entry per button in the same order, which lets
    // draw pair them by index.
    words.clear();
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        Button& button = buttons[i];
        Label caption(english ? std::string(captions[i]) : wording::tr(captions[i]), captionColour,
                      880, 22, 24);
        button.setLabel(caption);
        Caption::useSheet(button, drawWords ? blankSheet : englishSheet);
        if (drawWords) {
            words.push_back(Caption::fit(Caption::menuWord(static_cast<int>(i)),
                                         Caption::menuBox({button.x, button.y}), wordColour));
        }
    }
}

void MenuBar::updateHover(sf::Vector2f mouse) {
    hoverButtons(buttons, hoveredIndex, mouse, buttonWidth, buttonHeight);
}

void MenuBar::pressAt(sf::Vector2f mouse) {
    pressButtons(buttons, mouse, buttonWidth, buttonHeight);
}

int MenuBar::releaseAt(sf::Vector2f mouse) {
    if (!releaseOnHovered(buttons, hoveredIndex, mouse, static_cast<int>(buttonWidth),
                          static_cast<int>(buttonHeight))) {
        return -1;
    }
    buttons[static_cast<std::size_t>(hoveredIndex)].setState(Button::Normal);
    // Kept before the reset below, since the caller gets the index while the bar forgets the hover
    // until the next updateHover.
    const int clicked = hoveredIndex;
    hoveredIndex = -1;
    return clicked;
}

void MenuBar::draw() {
    if (wording::language() != shownLanguage) {
        retranslate();
    }
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        Button& button = buttons[i];
        button.draw(*context);
        if (i < words.size()) {
            // A copy, so the drop for a pressed button shifts this frame's word and does not add
            // up in the stored one.
            Label word = words[i].label;
            if (button.getState() == Button::Pressed) {
                word.y += Caption::pressedDrop;
            }
            context->drawLabel(word);
        }
    }
    // The captions share one spot, so the hovered button's wins over the focused one's.
    if (hoveredIndex != -1) {
        context->drawLabelCentred(buttons[static_cast<std::size_t>(hoveredIndex)].getLabel());
    } else if (focusedIndex != -1) {
        context->drawLabelCentred(buttons[static_cast<std::size_t>(focusedIndex)].getLabel());
    }
    if (focusedIndex != -1) {
        const Button& button = buttons[static_cast<std::size_t>(focusedIndex)];
        // Inside the block, so the ring stays clear of the buttons around it.
        FocusRing::draw(*context, sf::FloatRect(button.x + 5, button.y + 5, buttonWidth - 10,
                                                buttonHeight - 10));
    }
}

void MenuBar::takeKeys() {
    focusedIndex = 0;
}

void MenuBar::dropKeys() {
    focusedIndex = -1;
}

int MenuBar::key(sf::Keyboard::Key key, bool shift) {
    if (focusedIndex < 0) {
        return -1;
    }
    const int count = static_cast<int>(buttons.size());
    switch (key) {
    case sf::Keyboard::Left:
        // Adding count keeps the remainder from going negative: from 0, (0 + 6 - 1) % 6 = 5.
        focusedIndex = (focusedIndex + count - 1) % count;
        break;
    case sf::Keyboard::Right:
        focusedIndex = (focusedIndex + 1) % count;
        break;
    case sf::Keyboard::Tab:
        focusedIndex = (focusedIndex + (shift ? count - 1 : 1)) % count;
        break;
    // With six buttons one formula serves both directions: 1 goes to 4, and 4 to 7 % 6 = 1.
    case sf::Keyboard::Up:
    case sf::Keyboard::Down:
        // Three buttons to a row: the one above or below.
        focusedIndex = (focusedIndex + 3) % count;
        break;
    case sf::Keyboard::Return:
    case sf::Keyboard::Space: {
        // The index is saved first because the press also gives the keys back.
        const int pressed = focusedIndex;
        focusedIndex = -1;
        return pressed;
    }
    default:
        break;
    }
    return -1;
}
