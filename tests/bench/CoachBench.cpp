// The coach against the level's generator, with simulated learners (SimulatedLearner: facts
// that are forgotten over days, answer times, procedural skills that fade under their aid, a
// shift-zero habit, realistic slips) practising through the real worksheet, diagnosis and
// record (in a temporary folder). Each day the learner works a number of questions from 16:00;
// the record's step times are the simulated seconds. Reported, summed or averaged over the
// seeds, for a typical and a struggling learner:
//   (a) recall of the weak facts 7 and 30 days after practice stops: the coach's question
//       choice alone (Novice, aids held) and the coach as it runs (level and aids changing)
//       against the generator at the same question size (it replays the coach run's levels);
//   (b) the true recall when the coach first counts a fact secure (next-day recall >= 0.9), and
//       the finger-counted facts it counts secure;
//   (c) level changes that come with an aid change, aids back within 10 questions of a fade,
//       and level changes and flips (a change undoing the one before) in the first 30 days;
//   (d) days until Expert against days until every weak fact is reliable (next-day recall
//       >= 0.9);
//   (e) how the diagnosis names each slip the learner made, at Expert (also a few days held at
//       Expert with every aid off) and at every level;
//   (f) the time to choose a question on a record of 1,000,000 steps.
// The worksheet loads its pictures, so it needs a display:
//   xvfb-run -a build/tests/bench/pommavel_coach_bench [seeds] [days] [long record steps] [jobs]
// (4 seeds, 30 days, 1,000,000 steps and 2 seeds at a time by default; 0 steps leaves (f)
// out). Each seed runs in a child process of its own.

#include "bench/SimulatedLearner.hpp"
#include "coach/Coach.hpp"
#include "coach/FactSchedule.hpp"
#include "record/ProgressRecord.hpp"
#include "settings/Settings.hpp"
#include "support/AnswerTyping.hpp"
#include "support/PracticeRecord.hpp"
#include "support/RuntimeTree.hpp"
#include "tutor/Mistake.hpp"
#include "widgets/RenderContext.hpp"
#include "worksheet/Calculation.hpp"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

namespace {

using bench::Answer;
using bench::Fact;
using bench::LearnerProfile;
using bench::SimulatedLearner;
using bench::Slip;
using Clock = ProgressRecord::Clock;

// Aids back within this many questions of their fade count against the fade.
constexpr int kBackWithin = 10;
// Level flips are counted over the first days.
constexpr int kFlipDays = 30;
// Days held at Expert with every aid off, for the diagnosis of the slips.
constexpr int kExpertDays = 3;

/// Writes the worksheet's reports into the record at the simulated time with the learner's
/// seconds, naming each wrong step by the diagnosis, as the program's record keeper does.
class SimulatedKeeper : public StepListener {
public:
    SimulatedKeeper(ProgressRecord& written, const Clock::time_point& at)
        : record(written), now(at) {}
    void workStarted(const WorkStarted& report) override { record.startQuestion(report, now); }
    void stepChecked(const StepChecked& report) override {
        lastMistake = report.correct ? "" : mistakeName(diagnose(report).kind);
        record.addStep(report, lastMistake, seconds, now);
    }
    void workFinished(const WorkFinished&) override { record.endQuestion("finished", now); }
    void workRestarted() override { record.endQuestion("restarted", now); }
    void workAbandoned() override { record.endQuestion("abandoned", now); }

