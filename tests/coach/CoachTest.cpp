#include "coach/Coach.hpp"
#include "coach/QuestionChooser.hpp"
#include "support/Offscreen.hpp"
#include "support/PracticeRecord.hpp"
#include "support/RuntimeTree.hpp"
#include "worksheet/Calculation.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

using support::PracticeRecord;
using testsupport::RuntimeTree;

namespace {

const char* const kFile = "resources/progress.db";
const char* const kSettings = "resources/settings.txt";
using Fact = std::pair<int, int>;

bool holds(int first, int second, const Fact& fact) {
    const std::vector<Fact> facts = QuestionChooser::factsOf(first, second);
    return std::find(facts.begin(), facts.end(), fact) != facts.end();
}

// Right first tries on every fact of 1 to 9, on days before today, in questions of 45 steps.
void practiseEveryFact(PracticeRecord& raw, int day) {
    const long long q = raw.question(123, 4, "finished", day);
    int column = 0;
    for (int a = 1; a <= 9; ++a) {
        for (int b = a; b <= 9; ++b) {
            raw.step(q, "multiply", 2, column++, a, b, true);
        }
    }
}

class CoachTest : public testing::Test {
protected:
    RuntimeTree tree;
    Settings settings{tree.file(kSettings)};
    // Noon two days after the record's first day.
    Coach::Now now = [] { return PracticeRecord::noon(2); };
};

TEST_F(CoachTest, FourWeakFactsFillMostOfTheNextTenQuestions) {
    const std::vector<Fact> weak = {{3, 7}, {4, 8}, {6, 9}, {7, 8}};
    {
        PracticeRecord raw(tree.file(kFile));
        practiseEveryFact(raw, 0);
        for (int round = 0; round < 4; ++round) {
            const long long q = raw.question(370 + round, 8, "finished", 1, round);
            int column = 0;
            for (const Fact& fact : weak) {
                raw.step(q, "multiply", 2, column++, fact.first, fact.second, false, "table_slip");
            }
        }
        // The newest question went well, so no weak fact waits for spacing.
        practiseEveryFact(raw, 1);
    }
    const ProgressRecord record(tree.file(kFile));
    Coach coach(record, settings, now);
    ASSERT_TRUE(coach.active());
    std::srand(7);
    int withWeakFact = 0;
    std::vector<NumberPair> seen;
    for (int i = 0; i < 10; ++i) {
        int first = 0;
        int second = 0;
        ASSERT_TRUE(coach.nextQuestion(BEGINNER, first, second));
        // The level's shape: one digit times two or three.
        const int small = std::min(first, second);
        const int large = std::max(first, second);
        EXPECT_TRUE(small >= 1 && small <= 9 && large >= 10 && large <= 999) << first << second;
        withWeakFact += std::any_of(weak.begin(), weak.end(),
                                    [&](const Fact& f) { return holds(first, second, f); })
                            ? 1
                            : 0;
        const NumberPair pair(small, large);
        EXPECT_EQ(std::count(seen.begin(), seen.end(), pair), 0) << "repeated " << first;
        seen.push_back(pair);
    }
    EXPECT_GE(withWeakFact, 8);
}

TEST_F(CoachTest, AFactMissedInTheLastQuestionIsNotTargetedInTheNext) {
    const Fact missed(6, 7);
    {
        PracticeRecord raw(tree.file(kFile));
        practiseEveryFact(raw, 0);
        for (int round = 0; round < 3; ++round) {
            const long long q = raw.question(67, 7 + round, "finished", 1, round);
            raw.step(q, "multiply", 2, 10, 6, 7, false, "table_slip");
            raw.step(q, "multiply", 2, 10, 6, 7, true);
        }
    }
    const ProgressRecord record(tree.file(kFile));
    for (unsigned seed = 1; seed <= 20; ++seed) {
        Coach coach(record, settings, now);
        std::srand(seed);
        int first = 0;
        int second = 0;
        ASSERT_TRUE(coach.nextQuestion(NOVICE, first, second));
        EXPECT_FALSE(holds(first, second, missed)) << first << " x " << second;
    }
    // Two questions later the fact is the weakest of all and comes back.
    {
        PracticeRecord raw(tree.file(kFile));
        raw.question(11, 11, "finished", 1, 10);
        raw.question(22, 22, "finished", 1, 11);
    }
    Coach coach(record, settings, now);
    int first = 0;
    int second = 0;
    ASSERT_TRUE(coach.nextQuestion(NOVICE, first, second));
    EXPECT_TRUE(holds(first, second, missed)) << first << " x " << second;
}

// Five clean questions on one day take Highlight away and save it; the level waits for a
// second day, and nothing changes again on the same questions.
TEST_F(CoachTest, FiveCleanQuestionsTakeHighlightAwayAndTheNextChangeWaits) {
    {
        PracticeRecord raw(tree.file(kFile));
        for (int i = 0; i < 5; ++i) {
            const long long q = raw.question(12 + i, 3, "finished", 1, i);
            for (int column = 0; column < 5; ++column) {
                raw.step(q, "multiply", 2, column, 2, 3, true);
            }
        }
    }
    const ProgressRecord record(tree.file(kFile));
    Coach coach(record, settings, now);
    EXPECT_EQ(
        coach.review(),
        std::vector<std::string>{
            "I'll stop showing you which digits to multiply - you can find them yourself now!"});
    EXPECT_EQ(settings.highlight, 0);
    EXPECT_EQ(settings.difficulty, BEGINNER);
    const std::string file = tree.read(kSettings);
    EXPECT_NE(file.find("Highlight:OFF\n"), std::string::npos) << file;
    EXPECT_NE(file.find("Difficulty:BEGINNER\n"), std::string::npos) << file;
    // The same questions change nothing more: they were worked with the old aids.
    EXPECT_TRUE(coach.review().empty());
}

// The record does not keep Auto set-up with a question: after the coach took it away, the
// probation holds all the same before the next change.
TEST_F(CoachTest, AfterAutoSetUpFadesTheProbationHoldsToo) {
    support::QuestionAids none;
    none.autozeroes = 0;
    none.highlight = 0;
    settings.autozeroes = 0;
    settings.highlight = 0;
    const auto practise = [this, &none](int minute, int zeroSlips) {
        PracticeRecord raw(tree.file(kFile));
        const long long q = raw.question(120 + minute, 34, "finished", 1, minute, "BEGINNER", none);
        for (int column = 0; column < 5; ++column) {
            raw.step(q, "multiply", 2, column, 2, 3, true);
        }
        for (int s = 0; s < zeroSlips; ++s) {
            raw.step(q, "zero", 3 + s, 11, -1, -1, false, "shift_zero");
        }
    };
    for (int i = 0; i < 5; ++i) {
        practise(i, 0);
    }
    const ProgressRecord record(tree.file(kFile));
    Coach coach(record, settings, now);
    EXPECT_EQ(coach.review(),
              std::vector<std::string>{
                  "I'll stop putting the numbers in place for you - you can do it now!"});
    EXPECT_EQ(settings.autosetup, 0);
    // Shift zeros missed at two boxes after the hint card would bring Zeroes back (never on
    // before: it is on, not back), but only once the probation is over.
    for (int i = 5; i < 10; ++i) {
        practise(i, 2);
        const std::vector<std::string> lines = coach.review();
        EXPECT_EQ(lines.empty(), i < 9) << i;
    }
    EXPECT_EQ(settings.autozeroes, 1);
}

TEST_F(CoachTest, AnAidSetByHandIsLeftAloneUntilCoachIsSwitchedOffAndOn) {
    {
        PracticeRecord raw(tree.file(kFile));
        for (int i = 0; i < 5; ++i) {
            const long long q = raw.question(12 + i, 34, "finished", 1, i, "EXPERT");
            for (int column = 0; column < 5; ++column) {
                raw.step(q, "multiply", 2, column, 2, 3, true);
            }
        }
    }
    settings.difficulty = EXPERT;
    settings.aidsSetByHand = AID_HIGHLIGHT;
    const ProgressRecord record(tree.file(kFile));
    Coach coach(record, settings, now);
    // Highlight is the learner's; Input hint is off already: the shift zeros go next.
    EXPECT_EQ(coach.review(),
              std::vector<std::string>{"I'll stop writing the zeros for you - you can do it now!"});
    EXPECT_EQ(settings.highlight, 1);
    EXPECT_EQ(settings.autozeroes, 0);
    EXPECT_NE(tree.read(kSettings).find("Autozeroes:OFF\n"), std::string::npos);
}

// Shift zeros missed in each of the last three questions, after the hint card showed the first,
// bring Zeroes on; a learner who never had it on is told it is on, not back.
TEST_F(CoachTest, ShiftZeroSlipsAfterTheHintBringAutozeroesOn) {
    settings.autozeroes = 0;
    support::QuestionAids own;
    own.autozeroes = 0;
    {
        PracticeRecord raw(tree.file(kFile));
        for (int i = 0; i < 5; ++i) {
            const long long q = raw.question(120 + i, 34, "finished", 1, i, "NOVICE", own);
            for (int column = 0; column < 6; ++column) {
                raw.step(q, "multiply", 2, column, 2, 3, true);
            }
            // One shift zero missed in each of the last three questions.
            if (i >= 2) {
                raw.step(q, "zero", 3, 11, -1, -1, false, "shift_zero");
            }
        }
    }
    settings.difficulty = NOVICE;
    const ProgressRecord record(tree.file(kFile));
    Coach coach(record, settings, now);
    EXPECT_EQ(coach.review(),
              std::vector<std::string>{"I'll write the zeros for you for a while."});
    EXPECT_EQ(settings.autozeroes, 1);
    EXPECT_NE(tree.read(kSettings).find("Autozeroes:ON\n"), std::string::npos);

    // Set by hand, the aid stays as the learner left it.
    settings.autozeroes = 0;
    settings.aidsSetByHand = AID_AUTOZEROES;
    EXPECT_TRUE(coach.review().empty());
    EXPECT_EQ(settings.autozeroes, 0);
}

// A new learner's settings: large carries, and with Coach on Input hint starts on; everything
// else as it was.
TEST(CoachNewLearnerTest, InputHintStartsOnOnlyWithCoachOn) {
    for (const int coach : {1, 0}) {
        SCOPED_TRACE(coach);
        Settings made;
        made.coach = coach;
        Settings expected = made;
        expected.inputhint = coach;
        expected.largecarries = 1;
        Coach::startNewLearner(made);
        EXPECT_EQ(made.toLines(), expected.toLines());
    }
}

// The worksheet asks the coach; the coach declines without Coach or without evidence enough,
// and the questions are then exactly the level's generator's.
TEST_F(CoachTest, WithoutCoachOrEvidenceTheGeneratorsQuestionsStand) {
    struct Case {
        const char* name;
        int steps;
        int coach;
        bool chooses;
    };
    const Case cases[] = {
        {"NineteenSteps", 19, 1, false},
        {"CoachOff", 40, 0, false},
        {"CoachOnWithEvidence", 20, 1, true},
    };
    testsupport::Offscreen off;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = tree.file(std::string("resources/") + c.name + ".db");
        {
            PracticeRecord raw(path);
            const long long q = raw.question(12, 345, "finished", 0);
            for (int i = 0; i < c.steps; ++i) {
                raw.step(q, "multiply", 2, i, 2, 5, true);
            }
        }
        const ProgressRecord record(path);
        settings.coach = c.coach;
        Coach coach(record, settings, now);
        for (int level = BEGINNER; level <= EXPERT; ++level) {
            settings.difficulty = static_cast<Difficulty>(level);
            Calculation plain(&off.context, &settings);
            Calculation coached(&off.context, &settings);
            coached.questionSource = &coach;
            for (unsigned seed = 1; seed <= 15; ++seed) {
                std::srand(seed);
                plain.newQuestion();
                std::srand(seed);
                coached.newQuestion();
                const bool same = plain.firstNumber == coached.firstNumber &&
                                  plain.secondNumber == coached.secondNumber;
                if (!c.chooses) {
                    EXPECT_TRUE(same) << level << " " << seed;
                }
            }
        }
        int first = 0;
        int second = 0;
        EXPECT_EQ(coach.nextQuestion(BEGINNER, first, second), c.chooses);
        EXPECT_EQ(coach.active(), c.chooses);
    }
}

