#include "app/Application.hpp"
#include "app/InputRouting.hpp"
#include "support/Offscreen.hpp"
#include "support/RuntimeTree.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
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
        startAskingName();
        // A brand-new start asks the first name first: nothing typed keeps "Learner".
        if (app->firstName.isOpen()) {
            app->onFirstNameKey(sf::Keyboard::Return);
        }
    }

    /// Starts the program and leaves the first-name card (if it shows) open.
    void startAskingName() {
        app.reset();
        settings = Settings();
        settings.load();
        app = std::make_unique<Application>(offscreen.context, settings, [] { return true; });
    }

    /// Takes away the settings file and the record, as before the very first start.
    void forgetEverything() {
        app.reset();
        for (const auto& entry : std::filesystem::directory_iterator(tree.file("resources"))) {
            const std::string name = entry.path().filename().string();
            if (name == "settings.txt" || name.rfind("progress.db", 0) == 0) {
                std::filesystem::remove(entry.path());
            }
        }
    }

    /// The name of the learner practising now, as the record holds it.
    std::string currentName() {
        for (const Learner& learner : app->record.learners()) {
            if (learner.id == app->record.learner()) {
                return learner.name;
            }
        }
        return "";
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

// A brand-new start asks the child's first name: what is typed is kept (trimmed) through the
// record's rename, on the score card too; nothing typed, or Escape, keeps "Learner". A start
// with the settings file asks nothing.
TEST_F(ApplicationGuideTest, ABrandNewStartAsksTheFirstName) {
    struct Case {
        const char* typed;
        sf::Keyboard::Key key;
        const char* kept;
    };
    const Case cases[] = {
        {"Ana", sf::Keyboard::Return, "Ana"},
        {"", sf::Keyboard::Return, "Learner"},
        {"  ", sf::Keyboard::Return, "Learner"},
        {" Zo\xC3\xAB ", sf::Keyboard::Return, "Zo\xC3\xAB"},
        {"Bo", sf::Keyboard::Escape, "Learner"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        forgetEverything();
        startAskingName();
        ASSERT_TRUE(app->firstName.isOpen());
        EXPECT_EQ(currentName(), "Learner") << "never the account's name";
        // The keys reach the card, not the worksheet behind it.
        const int before = app->calculation.mode;
        for (sf::Uint32 letter : sf::String::fromUtf8(c.typed, c.typed + std::strlen(c.typed))) {
            sf::Event event{};
            event.type = sf::Event::TextEntered;
            event.text.unicode = letter;
            routeEvent(*app, event);
        }
        sf::Event press{};
        press.type = sf::Event::KeyPressed;
        press.key = sf::Event::KeyEvent{c.key, false, false, false, false};
        routeEvent(*app, press);
        EXPECT_FALSE(app->firstName.isOpen());
        EXPECT_EQ(app->calculation.mode, before);
        EXPECT_EQ(currentName(), c.kept);
        EXPECT_EQ(app->scoreCard.nameShown(), c.kept);
    }
    // The next start finds the settings file: no question.
    startAskingName();
    EXPECT_FALSE(app->firstName.isOpen());
    EXPECT_EQ(currentName(), "Learner");
}

// A learner added on the learners' page and chosen is shown the way through their first
// question, one with an adding row; a learner who finished one is not.
TEST_F(ApplicationGuideTest, ALearnerAddedLaterIsShownTheWayToo) {
    startProgram();
    finishQuestion();
    ASSERT_TRUE(app->record.flush(std::chrono::seconds(10)));
    long long ben = 0;
    ASSERT_EQ(app->record.addLearner("Ben", ben), LearnerChange::Done);

    const auto choose = [this](int slot) {
        const sf::FloatRect name = app->scoreCard.nameArea();
        click(sf::Vector2i(static_cast<int>(name.left + name.width / 2),
                           static_cast<int>(name.top + name.height / 2)));
        ASSERT_TRUE(app->picker.isOpen());
        const sf::FloatRect tile = app->picker.rectOf({LearnerPicker::Part::LearnerButton, slot});
        click(sf::Vector2i(static_cast<int>(tile.left + tile.width / 2),
                           static_cast<int>(tile.top + tile.height / 2)));
        ASSERT_FALSE(app->picker.isOpen());
    };
    choose(1);
    ASSERT_EQ(app->record.learner(), ben);
    EXPECT_TRUE(app->guide.running());
    const Calculation& sheet = app->calculation;
    for (int number : {sheet.firstNumber, sheet.secondNumber}) {
        EXPECT_TRUE(number > 10 && number < 100 && number % 10 != 0) << number;
    }
    app->update(0.f, kEmpty);
    draw();
    EXPECT_GT(offscreen.count(kBand, kMark, 12), 2000u);

    // Back to the first learner, who has finished a question: no guide.
    choose(0);
    EXPECT_FALSE(app->guide.running());
    draw();
    EXPECT_EQ(offscreen.count(kWhole, kMark, 12), 0u);
}
