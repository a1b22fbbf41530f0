#include "progress/LearnerPicker.hpp"

#include "support/Offscreen.hpp"
#include "widgets/FocusRing.hpp"
#include "widgets/Palette.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>

#include <SFML/System/String.hpp>

#include <string>
#include <vector>

namespace {

using Part = LearnerPicker::Part;
using Request = LearnerPicker::Request;

std::vector<Learner> learners(int count) {
    std::vector<Learner> all;
    for (int i = 1; i <= count; ++i) {
        Learner one;
        one.id = i * 10;
        one.name = "Learner " + std::to_string(i);
        all.push_back(one);
    }
    return all;
}

sf::Vector2f middle(const sf::FloatRect& rect) {
    return {rect.left + rect.width * 0.5f, rect.top + rect.height * 0.5f};
}

class LearnerPickerTest : public ::testing::Test {
protected:
    LearnerPicker picker;

    /// A press and release in the middle of the part.
    Request click(Part part, int slot = -1) {
        const sf::FloatRect rect = picker.rectOf({part, slot});
        EXPECT_GT(rect.width, 0) << "the part is not shown";
        picker.updateHover(middle(rect));
        picker.pressAt(middle(rect));
        return picker.releaseAt(middle(rect));
    }

    void typeAll(const std::string& utf8) {
        const sf::String letters = sf::String::fromUtf8(utf8.begin(), utf8.end());
        for (std::size_t i = 0; i < letters.getSize(); ++i) {
            picker.type(letters[i]);
        }
    }
};

} // namespace

