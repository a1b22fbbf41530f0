#include "app/Application.hpp"
#include "app/InputRouting.hpp"
#include "support/Offscreen.hpp"
#include "support/RuntimeTree.hpp"

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

const char* const kRecord = "resources/progress.db";
const char* const kSettingsFile = "resources/settings.txt";
const std::string kZoe = "Zo\xC3\xAB";
const std::string kExpertLines = "Difficulty:EXPERT\n"
                                 "Autosetup:OFF\n"
                                 "Direction:LTOR\n"
                                 "Autozeroes:OFF\n"
                                 "Highlight:OFF\n"
                                 "Crosscarry:ON\n"
                                 "Inputhint:ON\n"
                                 "Hints:OFF\n"
                                 "Coach:OFF\n";

sf::Vector2i middleOf(const sf::FloatRect& rect) {
    return {static_cast<int>(rect.left + rect.width / 2),
            static_cast<int>(rect.top + rect.height / 2)};
}

// The window with the learners of a record laid out before it starts: learner 1 (named after
// the account) practised last with the settings file's settings, and Zoë with settings of her
// own in the record.
class ApplicationLearnersTest : public ::testing::Test {
protected:
    /// Adds Zoë to the record (before the program starts).
    void addZoe() {
        ProgressRecord record(kRecord);
        ASSERT_EQ(record.addLearner(kZoe, zoe), LearnerChange::Done);
        ASSERT_TRUE(record.keepLearnerSettings(zoe, kExpertLines));
    }

    void start() {
        settings.coach = 0;
        ASSERT_TRUE(settings.save());
        app = std::make_unique<Application>(offscreen.context, settings, [] { return true; });
    }

    /// A whole click as the frame loop delivers it.
    void click(sf::Vector2i at) {
        app->update(0.f, at);
        app->onMousePressed(at);
        app->onMouseReleased(at);
    }

    /// Yes of the removal question held down for two seconds of frames, then let go.
    void holdYes() {
        const sf::Vector2i yes = middleOf(app->picker.rectOf({LearnerPicker::Part::Yes, -1}));
        app->update(0.f, yes);
        app->onMousePressed(yes);
        for (int frame = 0; frame < 5; ++frame) {
            app->update(0.5f, yes);
        }
        app->onMouseReleased(yes);
    }

    void clickLearner(int slot) {
        click(middleOf(app->picker.rectOf({LearnerPicker::Part::LearnerButton, slot})));
    }

    /// The outcome and learner of each question in the file, oldest first.
    std::string questionsInFile() {
        sqlite3* db = nullptr;
        std::string rows;
        if (sqlite3_open_v2(kRecord, &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
            sqlite3_stmt* stmt = nullptr;
            sqlite3_prepare_v2(db,
                               "SELECT coalesce(outcome, '-'), learner_id FROM questions"
                               " ORDER BY id",
                               -1, &stmt, nullptr);
            while (sqlite3_step(stmt) == SQLITE_ROW) {
                rows += std::string(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0))) +
                        "/" + std::to_string(sqlite3_column_int64(stmt, 1)) + " ";
            }
            sqlite3_finalize(stmt);
        }
        sqlite3_close_v2(db);
        return rows;
    }

    testsupport::RuntimeTree tree;
    testsupport::Offscreen offscreen;
    Settings settings;
    long long zoe = 0;
    std::unique_ptr<Application> app;
};

} // namespace

// One learner is chosen at once: practice starts, and the name heads the score card.
TEST_F(ApplicationLearnersTest, OneLearnerIsChosenAtOnce) {
    start();
    EXPECT_FALSE(app->picker.isOpen());
    ASSERT_EQ(app->record.learners().size(), 1u);
    EXPECT_EQ(app->scoreCard.learnerName(), app->record.learners().front().name);
    // Their settings are kept in the record from the start.
    EXPECT_EQ(app->record.learnerSettings(app->record.learner()), settings.toLines());
}

