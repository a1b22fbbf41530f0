#include "app/Application.hpp"
#include "support/Offscreen.hpp"
#include "support/RuntimeTree.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

namespace {

const sf::Color kMark(235, 120, 20);
const sf::Color kHintBlue(44, 47, 140);
const sf::IntRect kWhole(0, 0, 1024, 768);
const sf::IntRect kBand(752, 342, 256, 30);
const sf::Vector2i kScoreCard(880, 260);
const sf::Vector2i kEmpty(100, 600);

/// The program as it starts: settings loaded from the runtime tree (a brand-new start when it
/// holds no settings file), then the application.
class ApplicationGuideTest : public ::testing::Test {
protected:
    void startProgram() {
        app.reset();
        settings = Settings();
        settings.load();
        app = std::make_unique<Application>(offscreen.context, settings, [] { return true; });
    }

    void click(sf::Vector2i at) {
        app->update(0.f, at);
        app->onMousePressed(at);
        app->onMouseReleased(at);
    }

    void draw() {
        offscreen.clear();
        app->draw(offscreen.context);
        offscreen.capture();
    }

    /// Works the question on the worksheet to its end, every step right.
    void finishQuestion() {
        Calculation& sheet = app->calculation;
        sheet.returnPressed();
        while (sheet.mode != Calculation::Finished) {
            const int expected =
                sheet.mode == Calculation::Adding ? sheet.expectedSum() : sheet.expectedProduct();
            sheet.entryBox.selectUnitsCell();
            sheet.entryBox.typeDigit(static_cast<unsigned>(expected % 10));
            sheet.entryBox.typeDigit(static_cast<unsigned>(expected / 10));
            sheet.returnPressed();
        }
    }

    testsupport::RuntimeTree tree;
    testsupport::Offscreen offscreen;
    Settings settings;
    std::unique_ptr<Application> app;
};

} // namespace

TEST_F(ApplicationGuideTest, ABrandNewStartShowsTheWayUntilTheFirstFinishedQuestion) {
    startProgram();
    ASSERT_TRUE(settings.createdFresh);
    ASSERT_TRUE(app->guide.running());
    app->update(0.f, kEmpty);
    draw();
    EXPECT_GT(offscreen.count(kBand, kMark, 12), 2000u);

    finishQuestion();
    EXPECT_FALSE(app->guide.running());
    click(sf::Vector2i(791, 71)); // New Question
    draw();
    EXPECT_EQ(offscreen.count(kWhole, kMark, 12), 0u);
}

TEST_F(ApplicationGuideTest, AStartWithASettingsFileOrAFinishedQuestionShowsNoGuide) {
    // The first start writes the settings file and finishes a question into the record.
    startProgram();
    finishQuestion();
    ASSERT_TRUE(app->record.flush(std::chrono::seconds(10)));

    // With the settings file there.
    startProgram();
    EXPECT_FALSE(settings.createdFresh);
    EXPECT_FALSE(app->guide.running());
    draw();
    EXPECT_EQ(offscreen.count(kWhole, kMark, 12), 0u);

    // Without it, but with a finished question in the record.
    app.reset();
    std::filesystem::remove(tree.file("resources/settings.txt"));
    startProgram();
    EXPECT_TRUE(settings.createdFresh);
    EXPECT_FALSE(app->guide.running());
}

// A brand-new start makes the settings with Input hint on (Coach is on in them), so the first
// step's two digits go in as they are read; written once, an Input hint switched off stays
// off at the next start.
TEST_F(ApplicationGuideTest, ABrandNewStartHasTheInputHintOnOnce) {
    startProgram();
    EXPECT_EQ(settings.inputhint, 1);
    EXPECT_NE(tree.read("resources/settings.txt").find("Inputhint:ON\n"), std::string::npos);
    Calculation& sheet = app->calculation;
    sheet.returnPressed();
    const int expected = sheet.expectedProduct();
    if (expected > 9) {
        sheet.entryBox.typeDigit(static_cast<unsigned>(expected / 10));
    }
    sheet.entryBox.typeDigit(static_cast<unsigned>(expected % 10));
    sheet.returnPressed();
    EXPECT_NE(sheet.mode, Calculation::MultiplyingWrong) << expected;

    settings.inputhint = 0;
    ASSERT_TRUE(settings.save());
    startProgram();
    EXPECT_FALSE(settings.createdFresh);
    EXPECT_EQ(settings.inputhint, 0);
}

TEST_F(ApplicationGuideTest, HintsOffShowsNoGuideAndAHintTakesItsPlace) {
    startProgram();
    settings.hints = 0;
    draw();
    EXPECT_EQ(offscreen.count(kWhole, kMark, 12), 0u);

    settings.hints = 1;
    Calculation& sheet = app->calculation;
    sheet.returnPressed();
    const int expected = sheet.expectedProduct();
    sheet.entryBox.selectUnitsCell();
    sheet.entryBox.typeDigit(static_cast<unsigned>((expected + 1) % 10));
    sheet.returnPressed();
    ASSERT_TRUE(app->hintCard.shown());
    draw();
    // The hint card takes the card's place; the outline stays round the answer box.
    EXPECT_EQ(offscreen.count(kBand, kMark, 12), 0u);
    EXPECT_GT(offscreen.count(kBand, kHintBlue, 10), 2000u);
    EXPECT_GT(offscreen.count(sf::IntRect(0, 0, 740, 665), kMark, 12), 100u);
    EXPECT_TRUE(app->guide.running()) << "the guide comes back when the hint goes";
}

TEST_F(ApplicationGuideTest, ShowMeHowInTheProgressViewShowsTheWayAgain) {
    startProgram();
    finishQuestion();
    ASSERT_FALSE(app->guide.running());

    click(kScoreCard);
    ASSERT_TRUE(app->progressView.isOpen());
    const sf::FloatRect& button = ProgressView::showMeHowArea;
    click(sf::Vector2i(static_cast<int>(button.left + button.width / 2),
                       static_cast<int>(button.top + button.height / 2)));
    EXPECT_FALSE(app->progressView.isOpen());
    EXPECT_TRUE(app->guide.running());

    click(sf::Vector2i(791, 71)); // New Question
    app->update(0.f, kEmpty);
    draw();
    EXPECT_GT(offscreen.count(kBand, kMark, 12), 2000u);
}