TEST_F(CoachTest, PlanNamesTheFactsNextTheSecureCountAndTheFadedAids) {
    support::QuestionAids without;
    without.highlight = 0;
    {
        PracticeRecord raw(tree.file(kFile));
        const long long before = raw.question(12, 3, "finished", 0);
        raw.step(before, "multiply", 2, 0, 2, 3, true);
        // Every fact right on three days, a day and then three days apart: all 45 secure on
        // the third, when one is missed.
        practiseEveryFact(raw, -3);
        practiseEveryFact(raw, -2);
        const long long q = raw.question(123, 4, "finished", 1, 0, "BEGINNER", without);
        int column = 0;
        for (int a = 1; a <= 9; ++a) {
            for (int b = a; b <= 9; ++b) {
                const bool missed = a == 8 && b == 9;
                raw.step(q, "multiply", 2, column++, a, b, !missed, missed ? "table_slip" : "");
            }
        }
    }
    settings.highlight = 0;
    const ProgressRecord record(tree.file(kFile));
    const CoachPlan plan = Coach(record, settings, now).plan();
    EXPECT_TRUE(plan.active);
    EXPECT_EQ(plan.secureFacts, 44);
    ASSERT_FALSE(plan.nextFacts.empty());
    EXPECT_LE(plan.nextFacts.size(), 5u);
    EXPECT_EQ(plan.nextFacts.front(), Fact(8, 9));
    ASSERT_EQ(plan.reasons.size(), plan.nextFacts.size());
    EXPECT_EQ(plan.reasons.front().kind, FactReason::WrongThisWeek);
    EXPECT_EQ(plan.reasons.front().wrongThisWeek, 1);
    ASSERT_EQ(plan.fadedAids.size(), 1u);
    EXPECT_EQ(plan.fadedAids[0].first, "You find the digits to multiply yourself");
    EXPECT_EQ(plan.fadedAids[0].second, "2026-12-16");

    // Switched off by hand, it is the learner's doing: the plan does not list it.
    settings.aidsSetByHand = AID_HIGHLIGHT;
    EXPECT_TRUE(Coach(record, settings, now).plan().fadedAids.empty());
}