// Every part is found where it is drawn, and only while it shows: no Remove for the last
// learner, no Back when a learner must be chosen, nothing in an empty slot.
TEST_F(LearnerPickerTest, FindsEachPartWhereItStandsAndOnlyWhileItShows) {
    struct Case {
        const char* name;
        int count;
        bool closable;
        LearnerPicker::Target target;
        bool shown;
    };
    const Case cases[] = {
        {"first learner", 2, false, {Part::LearnerButton, 0}, true},
        {"second learner's Remove", 2, false, {Part::RemoveButton, 1}, true},
        {"second learner's Rename", 2, false, {Part::RenameButton, 1}, true},
        {"empty slot", 2, false, {Part::LearnerButton, 2}, false},
        {"last learner's Remove", 1, true, {Part::RemoveButton, 0}, false},
        {"Back when closable", 1, true, {Part::BackButton, -1}, true},
        {"Back when a learner must be chosen", 2, false, {Part::BackButton, -1}, false},
        {"Add", 2, false, {Part::AddButton, -1}, true},
        {"Everyone at a glance", 2, false, {Part::OverviewButton, -1}, true},
        {"Next with one page", 12, false, {Part::NextPage, -1}, false},
        {"Next with two pages", 13, false, {Part::NextPage, -1}, true},
        {"Previous on the first page", 13, false, {Part::PreviousPage, -1}, false},
        {"twelfth learner", 12, false, {Part::LearnerButton, 11}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        picker.open(learners(c.count), 10, c.closable);
        const sf::FloatRect rect = picker.rectOf(c.target);
        EXPECT_EQ(rect.width > 0, c.shown);
        if (c.shown) {
            EXPECT_EQ(picker.targetAt(middle(rect)), c.target);
            // Everything stays inside the window.
            EXPECT_GE(rect.left, 0);
            EXPECT_LE(rect.left + rect.width, 1024);
            EXPECT_LE(rect.top + rect.height, 768);
        }
    }
}

TEST_F(LearnerPickerTest, AClickOnALearnerChoosesThemAndAClickThatMovesOffDoesNothing) {
    picker.open(learners(3), 10, false);
    Request chosen = click(Part::LearnerButton, 2);
    EXPECT_EQ(chosen.kind, Request::Choose);
    EXPECT_EQ(chosen.learner, 30);
    // Pressed on one learner, released on another: no choice.
    picker.pressAt(middle(picker.rectOf({Part::LearnerButton, 0})));
    EXPECT_EQ(picker.releaseAt(middle(picker.rectOf({Part::LearnerButton, 1}))).kind,
              Request::None);
    // Escape does not leave a page where a learner must be chosen.
    EXPECT_EQ(picker.pressKey(sf::Keyboard::Escape).kind, Request::None);
    picker.open(learners(3), 10, true);
    EXPECT_EQ(picker.pressKey(sf::Keyboard::Escape).kind, Request::Close);
    EXPECT_EQ(click(Part::BackButton).kind, Request::Close);
    EXPECT_EQ(click(Part::OverviewButton).kind, Request::Overview);
}

// Adding: the name typed (any letters) comes with the request; a refused name keeps the field
// open with the reason; Escape goes back to the list without a request.
TEST_F(LearnerPickerTest, AddingTypesANameAndARefusedNameStaysToBeMended) {
    picker.open(learners(2), 10, false);
    EXPECT_EQ(click(Part::AddButton).kind, Request::None);
    ASSERT_TRUE(picker.naming());
    EXPECT_EQ(picker.nameField().text(), "");
    typeAll("S\xC3\xB8ren");
    Request add = picker.pressKey(sf::Keyboard::Return);
    EXPECT_EQ(add.kind, Request::Add);
    EXPECT_EQ(add.name, "S\xC3\xB8ren");

    picker.refuseName(LearnerChange::NameTaken);
    EXPECT_TRUE(picker.naming());
    EXPECT_EQ(picker.message(), LearnerPicker::refusalWords(LearnerChange::NameTaken));
    // The click on Save asks as Return does.
    EXPECT_EQ(click(Part::SaveName).kind, Request::Add);

    EXPECT_EQ(picker.pressKey(sf::Keyboard::Escape).kind, Request::None);
    EXPECT_FALSE(picker.naming());
    EXPECT_EQ(picker.message(), "");
    // While naming the list takes no click.
    click(Part::AddButton);
    EXPECT_EQ(picker.targetAt(middle(picker.rectOf({Part::LearnerButton, 0}))).part, Part::Nothing);
}

TEST_F(LearnerPickerTest, RenamingStartsFromTheNameAndAsksForThatLearner) {
    picker.open(learners(2), 10, true);
    click(Part::RenameButton, 1);
    ASSERT_TRUE(picker.naming());
    EXPECT_EQ(picker.nameField().text(), "Learner 2");
    for (int i = 0; i < 9; ++i) {
        picker.pressKey(sf::Keyboard::BackSpace);
    }
    typeAll("Zo\xC3\xAB");
    Request rename = picker.pressKey(sf::Keyboard::Return);
    EXPECT_EQ(rename.kind, Request::Rename);
    EXPECT_EQ(rename.learner, 20);
    EXPECT_EQ(rename.name, "Zo\xC3\xAB");
    // Done: the list shows the new names.
    std::vector<Learner> renamed = learners(2);
    renamed[1].name = rename.name;
    picker.showLearners(renamed);
    EXPECT_FALSE(picker.naming());
    EXPECT_EQ(picker.learnersShown()[1].name, "Zo\xC3\xAB");
}

// Remove asks first, naming the learner and the questions that go with them; No (or Escape)
// goes back, Yes asks for the removal of that learner.
TEST_F(LearnerPickerTest, RemovingAsksFirstWithTheNameAndTheQuestions) {
    picker.open(learners(3), 10, false);
    Request ask = click(Part::RemoveButton, 1);
    EXPECT_EQ(ask.kind, Request::AskRemove);
    EXPECT_EQ(ask.learner, 20);
    picker.askRemove(ask.learner, 37);
    ASSERT_TRUE(picker.askingRemove());
    EXPECT_EQ(picker.question(), "Remove Learner 2 and their 37 questions?");
    EXPECT_EQ(click(Part::No).kind, Request::None);
    EXPECT_FALSE(picker.askingRemove());

    picker.askRemove(20, 37);
    EXPECT_EQ(picker.pressKey(sf::Keyboard::Escape).kind, Request::None);
    EXPECT_FALSE(picker.askingRemove());

    picker.askRemove(20, 37);
    Request yes = click(Part::Yes);
    EXPECT_EQ(yes.kind, Request::Remove);
    EXPECT_EQ(yes.learner, 20);
}

// Without a PIN, Yes must be held down for two seconds (the clock is the caller's): letting
// go early cancels, a click alone removes nobody, and Return held does as the pointer.
TEST_F(LearnerPickerTest, WithoutAPinYesIsHeldForTwoSeconds) {
    picker.open(learners(3), 10, false);
    picker.askRemove(20, 37, true);
    EXPECT_EQ(click(Part::Yes).kind, Request::None) << "a click is not a hold";
    EXPECT_EQ(picker.tick(5.0f, false).kind, Request::None);

    const sf::Vector2f yes = middle(picker.rectOf({Part::Yes, -1}));
    picker.pressAt(yes);
    EXPECT_EQ(picker.tick(1.5f, true).kind, Request::None);
    EXPECT_NEAR(picker.holdShare(), 0.75f, 1e-4f);
    EXPECT_EQ(picker.releaseAt(yes).kind, Request::None) << "let go early";
    EXPECT_EQ(picker.holdShare(), 0.0f);
    EXPECT_EQ(picker.tick(1.0f, true).kind, Request::None);

    picker.pressAt(yes);
    EXPECT_EQ(picker.tick(1.0f, true).kind, Request::None);
    EXPECT_EQ(picker.tick(0.5f, false).kind, Request::None) << "the button came up";
    picker.pressAt(yes);
    EXPECT_EQ(picker.tick(1.0f, true).kind, Request::None);
    const Request removed = picker.tick(1.0f, true);
    EXPECT_EQ(removed.kind, Request::Remove);
    EXPECT_EQ(removed.learner, 20);

    // By keys: the question starts on No; Return held on Yes holds it.
    picker.askRemove(20, 37, true);
    picker.pressKey(sf::Keyboard::Tab);
    ASSERT_EQ(picker.focus().part, Part::Yes);
    picker.pressKey(sf::Keyboard::Return);
    EXPECT_EQ(picker.tick(1.9f, true).kind, Request::None);
    EXPECT_EQ(picker.tick(0.1f, true).kind, Request::Remove);
    // The grown-ups' PIN button asks for a PIN to be set.
    picker.askRemove(20, 37, false);
    picker.pressKey(sf::Keyboard::Escape);
    EXPECT_EQ(click(Part::PinButton).kind, Request::SetPin);
}

TEST(LearnerPickerWording, TheRemovalQuestionCountsTheQuestionsAndKeepsTheNameAsTyped) {
    EXPECT_EQ(LearnerPicker::removeQuestion("Mia", 0), "Remove Mia?");
    EXPECT_EQ(LearnerPicker::removeQuestion("Mia", 1), "Remove Mia and their one question?");
    EXPECT_EQ(LearnerPicker::removeQuestion("\xC5\x81ukasz", 1234),
              "Remove \xC5\x81ukasz and their 1234 questions?");
    // Every refusal has words of its own.
    const LearnerChange refusals[] = {LearnerChange::EmptyName, LearnerChange::NameTaken,
                                      LearnerChange::TooLong, LearnerChange::NotKept,
                                      LearnerChange::Failed};
    for (LearnerChange change : refusals) {
        EXPECT_FALSE(LearnerPicker::refusalWords(change).empty());
    }
    EXPECT_NE(LearnerPicker::refusalWords(LearnerChange::TooLong).find("30"), std::string::npos);
}

// Thirty learners take three pages; the page opens where the current learner is, and a page
// left empty after removals gives way to the last one.
TEST_F(LearnerPickerTest, ManyLearnersArePagedTwelveAtATime) {
    picker.open(learners(30), 290, true);
    EXPECT_EQ(picker.pages(), 3);
    EXPECT_EQ(picker.page(), 2);
    ASSERT_EQ(picker.learnersShown().size(), 6u);
    EXPECT_EQ(picker.learnersShown().front().id, 250);
    click(Part::PreviousPage);
    EXPECT_EQ(picker.page(), 1);
    EXPECT_EQ(picker.learnersShown().size(), 12u);
    EXPECT_EQ(picker.learnersShown().front().id, 130);
    EXPECT_EQ(click(Part::LearnerButton, 0).learner, 130);
    click(Part::NextPage);
    EXPECT_EQ(picker.page(), 2);
    picker.showLearners(learners(20));
    EXPECT_EQ(picker.page(), 1);
    EXPECT_EQ(picker.learnersShown().size(), 8u);
}

namespace {

// How different two colours look: the distance in CIE L*a*b* (about 2 is just noticeable).
double lookApart(const sf::Color& one, const sf::Color& other) {
    const auto lab = [](const sf::Color& c) {
        const auto linear = [](sf::Uint8 v) {
            const double x = v / 255.0;
            return x <= 0.04045 ? x / 12.92 : std::pow((x + 0.055) / 1.055, 2.4);
        };
        const double r = linear(c.r), g = linear(c.g), b = linear(c.b);
        const double xyz[3] = {(0.4124 * r + 0.3576 * g + 0.1805 * b) / 0.95047,
                               0.2126 * r + 0.7152 * g + 0.0722 * b,
                               (0.0193 * r + 0.1192 * g + 0.9505 * b) / 1.08883};
        double f[3];
        for (int i = 0; i < 3; ++i) {
            f[i] = xyz[i] > 0.008856 ? std::cbrt(xyz[i]) : 7.787 * xyz[i] + 16.0 / 116.0;
        }
        return std::array<double, 3>{116 * f[1] - 16, 500 * (f[0] - f[1]), 200 * (f[1] - f[2])};
    };
    const std::array<double, 3> a = lab(one), b = lab(other);
    return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) +
                     (a[2] - b[2]) * (a[2] - b[2]));
}

} // namespace

