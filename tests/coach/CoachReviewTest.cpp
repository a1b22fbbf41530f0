#include "coach/CoachReview.hpp"

#include <gtest/gtest.h>

#include <cctype>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace {

using History = std::vector<QuestionEvidence>;

// The level and the aids a question was worked with (Auto set-up is not recorded).
struct Worked {
    Difficulty level = BEGINNER;
    int autozeroes = 1;
    int highlight = 1;
    int inputhint = 1;
};

// Settings matching `worked`, Auto set-up as given.
Settings settingsOf(const Worked& worked, int autosetup = 0) {
    Settings settings;
    settings.difficulty = worked.level;
    settings.autozeroes = worked.autozeroes;
    settings.highlight = worked.highlight;
    settings.inputhint = worked.inputhint;
    settings.autosetup = autosetup;
    return settings;
}

// A clean finished question, worked as `worked` on `day` with the hint card on. 23 x 45 gives
// every aid work: shift zeros, two-digit products and a sum.
QuestionEvidence question(const Worked& worked, int day, long long first = 23,
                          long long second = 45) {
    QuestionEvidence q;
    q.first = first;
    q.second = second;
    q.level = worked.level;
    q.finished = true;
    q.day = day;
    q.autozeroes = worked.autozeroes;
    q.highlight = worked.highlight;
    q.inputhint = worked.inputhint;
    q.hints = 1;
    return q;
}

// A wrong step of `kind` at the box (row, column).
void slip(QuestionEvidence& q, const char* kind, int row, int column) {
    ++q.wrongSteps;
    q.mistakes.emplace_back(kind);
    q.wrongBoxes.emplace_back(row, column);
}

// Wrong steps at `boxes` different boxes: a question gone hard when there are enough.
void slipAtBoxes(QuestionEvidence& q, int boxes) {
    for (int column = 0; column < boxes; ++column) {
        slip(q, "table_slip", 2, column);
    }
}

const Worked kNoAids{BEGINNER, 0, 0, 0};

Worked noAidsAt(Difficulty level) {
    Worked worked = kNoAids;
    worked.level = level;
    return worked;
}

} // namespace

// A learner who never slips, with every fact secure, reviewed before each question and
// working it with the settings as they are: each review makes one change at most, never two
// within a probation, and a level rises at most once a day (its clean run reaches over two).
// (Auto set-up, which the questions do not show, has its probation kept by the coach.)
TEST(CoachReviewTest, OneChangeAtATimeWithAProbationBetween) {
    Settings settings = settingsOf(Worked{});
    History history;
    int lastChange = -CoachReview::kProbation;
    std::vector<int> riseDays;
    const int perDay = 8;
    for (int n = 0; n < 12 * perDay; ++n) {
        const std::vector<CoachChange> changes = CoachReview::review(history, 45, settings);
        ASSERT_LE(changes.size(), 1u) << "question " << n;
        if (!changes.empty()) {
            EXPECT_GE(n - lastChange, CoachReview::kProbation) << "question " << n;
            lastChange = n;
            if (changes[0].kind == CoachChange::LevelUp) {
                riseDays.push_back(n / perDay);
            }
        }
        const Worked worked{settings.difficulty, settings.autozeroes, settings.highlight,
                            settings.inputhint};
        history.push_back(question(worked, n / perDay));
    }
    EXPECT_EQ(settings.difficulty, EXPERT);
    EXPECT_EQ(settings.highlight + settings.inputhint + settings.autozeroes, 0);
    ASSERT_EQ(riseDays.size(), 4u);
    for (std::size_t i = 1; i < riseDays.size(); ++i) {
        EXPECT_GT(riseDays[i], riseDays[i - 1]);
    }
}

