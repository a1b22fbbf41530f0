#include "app/Application.hpp"
#include "support/Offscreen.hpp"
#include "support/PracticeRecord.hpp"
#include "support/RuntimeTree.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace {

const sf::Vector2i kNewQuestion(791, 71);
const sf::Vector2i kSettings(791, 154);
const sf::Vector2i kCoachToggle(810, 710);

int digits(int n) {
    int count = 0;
    for (; n > 0; n /= 10) {
        ++count;
    }
    return count;
}

// A learner with five clean Beginner questions in the record, starting the program.
class ApplicationCoachTest : public ::testing::Test {
protected:
    void SetUp() override {
        support::PracticeRecord raw(tree.file("resources/progress.db"));
        for (int i = 0; i < 5; ++i) {
            const long long q = raw.question(12 + i, 3, "finished", -1, i);
            for (int column = 0; column < 5; ++column) {
                raw.step(q, "multiply", 2, column, 2, 3, true);
            }
        }
    }

    void start() {
        std::srand(5);
        app = std::make_unique<Application>(offscreen.context, settings, [] { return true; });
    }

    void click(sf::Vector2i at) {
        app->update(0.f, at);
        app->onMousePressed(at);
        app->onMouseReleased(at);
    }

    testsupport::RuntimeTree tree;
    testsupport::Offscreen offscreen;
    Settings settings;
    std::unique_ptr<Application> app;
};

// Five clean questions on one day: not yet a level up (that takes two days), an aid fades.
TEST_F(ApplicationCoachTest, AtStartTheCoachFadesAnAidAndSaysSo) {
    start();
    EXPECT_EQ(settings.difficulty, BEGINNER);
    EXPECT_EQ(settings.highlight, 0);
    const std::string file = tree.read("resources/settings.txt");
    EXPECT_NE(file.find("Difficulty:BEGINNER\n"), std::string::npos) << file;
    EXPECT_NE(file.find("Highlight:OFF\n"), std::string::npos) << file;
    // The panel shows the change; the coach's card says it.
    EXPECT_EQ(app->settingsPanel.difficultyList.selected, BEGINNER);
    EXPECT_EQ(app->settingsPanel.buttons[3].sheetTop, 300);
    EXPECT_EQ(app->coachCard.line(),
              "I'll stop showing you which digits to multiply - you can find them yourself now!");
    // The card stands in the free column under the score card, its band in the highlight's
    // yellow, until the question is finished.
    offscreen.clear();
    app->draw(offscreen.context);
    offscreen.capture();
    const sf::IntRect band(static_cast<int>(CoachCard::area.left) + 4,
                           static_cast<int>(CoachCard::area.top) + 4,
                           static_cast<int>(CoachCard::area.width) - 8, 30);
    EXPECT_GT(offscreen.count(band, sf::Color(255, 209, 71), 10), 2000u);
    app->coachCard.workFinished(WorkFinished{});
    EXPECT_FALSE(app->coachCard.shown());
    // The first question is the coach's, at the level: one digit times two or three.
    const int first = app->calculation.firstNumber;
    const int second = app->calculation.secondNumber;
    EXPECT_EQ(std::min(digits(first), digits(second)), 1) << first << " x " << second;
    EXPECT_GE(std::max(digits(first), digits(second)), 2) << first << " x " << second;
}

TEST_F(ApplicationCoachTest, WithCoachSwitchedOffNothingChangesAndTheLevelsGeneratorAsks) {
    settings.coach = 0;
    start();
    EXPECT_EQ(settings.difficulty, BEGINNER);
    EXPECT_EQ(settings.highlight, 1);
    EXPECT_TRUE(app->coachCard.line().empty());
    EXPECT_FALSE(app->coach.active());

    // Switched on in the panel, the coach acts at the next New Question.
    click(kSettings);
    click(kCoachToggle);
    ASSERT_EQ(settings.coach, 1);
    click(kSettings);
    click(kNewQuestion);
    EXPECT_EQ(settings.highlight, 0);
    EXPECT_EQ(app->coachCard.line(),
              "I'll stop showing you which digits to multiply - you can find them yourself now!");
}

} // namespace