TEST(LearnerPickerColours, AClassOfThirtyHasThirtyClearlyDifferentColours) {
    for (long long id = 1; id <= 30; ++id) {
        SCOPED_TRACE(id);
        const sf::Color own = LearnerPicker::colourOf(id).toSf();
        EXPECT_EQ(own, LearnerPicker::colourOf(id).toSf());
        // Side by side on the page, neighbours must never be mistaken for each other.
        if (id < 30) {
            EXPECT_GT(lookApart(own, LearnerPicker::colourOf(id + 1).toSf()), 40.0);
        }
        for (long long other = id + 1; other <= 30; ++other) {
            EXPECT_GT(lookApart(own, LearnerPicker::colourOf(other).toSf()), 18.0) << other;
        }
        // White names stay readable: the colour is dark enough.
        EXPECT_LT(0.2126 * own.r + 0.7152 * own.g + 0.0722 * own.b, 140.0);
    }
    // After the thirtieth the colours come round again.
    EXPECT_EQ(LearnerPicker::colourOf(31).toSf(), LearnerPicker::colourOf(1).toSf());
}

// Drawn over the whole window, each learner's button shows their colour and their name in
// white; the worksheet under the page does not show through.
TEST_F(LearnerPickerTest, DrawsEachLearnerOnTheirColourOverTheWholeWindow) {
    testsupport::Offscreen screen;
    std::vector<Learner> two = learners(2);
    two[1].name = "\xC5\x81ukasz";
    picker.open(two, 10, false);
    screen.clear();
    picker.draw(screen.context);
    screen.capture();
    for (int slot = 0; slot < 2; ++slot) {
        SCOPED_TRACE(slot);
        const sf::FloatRect rect = picker.rectOf({Part::LearnerButton, slot});
        const sf::IntRect area(static_cast<int>(rect.left) + 6, static_cast<int>(rect.top) + 6,
                               static_cast<int>(rect.width) - 12,
                               static_cast<int>(rect.height) - 12);
        const sf::Color own = LearnerPicker::colourOf(two[slot].id).toSf();
        EXPECT_GT(screen.count(area, own, 8), static_cast<unsigned>(area.width * area.height / 2));
        EXPECT_GT(screen.count(area, sf::Color::White, 60), 40u);
    }
    // The program's grey background is covered everywhere.
    EXPECT_EQ(screen.count(sf::IntRect(0, 0, 1024, 768), sf::Color(200, 200, 200), 0), 0u);

    // With POMMAVEL_SHOTS set, the page, the name field and the removal question are saved
    // there to be looked at.
    if (const char* folder = std::getenv("POMMAVEL_SHOTS")) {
        const auto save = [&](const std::string& name) {
            screen.clear();
            picker.draw(screen.context);
            screen.capture();
            screen.texture.getTexture().copyToImage().saveToFile(std::string(folder) + "/picker-" +
                                                                 name + ".png");
        };
        std::vector<Learner> many = learners(14);
        many[0].name = "Zo\xC3\xAB";
        many[1].name = "\xC5\x81ukasz";
        many[2].name = "S\xC3\xB8ren";
        many[3].name = "Jos\xC3\xA9";
        many[4].name = "Robert'); DROP TABLE questions;--";
        many[5].name = "Maximilian-Alexander Ostrowski";
        picker.open(many, 10, true);
        picker.updateHover(middle(picker.rectOf({Part::LearnerButton, 1})));
        save("list");
        click(Part::AddButton);
        typeAll("\xC5\x81ukasz");
        picker.refuseName(LearnerChange::NameTaken);
        save("naming");
        picker.pressKey(sf::Keyboard::Escape);
        picker.askRemove(20, 37);
        save("remove");
    }
}

