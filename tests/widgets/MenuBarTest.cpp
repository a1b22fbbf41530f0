/*
 * Checks a bar of six buttons in two rows of three: where they stand, how hover, press and release
 * at a point change their states, which command a release returns, and what gets drawn. The first
 * fixture sends points to the bar in the order of a frame and reads its hovered index and button
 * states directly. The second puts a German catalogue in place before the bar is built, then
 * compares the words on the keys and the hover captions with English. Pixel checks draw to an
 * offscreen screen and capture it before they count.
 */
#include "widgets/MenuBar.hpp"
#include "support/CaptionProbe.hpp"
#include "support/Offscreen.hpp"
#include "support/RuntimeTree.hpp"
#include "support/TestCatalogue.hpp"
#include "text/Translation.hpp"

#include <gtest/gtest.h>

namespace {

class MenuBarTest : public ::testing::Test {
protected:
    // Declared before the bar, which is given the address of its context: members are built in
    // order and destroyed in reverse, so the context outlives the bar.
    testsupport::Offscreen screen;
    MenuBar bar{&screen.context, 750, 30, 83, 83};

    // Takes an int so that loop counters and commands such as OpenHelp can be passed. The index is
    // not checked here, so it must be from 0 to 5.
    Button& button(int index) { return bar.buttons[static_cast<std::size_t>(index)]; }

    /// One frame's hover, the press and the release, all at one point.
    int click(sf::Vector2f at) {
        bar.updateHover(at);
        bar.pressAt(at);
        // The command of the button clicked, or -1 when no press was completed on a button.
        return bar.releaseAt(at);
    }

    /// Pixels of the caption colour in the strip above the block, where captions are drawn.
    unsigned captionPixels() {
        // Wipes what an earlier call drew, so that an old caption cannot be counted again.
        screen.clear();
        bar.draw();
        screen.capture();
        // The strip ends at y 30, where the first row of buttons begins, so nothing on the buttons
        // themselves is counted.
        return screen.count(sf::IntRect(740, 0, 284, 30), sf::Color(150, 50, 150), 60);
    }
};

TEST_F(MenuBarTest, BuildsSixButtonsInTwoRowsOfThree) {
    struct Expected {
        const char* caption;
        float x;
        float y;
        int sheetTop;
    };
    // In index order. Places step by 83, the button size: x 750, 833, 916 and y 30, 113. The sheet
    // offset is the index times 83, so Help, index 4, has 332.
    const Expected expected[] = {
        {"New Question", 750, 30, 0},
        {"Create Question", 833, 30, 83},
        {"Restart Question", 916, 30, 166},
        {"Settings", 750, 113, 249},
        {"Help", 833, 113, 332},
        {"Exit", 916, 113, 415},
    };
    // Stops the test here on a wrong count, since the loop below would index past the end.
    ASSERT_EQ(bar.buttons.size(), 6u);
    EXPECT_EQ(bar.hoveredIndex, -1);
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        const Expected& e = expected[i];
        EXPECT_EQ(button(i).getPosition(), sf::Vector2f(e.x, e.y));
        EXPECT_EQ(button(i).getWidth(), 83);
        EXPECT_EQ(button(i).getHeight(), 83);
        EXPECT_EQ(button(i).sheetLeft, 0);
        EXPECT_EQ(button(i).sheetTop, e.sheetTop);
        EXPECT_EQ(button(i).getState(), Button::Normal);
        const Label caption = button(i).getLabel();
        EXPECT_EQ(caption.text, e.caption);
        EXPECT_EQ(caption.colour, Colour(150, 50, 150, 255));
        // The caption has one place for all six buttons; it does not move with the button it
        // names.
        EXPECT_EQ(caption.x, 880.0f);
        EXPECT_EQ(caption.y, 22.0f);
        EXPECT_EQ(caption.characterSize, 24u);
    }
}