// With two learners the page shows first and must be answered: Escape and clicks elsewhere
// leave it up. Choosing the other learner swaps the settings: the leaving learner's are kept
// in the record, the arriving learner's become the live settings and the settings file.
TEST_F(ApplicationLearnersTest, ChoosingAnotherLearnerSwapsTheSettings) {
    addZoe();
    start();
    ASSERT_TRUE(app->picker.isOpen());
    app->onPickerKey(sf::Keyboard::Escape);
    click({700, 700});
    ASSERT_TRUE(app->picker.isOpen());
    const std::string firstLines = settings.toLines();

    clickLearner(1);
    EXPECT_FALSE(app->picker.isOpen());
    EXPECT_EQ(app->record.learner(), zoe);
    EXPECT_EQ(settings.difficulty, EXPERT);
    EXPECT_EQ(settings.direction, LTOR);
    EXPECT_EQ(settings.hints, 0);
    EXPECT_EQ(tree.read(kSettingsFile), kExpertLines);
    EXPECT_EQ(app->record.learnerSettings(1), firstLines);
    EXPECT_EQ(app->scoreCard.learnerName(), kZoe);

    // A change made while Zoë practises is hers: back to learner 1, it is kept for her and
    // learner 1's own come back.
    settings.hints = 1;
    click(middleOf(app->scoreCard.nameArea()));
    ASSERT_TRUE(app->picker.isOpen());
    clickLearner(0);
    EXPECT_EQ(app->record.learner(), 1);
    EXPECT_EQ(tree.read(kSettingsFile), firstLines);
    Settings kept;
    kept.fromLines(app->record.learnerSettings(zoe));
    EXPECT_EQ(kept.hints, 1);
    EXPECT_EQ(kept.difficulty, EXPERT);
}

// A learner without settings in the record starts from the defaults (as a new settings file
// would), not from the leaving learner's: a new learner, with Coach on and so Input hint on.
TEST_F(ApplicationLearnersTest, ALearnerWithoutSettingsStartsFromTheDefaults) {
    {
        ProgressRecord record(kRecord);
        ASSERT_EQ(record.addLearner("Ben", zoe), LearnerChange::Done);
    }
    settings.difficulty = ADVANCED;
    settings.hints = 0;
    start();
    clickLearner(1);
    EXPECT_EQ(settings.difficulty, Settings().difficulty);
    EXPECT_EQ(settings.hints, Settings().hints);
    Settings newLearner;
    newLearner.inputhint = 1;
    newLearner.largecarries = 1;
    EXPECT_EQ(tree.read(kSettingsFile), newLearner.toLines());
}

// The question on the worksheet is left as abandoned, as the leaving learner's, when the
// learner changes; choosing the same learner again changes nothing.
TEST_F(ApplicationLearnersTest, WorkUnderWayIsTheLeavingLearnersAbandonedQuestion) {
    addZoe();
    start();
    clickLearner(0);
    EXPECT_FALSE(app->picker.isOpen());
    Calculation& sheet = app->calculation;
    ASSERT_EQ(sheet.mode, Calculation::Setup);
    sheet.returnPressed();
    ASSERT_EQ(sheet.mode, Calculation::Multiplying);

    // The same learner again: the work goes on.
    click(middleOf(app->scoreCard.nameArea()));
    clickLearner(0);
    EXPECT_EQ(sheet.mode, Calculation::Multiplying);

    click(middleOf(app->scoreCard.nameArea()));
    clickLearner(1);
    EXPECT_EQ(sheet.mode, Calculation::Setup);
    EXPECT_EQ(app->record.questionCount(1), 1);
    EXPECT_EQ(app->record.questionCount(zoe), 0);
    EXPECT_EQ(questionsInFile(), "abandoned/1 ");
}

