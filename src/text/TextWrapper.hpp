#pragma once

#include <functional>
#include <string>
#include <vector>

/// Breaks text into lines no wider than a width, as measured by the font the lines are drawn
/// with.
///
/// A line breaks after a space or a '/' (so a long folder name still breaks); the spaces where
/// a line breaks are left out, and a line is measured without its trailing spaces. A word wider
/// than the width is broken where it reaches the edge, so no line is ever wider than the width
/// (a single character wider than it stands alone on its line).
class TextWrapper {
public:
    /// How wide a text is drawn, from its left end to the right edge of its glyphs.
    using Measure = std::function<float(const std::string& text)>;

    /// Lines no wider than `width` as `measure` measures them.
    TextWrapper(float width, Measure measure);

    /// The text broken into lines.
    std::vector<std::string> lines(const std::string& text) const;
    /// The pieces put one after the other into lines; a piece is broken only when it is wider
    /// than a line on its own.
    std::vector<std::string> lines(const std::vector<std::string>& pieces) const;
    /// Whether the text, without trailing spaces, is no wider than the width.
    bool fits(const std::string& text) const;

    /// The text cut after every run of spaces and after every '/': the places a line may break.
    static std::vector<std::string> breakable(const std::string& text);

private:
    float width;
    Measure measure;
};