namespace {

FactDay dayOf(int day, int tries, int right, double slowest = 1.0) {
    FactDay out;
    out.day = day;
    out.tries = tries;
    out.rightTries = right;
    out.slowestAgainstUsual = slowest;
    out.lastRight = right == tries;
    return out;
}

FactEvidence factOf(std::vector<FactDay> days, double pace = 1.0) {
    FactEvidence fact;
    fact.days = std::move(days);
    for (const FactDay& day : fact.days) {
        fact.tries += day.tries;
        fact.rightFirstTimes += day.rightTries;
        fact.lastRight = day.lastRight;
        fact.lastDay = day.day;
    }
    fact.timeAgainstUsual = fact.days.empty() ? 0 : pace;
    return fact;
}

} // namespace

// Why a fact is planned, from its days written by hand (today is day 100).
TEST(CoachPlanReasonTest, EachFactSaysWhyFromItsEvidence) {
    struct Case {
        const char* name;
        FactEvidence fact;
        bool reviewDue;
        FactReason::Kind kind;
        int wrong;
    };
    const int today = 100;
    const Case cases[] = {
        {"WrongTwiceThisWeek", factOf({dayOf(95, 3, 2), dayOf(99, 2, 1)}), false,
         FactReason::WrongThisWeek, 2},
        {"WrongOnlyBeforeTheWeekThenRight", factOf({dayOf(90, 2, 0), dayOf(99, 1, 1)}), false,
         FactReason::Learning, 0},
        {"WrongLastTimeLongAgo", factOf({dayOf(80, 1, 1), dayOf(90, 1, 0)}), false,
         FactReason::WrongLastTime, 0},
        {"SlowOnTheAverage", factOf({dayOf(99, 2, 2)}, 2.0), false, FactReason::Slow, 0},
        {"SlowOnItsNewestDay", factOf({dayOf(99, 2, 2, 1.8)}), false, FactReason::Slow, 0},
        {"SecureAndItsCheckHasCome", factOf({dayOf(70, 1, 1), dayOf(80, 1, 1)}), true,
         FactReason::CheckAgain, 0},
        {"NeverTried", factOf({}), false, FactReason::New, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FactStanding standing;
        standing.reviewDue = c.reviewDue;
        const FactReason reason = Coach::reasonFor(c.fact, standing, today);
        EXPECT_EQ(reason.kind, c.kind);
        EXPECT_EQ(reason.wrongThisWeek, c.wrong);
    }
}

// The plan names facts as the coach counts them, one for a fact and its swap, never one with
// 0 or 1 however weak, the weakest first and five at most.
TEST(CoachPlanReasonTest, ThePlanSkipsTrivialFactsAndTakesTheWeakestFive) {
    FactStanding standing[10][10];
    const auto due = [&](int low, int high, double weakness) {
        standing[low][high].due = true;
        standing[low][high].weakness = weakness;
    };
    due(0, 7, 9);
    due(1, 8, 9);
    due(7, 8, 5);
    due(3, 4, 1);
    due(6, 9, 4);
    due(2, 2, 2);
    due(4, 8, 3);
    due(5, 5, 0.5);
    standing[8][9].spaced = true;
    standing[8][9].weakness = 6;
    const std::vector<std::pair<int, int>> expected = {{8, 9}, {7, 8}, {6, 9}, {4, 8}, {2, 2}};
    EXPECT_EQ(Coach::planFacts(standing), expected);
}

} // namespace
