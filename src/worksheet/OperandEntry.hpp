#pragma once

#include "widgets/Button.hpp"
#include "widgets/PictureWord.hpp"
#include "widgets/RenderContext.hpp"

#include <SFML/Graphics.hpp>

#include <string>

/// The Create Question panel: two number fields in the question line and a go button.
class OperandEntry {
public:
    Label firstLabel;
    Label secondLabel;
    Label timesLabel;
    bool goVisible;
    Button goButton;
    sf::Texture goTexture;
    /// The Go button's word in languages other than English.
    PictureWord goWord{"resources/images/go_button_blank.png", &Caption::goWord, &Caption::goBox,
                       Colour(255, 255, 255, 255)};
    bool firstSelected;
    sf::FloatRect firstBox;
    sf::FloatRect secondBox;
    int maxDigits;
    int firstValue;
    int secondValue;

    OperandEntry();
    OperandEntry(const OperandEntry&) = delete;
    OperandEntry& operator=(const OperandEntry&) = delete;

    /// Places the two fields, the sign between them and the go button after them.
    void layout(const std::string& firstText, const std::string& secondText);
    /// Lays the fields out again from the two values.
    void refreshTexts();
    /// Appends d to the selected field unless it already has maxDigits digits.
    void typeDigit(unsigned d);
    /// Removes the last digit of the selected field.
    void deleteDigit();
    /// Selects the other field.
    void toggleOperand();
};