TEST_F(MenuBarTest, HoverPicksTheLastButtonWhoseEdgesHoldThePoint) {
    struct Case {
        sf::Vector2f mouse;
        int hovered;
    };
    // Edges count as inside on all four sides, so neighbours share them and the higher index wins.
    // The right edge of the last column is 916 + 83 = 999 and the bottom edge 113 + 83 = 196; one
    // pixel further, at 1000 or 197, nothing is hovered.
    const Case cases[] = {
        {{790, 70}, 0},  // inside New Question
        {{750, 30}, 0},  // top-left corner of the block
        {{833, 60}, 1},  // edge shared by buttons 0 and 1
        {{916, 60}, 2},  // edge shared by buttons 1 and 2
        {{790, 113}, 3}, // edge shared by buttons 0 and 3
        {{833, 113}, 4}, // corner shared by buttons 0, 1, 3 and 4
        {{999, 196}, 5}, // bottom-right corner of the block
        {{1000, 196}, -1}, {{749, 100}, -1}, {{800, 197}, -1}, {{800, 29}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.mouse.x << ", " << c.mouse.y);
        // A new bar for each point, so that no hover from the case before can affect the result.
        MenuBar fresh(&screen.context, 750, 30, 83, 83);
        fresh.updateHover(c.mouse);
        EXPECT_EQ(fresh.hoveredIndex, c.hovered);
        for (int i = 0; i < 6; ++i) {
            // With -1 expected no index matches, so all six must be Normal.
            const int expected = i == c.hovered ? Button::Hover : Button::Normal;
            EXPECT_EQ(fresh.buttons[static_cast<std::size_t>(i)].getState(), expected) << i;
        }
        // A second frame at the same point settles on the same button.
        fresh.updateHover(c.mouse);
        EXPECT_EQ(fresh.hoveredIndex, c.hovered);
    }
}

TEST_F(MenuBarTest, MovingBetweenButtonsMovesTheHover) {
    bar.updateHover({790, 70});
    // Goes straight from button 0 to button 5 with no empty point between, so this one update must
    // both reset the old button and mark the new one.
    bar.updateHover({950, 150});
    EXPECT_EQ(bar.hoveredIndex, 5);
    EXPECT_EQ(button(0).getState(), Button::Normal);
    EXPECT_EQ(button(5).getState(), Button::Hover);
    bar.updateHover({500, 500});
    EXPECT_EQ(bar.hoveredIndex, -1);
    EXPECT_EQ(button(5).getState(), Button::Normal);
}

TEST_F(MenuBarTest, CompletedClickReturnsTheCommandAndClearsTheHover) {
    // Half of 83 cut to 41, added to each button's corner: 750 + 41 = 791 and 30 + 41 = 71.
    const sf::Vector2f centres[] = {{791, 71},  {874, 71},  {957, 71},
                                    {791, 154}, {874, 154}, {957, 154}};
    const int commands[] = {NewQuestion,    CreateQuestion, RestartQuestion,
                            ToggleSettings, OpenHelp,       Exit};
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(click(centres[i]), commands[i]);
        // A completed click drops the hover although the pointer is still on the button; only the
        // next hover update brings it back.
        EXPECT_EQ(bar.hoveredIndex, -1);
        EXPECT_EQ(button(i).getState(), Button::Normal);
        // The next frame's hover update shows the button hovered again.
        bar.updateHover(centres[i]);
        EXPECT_EQ(button(i).getState(), Button::Hover);
    }
}

TEST_F(MenuBarTest, PressHeldWhileMovingWithinTheButtonStaysPressed) {
    bar.updateHover({790, 70});
    bar.pressAt({790, 70});
    bar.updateHover({800, 100});
    // The hover update must not turn Pressed back into Hover while the point stays on the button:
    // a release over a button that is merely hovered returns -1.
    EXPECT_EQ(button(0).getState(), Button::Pressed);
    EXPECT_EQ(bar.releaseAt({800, 100}), NewQuestion);
}

TEST_F(MenuBarTest, PressDraggedOffRunsNoCommand) {
    bar.updateHover({790, 70});
    bar.pressAt({790, 70});
    // Makes sure the press took hold, so that Normal below is the result of dragging off.
    ASSERT_EQ(button(0).getState(), Button::Pressed);

    // Dragged off over a frame: the hover update releases the button.
    bar.updateHover({600, 300});
    EXPECT_EQ(button(0).getState(), Button::Normal);
    EXPECT_EQ(bar.releaseAt({600, 300}), -1);
    EXPECT_EQ(button(0).getState(), Button::Normal);
    EXPECT_EQ(bar.hoveredIndex, -1);

    // Released elsewhere before any hover update: the release itself returns it to Normal.
    bar.updateHover({790, 70});
    bar.pressAt({790, 70});
    EXPECT_EQ(bar.releaseAt({600, 300}), -1);
    EXPECT_EQ(button(0).getState(), Button::Normal);
    EXPECT_EQ(bar.hoveredIndex, -1);
}