// A rise needs a clean run at the level over two days and the facts mostly secure; a level
// the learner came down from needs twice the run over three days.
TEST(CoachReviewTest, TheLevelRisesOnCleanRunsOverDaysWithTheFactsSecure) {
    struct Case {
        const char* name;
        Difficulty level;
        std::vector<int> days;
        int slipAt;
        int secure;
        bool cameDown;
        Difficulty expected;
    };
    const Case cases[] = {
        {"OneDayIsNotEnough", BEGINNER, {1, 1, 1, 1, 1, 1, 1, 1}, -1, 45, false, BEGINNER},
        {"TwoDays", BEGINNER, {1, 1, 1, 2, 2}, -1, 45, false, NOVICE},
        {"ASlipLeavesOneDayInTheRun", BEGINNER, {1, 1, 1, 2, 2, 2, 2, 2}, 2, 45, false, BEGINNER},
        {"TooFewSecureFacts", BEGINNER, {1, 1, 1, 2, 2}, -1, 23, false, BEGINNER},
        {"JustEnoughSecureFacts", BEGINNER, {1, 1, 1, 2, 2}, -1, 24, false, NOVICE},
        {"ExpertNeedsNearlyEveryFact", ADVANCED, {1, 1, 1, 2, 2}, -1, 40, false, ADVANCED},
        {"ExpertWithNearlyEveryFact", ADVANCED, {1, 1, 1, 2, 2}, -1, 41, false, EXPERT},
        {"CameDownNeedsMore", NOVICE, {1, 1, 1, 2, 2, 2, 2, 2, 2}, -1, 45, true, NOVICE},
        {"CameDownTenOverThreeDays",
         NOVICE,
         {1, 1, 1, 2, 2, 2, 2, 3, 3, 3},
         -1,
         45,
         true,
         INTERMEDIATE},
        {"NothingAboveExpert", EXPERT, {1, 1, 1, 2, 2}, -1, 45, false, EXPERT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        History history;
        if (c.cameDown) {
            history.push_back(question(noAidsAt(static_cast<Difficulty>(c.level + 1)), 0));
        }
        for (std::size_t i = 0; i < c.days.size(); ++i) {
            history.push_back(question(noAidsAt(c.level), c.days[i]));
            if (static_cast<int>(i) == c.slipAt) {
                slip(history.back(), "table_slip", 2, 0);
            }
        }
        Settings settings = settingsOf(noAidsAt(c.level));
        const std::vector<CoachChange> changes = CoachReview::review(history, c.secure, settings);
        EXPECT_EQ(settings.difficulty, c.expected);
        EXPECT_EQ(changes.size(), c.expected == c.level ? 0u : 1u);
    }
}

// A fall needs four of the newest six questions hard: wrong at three different boxes and at a
// fifth of the question's boxes; retries at one box are one.
TEST(CoachReviewTest, TheLevelFallsOnlyWhenMostQuestionsWentHard) {
    struct Case {
        const char* name;
        Difficulty level;
        long long first;
        long long second;
        int hardOnes;
        int boxesEach;
        bool retriesOnly;
        Difficulty expected;
    };
    const Case cases[] = {
        {"ThreeOfSix", ADVANCED, 23, 45, 3, 3, false, ADVANCED},
        {"FourOfSix", ADVANCED, 23, 45, 4, 3, false, INTERMEDIATE},
        {"RetriesAtOneBox", ADVANCED, 23, 45, 6, 3, true, ADVANCED},
        // 5 x 5 digits: 25 products and a sum of 9 columns; hard from 6 boxes.
        {"LongQuestionsFiveBoxes", EXPERT, 12345, 67891, 6, 5, false, EXPERT},
        {"LongQuestionsSixBoxes", EXPERT, 12345, 67891, 6, 6, false, ADVANCED},
        {"NothingBelowBeginner", BEGINNER, 23, 45, 6, 5, false, BEGINNER},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        History history;
        for (int i = 0; i < 6; ++i) {
            history.push_back(question(noAidsAt(c.level), 1, c.first, c.second));
            if (i < c.hardOnes) {
                for (int b = 0; b < c.boxesEach; ++b) {
                    slip(history.back(), "table_slip", 2, c.retriesOnly ? 0 : b);
                }
            }
        }
        Settings settings = settingsOf(noAidsAt(c.level));
        CoachReview::review(history, 0, settings);
        EXPECT_EQ(settings.difficulty, c.expected);
    }
}

// After any change nothing changes again for a probation: the questions since the change are
// those worked with the level and aids as they are now.
TEST(CoachReviewTest, NothingChangesDuringTheProbation) {
    enum Sort { Clean, Hard, ZeroSlips };
    struct Case {
        const char* name;
        Sort sort;
        int since;
        bool changes;
    };
    const Case cases[] = {
        {"FadeAfterFour", Clean, 4, false},     {"FadeAfterFive", Clean, 5, true},
        {"FallAfterFour", Hard, 4, false},      {"FallAfterFive", Hard, 5, true},
        {"BackAfterFour", ZeroSlips, 4, false}, {"BackAfterFive", ZeroSlips, 5, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Shift zeros faded just before: they were written in the older questions.
        const Worked now{NOVICE, 0, 0, 0};
        History history(8, question(Worked{NOVICE, 1, 0, 0}, 1));
        for (int i = 0; i < c.since; ++i) {
            history.push_back(question(now, 2));
            if (c.sort == Hard) {
                slipAtBoxes(history.back(), 3);
            }
        }
        if (c.sort == ZeroSlips) {
            // The slip in each of the newest three questions since the fade.
            for (std::size_t i = history.size() - 3; i < history.size(); ++i) {
                slip(history[i], "shift_zero", 3, 10);
            }
        }
        Settings settings = settingsOf(now, 1);
        EXPECT_EQ(CoachReview::review(history, 0, settings).size(), c.changes ? 1u : 0u);
    }
}

// An aid comes back only on slips it prevents, in each of the newest three questions that gave
// it work (questions without such steps are passed over) and at a quarter of the chances at
// least, and not once the newest chance went right; a retry at the same box is one slip.
TEST(CoachReviewTest, AnAidComesBackOnlyWhenItsSlipPersistsAfterTheNudge) {
    struct Slip {
        int question; // 0 is the newest
        const char* kind;
        int row;
        int column;
    };
    struct Case {
        const char* name;
        std::vector<Slip> slips;
        int hints;
        long long newestSecond;
        int back;
        long long first = 23;
    };
    const Case cases[] = {
        {"ZerosInEachOfThreeQuestions",
         {{2, "shift_zero", 3, 10}, {1, "shift_zero", 3, 10}, {0, "shift_zero", 4, 9}},
         1,
         45,
         AID_AUTOZEROES},
        {"ZerosAtTwoBoxesOfOneQuestion",
         {{0, "shift_zero", 3, 10}, {0, "shift_zero", 4, 9}},
         1,
         45,
         0},
        {"ZerosInTwoQuestionsOfThree",
         {{2, "shift_zero", 3, 10}, {0, "shift_zero", 3, 10}, {0, "shift_zero", 4, 9}},
         1,
         45,
         0},
        {"ARetryAtTheSameBox",
         {{2, "shift_zero", 3, 10},
          {2, "shift_zero", 3, 10},
          {1, "shift_zero", 3, 10},
          {0, "shift_zero", 3, 10}},
         1,
         45,
         AID_AUTOZEROES},
        {"HabitFixedInTheNewest",
         {{3, "shift_zero", 3, 10}, {2, "shift_zero", 3, 10}, {1, "shift_zero", 4, 9}},
         1,
         45,
         0},
        {"NewestHadNoShiftZeros",
         {{3, "shift_zero", 3, 10}, {2, "shift_zero", 3, 10}, {1, "shift_zero", 4, 9}},
         1,
         5,
         AID_AUTOZEROES},
        {"WithoutTheCardInThreeQuestions",
         {{2, "shift_zero", 3, 10}, {1, "shift_zero", 3, 10}, {0, "shift_zero", 4, 9}},
         0,
         45,
         AID_AUTOZEROES},
        {"CarriesNotWritten",
         {{2, "carry_missing", 2, 10},
          {1, "units_carry_swapped", 2, 9},
          {0, "carry_missing", 2, 8}},
         1,
         45,
         AID_INPUTHINT},
        {"CarriesNotAddedAreNoCaseForTheHint",
         {{2, "carry_not_added", 2, 10},
          {1, "carry_not_added", 2, 9},
          {0, "carry_not_added", 2, 8}},
         1,
         45,
         0},
        {"DigitsOfAnotherStep",
         {{2, "wrong_digit", 2, 10}, {1, "wrong_digit", 3, 9}, {0, "wrong_digit", 2, 9}},
         1,
         45,
         AID_HIGHLIGHT},
        {"ACarryNowAndThenOnLongQuestions",
         {{2, "carry_missing", 2, 10}, {1, "carry_missing", 2, 9}, {0, "carry_missing", 2, 8}},
         1,
         45,
         0,
         987654},
        {"TwoKindsForTwoAids",
         {{2, "wrong_digit", 2, 10}, {1, "shift_zero", 3, 10}, {0, "wrong_digit", 2, 9}},
         1,
         45,
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Worked now{NOVICE, 0, 0, 0};
        History history(6, question(now, 1));
        history.back().second = c.newestSecond;
        for (QuestionEvidence& q : history) {
            q.hints = c.hints;
            q.first = c.first;
        }
        for (const Slip& s : c.slips) {
            slip(history[history.size() - 1 - static_cast<std::size_t>(s.question)], s.kind, s.row,
                 s.column);
        }
        Settings settings = settingsOf(now);
        const std::vector<CoachChange> changes = CoachReview::review(history, 0, settings);
        if (c.back == 0) {
            EXPECT_TRUE(changes.empty());
            continue;
        }
        ASSERT_EQ(changes.size(), 1u);
        EXPECT_EQ(changes[0].kind, CoachChange::AidOn);
        EXPECT_EQ(changes[0].aid, c.back);
        EXPECT_EQ(settings.autozeroes + settings.inputhint + settings.highlight, 1);

        // Set by hand, the aid stays as the learner left it.
        Settings own = settingsOf(now);
        own.aidsSetByHand = c.back;
        EXPECT_TRUE(CoachReview::review(history, 0, own).empty());
    }
}

// An aid fades after clean questions that gave it work: shift zeros need a lower number of two
// digits, the input hint a two-digit result; the next aid in line goes instead.
TEST(CoachReviewTest, AnAidFadesOnlyAfterQuestionsThatGaveItWork) {
    struct Case {
        const char* name;
        long long first;
        long long second;
        AidBit fades;
    };
    const Case cases[] = {
        {"ShiftZerosToWrite", 123, 45, AID_AUTOZEROES},
        {"NoShiftZeros", 123, 4, AID_AUTOSETUP},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Worked now{BEGINNER, 1, 0, 0};
        const History history(5, question(now, 1, c.first, c.second));
        Settings settings = settingsOf(now, 1);
        const std::vector<CoachChange> changes = CoachReview::review(history, 45, settings);
        ASSERT_EQ(changes.size(), 1u);
        EXPECT_EQ(changes[0].kind, CoachChange::AidOff);
        EXPECT_EQ(changes[0].aid, c.fades);
    }
    // 12 x 23 has no step of two digits, nor has its sum: the input hint waits.
    const Worked hinted{BEGINNER, 0, 1, 1};
    const Worked plain{BEGINNER, 0, 0, 1};
    Settings settings = settingsOf(hinted);
    EXPECT_EQ(CoachReview::review(History(5, question(hinted, 1, 12, 23)), 0, settings).size(), 1u);
    EXPECT_EQ(settings.highlight, 0);
    EXPECT_TRUE(CoachReview::review(History(5, question(plain, 1, 12, 23)), 0, settings).empty());
    EXPECT_EQ(settings.inputhint, 1);
    EXPECT_EQ(CoachReview::review(History(5, question(plain, 1, 12, 38)), 0, settings).size(), 1u);
    EXPECT_EQ(settings.inputhint, 0);
}

// Each change in one short line; an aid is "back" only when the learner's questions show it on
// before.
TEST(CoachReviewTest, MessagesSayWhatChanged) {
    struct Case {
        CoachChange change;
        const char* line;
    };
    const Case cases[] = {
        {{CoachChange::LevelUp, NOVICE, AID_HIGHLIGHT, false},
         "Level up: Novice! Let's try bigger numbers."},
        {{CoachChange::LevelDown, ADVANCED, AID_HIGHLIGHT, false},
         "Let's try smaller numbers for a while: Advanced."},
        {{CoachChange::AidOff, BEGINNER, AID_INPUTHINT, false},
         "I'll stop starting you in the tens box - you can choose the box yourself now!"},
        {{CoachChange::AidOff, BEGINNER, AID_AUTOZEROES, false},
         "I'll stop writing the zeros for you - you can do it now!"},
        {{CoachChange::AidOn, BEGINNER, AID_INPUTHINT, true},
         "I'll start you in the tens box again for a while."},
        {{CoachChange::AidOn, BEGINNER, AID_INPUTHINT, false},
         "I'll start you in the tens box for a while: type the tens first, then the ones."},
        {{CoachChange::AidOn, BEGINNER, AID_HIGHLIGHT, true},
         "I'll show you which digits to multiply again for a while."},
        {{CoachChange::AidOn, BEGINNER, AID_HIGHLIGHT, false},
         "I'll show you which digits to multiply for a while."},
        {{CoachChange::AidOn, BEGINNER, AID_AUTOZEROES, true},
         "I'll write the zeros for you again for a while."},
        {{CoachChange::AidOn, BEGINNER, AID_AUTOZEROES, false},
         "I'll write the zeros for you for a while."},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CoachReview::message(c.change), c.line);
    }

    // Carries not written by a learner who never had the input hint: it is on, not back.
    const Worked without{NOVICE, 0, 0, 0};
    History history(6, question(without, 1));
    for (std::size_t i = history.size() - 3; i < history.size(); ++i) {
        slip(history[i], "carry_missing", 2, 10);
    }
    for (const bool hadIt : {false, true}) {
        SCOPED_TRACE(hadIt);
        History shown = history;
        shown.front().inputhint = hadIt ? 1 : 0;
        Settings settings = settingsOf(without);
        const std::vector<CoachChange> changes = CoachReview::review(shown, 0, settings);
        ASSERT_EQ(changes.size(), 1u);
        EXPECT_EQ(changes[0].again, hadIt);
    }
}

// Every line a change can give is in a child's words: no setting's name, and one sentence
// about one change (a line never tells of two aids or of a level and an aid).
TEST(CoachReviewTest, EveryMessageAvoidsTheSettingsNames) {
    std::vector<CoachChange> changes;
    for (const CoachChange::Kind kind : {CoachChange::LevelUp, CoachChange::LevelDown}) {
        for (int level = BEGINNER; level <= EXPERT; ++level) {
            changes.push_back({kind, static_cast<Difficulty>(level), AID_HIGHLIGHT, false});
        }
    }
    for (const AidBit aid : {AID_AUTOSETUP, AID_AUTOZEROES, AID_HIGHLIGHT, AID_INPUTHINT}) {
        changes.push_back({CoachChange::AidOff, BEGINNER, aid, false});
    }
    // Auto set-up never comes back.
    for (const AidBit aid : {AID_AUTOZEROES, AID_HIGHLIGHT, AID_INPUTHINT}) {
        for (const bool again : {false, true}) {
            changes.push_back({CoachChange::AidOn, BEGINNER, aid, again});
        }
    }
    for (const CoachChange& change : changes) {
        std::string line = CoachReview::message(change);
        SCOPED_TRACE(line);
        for (char& c : line) {
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        }
        for (const char* word : {"hint", "shift", "highlight", "input", "aid", "setting"}) {
            EXPECT_EQ(line.find(word), std::string::npos) << word;
        }
        // Levels and aids use their own words: a line naming a level names no aid.
        const bool level =
            change.kind == CoachChange::LevelUp || change.kind == CoachChange::LevelDown;
        EXPECT_EQ(line.find("level") != std::string::npos ||
                      line.find("numbers") != std::string::npos,
                  level || change.aid == AID_AUTOSETUP);
    }
}

// A learner who does well at Advanced and badly at Expert, with every fact secure, practising
// 20 questions a day for the 15 days the record's newest 300 questions reach back: the level
// goes up and down once at most.
TEST(CoachReviewTest, AStrugglingLearnerDoesNotFlipBetweenLevels) {
    std::mt19937 random(11);
    std::uniform_real_distribution<double> chance(0, 1);
    Settings settings = settingsOf(noAidsAt(ADVANCED));
    History history;
    int flips = 0;
    for (int n = 0; n < 15 * 20; ++n) {
        for (const CoachChange& change : CoachReview::review(history, 45, settings)) {
            flips += change.kind == CoachChange::LevelUp || change.kind == CoachChange::LevelDown;
        }
        history.push_back(question(noAidsAt(settings.difficulty), n / 20, 12345, 67891));
        // Clean four times in five at Advanced; at Expert hard twice in three.
        if (settings.difficulty == ADVANCED ? chance(random) > 0.8 : chance(random) < 0.67) {
            slipAtBoxes(history.back(), settings.difficulty == ADVANCED ? 1 : 8);
        }
        // The record reads the newest 300 questions.
        if (history.size() > 300) {
            history.erase(history.begin());
        }
    }
    EXPECT_LE(flips, 2);
}