// The longest names stay inside their buttons: a long one with spaces and thirty of the widest
// letters are drawn smaller, in two lines, with no white running into the gap beside the button
// or past the window's edge. A heading naming such a learner stays inside the card.
TEST_F(LearnerPickerTest, LongNamesStayInsideTheirButtonsAndTheCard) {
    testsupport::Offscreen screen;
    std::vector<Learner> three = learners(3);
    three[0].name = "Ma\xC5\x82gorzata Wi\xC5\x9Bniewska-Kowalska";
    three[2].name = std::string(30, 'W');
    picker.open(three, 10, false);
    screen.clear();
    picker.draw(screen.context);
    screen.capture();
    const sf::Color white = sf::Color::White;
    for (int slot : {0, 2}) {
        SCOPED_TRACE(slot);
        const sf::FloatRect rect = picker.rectOf({Part::LearnerButton, slot});
        const int left = static_cast<int>(rect.left);
        const int top = static_cast<int>(rect.top) + 4;
        const int height = static_cast<int>(rect.height) - 8;
        const int right = left + static_cast<int>(rect.width);
        // Letters in both halves of the button: two lines.
        const int half = height / 2;
        EXPECT_GT(screen.count(sf::IntRect(left + 4, top, static_cast<int>(rect.width) - 8, half),
                               white, 60),
                  60u);
        EXPECT_GT(screen.count(sf::IntRect(left + 4, top + half, static_cast<int>(rect.width) - 8,
                                           height - half),
                               white, 60),
                  60u);
        // Nothing white just outside the button, left or right (the page's near-white grey
        // is told apart by a close tolerance).
        EXPECT_EQ(screen.count(sf::IntRect(right + 1, top, std::min(18, 1024 - right - 1), height),
                               white, 10),
                  0u);
        EXPECT_EQ(screen.count(sf::IntRect(std::max(0, left - 18), top, std::min(left, 18), height),
                               white, 10),
                  0u);
    }

    // Renaming the learner of thirty W: the heading ends inside the card, where the page's
    // grey shows to its right.
    std::vector<Learner> one = learners(1);
    one[0].name = std::string(30, 'W');
    picker.open(one, 10, false);
    click(Part::RenameButton, 0);
    ASSERT_TRUE(picker.naming());
    screen.clear();
    picker.draw(screen.context);
    screen.capture();
    const int cardRight = 837; // the card spans 187 to 837, centred on the window
    EXPECT_EQ(screen.count(sf::IntRect(cardRight + 2, 220, 1024 - cardRight - 2, 60),
                           palette::signBlue.toSf(), 40),
              0u);
}