TEST_F(MenuBarTest, PressOutsideThenReleaseOnHelpRunsNoCommand) {
    bar.updateHover({600, 300});
    bar.pressAt({600, 300});
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(button(i).getState(), Button::Normal) << i;
    }
    // Sliding onto Help after a press elsewhere only hovers it. The release then runs nothing and,
    // unlike a completed click, leaves the hover in place.
    bar.updateHover({874, 154});
    EXPECT_EQ(bar.releaseAt({874, 154}), -1);
    // OpenHelp is used as an index here, which works only while the command's value equals Help's
    // place in the bar, 4.
    EXPECT_EQ(button(OpenHelp).getState(), Button::Hover);
    EXPECT_EQ(bar.hoveredIndex, OpenHelp);
}

TEST_F(MenuBarTest, PressOnOneButtonReleasesEveryOther) {
    // No hover update comes first: the press finds its button from the point alone.
    bar.pressAt({790, 70});
    ASSERT_EQ(button(0).getState(), Button::Pressed);
    bar.pressAt({874, 71});
    EXPECT_EQ(button(0).getState(), Button::Normal);
    EXPECT_EQ(button(1).getState(), Button::Pressed);
    // Pressing does not move the hover.
    EXPECT_EQ(bar.hoveredIndex, -1);
}

TEST_F(MenuBarTest, CaptionIsDrawnOnlyWhileAButtonIsHovered) {
    // Without a font no caption could appear, and the counts of zero would prove nothing.
    ASSERT_FALSE(fonts.empty());
    EXPECT_EQ(captionPixels(), 0u);

    bar.updateHover({874, 154});
    const unsigned help = captionPixels();
    EXPECT_GT(help, 0u);
    bar.updateHover({957, 71});
    EXPECT_GT(captionPixels(), help); // "Restart Question" is longer than "Help"

    bar.pressAt({957, 71});
    ASSERT_EQ(bar.releaseAt({957, 71}), RestartQuestion);
    EXPECT_EQ(captionPixels(), 0u);

    bar.updateHover({500, 500});
    EXPECT_EQ(captionPixels(), 0u);
}

} // namespace

namespace {

/// A bar shown in a test language: short words on most buttons, one that must shrink and one
/// too long for any size.
class MenuBarLanguageTest : public ::testing::Test {
protected:
    testsupport::RuntimeTree tree;
    testsupport::Offscreen screen;
    // The \004 is gettext's separator between a context and its message, so the short word on a
    // key ("New") and the hover caption ("New Question") are separate entries. Only one hover
    // caption is translated; the others fall back to English.
    testsupport::TestLanguage german{tree.file("locale"),
                                     "de",
                                     {{"menu button\004New", "Ab"},
                                      {"menu button\004Create", "Erstellenxyz"},
                                      {"menu button\004Restart", "Ab"},
                                      {"menu button\004Settings", "Ab"},
                                      {"menu button\004Help", "Ab"},
                                      {"menu button\004Exit", "Programmbeendigungsknopfleiste"},
                                      {"New Question", "Neue Aufgabe"}}};
    MenuBar bar{&screen.context, 750, 30, 83, 83};

    sf::IntRect cell(std::size_t i) const {
        const Button& b = bar.buttons[i];
        return {static_cast<int>(b.x), static_cast<int>(b.y), 83, 83};
    }
};

} // namespace

TEST_F(MenuBarLanguageTest, WordsAreDrawnOnTheBlankSheetInsideTheirButtons) {
    ASSERT_EQ(wording::language(), "de");
    ASSERT_EQ(bar.words.size(), 6u);
    for (std::size_t i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        // Nothing is hovered, so the bar draws no caption, and its words are what sets it apart
        // from the buttons drawn alone.
        const auto probe = testsupport::probeCaption(
            screen, [&] { bar.draw(); },
            [&] {
                for (Button& b : bar.buttons) {
                    b.draw(screen.context);
                }
            },
            bar.words[i].label, cell(i));
        EXPECT_TRUE(probe.glyphsInButton);
        EXPECT_GT(probe.inkInside, 10u);
        EXPECT_EQ(probe.changedOutside, 0u);
    }
}