// Adding, renaming and removing go through the record; a name taken is refused on the page.
TEST_F(ApplicationLearnersTest, TheRecordAddsRenamesAndRemovesFromThePage) {
    addZoe();
    start();
    using Part = LearnerPicker::Part;
    click(middleOf(app->picker.rectOf({Part::AddButton, -1})));
    for (char c : std::string("zo")) {
        app->picker.type(static_cast<sf::Uint32>(c));
    }
    app->picker.type(0xEB); // ë
    app->onPickerKey(sf::Keyboard::Return);
    EXPECT_TRUE(app->picker.naming());
    EXPECT_EQ(app->picker.message(), LearnerPicker::refusalWords(LearnerChange::NameTaken));
    app->picker.type('!');
    app->onPickerKey(sf::Keyboard::Return);
    EXPECT_FALSE(app->picker.naming());
    ASSERT_EQ(app->record.learners().size(), 3u);
    EXPECT_EQ(app->record.learners()[2].name, "zo\xC3\xAB!");

    click(middleOf(app->picker.rectOf({Part::RemoveButton, 2})));
    ASSERT_TRUE(app->picker.askingRemove());
    EXPECT_EQ(app->picker.question(), "Remove zo\xC3\xAB!?");
    // With no grown-ups' PIN set, a click on Yes is not enough: it is held for two seconds.
    click(middleOf(app->picker.rectOf({Part::Yes, -1})));
    EXPECT_EQ(app->record.learners().size(), 3u);
    holdYes();
    EXPECT_EQ(app->record.learners().size(), 2u);
    EXPECT_TRUE(app->picker.isOpen());
}

// While the page shows, typed letters and keys reach its name field.
TEST_F(ApplicationLearnersTest, ThePageTakesTheKeyboardWhileItShows) {
    addZoe();
    start();
    click(middleOf(app->picker.rectOf({LearnerPicker::Part::AddButton, -1})));
    sf::Event typed{};
    typed.type = sf::Event::TextEntered;
    for (sf::Uint32 letter : {0x141u, 0x37u}) { // "Ł7"
        typed.text.unicode = letter;
        routeEvent(*app, typed);
    }
    sf::Event key{};
    key.type = sf::Event::KeyPressed;
    key.key.code = sf::Keyboard::BackSpace;
    routeEvent(*app, key);
    EXPECT_EQ(app->picker.nameField().text(), "\xC5\x81");
    key.key.code = sf::Keyboard::Escape;
    routeEvent(*app, key);
    EXPECT_FALSE(app->picker.naming());
    EXPECT_TRUE(app->picker.isOpen());
}

// Removing the learner who practises leaves the page up until another is chosen, whose
// settings then come in; the removed learner's are not kept.
TEST_F(ApplicationLearnersTest, RemovingTheLearnerWhoPractisesAsksWhoGoesOn) {
    addZoe();
    start();
    clickLearner(0);
    click(middleOf(app->scoreCard.nameArea()));
    ASSERT_TRUE(app->picker.isOpen());
    click(middleOf(app->picker.rectOf({LearnerPicker::Part::RemoveButton, 0})));
    holdYes();
    ASSERT_EQ(app->record.learners().size(), 1u);
    ASSERT_TRUE(app->picker.isOpen());
    // No way back to a learner who is gone.
    EXPECT_EQ(app->picker.rectOf({LearnerPicker::Part::BackButton, -1}).width, 0);
    clickLearner(0);
    EXPECT_FALSE(app->picker.isOpen());
    EXPECT_EQ(app->record.learner(), zoe);
    EXPECT_EQ(tree.read(kSettingsFile), kExpertLines);
    EXPECT_EQ(app->scoreCard.learnerName(), kZoe);
}