    /// The seconds written with the next step.
    double seconds = 2.5;
    /// The diagnosis of the last step checked ("" when right).
    std::string lastMistake;

private:
    ProgressRecord& record;
    const Clock::time_point& now;
};

/// The names the diagnosis gave each kind of slip: tally[slip][name].
using Tally = std::map<Slip, std::map<std::string, int>>;

/// How one simulated learner practises.
struct RunSetup {
    LearnerProfile profile;
    unsigned seed = 1;
    /// The coach chooses the questions.
    bool coached = false;
    /// The coach's review changes the level and the aids before each question.
    bool reviewing = false;
    Difficulty level = NOVICE;
    bench::Aids aids;
    int days = 30;
    int perDay = 20;
    /// Levels to replay, one per question (the generator at the coach run's question size).
    const std::vector<int>* levels = nullptr;
};

/// What one learner's practice showed.
struct RunResult {
    double weakRecall7 = 0;
    double weakRecall30 = 0;
    int daysToExpert = -1;
    int daysToReliable = -1;
    int secureCalls = 0;
    int secureCallsRecalled = 0;
    int fingerCalledSecure = 0;
    /// Secure calls on the facts that started weak or finger-counted, and those recalled.
    int weakCalls = 0;
    int weakCallsRecalled = 0;
    int questions = 0;
    int cleanQuestions = 0;
    /// Mean seconds of a first try at a step.
    double secondsPerTry = 0;
    int levelChanges = 0;
    int levelChangesWithAid = 0;
    int levelChangesEarly = 0;
    int levelFlipsEarly = 0;
    int fades = 0;
    int fadesBack = 0;
    /// Of those, Highlight, Input hint and Zeroes.
    int fadesHighlight = 0;
    int backHighlight = 0;
    int fadesInputHint = 0;
    int backInputHint = 0;
    int fadesZeroes = 0;
    int backZeroes = 0;
    /// Finger-counted facts called secure while the learner still counted them on fingers.
    int fingerStillCounted = 0;
    /// The level of each question, in order.
    std::vector<int> levels;
    Tally atExpert;
    Tally atAnyLevel;
};

/// Days since the first practice day's noon, with its fraction.
double simulatedDay(Clock::time_point at) {
    return std::chrono::duration<double>(at - support::PracticeRecord::noon(0)).count() / 86400.0;
}

void clearBox(EntryBox& box) {
    box.selectCarryCell();
    box.clearCell();
    box.selectUnitsCell();
    box.clearCell();
}

void typeMeant(EntryBox& box, const Answer& answer) {
    if (answer.carryBlank) {
        box.selectUnitsCell();
        box.typeDigit(static_cast<unsigned>(answer.value % 10));
    } else {
        support::typeAnswer(box, answer.value);
    }
}

bool wrongNow(const Calculation& sheet) {
    return sheet.mode == Calculation::MultiplyingWrong || sheet.mode == Calculation::AddingWrong;
}

/// The levels and aids as they stand, to see what a review changed.
struct Standing {
    int level;
    int aid[4];
    explicit Standing(const Settings& s)
        : level(s.difficulty), aid{s.highlight, s.inputhint, s.autozeroes, s.autosetup} {}
};

RunResult practise(const RunSetup& setup) {
    const testsupport::RuntimeTree tree;
    ProgressRecord record(tree.file("resources/progress.db"));
    Settings settings(tree.file("resources/settings.txt"));
    settings.difficulty = setup.level;
    settings.coach = setup.coached ? 1 : 0;
    settings.autozeroes = setup.aids.autozeroes;
    settings.highlight = setup.aids.highlight;
    settings.inputhint = setup.aids.inputhint;
    if (setup.reviewing) {
        // The coach as it runs starts with a brand-new learner's aids.
        Coach::startNewLearner(settings);
    }
    Clock::time_point now = support::PracticeRecord::noon(0);
    SimulatedKeeper keeper(record, now);
    Coach coach(record, settings, [&now] { return now; });
    RenderContext context(nullptr);
    Calculation sheet(&context, &settings);
    sheet.listener = &keeper;
    if (setup.coached) {
        sheet.questionSource = &coach;
    }
    SimulatedLearner learner(setup.profile, setup.seed);
    std::srand(setup.seed);

    RunResult out;
    int firstTries = 0;
    double firstTrySeconds = 0;
    bool wasSecure[10][10] = {};
    int fadedAt[4] = {-1, -1, -1, -1};
    int lastLevelStep = 0;
    int q = 0;
    for (int day = 0; day < setup.days; ++day) {
        now = support::PracticeRecord::noon(day) + std::chrono::hours(4);
        for (int n = 0; n < setup.perDay; ++n, ++q) {
            if (setup.reviewing) {
                const Standing before(settings);
                coach.review();
                const Standing after(settings);
                bool aidChanged = false;
                for (int a = 0; a < 4; ++a) {
                    if (before.aid[a] == after.aid[a]) {
                        continue;
                    }
                    aidChanged = true;
                    int* const fadesOf[] = {&out.fadesHighlight, &out.fadesInputHint,
                                            &out.fadesZeroes, nullptr};
                    int* const backOf[] = {&out.backHighlight, &out.backInputHint, &out.backZeroes,
                                           nullptr};
                    if (after.aid[a] == 0) {
                        ++out.fades;
                        if (fadesOf[a] != nullptr) {
                            ++*fadesOf[a];
                        }
                        fadedAt[a] = q;
                    } else if (fadedAt[a] >= 0) {
                        const bool soon = q - fadedAt[a] <= kBackWithin;
                        out.fadesBack += soon ? 1 : 0;
                        if (soon && backOf[a] != nullptr) {
                            ++*backOf[a];
                        }
                        fadedAt[a] = -1;
                    }
                }
                if (after.level != before.level) {
                    const int direction = after.level > before.level ? 1 : -1;
                    ++out.levelChanges;
                    out.levelChangesWithAid += aidChanged ? 1 : 0;
                    if (day < kFlipDays) {
                        ++out.levelChangesEarly;
                        out.levelFlipsEarly += direction == -lastLevelStep ? 1 : 0;
                    }
                    lastLevelStep = direction;
                }
            }
            if (setup.levels != nullptr && q < static_cast<int>(setup.levels->size())) {
                settings.difficulty = static_cast<Difficulty>((*setup.levels)[q]);
            }
            if (out.daysToExpert < 0 && settings.difficulty == EXPERT) {
                out.daysToExpert = day + 1;
            }
            const bench::Aids aids{settings.autozeroes, settings.highlight, settings.inputhint};
            const bool atExpert = settings.difficulty == EXPERT;
            out.levels.push_back(settings.difficulty);

            sheet.newQuestion();
            sheet.restart();
            // Without the Setup aid the learner puts the numbers in place by hand.
            if (!sheet.setupValid()) {
                sheet.autoSetup();
            }
            sheet.returnPressed();
            bool hadCarries = false;
            bool hadShiftZeros = false;
            bool clean = true;
            int previousCarry = 0;
            for (int guard = 0; guard < 400 && sheet.mode != Calculation::Finished; ++guard) {
                EntryBox& box = sheet.entryBox;
                int right = 0;
                Answer meant;
                if (sheet.mode == Calculation::Multiplying) {
                    right = sheet.expectedProduct();
                    const StepChecked step = sheet.describeStep(right, true);
                    hadShiftZeros = hadShiftZeros || step.multiplierPlace > 0;
                    if (step.phase == StepPhase::Zero) {
                        right = 0;
                        const int lower = step.lowerNumberDigits.at(
                            static_cast<std::size_t>(step.multiplierPlace));
                        meant = learner.shiftZero(step.upperNumberDigits.at(0) * lower);
                    } else {
                        if (step.place == 0) {
                            previousCarry = 0;
                        }
                        // The upper number's digit beside this one, for a wrong digit.
                        int other = -1;
                        const auto& upper = step.upperNumberDigits;
                        const auto next = static_cast<std::size_t>(step.place + 1);
                        if (next < upper.size()) {
                            other = upper[next];
                        } else if (step.place > 0) {
                            other = upper[next - 2];
                        }
                        meant = learner.multiply(step.upperDigit, step.lowerDigit, step.carryIn,
                                                 previousCarry, other, !box.carryBeside, aids,
                                                 simulatedDay(now));
                        hadCarries = hadCarries || right >= 10;
                        previousCarry = step.carryIn;
                    }
                } else {
                    right = sheet.expectedSum();
                    meant = learner.add(right);
                }
                clearBox(box);
                typeMeant(box, meant);
                now += std::chrono::milliseconds(static_cast<long long>(meant.seconds * 1000));
                keeper.seconds = meant.seconds;
                sheet.returnPressed();
                ++firstTries;
                firstTrySeconds += meant.seconds;
                if (!wrongNow(sheet)) {
                    continue;
                }
                clean = false;
                const auto tallyOf = [&](Slip slip) {
                    ++out.atAnyLevel[slip][keeper.lastMistake];
                    if (atExpert) {
                        ++out.atExpert[slip][keeper.lastMistake];
                    }
                };
                tallyOf(meant.slip);
                if (meant.slip == Slip::ZeroDropped) {
                    learner.sawZeroWrong();
                }
                // A retry counts the earlier tries' time again.
                double seconds = meant.seconds;
                if (learner.retry(right, meant.value, meant.carryBlank) == Slip::Leftover) {
                    box.selectUnitsCell();
                    box.clearCell();
                    box.typeDigit(static_cast<unsigned>(right % 10));
                    const double more = learner.retrySeconds();
                    seconds += more;
                    now += std::chrono::milliseconds(static_cast<long long>(more * 1000));
                    keeper.seconds = seconds;
                    sheet.returnPressed();
                    if (wrongNow(sheet)) {
                        tallyOf(Slip::Leftover);
                    }
                }
                if (wrongNow(sheet)) {
                    clearBox(box);
                    support::typeAnswer(box, right);
                    const double more = learner.retrySeconds();
                    now += std::chrono::milliseconds(static_cast<long long>(more * 1000));
                    keeper.seconds = seconds + more;
                    sheet.returnPressed();
                }
            }
            learner.questionDone(aids, hadCarries, hadShiftZeros);
            ++out.questions;
            out.cleanQuestions += clean ? 1 : 0;
            record.flush(std::chrono::seconds(10));
            now += std::chrono::seconds(20);
        }

        // The day's end: the facts the coach counts secure now, and the weak facts' recall
        // after a day away.
        const double tomorrow = simulatedDay(now) + 1;
        const CoachEvidence evidence = record.coachEvidence(Coach::kStepsNeeded);
        FactStanding standing[10][10];
        Coach::standings(evidence, FactSchedule::localDay(now), standing);
        for (int a = 2; a <= 9; ++a) {
            for (int b = a; b <= 9; ++b) {
                const bool secure = standing[a][b].secure;
                if (secure && !wasSecure[a][b]) {
                    ++out.secureCalls;
                    const bool recalled = learner.recall({a, b}, tomorrow) >= 0.9;
                    const bool fingers = learner.countsOnFingers({a, b});
                    const std::vector<Fact>& weak = learner.weak();
                    out.secureCallsRecalled += recalled ? 1 : 0;
                    out.fingerCalledSecure += fingers ? 1 : 0;
                    out.fingerStillCounted += fingers && learner.countedLast({a, b}) ? 1 : 0;
                    if (fingers || std::find(weak.begin(), weak.end(), Fact{a, b}) != weak.end()) {
                        ++out.weakCalls;
                        out.weakCallsRecalled += recalled ? 1 : 0;
                    }
                }
                wasSecure[a][b] = secure;
            }
        }
        const std::vector<Fact>& weak = learner.weak();
        if (out.daysToReliable < 0 && std::all_of(weak.begin(), weak.end(), [&](const Fact& f) {
                return learner.recall(f, tomorrow) >= 0.9;
            })) {
            out.daysToReliable = day + 1;
        }
    }
    const double end = simulatedDay(now);
    for (const Fact& f : learner.weak()) {
        out.weakRecall7 += learner.recall(f, end + 7);
        out.weakRecall30 += learner.recall(f, end + 30);
    }
    const double weakCount = static_cast<double>(learner.weak().size());
    out.weakRecall7 /= weakCount;
    out.weakRecall30 /= weakCount;
    out.secondsPerTry = firstTrySeconds / std::max(1, firstTries);
    return out;
}

// A record of `steps` steps in questions of 20, over a year, written in one transaction.
double chooseOnLongRecord(int steps) {
    const testsupport::RuntimeTree tree;
    const std::string path = tree.file("resources/progress.db");
    {
        support::PracticeRecord raw(path);
        raw.exec("BEGIN");
        long long question = 0;
        for (int i = 0; i < steps; ++i) {
            if (i % 20 == 0) {
                const int q = i / 20;
                question = raw.question(100 + q % 900, 10 + q % 90, "finished", -(q % 365));
            }
            raw.step(question, "multiply", 2, i % 20, 1 + i % 9, 1 + (i / 9) % 9, i % 7 != 0,
                     i % 7 != 0 ? "" : "table_slip");
        }
        raw.exec("COMMIT");
    }
    const ProgressRecord record(path);
    Settings settings(tree.file("resources/settings.txt"));
    Coach coach(record, settings, [] { return support::PracticeRecord::noon(1); });
    std::vector<double> times;
    for (int i = 0; i < 15; ++i) {
        int first = 0;
        int second = 0;
        const auto start = std::chrono::steady_clock::now();
        coach.nextQuestion(INTERMEDIATE, first, second);
        times.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                .count());
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

/// Sums and means of one condition over the seeds.
struct Summary {
    std::vector<RunResult> runs;

    double mean(double RunResult::*field) const {
        double sum = 0;
        for (const RunResult& r : runs) {
            sum += r.*field;
        }
        return runs.empty() ? 0 : sum / static_cast<double>(runs.size());
    }
    int total(int RunResult::*field) const {
        int sum = 0;
        for (const RunResult& r : runs) {
            sum += r.*field;
        }
        return sum;
    }
    /// Mean days over the runs that got there, and how many did not.
    std::string days(int RunResult::*field) const {
        int reached = 0;
        int sum = 0;
        for (const RunResult& r : runs) {
            if (r.*field >= 0) {
                ++reached;
                sum += r.*field;
            }
        }
        char text[64];
        if (reached == 0) {
            std::snprintf(text, sizeof text, "none of %zu", runs.size());
        } else {
            std::snprintf(text, sizeof text, "%.1f (%d of %zu)", sum / static_cast<double>(reached),
                          reached, runs.size());
        }
        return text;
    }
    Tally tally(Tally RunResult::*field) const {
        Tally out;
        for (const RunResult& r : runs) {
            for (const auto& slip : r.*field) {
                for (const auto& named : slip.second) {
                    out[slip.first][named.first] += named.second;
                }
            }
        }
        return out;
    }
};

std::string share(int part, int whole) {
    char text[48];
    if (whole == 0) {
        std::snprintf(text, sizeof text, "-- (0)");
    } else {
        std::snprintf(text, sizeof text, "%.2f (%d/%d)", part / static_cast<double>(whole), part,
                      whole);
    }
    return text;
}

void printTally(const char* title, const Tally& tally) {
    std::printf("%s\n", title);
    for (const auto& slip : tally) {
        int made = 0;
        for (const auto& named : slip.second) {
            made += named.second;
        }
        std::printf("  %-20s %5d:", bench::slipName(slip.first), made);
        for (const auto& named : slip.second) {
            std::printf(" %s %.2f", named.first.empty() ? "(accepted)" : named.first.c_str(),
                        named.second / static_cast<double>(made));
        }
        std::printf("\n");
    }
}

// One profile's summaries: the coach's choice alone, and the coach as it runs, each against
// the generator.
struct Comparison {
    Summary choiceCoach;
    Summary choiceGenerator;
    Summary runningCoach;
    Summary runningGenerator;
};

// One profile's comparison: the coach's choice alone (when asked), and the coach as it runs,
// each followed by the generator; appended to `out` in that order.
void compare(std::vector<RunResult>& out, const LearnerProfile& profile, unsigned seed, int days,
             int perDay, bool choiceToo) {
    RunSetup setup;
    setup.profile = profile;
    setup.seed = seed;
    setup.days = days;
    setup.perDay = perDay;
    if (choiceToo) {
        setup.coached = true;
        out.push_back(practise(setup));
        setup.coached = false;
        out.push_back(practise(setup));
    }
    setup.coached = true;
    setup.reviewing = true;
    setup.level = BEGINNER;
    const RunResult running = practise(setup);
    out.push_back(running);
    setup.coached = false;
    setup.reviewing = false;
    setup.levels = &running.levels;
    out.push_back(practise(setup));
}

// Every run of one seed, in the order main() sorts them.
std::vector<RunResult> runSeed(unsigned seed, int days) {
    std::vector<RunResult> out;
    compare(out, LearnerProfile::typical(), seed, days, 20, true);
    compare(out, LearnerProfile::struggling(), seed, days, 20, true);
    // As many questions as the 20 a day, in half the days.
    compare(out, LearnerProfile::typical(), seed, std::max(1, days / 2), 40, false);
    RunSetup expert;
    expert.profile = LearnerProfile::typical();
    expert.seed = seed;
    expert.coached = true;
    expert.level = EXPERT;
    expert.aids = {0, 0, 0};
    expert.days = kExpertDays;
    out.push_back(practise(expert));
    return out;
}

// The figures of a run, as a child process hands them to the parent.
double RunResult::*const kFractions[] = {&RunResult::weakRecall7, &RunResult::weakRecall30,
                                         &RunResult::secondsPerTry};
int RunResult::*const kCounts[] = {&RunResult::daysToExpert,        &RunResult::daysToReliable,
                                   &RunResult::secureCalls,         &RunResult::secureCallsRecalled,
                                   &RunResult::fingerCalledSecure,  &RunResult::weakCalls,
                                   &RunResult::weakCallsRecalled,   &RunResult::levelChanges,
                                   &RunResult::levelChangesWithAid, &RunResult::levelChangesEarly,
                                   &RunResult::levelFlipsEarly,     &RunResult::fades,
                                   &RunResult::fadesBack,           &RunResult::questions,
                                   &RunResult::cleanQuestions,      &RunResult::fadesHighlight,
                                   &RunResult::backHighlight,       &RunResult::fadesInputHint,
                                   &RunResult::backInputHint,       &RunResult::fadesZeroes,
                                   &RunResult::backZeroes,          &RunResult::fingerStillCounted};

void save(std::FILE* file, const std::vector<RunResult>& runs) {
    for (const RunResult& r : runs) {
        std::fprintf(file, "run");
        for (double RunResult::*field : kFractions) {
            std::fprintf(file, " %.17g", r.*field);
        }
        for (int RunResult::*field : kCounts) {
            std::fprintf(file, " %d", r.*field);
        }
        std::fprintf(file, "\n");
        int which = 0;
        for (const Tally* tally : {&r.atExpert, &r.atAnyLevel}) {
            for (const auto& slip : *tally) {
                for (const auto& named : slip.second) {
                    std::fprintf(file, "named %d %d %d %s\n", which, static_cast<int>(slip.first),
                                 named.second, named.first.empty() ? "-" : named.first.c_str());
                }
            }
            ++which;
        }
    }
}

// Reads what save() wrote; false when the file falls short.
bool load(std::FILE* file, std::vector<RunResult>& runs) {
    char word[64];
    while (std::fscanf(file, "%63s", word) == 1) {
        if (std::string(word) == "run") {
            runs.emplace_back();
            for (double RunResult::*field : kFractions) {
                if (std::fscanf(file, "%lf", &(runs.back().*field)) != 1) {
                    return false;
                }
            }
            for (int RunResult::*field : kCounts) {
                if (std::fscanf(file, "%d", &(runs.back().*field)) != 1) {
                    return false;
                }
            }
            continue;
        }
        int which = 0;
        int slip = 0;
        int count = 0;
        if (runs.empty() || std::fscanf(file, "%d %d %d %63s", &which, &slip, &count, word) != 4) {
            return false;
        }
        const std::string name = std::string(word) == "-" ? "" : word;
        (which == 0 ? runs.back().atExpert
                    : runs.back().atAnyLevel)[static_cast<Slip>(slip)][name] = count;
    }
    return true;
}

// Runs the seeds in `jobs` child processes at a time (each worksheet and record of its own),
// every seed's results into its own file of `tree`; the results in the order of the seeds.
std::vector<std::vector<RunResult>> runSeeds(int seeds, int days, int jobs,
                                             const testsupport::RuntimeTree& tree,
                                             std::chrono::steady_clock::time_point started) {
    std::vector<std::vector<RunResult>> out(static_cast<std::size_t>(seeds));
    std::map<pid_t, int> running;
    int next = 1;
    std::fflush(stdout);
    while (next <= seeds || !running.empty()) {
        if (next <= seeds && static_cast<int>(running.size()) < jobs) {
            const pid_t child = fork();
            if (child == 0) {
                const std::vector<RunResult> runs = runSeed(static_cast<unsigned>(next), days);
                std::FILE* file =
                    std::fopen(tree.file("seed-" + std::to_string(next)).c_str(), "w");
                if (file != nullptr) {
                    save(file, runs);
                    std::fclose(file);
                }
                // Leaves the parent's temporary folder and streams alone.
                _exit(file != nullptr ? 0 : 1);
            }
            running[child] = next++;
            continue;
        }
        int status = 0;
        const pid_t done = wait(&status);
        const auto found = running.find(done);
        if (found == running.end()) {
            continue;
        }
        const int seed = found->second;
        running.erase(found);
        std::FILE* file = std::fopen(tree.file("seed-" + std::to_string(seed)).c_str(), "r");
        const bool read = file != nullptr && load(file, out[static_cast<std::size_t>(seed - 1)]) &&
                          out[static_cast<std::size_t>(seed - 1)].size() == 11;
        if (file != nullptr) {
            std::fclose(file);
        }
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || !read) {
            std::fprintf(stderr, "seed %d failed\n", seed);
            std::exit(1);
        }
        std::printf(
            "seed %d done (%.0f s)\n", seed,
            std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count());
        std::fflush(stdout);
    }
    return out;
}

void printRecall(const char* what, const Summary& coach, const Summary& generator) {
    std::printf("  %-34s coach %.3f / %.3f   generator %.3f / %.3f\n", what,
                coach.mean(&RunResult::weakRecall7), coach.mean(&RunResult::weakRecall30),
                generator.mean(&RunResult::weakRecall7), generator.mean(&RunResult::weakRecall30));
}

void printComparison(const char* name, const Comparison& c, bool choiceToo) {
    std::printf("\n== %s ==\n", name);
    const Summary& r = c.runningCoach;
    std::printf("    coach as it runs: %.2f of the questions without a wrong step, %.1f s a first"
                " try\n",
                r.total(&RunResult::cleanQuestions) /
                    static_cast<double>(r.total(&RunResult::questions)),
                r.mean(&RunResult::secondsPerTry));
    std::printf("(a) weak facts' recall 7 / 30 days after the last practice day\n");
    if (choiceToo) {
        printRecall("question choice (Novice, aids held)", c.choiceCoach, c.choiceGenerator);
    }
    printRecall("coach as it runs (same levels)", c.runningCoach, c.runningGenerator);
    std::printf(
        "(b) secure calls with next-day recall >= 0.9: %s; of the weak and"
        " finger-counted facts %s; finger-counted facts called secure: %d, of them while"
        " still counted on fingers: %d\n",
        share(r.total(&RunResult::secureCallsRecalled), r.total(&RunResult::secureCalls)).c_str(),
        share(r.total(&RunResult::weakCallsRecalled), r.total(&RunResult::weakCalls)).c_str(),
        r.total(&RunResult::fingerCalledSecure), r.total(&RunResult::fingerStillCounted));
    std::printf("    (generator's record, the same rules: %s; finger-counted %d)\n",
                share(c.runningGenerator.total(&RunResult::secureCallsRecalled),
                      c.runningGenerator.total(&RunResult::secureCalls))
                    .c_str(),
                c.runningGenerator.total(&RunResult::fingerCalledSecure));
    std::printf(
        "(c) level changes with an aid change: %s; aids back within %d questions of a"
        " fade: %s\n",
        share(r.total(&RunResult::levelChangesWithAid), r.total(&RunResult::levelChanges)).c_str(),
        kBackWithin, share(r.total(&RunResult::fadesBack), r.total(&RunResult::fades)).c_str());
    std::printf(
        "    back by aid: Highlight %s, Input hint %s, Zeroes %s\n",
        share(r.total(&RunResult::backHighlight), r.total(&RunResult::fadesHighlight)).c_str(),
        share(r.total(&RunResult::backInputHint), r.total(&RunResult::fadesInputHint)).c_str(),
        share(r.total(&RunResult::backZeroes), r.total(&RunResult::fadesZeroes)).c_str());
    std::printf("    in the first %d days: %.1f level changes, %.1f flips per learner\n", kFlipDays,
                r.total(&RunResult::levelChangesEarly) / static_cast<double>(r.runs.size()),
                r.total(&RunResult::levelFlipsEarly) / static_cast<double>(r.runs.size()));
    std::printf("(d) days until Expert: %s; until the weak facts are reliable: coach %s,"
                " generator %s\n",
                r.days(&RunResult::daysToExpert).c_str(),
                r.days(&RunResult::daysToReliable).c_str(),
                c.runningGenerator.days(&RunResult::daysToReliable).c_str());
}

} // namespace