TEST_F(MenuBarLanguageTest, TheEnglishWordsAreGoneFromTheSheet) {
    // "Settings" spans most of its key in the English sheet; the short "Ab" leaves its ends
    // bare, where the English drawing has ink and the translated one only the blank key.
    const sf::IntRect leftEnd(750 + 14, 113 + 54, 18, 16);
    screen.clear();
    bar.draw();
    screen.capture();
    // Copied row by row, because the next capture replaces the screen's pixels.
    std::vector<sf::Color> translated;
    for (int y = leftEnd.top; y < leftEnd.top + leftEnd.height; ++y)
        for (int x = leftEnd.left; x < leftEnd.left + leftEnd.width; ++x)
            translated.push_back(screen.pixel(static_cast<unsigned>(x), static_cast<unsigned>(y)));
    wording::useLanguage("en");
    bar.retranslate();
    screen.clear();
    bar.draw();
    screen.capture();
    unsigned differing = 0;
    // Walks the saved pixels in step with the loops, which must therefore run in the same order as
    // those that filled the list.
    std::size_t k = 0;
    for (int y = leftEnd.top; y < leftEnd.top + leftEnd.height; ++y)
        for (int x = leftEnd.left; x < leftEnd.left + leftEnd.width; ++x)
            differing +=
                screen.pixel(static_cast<unsigned>(x), static_cast<unsigned>(y)) != translated[k++];
    EXPECT_GT(differing, 20u);
    // English lays no words over the keys, since its sheet already has them drawn in.
    EXPECT_TRUE(bar.words.empty());
}

TEST_F(MenuBarLanguageTest, LongWordsShrinkAndAWordTooLongIsCut) {
    ASSERT_EQ(bar.words.size(), 6u);
    const Caption::Fitted& shrunk = bar.words[1];
    // A word fits if it can be shown whole at some size not below the smallest; only when that
    // fails is it cut.
    EXPECT_TRUE(shrunk.fits);
    EXPECT_LT(shrunk.label.characterSize, 15u);
    EXPECT_GE(shrunk.label.characterSize, Caption::smallestSize);
    const Caption::Fitted& cut = bar.words[5];
    EXPECT_FALSE(cut.fits);
    EXPECT_EQ(cut.label.characterSize, Caption::smallestSize);
    // The UTF-8 bytes of the single character "…", not three full stops.
    EXPECT_NE(cut.label.text.find("\xE2\x80\xA6"), std::string::npos);
    const sf::FloatRect box = Caption::menuBox({bar.buttons[5].x, bar.buttons[5].y}).area;
    const sf::FloatRect glyphs = labelBounds(cut.label);
    // Half a pixel of slack on each side, as glyph bounds need not fall on whole pixels.
    EXPECT_LE(glyphs.left + glyphs.width, box.left + box.width + 0.5f);
    EXPECT_GE(glyphs.left, box.left - 0.5f);
}

TEST_F(MenuBarLanguageTest, HoverCaptionsFollowTheLanguageAndBackAgain) {
    EXPECT_EQ(bar.buttons[0].getLabel().text, "Neue Aufgabe");
    // Untranslated messages stay English.
    EXPECT_EQ(bar.buttons[1].getLabel().text, "Create Question");
    wording::useLanguage("en");
    // Drawing notices the change by itself.
    screen.clear();
    bar.draw();
    EXPECT_EQ(bar.buttons[0].getLabel().text, "New Question");
    EXPECT_EQ(bar.buttons[0].texture, &bar.texture);
}

TEST_F(MenuBarLanguageTest, APressedKeyCarriesItsWordDown) {
    ASSERT_EQ(bar.words.size(), 6u);
    const sf::Vector2f on(bar.buttons[0].x + 40, bar.buttons[0].y + 40);
    bar.updateHover(on);
    // The pressed state is kept in the button, apart from hoveredIndex, so clearing the index next
    // does not lift the key.
    bar.pressAt(on);
    // No caption above the block, so that only the key's own word changes its pixels.
    bar.hoveredIndex = -1;
    // The bar's own label keeps its resting place, so the drop is added to a copy to tell where
    // the word should appear.
    const Label lowered = [&] {
        Label l = bar.words[0].label;
        l.y += Caption::pressedDrop;
        return l;
    }();
    const auto probe = testsupport::probeCaption(
        screen, [&] { bar.draw(); }, [&] { bar.buttons[0].draw(screen.context); }, lowered,
        cell(0));
    EXPECT_GT(probe.inkInside, 10u);
    EXPECT_EQ(probe.changedOutside, 0u);
}