// With the grown-ups' PIN set, Remove opens the PIN card over the page: a wrong PIN keeps the
// learner, the right one asks the removal question, whose Yes removes at once; the settings
// panel's Coach row changes only after the PIN.
TEST_F(ApplicationLearnersTest, ThePinGuardsRemovingAndTheCoachRow) {
    addZoe();
    {
        ProgressRecord record(kRecord);
        ASSERT_TRUE(record.setAdultPin("8642"));
    }
    start();
    ASSERT_TRUE(app->picker.isOpen());
    const auto typePin = [this](const char* pin) {
        for (const char* c = pin; *c != '\0'; ++c) {
            app->onPinKey(static_cast<sf::Keyboard::Key>(sf::Keyboard::Num0 + (*c - '0')), false);
        }
        app->onPinKey(sf::Keyboard::Return, false);
        app->update(0.f, {0, 0});
    };
    click(middleOf(app->picker.rectOf({LearnerPicker::Part::RemoveButton, 1})));
    app->update(0.f, {0, 0});
    ASSERT_TRUE(app->pinPad.isOpen());
    EXPECT_FALSE(app->picker.askingRemove());
    typePin("1234");
    EXPECT_TRUE(app->pinPad.isOpen());
    EXPECT_FALSE(app->picker.askingRemove());
    typePin("8642");
    EXPECT_FALSE(app->pinPad.isOpen());
    ASSERT_TRUE(app->picker.askingRemove());
    click(middleOf(app->picker.rectOf({LearnerPicker::Part::Yes, -1})));
    EXPECT_EQ(app->record.learners().size(), 1u);

    clickLearner(0);
    ASSERT_FALSE(app->picker.isOpen());
    app->settingsPanel.visible = true;
    app->update(0.f, {0, 0});
    const int coach = settings.coach;
    const sf::Vector2f onCoach =
        app->settingsPanel.buttons[SettingsPanel::kCoachRow].getPosition() + sf::Vector2f(20, 20);
    app->settingsPanel.updateHover(onCoach);
    app->settingsPanel.pressAt(onCoach);
    app->settingsPanel.releaseAt(onCoach);
    EXPECT_EQ(settings.coach, coach);
    app->update(0.f, {0, 0});
    ASSERT_TRUE(app->pinPad.isOpen());
    typePin("8642");
    EXPECT_NE(settings.coach, coach);
}

// A language chosen on the learners' page is kept with that learner's settings: in the record
// for another learner, in the record and the settings file for the one practising; choosing a
// learner brings their language with their other settings.
TEST_F(ApplicationLearnersTest, ALanguageChosenOnThePageStaysWithItsLearner) {
    using Part = LearnerPicker::Part;
    addZoe();
    start();
    ASSERT_TRUE(app->picker.isOpen());
    const long long first = app->record.learner();
    ASSERT_NE(first, zoe);
    const auto choose = [&](int slot, const std::string& code) {
        click(middleOf(app->picker.rectOf({Part::LanguageButton, slot})));
        const std::vector<std::string> choices = app->picker.languageChoices();
        const auto at = std::find(choices.begin(), choices.end(), code);
        ASSERT_NE(at, choices.end()) << code;
        click(middleOf(
            app->picker.rectOf({Part::LanguageOption, static_cast<int>(at - choices.begin())})));
        EXPECT_FALSE(app->picker.choosingLanguage());
    };

    choose(1, "en");
    EXPECT_EQ(app->record.learnerSettings(zoe), kExpertLines + "Language:en\n");
    EXPECT_EQ(settings.language, "");
    EXPECT_EQ(tree.read(kSettingsFile).find("Language"), std::string::npos);

    choose(0, "en");
    EXPECT_EQ(settings.language, "en");
    EXPECT_NE(tree.read(kSettingsFile).find("\nLanguage:en\n"), std::string::npos);
    EXPECT_EQ(app->record.learnerSettings(first), settings.toLines());
    // The system's choice takes the line away again.
    choose(0, "");
    EXPECT_EQ(settings.language, "");
    EXPECT_EQ(tree.read(kSettingsFile).find("Language"), std::string::npos);

    clickLearner(1);
    ASSERT_EQ(app->record.learner(), zoe);
    EXPECT_EQ(settings.language, "en");
    EXPECT_EQ(tree.read(kSettingsFile), kExpertLines + "Language:en\n");
}