// --- keys and focus --------------------------------------------------------------------------

// The focus starts on the learner chosen last, on their page; the first arrow or Tab only shows
// the ring, later ones move it: arrows in the grid of tiles, Tab through every control.
TEST_F(LearnerPickerTest, TheFocusStartsOnTheLastLearnerAndTheKeysMoveIt) {
    picker.open(learners(14), 140, true);
    ASSERT_EQ(picker.page(), 1);
    EXPECT_EQ(picker.focus(), (LearnerPicker::Target{Part::LearnerButton, 1}));
    EXPECT_FALSE(picker.focusShown());

    picker.open(learners(5), 50, true);
    EXPECT_EQ(picker.focus(), (LearnerPicker::Target{Part::LearnerButton, 4}));
    struct Step {
        sf::Keyboard::Key key;
        bool shift;
        LearnerPicker::Target focus;
    };
    const Step steps[] = {
        // The first key shows where the focus is.
        {sf::Keyboard::Left, false, {Part::LearnerButton, 4}},
        {sf::Keyboard::Left, false, {Part::LearnerButton, 3}},
        {sf::Keyboard::Up, false, {Part::LearnerButton, 0}},
        // No tile above the first row, none below the last.
        {sf::Keyboard::Up, false, {Part::LearnerButton, 0}},
        {sf::Keyboard::Down, false, {Part::LearnerButton, 3}},
        {sf::Keyboard::Down, false, {Part::LearnerButton, 3}},
        {sf::Keyboard::Right, false, {Part::LearnerButton, 4}},
        {sf::Keyboard::Tab, false, {Part::RenameButton, 4}},
        {sf::Keyboard::Tab, false, {Part::RemoveButton, 4}},
        {sf::Keyboard::Tab, false, {Part::AddButton, -1}},
        {sf::Keyboard::Tab, false, {Part::OverviewButton, -1}},
        {sf::Keyboard::Tab, false, {Part::BackButton, -1}},
        {sf::Keyboard::Tab, false, {Part::PinButton, -1}},
        // Round to the first tile, and back.
        {sf::Keyboard::Tab, false, {Part::LearnerButton, 0}},
        {sf::Keyboard::Tab, true, {Part::PinButton, -1}},
        // An arrow from a control comes back to the tiles.
        {sf::Keyboard::Right, false, {Part::LearnerButton, 0}},
    };
    for (const Step& step : steps) {
        picker.pressKey(step.key, step.shift);
        EXPECT_TRUE(picker.focusShown());
        EXPECT_EQ(picker.focus(), step.focus)
            << "after key " << step.key << ": part " << static_cast<int>(picker.focus().part)
            << " slot " << picker.focus().slot;
    }
}

// Return presses what the focus marks, as a click on it does.
TEST_F(LearnerPickerTest, ReturnPressesTheFocusedPart) {
    picker.open(learners(3), 20, false);
    Request chosen = picker.pressKey(sf::Keyboard::Return);
    EXPECT_EQ(chosen.kind, Request::Choose);
    EXPECT_EQ(chosen.learner, 20);

    // Remove asks; the question starts on No, and Tab reaches Yes.
    picker.pressKey(sf::Keyboard::Tab);
    picker.pressKey(sf::Keyboard::Tab);
    ASSERT_EQ(picker.focus(), (LearnerPicker::Target{Part::RemoveButton, 1}));
    EXPECT_EQ(picker.pressKey(sf::Keyboard::Return).kind, Request::AskRemove);
    picker.askRemove(20, 4);
    EXPECT_EQ(picker.focus(), (LearnerPicker::Target{Part::No, -1}));
    EXPECT_EQ(picker.pressKey(sf::Keyboard::Return).kind, Request::None);
    EXPECT_FALSE(picker.askingRemove());
    EXPECT_EQ(picker.focus(), (LearnerPicker::Target{Part::LearnerButton, 1}));
    picker.askRemove(20, 4);
    picker.pressKey(sf::Keyboard::Tab);
    const Request removed = picker.pressKey(sf::Keyboard::Return);
    EXPECT_EQ(removed.kind, Request::Remove);
    EXPECT_EQ(removed.learner, 20);
}

