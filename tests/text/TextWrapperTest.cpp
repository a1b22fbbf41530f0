#include "text/TextWrapper.hpp"
#include "widgets/RenderContext.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

namespace {

using Lines = std::vector<std::string>;

/// Every byte 10 wide, so where a line must break is plain to see.
float tenEach(const std::string& text) {
    return 10.0f * static_cast<float>(text.size());
}

/// The right edge of the text's glyphs drawn at size 24 in the program's font.
float arial24(const std::string& text) {
    const sf::FloatRect bounds = labelBounds(Label(text, Colour(), 0, 0, 24));
    return bounds.left + bounds.width;
}

TEST(TextWrapperTest, BreaksBetweenWordsAndInsideWordsWiderThanALine) {
    struct Case {
        const char* what;
        const char* text;
        Lines lines;
    };
    const TextWrapper wrapper(60, tenEach);
    const Case cases[] = {
        {"nothing", "", {}},
        {"only spaces", "   ", {}},
        {"fits exactly", "abc de", {"abc de"}},
        {"the space at the break is left out", "abc def", {"abc", "def"}},
        {"spaces at the end do not count", "abcdef   ", {"abcdef"}},
        {"spaces inside a line are kept", "ab  cd ef", {"ab  cd", "ef"}},
        {"breaks after a slash", "/home/learner", {"/home/", "learne", "r"}},
        {"a long word is cut at the edge", "abcdefghijklmn xy", {"abcdef", "ghijkl", "mn xy"}},
        {"a long word after a short one", "ab abcdefgh", {"ab", "abcdef", "gh"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(wrapper.lines(c.text), c.lines) << c.what;
    }
}

TEST(TextWrapperTest, PiecesStayWholeUnlessWiderThanALine) {
    // Each piece ends in the gap that parts it from the next; the gap at a line's end is dropped.
    EXPECT_EQ(
        TextWrapper(230, tenEach).lines(Lines{"Novice: 3   ", "Expert: 12   ", "Typed in: 4   "}),
        (Lines{"Novice: 3   Expert: 12", "Typed in: 4"}));
    EXPECT_EQ(TextWrapper(100, tenEach).lines(Lines{"ab ", "Intermediate: 7"}),
              (Lines{"ab", "Intermedia", "te: 7"}));
}

TEST(TextWrapperTest, FitsMeasuresWithoutTrailingSpaces) {
    const TextWrapper wrapper(50, tenEach);
    EXPECT_TRUE(wrapper.fits("abcde"));
    EXPECT_TRUE(wrapper.fits("abcde    "));
    EXPECT_FALSE(wrapper.fits("abcdef"));
}

TEST(TextWrapperTest, LinesMeasuredWithTheFontStayInsideTheWidth) {
    struct Case {
        const char* text;
        float width;
    };
    const Case cases[] = {
        {"7 \xD7 8 = 56, and 3 carried makes 59: write 9, carry 5", 236},
        {"This row multiplies by the hundreds digit, so it starts with two 0s: write 0 in the "
         "tens column",
         236},
        {"Saved progress-questions.csv and progress-steps.csv in "
         "/home/learner/Documents/Pommavel",
         488},
        // Wider than a line on its own: cut where it reaches the edge.
        {"Multiplicationmultiplicationmultiplication is long", 120},
        {"WWWWWWWWWW MMMMMMMMMM", 30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const TextWrapper wrapper(c.width, arial24);
        const Lines lines = wrapper.lines(c.text);
        ASSERT_GT(lines.size(), 1u);
        std::string letters;
        for (const std::string& line : lines) {
            EXPECT_LE(arial24(line), c.width) << line;
            EXPECT_NE(line.front(), ' ');
            EXPECT_NE(line.back(), ' ');
            letters += line;
        }
        // Nothing is lost or doubled: only the spaces at the breaks are gone.
        std::string expected;
        for (const char ch : std::string(c.text)) {
            if (ch != ' ') {
                expected += ch;
            }
        }
        letters.erase(std::remove(letters.begin(), letters.end(), ' '), letters.end());
        EXPECT_EQ(letters, expected);
        // Each line breaks late: the next line's first word would not have fitted on it.
        for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
            const std::string& after = lines[i + 1];
            const std::size_t end = after.find_first_of(" /");
            const std::string next = end == std::string::npos
                                         ? after
                                         : after.substr(0, after[end] == '/' ? end + 1 : end);
            const bool slash = lines[i].back() == '/';
            EXPECT_GT(arial24(lines[i] + (slash ? "" : " ") + next), c.width) << lines[i];
        }
    }
}

TEST(TextWrapperTest, WordsThatFitAreKeptWhole) {
    const std::string text = "Is 4 the units and 7 the carry? Check which way round they go.";
    const TextWrapper wrapper(236, arial24);
    const Lines lines = wrapper.lines(text);
    ASSERT_GT(lines.size(), 1u);
    std::string joined;
    for (const std::string& line : lines) {
        joined += (joined.empty() ? "" : " ") + line;
    }
    EXPECT_EQ(joined, text);
}

} // namespace
