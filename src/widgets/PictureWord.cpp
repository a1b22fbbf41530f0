#include "widgets/PictureWord.hpp"

#include "text/Translation.hpp"
#include "widgets/PreloadedPictures.hpp"

#include <utility>

PictureWord::PictureWord(std::string blankPicture, WordOf wordFor, BoxOf boxFor, Colour wordColour)
    : blankPath(std::move(blankPicture)), wordOf(wordFor), boxOf(boxFor), colour(wordColour) {}

void PictureWord::follow(Button& button, const sf::Texture* englishSheet) {
    const std::string current = wording::language();
    if (current != language) {
        language = current;
        const bool english = language == "en";
        // The blank picture is read once, the first time another language is shown.
        if (!english && !blankTried) {
            blankTried = true;
            blankLoaded = PreloadedPictures::loadTexture(blank, blankPath);
        }
        drawing = !english && blankLoaded;
        if (drawing) {
            word = Caption::fit(wordOf(), boxOf({0, 0}), colour);
        }
    }
    // Without the English picture the button stays without image and no word is drawn. A
    // button made again since shows the English sheet until it is swapped here; one that
    // shows any other sheet is left alone while English is in use.
    if (englishSheet == nullptr) {
        return;
    }
    if (drawing && button.texture != &blank) {
        Caption::useSheet(button, &blank);
    } else if (!drawing && button.texture == &blank) {
        Caption::useSheet(button, englishSheet);
    }
}

void PictureWord::draw(RenderContext& paint, Button& button) const {
    if (!drawing || button.texture != &blank) {
        return;
    }
    Label placed = word.label;
    placed.x += button.x;
    placed.y += button.y;
    if (button.getState() == Button::Pressed) {
        placed.y += Caption::pressedDrop;
    }
    paint.drawLabel(placed);
}
