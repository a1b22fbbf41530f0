#pragma once

#include "coach/CoachPlan.hpp"
#include "coach/FactSchedule.hpp"
#include "coach/QuestionChooser.hpp"
#include "record/ProgressRecord.hpp"
#include "settings/Settings.hpp"
#include "worksheet/QuestionSource.hpp"

#include <chrono>
#include <functional>
#include <set>
#include <string>
#include <vector>

/// What to practise next, from the record's evidence: the next question, the level and the
/// aids. With Coach OFF, or before the record holds evidence enough, it leaves everything to
/// the level's generator and the learner's own choices.
class Coach : public QuestionSource {
public:
    using Clock = std::chrono::system_clock;
    /// The clock the coach reads its day from; tests pass their own.
    using Now = std::function<Clock::time_point()>;
    /// Recorded steps needed before the coach chooses anything.
    static constexpr int kStepsNeeded = 20;

    /// A coach reading `record` and changing `settings`.
    Coach(const ProgressRecord& record, Settings& settings, Now now = Clock::now);

    /// Whether the coach chooses: Coach ON and evidence enough in the record.
    bool active() const;
    /// The aids a brand-new learner starts with: large carries, and with Coach on, Input hint
    /// too. Called once, where a new learner's settings are made.
    static void startNewLearner(Settings& learnerSettings);
    /// Changes the level or one aid as the evidence shows, saving the settings when anything
    /// changed; the learner's lines for the changes (none when nothing changed or inactive).
    std::vector<std::string> review();
    /// The next question at `level`, chosen by the evidence; false while inactive.
    bool nextQuestion(int level, int& first, int& second) override;
    /// The plan for the progress view.
    CoachPlan plan() const;

    /// The standings of every fact on `today`, from the evidence.
    static void standings(const CoachEvidence& evidence, int today, FactStanding (&out)[10][10]);
    /// How many of the 45 facts of 1 to 9 (a fact and its swap as one) are secure on `today`:
    /// the plan's count, for any learner's evidence.
    static int secureFacts(const CoachEvidence& evidence, int today);
    /// The facts the plan names next, weakest first (up to five), from every fact's standing:
    /// due or spaced, never a fact with 0 or 1.
    static std::vector<std::pair<int, int>> planFacts(const FactStanding (&standing)[10][10]);
    /// Why a planned fact is practised, from its evidence on `today`: wrong this week (how
    /// often), wrong last time, slow, new, its check come, or still being learnt.
    static FactReason reasonFor(const FactEvidence& fact, const FactStanding& standing, int today);
    /// The days "this week" reaches back, today included.
    static constexpr int kWeek = 7;
    /// What the step mistakes of the newest questions point at.
    static StepLeanings leanings(const std::vector<QuestionEvidence>& questions);

private:
    const ProgressRecord& record;
    Settings& settings;
    Now clock;
    /// The questions handed out this run, by day: never the same two numbers twice a day.
    std::set<std::pair<int, NumberPair>> handedOut;
    /// The newest question (day and numbers) when the coach took Auto set-up away this run:
    /// the record does not keep Auto set-up with the questions, so its probation counts from
    /// here.
    struct QuestionMark {
        bool set = false;
        int day = 0;
        long long first = 0;
        long long second = 0;
    };
    QuestionMark setupFaded;
};