// The ring is drawn round the focus once a key showed it, and round nothing before.
TEST_F(LearnerPickerTest, TheRingShowsRoundTheFocusOnlyOnceAKeyAskedForIt) {
    testsupport::Offscreen screen;
    const sf::Color ring = FocusRing::colour.toSf();
    picker.open(learners(2), 10, true);
    screen.clear();
    picker.draw(screen.context);
    screen.capture();
    EXPECT_EQ(screen.count(sf::IntRect(0, 0, 1024, 768), ring, 0), 0u);

    picker.pressKey(sf::Keyboard::Tab);
    screen.clear();
    picker.draw(screen.context);
    screen.capture();
    const sf::FloatRect outer = FocusRing::outerBounds(picker.rectOf({Part::LearnerButton, 0}));
    const sf::IntRect top(static_cast<int>(outer.left) + 1, static_cast<int>(outer.top),
                          static_cast<int>(outer.width) - 2, 3);
    EXPECT_EQ(screen.count(top, ring, 0), static_cast<unsigned>(top.width * 3));
    EXPECT_EQ(
        screen.count(sf::IntRect(0, 0, 1024, 768), ring, 0),
        screen.count(sf::IntRect(static_cast<int>(outer.left), static_cast<int>(outer.top),
                                 static_cast<int>(outer.width), static_cast<int>(outer.height)),
                     ring, 0));
}

namespace {

/// Presses Tab until the focus is on `part` (at most once round the page); true when it got
/// there.
bool tabTo(LearnerPicker& picker, Part part) {
    for (int i = 0; i < 60; ++i) {
        if (picker.focus().part == part && picker.focusShown()) {
            return true;
        }
        picker.pressKey(sf::Keyboard::Tab);
    }
    return false;
}

} // namespace

// Without the school's server set up the page has no join button anywhere: not drawn, not
// clicked, not in Tab's order.
TEST_F(LearnerPickerTest, JoiningAClassIsOfferedOnlyWhereTheServerIsSetUp) {
    picker.open(learners(3), 20, true);
    testsupport::Offscreen screen;
    picker.draw(screen.context);
    screen.capture();
    const sf::Image without = screen.texture.getTexture().copyToImage();
    EXPECT_EQ(picker.rectOf({Part::JoinButton, -1}).width, 0);
    EXPECT_FALSE(tabTo(picker, Part::JoinButton));
    picker.offerJoin(true);
    EXPECT_TRUE(tabTo(picker, Part::JoinButton));
    picker.offerJoin(false);
    picker.close();
    picker.open(learners(3), 20, true);
    screen.clear();
    picker.draw(screen.context);
    screen.capture();
    const sf::Image again = screen.texture.getTexture().copyToImage();
    EXPECT_TRUE(std::equal(without.getPixelsPtr(),
                           without.getPixelsPtr() + without.getSize().x * without.getSize().y * 4,
                           again.getPixelsPtr()));
}

// Keys alone: Tab to the button, Return opens the card; only letters, digits and dashes go in,
// Tab moves from the code to the word, Return asks to join for the learner chosen when the page
// opened; the card says "Joining..." and Escape still closes it.
TEST_F(LearnerPickerTest, TheJoinCardTakesTheCodeAndTheWordByKeys) {
    picker.offerJoin(true);
    picker.open(learners(3), 20, true);
    ASSERT_TRUE(tabTo(picker, Part::JoinButton));
    EXPECT_EQ(picker.pressKey(sf::Keyboard::Return).kind, Request::None);
    ASSERT_TRUE(picker.joinClassCard().isOpen());
    typeAll("k7-q 2!");
    picker.pressKey(sf::Keyboard::Tab);
    typeAll("apple");
    picker.pressKey(sf::Keyboard::BackSpace);
    typeAll("e");
    EXPECT_EQ(picker.joinClassCard().code(), "k7-q2");
    EXPECT_EQ(picker.joinClassCard().word(), "apple");
    const Request join = picker.pressKey(sf::Keyboard::Return);
    EXPECT_EQ(join.kind, Request::JoinClass);
    EXPECT_EQ(join.learner, 20);
    EXPECT_EQ(join.name, "k7-q2");
    EXPECT_EQ(join.word, "apple");

    picker.showJoining();
    EXPECT_EQ(picker.joinClassCard().message(), "Joining...");
    // No second join while one is under way; Escape closes the card at once.
    EXPECT_EQ(picker.pressKey(sf::Keyboard::Return).kind, Request::None);
    picker.pressKey(sf::Keyboard::Escape);
    EXPECT_FALSE(picker.joinClassCard().isOpen());
    EXPECT_TRUE(picker.isOpen());
    EXPECT_EQ(picker.focus().part, Part::JoinButton);
}

