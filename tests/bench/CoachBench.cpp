// The coach against the level's generator, with simulated learners practising through the real
// worksheet, diagnosis and record (in a temporary folder). Each learner has five weak facts
// (40 % wrong) and the rest at 3 %, forgets a carry 10 % of the time, and halves a fact's
// chance of going wrong after each right try of it. Ten questions make a day. Reported, over
// 20 seeds, for Novice questions with the level and aids held fixed:
//   (a) tries of the weak facts per 20 questions (first 100 questions, and first 30), coach
//       against generator;
//   (b) questions until every weak fact is secure (capped);
//   (c) the time to choose a question on a record of 1,000,000 steps.
// The worksheet loads its pictures, so it needs a display:
//   xvfb-run -a build/tests/bench/pommavel_coach_bench [seeds] [questions]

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
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace {

using Clock = ProgressRecord::Clock;
using Fact = std::pair<int, int>;

constexpr int kQuestionsPerDay = 10;
constexpr int kWindowForTries = 100;
// The first questions, while the weak facts are still being learnt.
constexpr int kEarlyWindow = 30;

Fact factOf(int a, int b) {
    return {std::min(a, b), std::max(a, b)};
}

/// Writes the worksheet's reports into the record at the simulated time, naming each wrong
/// step by the diagnosis, as the program's record keeper does.
class SimulatedKeeper : public StepListener {
public:
    SimulatedKeeper(ProgressRecord& written, const Clock::time_point& at)
        : record(written), now(at) {}
    void workStarted(const WorkStarted& report) override { record.startQuestion(report, now); }
    void stepChecked(const StepChecked& report) override {
        const std::string mistake = report.correct ? "" : mistakeName(diagnose(report).kind);
        record.addStep(report, mistake, 2.0, now);
    }
    void workFinished(const WorkFinished&) override { record.endQuestion("finished", now); }
    void workRestarted() override { record.endQuestion("restarted", now); }
    void workAbandoned() override { record.endQuestion("abandoned", now); }

private:
    ProgressRecord& record;
    const Clock::time_point& now;
};

/// A learner described by per-fact chances of going wrong.
struct Learner {
    double chance[10][10];
    std::vector<Fact> weak;
    std::mt19937 random;

    explicit Learner(unsigned seed) : random(seed) {
        for (auto& row : chance) {
            std::fill(std::begin(row), std::end(row), 0.03);
        }
        std::vector<Fact> all;
        for (int a = 2; a <= 9; ++a) {
            for (int b = a; b <= 9; ++b) {
                all.emplace_back(a, b);
            }
        }
        std::shuffle(all.begin(), all.end(), random);
        weak.assign(all.begin(), all.begin() + 5);
        for (const Fact& f : weak) {
            chance[f.first][f.second] = 0.4;
        }
    }
    bool happens(double p) { return std::uniform_real_distribution<double>(0, 1)(random) < p; }
};

void clearBox(EntryBox& box) {
    box.selectCarryCell();
    box.clearCell();
    box.selectUnitsCell();
    box.clearCell();
}

struct Outcome {
    double weakTriesPer20 = 0;
    double earlyWeakTriesPer20 = 0;
    int questionsToSecure = -1;
};

// One learner's practice of `questions` questions, with the coach choosing or not.
Outcome practise(unsigned seed, bool coached, int questions) {
    const testsupport::RuntimeTree tree;
    ProgressRecord record(tree.file("resources/progress.db"));
    Settings settings(tree.file("resources/settings.txt"));
    settings.difficulty = NOVICE;
    settings.coach = coached ? 1 : 0;
    Clock::time_point now = support::PracticeRecord::noon(0);
    SimulatedKeeper keeper(record, now);
    Coach coach(record, settings, [&now] { return now; });
    RenderContext context(nullptr);
    Calculation sheet(&context, &settings);
    sheet.listener = &keeper;
    if (coached) {
        sheet.questionSource = &coach;
    }
    Learner learner(seed);
    std::srand(seed);

    Outcome out;
    int weakTries = 0;
    int earlyWeakTries = 0;
    for (int q = 0; q < questions; ++q) {
        now = support::PracticeRecord::noon(q / kQuestionsPerDay) + std::chrono::minutes(q % 60);
        sheet.newQuestion();
        sheet.restart();
        sheet.returnPressed();
        for (int guard = 0; guard < 200 && sheet.mode != Calculation::Finished; ++guard) {
            EntryBox& box = sheet.entryBox;
            int right = 0;
            int answer = 0;
            if (sheet.mode == Calculation::Multiplying) {
                right = sheet.expectedProduct();
                const StepChecked step = sheet.describeStep(right, true);
                answer = right;
                if (step.phase == StepPhase::Multiply) {
                    const Fact fact = factOf(step.upperDigit, step.lowerDigit);
                    double& chance = learner.chance[fact.first][fact.second];
                    const bool weak = std::find(learner.weak.begin(), learner.weak.end(), fact) !=
                                      learner.weak.end();
                    if (weak && q < kWindowForTries) {
                        ++weakTries;
                    }
                    if (weak && q < kEarlyWindow) {
                        ++earlyWeakTries;
                    }
                    if (learner.happens(chance)) {
                        // A neighbouring fact of the same table: a times-table slip.
                        answer = right + (step.upperDigit < 9 ? step.lowerDigit : -step.lowerDigit);
                    } else {
                        chance /= 2;
                        if (sheet.carryIn() > 0 && learner.happens(0.10)) {
                            answer = right - sheet.carryIn();
                        }
                    }
                }
            } else {
                right = sheet.expectedSum();
                answer = right;
            }
            support::typeAnswer(box, answer);
            sheet.returnPressed();
            if (sheet.mode == Calculation::MultiplyingWrong ||
                sheet.mode == Calculation::AddingWrong) {
                clearBox(box);
                support::typeAnswer(box, right);
                sheet.returnPressed();
            }
        }
        // Every weak fact secure, as the schedule reads the record.
        if (out.questionsToSecure < 0 && q % 5 == 4) {
            const CoachEvidence evidence = record.coachEvidence(Coach::kStepsNeeded);
            const int today = FactSchedule::localDay(now);
            const bool allSecure =
                std::all_of(learner.weak.begin(), learner.weak.end(), [&](const Fact& f) {
                    return FactSchedule::standing(evidence.facts[f.first][f.second], today).secure;
                });
            if (allSecure) {
                out.questionsToSecure = q + 1;
            }
        }
    }
    out.weakTriesPer20 =
        20.0 * weakTries / static_cast<double>(std::min(questions, kWindowForTries));
    out.earlyWeakTriesPer20 =
        20.0 * earlyWeakTries / static_cast<double>(std::min(questions, kEarlyWindow));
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

double mean(const std::vector<double>& values) {
    double sum = 0;
    for (double v : values) {
        sum += v;
    }
    return values.empty() ? 0 : sum / static_cast<double>(values.size());
}

} // namespace

int main(int argc, char** argv) {
    const int seeds = argc > 1 ? std::atoi(argv[1]) : 20;
    const int questions = argc > 2 ? std::atoi(argv[2]) : 200;
    std::vector<double> triesCoach;
    std::vector<double> triesGenerator;
    std::vector<double> earlyCoach;
    std::vector<double> earlyGenerator;
    std::vector<double> secureCoach;
    std::vector<double> secureGenerator;
    int unsecuredCoach = 0;
    int unsecuredGenerator = 0;
    for (int seed = 1; seed <= seeds; ++seed) {
        const Outcome coach = practise(static_cast<unsigned>(seed), true, questions);
        const Outcome generator = practise(static_cast<unsigned>(seed), false, questions);
        triesCoach.push_back(coach.weakTriesPer20);
        triesGenerator.push_back(generator.weakTriesPer20);
        earlyCoach.push_back(coach.earlyWeakTriesPer20);
        earlyGenerator.push_back(generator.earlyWeakTriesPer20);
        // A learner not secure within the run counts at the cap.
        secureCoach.push_back(coach.questionsToSecure < 0 ? questions : coach.questionsToSecure);
        secureGenerator.push_back(generator.questionsToSecure < 0 ? questions
                                                                  : generator.questionsToSecure);
        unsecuredCoach += coach.questionsToSecure < 0 ? 1 : 0;
        unsecuredGenerator += generator.questionsToSecure < 0 ? 1 : 0;
        std::printf("seed %2d: weak tries/20 q coach %5.1f generator %5.1f; questions to secure"
                    " coach %4d generator %4d\n",
                    seed, coach.weakTriesPer20, generator.weakTriesPer20, coach.questionsToSecure,
                    generator.questionsToSecure);
        std::fflush(stdout);
    }
    std::printf("(a) weak-fact tries per 20 questions: coach %.1f, generator %.1f (x%.2f)\n",
                mean(triesCoach), mean(triesGenerator),
                mean(triesCoach) / std::max(mean(triesGenerator), 1e-9));
    std::printf("    in the first %d questions: coach %.1f, generator %.1f (x%.2f)\n", kEarlyWindow,
                mean(earlyCoach), mean(earlyGenerator),
                mean(earlyCoach) / std::max(mean(earlyGenerator), 1e-9));
    std::printf("(b) questions until every weak fact is secure (cap %d): coach %.1f (%d not"
                " reached), generator %.1f (%d not reached)\n",
                questions, mean(secureCoach), unsecuredCoach, mean(secureGenerator),
                unsecuredGenerator);
    std::printf("(c) choosing a question on a record of 1,000,000 steps: %.2f ms (median of 15)\n",
                chooseOnLongRecord(1000000));
    return 0;
}
