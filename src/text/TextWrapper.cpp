/*
 * Fills lines greedily: text is cut into pieces at its break places, and each piece joins the
 * current line while the result still fits. A piece that does not fit closes the line and opens
 * the next one, where it is split if it is too wide alone.
 */
#include "text/TextWrapper.hpp"

#include <cstddef>
#include <utility>

namespace {

std::string withoutTrailingSpaces(const std::string& text) {
    const std::size_t end = text.find_last_not_of(' ');
    return end == std::string::npos ? std::string() : text.substr(0, end + 1);
}

} // namespace

TextWrapper::TextWrapper(float lineWidth, Measure measureText)
    : width(lineWidth), measure(std::move(measureText)) {}

bool TextWrapper::fits(const std::string& text) const {
    return measure(withoutTrailingSpaces(text)) <= width;
}

std::vector<std::string> TextWrapper::breakable(const std::string& text) {
    std::vector<std::string> pieces;
    std::string piece;
    for (std::size_t i = 0; i < text.size(); ++i) {
        piece += text[i];
        // A run of spaces is closed at its last space, so "a  b/c" gives "a  ", "b/" and "c".
        const bool spacesEnd = text[i] == ' ' && (i + 1 == text.size() || text[i + 1] != ' ');
        if (spacesEnd || text[i] == '/') {
            pieces.push_back(piece);
            piece.clear();
        }
    }
    if (!piece.empty()) {
        pieces.push_back(piece);
    }
    return pieces;
}

std::vector<std::string> TextWrapper::lines(const std::string& text) const {
    return lines(breakable(text));
}

std::vector<std::string> TextWrapper::lines(const std::vector<std::string>& pieces) const {
    std::vector<std::string> out;
    std::string line;
    for (const std::string& piece : pieces) {
        if (fits(line + piece)) {
            line += piece;
            continue;
        }
        // A line that is empty or only spaces is dropped, so a first piece that is too wide leaves
        // no blank line above it.
        if (!withoutTrailingSpaces(line).empty()) {
            out.push_back(withoutTrailingSpaces(line));
        }
        // Spaces that would open a line are left out.
        const std::size_t start = piece.find_first_not_of(' ');
        line = start == std::string::npos ? std::string() : piece.substr(start);
        // A piece wider than a line is broken where it reaches the edge.
        while (!fits(line)) {
            const std::size_t visible = withoutTrailingSpaces(line).size();
            // A line this short cannot be cut further; without this exit the loop would never end.
            if (visible <= 1) {
                break;
            }
            // The longest start that fits is searched from the right. With room for 5 equal
            // letters, "abcdefgh" tries 7, 6, then 5, giving "abcde" and leaving "fgh", which the
            // next piece may still join. The cut is at least 1, so the line shrinks on each pass.
            std::size_t cut = visible - 1;
            while (cut > 1 && !fits(line.substr(0, cut))) {
                --cut;
            }
            out.push_back(line.substr(0, cut));
            line.erase(0, cut);
        }
    }
    if (!withoutTrailingSpaces(line).empty()) {
        out.push_back(withoutTrailingSpaces(line));
    }
    return out;
}