int main(int argc, char** argv) {
    const int seeds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 4;
    const int days = argc > 2 ? std::max(1, std::atoi(argv[2])) : 30;
    const int longRecord = argc > 3 ? std::max(0, std::atoi(argv[3])) : 1000000;
    const int jobs = argc > 4 ? std::max(1, std::atoi(argv[4])) : 2;
    const auto started = std::chrono::steady_clock::now();

    const testsupport::RuntimeTree tree;
    const std::vector<std::vector<RunResult>> bySeed = runSeeds(seeds, days, jobs, tree, started);
    Comparison typical20;
    Comparison struggling20;
    Comparison typical40;
    Summary heldAtExpert;
    Summary* const order[] = {&typical20.choiceCoach,
                              &typical20.choiceGenerator,
                              &typical20.runningCoach,
                              &typical20.runningGenerator,
                              &struggling20.choiceCoach,
                              &struggling20.choiceGenerator,
                              &struggling20.runningCoach,
                              &struggling20.runningGenerator,
                              &typical40.runningCoach,
                              &typical40.runningGenerator,
                              &heldAtExpert};
    for (const std::vector<RunResult>& runs : bySeed) {
        for (std::size_t i = 0; i < runs.size(); ++i) {
            order[i]->runs.push_back(runs[i]);
        }
    }

    std::printf("\n%d seeds, %d days of practice\n", seeds, days);
    printComparison("typical learner, 20 questions a day", typical20, true);
    printComparison("struggling learner, 20 questions a day", struggling20, true);
    printComparison("typical learner, 40 questions a day for half the days", typical40, false);

    std::printf("\n(e) the names the diagnosis gave the slips made\n");
    Summary atExpert;
    for (const Summary* s : {&typical20.runningCoach, &struggling20.runningCoach,
                             &typical40.runningCoach, &heldAtExpert}) {
        atExpert.runs.insert(atExpert.runs.end(), s->runs.begin(), s->runs.end());
    }
    printTally("at Expert (the coach's runs, and held at Expert with every aid off):",
               atExpert.tally(&RunResult::atExpert));
    printTally("at every level, every run above:", atExpert.tally(&RunResult::atAnyLevel));
    const Tally expertTally = atExpert.tally(&RunResult::atExpert);
    const auto named = [&](Slip slip, const char* name) {
        int made = 0;
        int right = 0;
        const auto found = expertTally.find(slip);
        if (found != expertTally.end()) {
            for (const auto& n : found->second) {
                made += n.second;
                right += n.first == name ? n.second : 0;
            }
        }
        return share(right, made);
    };
    std::printf("  at Expert: neighbouring-fact slips named table_slip %s; carries left unwritten"
                " named carry_missing %s\n",
                named(Slip::Neighbour, "table_slip").c_str(),
                named(Slip::CarryUnwritten, "carry_missing").c_str());

    if (longRecord > 0) {
        std::printf("\n(f) choosing a question on a record of %d steps: %.2f ms (median of 15)\n",
                    longRecord, chooseOnLongRecord(longRecord));
    }
    std::printf("run time %.0f s\n",
                std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count());
    return 0;
}