// What came of the join shows in the card: a failure leaves the fields to be mended, a join
// leaves only Close; the learner's class then shows under their name.
TEST_F(LearnerPickerTest, TheCardTellsHowTheJoinWentAndTheTileTellsTheClass) {
    picker.offerJoin(true);
    picker.open(learners(2), 10, false);
    click(Part::JoinButton);
    ASSERT_TRUE(picker.joinClassCard().isOpen());
    EXPECT_EQ(picker.pressKey(sf::Keyboard::Return).kind, Request::None)
        << "nothing typed: nothing to join with";
    typeAll("K7Q2");
    picker.pressKey(sf::Keyboard::Tab);
    typeAll("pear");
    picker.pressKey(sf::Keyboard::Return);
    picker.showJoining();
    picker.showJoinOutcome("The class code or the secret word is not right.", false);
    EXPECT_EQ(picker.joinClassCard().message(), "The class code or the secret word is not right.");
    EXPECT_EQ(picker.pressKey(sf::Keyboard::Return).kind, Request::JoinClass);
    picker.showJoinOutcome("Joined class 4B as Ana", true);
    EXPECT_EQ(picker.joinClassCard().rectOf(JoinClassCard::Part::Join).width, 0);
    EXPECT_EQ(picker.pressKey(sf::Keyboard::Return).kind, Request::None);
    EXPECT_FALSE(picker.joinClassCard().isOpen());

    testsupport::Offscreen screen;
    const sf::FloatRect tile = picker.rectOf({Part::LearnerButton, 0});
    const sf::IntRect foot(static_cast<int>(tile.left) + 10,
                           static_cast<int>(tile.top + tile.height) - 22,
                           static_cast<int>(tile.width) - 20, 18);
    picker.draw(screen.context);
    screen.capture();
    const unsigned plain = screen.count(foot, sf::Color::White, 60);
    picker.showClasses({{10, "4B"}});
    screen.clear();
    picker.draw(screen.context);
    screen.capture();
    EXPECT_GT(screen.count(foot, sf::Color::White, 60), plain + 20);
}

namespace {

/// The page with three learners and three languages offered; learner 20 chose German.
void openWithLanguages(LearnerPicker& picker) {
    picker.offerLanguages({"en", "de", "fr"});
    picker.showLanguages({{20, "de"}});
    picker.open(learners(3), 20, true);
}

} // namespace

// Without languages offered the tiles keep their two controls.
TEST_F(LearnerPickerTest, TheLanguageControlShowsOnlyWithLanguagesOffered) {
    picker.open(learners(2), 10, true);
    EXPECT_EQ(picker.rectOf({Part::LanguageButton, 0}).width, 0);
    EXPECT_FALSE(tabTo(picker, Part::LanguageButton));

    openWithLanguages(picker);
    EXPECT_EQ(picker.languageChoices(), (std::vector<std::string>{"", "en", "de", "fr"}));
    for (int slot = 0; slot < 3; ++slot) {
        const sf::FloatRect language = picker.rectOf({Part::LanguageButton, slot});
        const sf::FloatRect tile = picker.rectOf({Part::LearnerButton, slot});
        EXPECT_GT(language.width, 0);
        // Under its own tile, beside Remove, inside the tile's width.
        EXPECT_GT(language.left, picker.rectOf({Part::RemoveButton, slot}).left +
                                     picker.rectOf({Part::RemoveButton, slot}).width);
        EXPECT_LE(language.left + language.width, tile.left + tile.width);
        EXPECT_EQ(picker.targetAt(middle(language)),
                  (LearnerPicker::Target{Part::LanguageButton, slot}));
    }
}

// Keys alone: Tab goes tile, Rename, Remove, Language; Return opens the card on the learner's
// language; the arrows move in its two columns; Return chooses, Escape cancels, and the focus
// comes back to the learner's Language control either way.
TEST_F(LearnerPickerTest, KeysChooseTheHighlightedLearnersLanguage) {
    openWithLanguages(picker);
    struct Step {
        sf::Keyboard::Key key;
        LearnerPicker::Target focus;
    };
    const Step steps[] = {
        {sf::Keyboard::Tab, {Part::LearnerButton, 1}},
        {sf::Keyboard::Tab, {Part::RenameButton, 1}},
        {sf::Keyboard::Tab, {Part::RemoveButton, 1}},
        {sf::Keyboard::Tab, {Part::LanguageButton, 1}},
        // The card opens on German, the learner's language.
        {sf::Keyboard::Return, {Part::LanguageOption, 2}},
        {sf::Keyboard::Up, {Part::LanguageOption, 0}},
        {sf::Keyboard::Up, {Part::LanguageOption, 0}},
        {sf::Keyboard::Left, {Part::LanguageOption, 0}},
        {sf::Keyboard::Right, {Part::LanguageOption, 1}},
        {sf::Keyboard::Down, {Part::LanguageOption, 3}},
        {sf::Keyboard::Down, {Part::LanguageOption, 3}},
        {sf::Keyboard::Tab, {Part::CancelLanguage, -1}},
        {sf::Keyboard::Tab, {Part::LanguageOption, 0}},
        {sf::Keyboard::Tab, {Part::LanguageOption, 1}},
    };
    for (const Step& step : steps) {
        EXPECT_EQ(picker.pressKey(step.key).kind, Request::None);
        EXPECT_EQ(picker.choosingLanguage(), step.focus.part == Part::LanguageOption ||
                                                 step.focus.part == Part::CancelLanguage);
        EXPECT_EQ(picker.focus(), step.focus)
            << "after key " << step.key << ": part " << static_cast<int>(picker.focus().part)
            << " slot " << picker.focus().slot;
    }
    // Escape leaves the language as it was.
    EXPECT_EQ(picker.pressKey(sf::Keyboard::Escape).kind, Request::None);
    EXPECT_FALSE(picker.choosingLanguage());
    EXPECT_EQ(picker.focus(), (LearnerPicker::Target{Part::LanguageButton, 1}));

    picker.pressKey(sf::Keyboard::Return);
    picker.pressKey(sf::Keyboard::Right);
    const Request french = picker.pressKey(sf::Keyboard::Return);
    EXPECT_EQ(french.kind, Request::ChooseLanguage);
    EXPECT_EQ(french.learner, 20);
    EXPECT_EQ(french.name, "fr");
    EXPECT_FALSE(picker.choosingLanguage());
    EXPECT_EQ(picker.focus(), (LearnerPicker::Target{Part::LanguageButton, 1}));
    // The card opens on the choice just made.
    picker.pressKey(sf::Keyboard::Return);
    EXPECT_EQ(picker.focus(), (LearnerPicker::Target{Part::LanguageOption, 3}));
}

// The mouse: the Language control of a learner opens the card for them; "System" chooses the
// system's language (""); Cancel and a click beside the buttons choose nothing.
TEST_F(LearnerPickerTest, ClicksChooseALearnersLanguageOrTheSystems) {
    openWithLanguages(picker);
    EXPECT_EQ(click(Part::LanguageButton, 2).kind, Request::None);
    ASSERT_TRUE(picker.choosingLanguage());
    // The card covers the tiles: a click on a learner's button does not choose them.
    const sf::FloatRect card(187, 0, 650, 768);
    EXPECT_EQ(picker.targetAt({card.left - 20, 139}).part, Part::Nothing);
    EXPECT_EQ(click(Part::CancelLanguage).kind, Request::None);
    EXPECT_FALSE(picker.choosingLanguage());

    click(Part::LanguageButton, 0);
    const Request system = click(Part::LanguageOption, 0);
    EXPECT_EQ(system.kind, Request::ChooseLanguage);
    EXPECT_EQ(system.learner, 10);
    EXPECT_EQ(system.name, "");
    click(Part::LanguageButton, 2);
    const Request english = click(Part::LanguageOption, 1);
    EXPECT_EQ(english.learner, 30);
    EXPECT_EQ(english.name, "en");
}

// The card fills the learner's language as it stands and no other.
TEST_F(LearnerPickerTest, TheLanguageCardMarksTheLearnersLanguage) {
    openWithLanguages(picker);
    testsupport::Offscreen screen;
    const sf::Color blue = palette::signBlue.toSf();
    const auto blueIn = [&](int option) {
        const sf::FloatRect rect = picker.rectOf({Part::LanguageOption, option});
        return screen.count(
            sf::IntRect(static_cast<int>(rect.left) + 6, static_cast<int>(rect.top) + 6,
                        static_cast<int>(rect.width) - 12, static_cast<int>(rect.height) - 12),
            blue, 10);
    };
    const auto filledOptions = [&]() {
        screen.clear();
        picker.draw(screen.context);
        screen.capture();
        std::vector<int> filled;
        for (int option = 0; option < 4; ++option) {
            // A filled button is blue all over, not only in its letters.
            if (blueIn(option) > 200 * 30) {
                filled.push_back(option);
            }
        }
        return filled;
    };
    click(Part::LanguageButton, 1);
    EXPECT_EQ(filledOptions(), std::vector<int>{2});
    click(Part::CancelLanguage);
    // A learner who never chose has the system's.
    click(Part::LanguageButton, 0);
    EXPECT_EQ(filledOptions(), std::vector<int>{0});
}
