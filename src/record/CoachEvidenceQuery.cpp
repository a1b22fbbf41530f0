#include "record/CoachEvidenceQuery.hpp"

#include "record/FactTryCount.hpp"
#include "record/Statement.hpp"
#include "text/Levels.hpp"

#include <algorithm>
#include <functional>
#include <set>
#include <tuple>
#include <unordered_map>
#include <utility>
#include <vector>

namespace {

// The local day of a time stamp, counted from 1 January 1970: the julianday of the start of its
// local date (the same as that of date(%s, 'localtime'), without writing the date out and
// reading it back).
const char* const kLocalDay =
    "CAST(julianday(%s, 'localtime', 'start of day') - 2440587.5 AS INTEGER)";

std::string localDay(const char* column) {
    std::string out(kLocalDay);
    out.replace(out.find("%s"), 2, column);
    return out;
}

// The columns of a step the evidence reads, in the order StepRow holds them.
const char* const kStepColumnsStart = "SELECT id, question_id, phase, upper_digit, lower_digit,"
                                      " correct, mistake, seconds, grid_row, grid_column, ";

std::string stepColumns() {
    return kStepColumnsStart + localDay("at");
}

// How many of the fact's newest timed days tell its time, and how many days back from the
// learner's newest day tell their usual time.
constexpr int kTimedDays = 3;
constexpr int kUsualDays = 60;

// The weighted median of (value, weight) pairs (0 with none).
double weightedMedian(std::vector<std::pair<double, int>> values) {
    std::sort(values.begin(), values.end());
    long long total = 0;
    for (const auto& value : values) {
        total += value.second;
    }
    long long seen = 0;
    for (const auto& value : values) {
        seen += value.second;
        if (2 * seen >= total) {
            return value.first;
        }
    }
    return 0;
}

} // namespace

CoachEvidenceQuery::CoachEvidenceQuery(sqlite3* file, bool* damaged, long long learner)
    : db(file), damageSeen(damaged), learnerId(learner) {}

int CoachEvidenceQuery::countSteps(int stepsNeeded, int windowSteps) const {
    // The newest questions' steps are nearly always enough; only a learner with too few of
    // them has the rest of their questions counted, up to the threshold.
    if (windowSteps >= stepsNeeded) {
        return stepsNeeded;
    }
    Statement count(db,
                    "SELECT COUNT(*) FROM (SELECT 1 FROM steps WHERE question_id IN"
                    " (SELECT id FROM questions WHERE learner_id = :learner) LIMIT :needed)",
                    damageSeen);
    count.bind(":learner", learnerId).bind(":needed", stepsNeeded);
    return count.row() ? count.integer(0) : 0;
}

CoachEvidenceQuery::Window CoachEvidenceQuery::readWindow() const {
    Window out;
    const std::string questionSql =
        "SELECT id, first, second, source, outcome, " + localDay("started_at") +
        ", autozeroes, highlight, inputhint, hints FROM (SELECT * FROM questions"
        " WHERE learner_id = :learner ORDER BY id DESC LIMIT :window) ORDER BY id";
    Statement questions(db, questionSql.c_str(), damageSeen);
    questions.bind(":learner", learnerId).bind(":window", kQuestionWindow);
    std::set<std::tuple<int, long long, long long>> seenOnDay;
    while (questions.row()) {
        QuestionEvidence q;
        q.first = questions.integer64(1);
        q.second = questions.integer64(2);
        const std::string source = questions.text(3);
        q.level = source == levels::typed.name ? -1 : levels::indexOf(source);
        q.finished = questions.text(4) == "finished";
        q.day = questions.integer(5);
        q.autozeroes = questions.integer(6);
        q.highlight = questions.integer(7);
        q.inputhint = questions.integer(8);
        q.hints = questions.integer(9);
        const auto numbers = std::minmax(q.first, q.second);
        q.repeat = !seenOnDay.emplace(q.day, numbers.first, numbers.second).second;
        const long long id = questions.integer64(0);
        out.oldest = out.evidence.questions.empty() ? id : std::min(out.oldest, id);
        out.newest = std::max(out.newest, id);
        out.placeOf[id] = out.evidence.questions.size();
        out.evidence.questions.push_back(q);
    }
    return out;
}

void CoachEvidenceQuery::readSteps(Statement& steps, const std::function<void(StepRow&&)>& keep) {
    while (steps.row()) {
        keep(StepRow{steps.integer64(0), steps.integer64(1), steps.text(2), steps.integer(3),
                     steps.integer(4), steps.integer(5) == 1, steps.text(6), steps.real(7),
                     steps.integer(8), steps.integer(9), steps.integer(10)});
    }
}

CoachEvidence CoachEvidenceQuery::evidence(int stepsNeeded) const {
    if (db == nullptr) {
        return CoachEvidence();
    }
    Window window = readWindow();
    std::vector<StepRow> rows;
    if (!window.evidence.questions.empty()) {
        // The steps of the questions read, and no others (those of other learners in between
        // cost nothing), by the index on the question.
        const std::string stepSql =
            stepColumns() + " FROM steps WHERE question_id IN (SELECT id FROM questions"
                            " WHERE learner_id = :learner AND id BETWEEN :oldest AND :newest)";
        Statement steps(db, stepSql.c_str(), damageSeen);
        steps.bind(":learner", learnerId)
            .bind(":oldest", window.oldest)
            .bind(":newest", window.newest);
        readSteps(steps, [&rows](StepRow&& row) { rows.push_back(std::move(row)); });
    }
    return finish(window, rows, stepsNeeded);
}

std::vector<CoachEvidence> CoachEvidenceQuery::evidenceOf(sqlite3* file, bool* damaged,
                                                          const std::vector<long long>& learners,
                                                          int stepsNeeded) {
    std::vector<CoachEvidence> out(learners.size());
    if (file == nullptr) {
        return out;
    }
    std::vector<CoachEvidenceQuery> queries;
    std::vector<Window> windows;
    long long newest = 0;
    long long questionsRead = 0;
    for (const long long learner : learners) {
        queries.emplace_back(file, damaged, learner);
        windows.push_back(queries.back().readWindow());
        newest = std::max(newest, windows.back().newest);
        questionsRead += static_cast<long long>(windows.back().evidence.questions.size());
    }
    // The learners who practised lately have their newest questions close together: their
    // steps are read in one pass over the newest questions of the record, which covers at
    // most twice as many questions as their windows hold. A learner who stopped long ago has
    // their own read, so their old window never stretches the pass.
    const long long passLimit = newest - 2 * questionsRead;
    long long passFrom = newest + 1;
    std::unordered_map<long long, std::size_t> ownerOf;
    for (std::size_t w = 0; w < windows.size(); ++w) {
        if (!windows[w].evidence.questions.empty() && windows[w].oldest >= passLimit) {
            passFrom = std::min(passFrom, windows[w].oldest);
            for (const auto& question : windows[w].placeOf) {
                ownerOf.emplace(question.first, w);
            }
        }
    }
    std::vector<std::vector<StepRow>> rows(windows.size());
    if (!ownerOf.empty()) {
        const std::string stepSql =
            stepColumns() + " FROM steps WHERE question_id BETWEEN :from AND :newest";
        Statement steps(file, stepSql.c_str(), damaged);
        steps.bind(":from", passFrom).bind(":newest", newest);
        readSteps(steps, [&rows, &ownerOf](StepRow&& row) {
            const auto owner = ownerOf.find(row.question);
            if (owner != ownerOf.end()) {
                rows[owner->second].push_back(std::move(row));
            }
        });
    }
    for (std::size_t w = 0; w < windows.size(); ++w) {
        const bool inPass =
            !windows[w].evidence.questions.empty() && windows[w].oldest >= passLimit;
        out[w] = inPass ? queries[w].finish(windows[w], rows[w], stepsNeeded)
                        : queries[w].evidence(stepsNeeded);
    }
    return out;
}

CoachEvidence CoachEvidenceQuery::finish(Window& window, std::vector<StepRow>& rows,
                                         int stepsNeeded) const {
    CoachEvidence& out = window.evidence;
    const std::unordered_map<long long, std::size_t>& placeOf = window.placeOf;
    // The tries in the order they were written, by row id (sorting in SQL would walk the whole
    // table in row order).
    std::sort(rows.begin(), rows.end(),
              [](const StepRow& a, const StepRow& b) { return a.id < b.id; });
    if (out.questions.empty()) {
        // No question: no step either.
        return out;
    }
    out.steps = countSteps(stepsNeeded, static_cast<int>(rows.size()));

    // The facts' newest tries among the questions read, counted as the facts' days count them:
    // a fact missed lately waits a few questions.
    std::unordered_map<long long, FactTryCount> counts;
    const int newest = static_cast<int>(out.questions.size()) - 1;
    for (const StepRow& step : rows) {
        const auto found = placeOf.find(step.question);
        if (found == placeOf.end()) {
            continue;
        }
        QuestionEvidence& question = out.questions[found->second];
        const bool right = step.right;
        const std::string& mistake = step.mistake;
        // A digit left over from the try before is no try at all.
        if (!right && mistake == FactTryCount::kLeftoverDigit) {
            continue;
        }
        if (!right) {
            ++question.wrongSteps;
            question.mistakes.push_back(mistake);
            question.wrongBoxes.emplace_back(step.gridRow, step.gridColumn);
        }
        if (step.phase != "multiply") {
            continue;
        }
        const FactTryCount::Counted counted = counts[step.question].take(
            {step.upper, step.lower, right, mistake, step.gridRow, step.gridColumn});
        if (counted.counts) {
            out.facts[counted.low][counted.high].lastQuestionsAgo =
                newest - static_cast<int>(found->second);
        }
    }
    readFactDays(out);
    return std::move(out);
}

void CoachEvidenceQuery::readFactDays(CoachEvidence& out) const {
    Statement days(db,
                   "SELECT low, high, day, tries, right_tries, timed_right, right_seconds,"
                   " slowest_right, last_right FROM fact_days WHERE learner_id = :learner"
                   " ORDER BY low, high, day",
                   damageSeen);
    days.bind(":learner", learnerId);
    int newestDay = 0;
    while (days.row()) {
        const int low = days.integer(0);
        const int high = days.integer(1);
        if (low < 0 || high < low || high > 9) {
            continue;
        }
        FactDay day;
        day.day = days.integer(2);
        day.tries = days.integer(3);
        day.rightTries = days.integer(4);
        day.timedRight = days.integer(5);
        day.rightSeconds = days.real(6);
        day.slowestRight = days.real(7);
        day.lastRight = days.integer(8) == 1;
        FactEvidence& fact = out.facts[low][high];
        fact.tries += day.tries;
        fact.rightFirstTimes += day.rightTries;
        fact.lastRight = day.lastRight;
        fact.lastDay = day.day;
        fact.days.push_back(day);
        newestDay = std::max(newestDay, day.day);
    }
    // The usual time: the middle of the right answers' times over the facts the learner gets
    // right at least nine times in ten, in their last two months.
    std::vector<std::pair<double, int>> known;
    for (int low = 0; low < 10; ++low) {
        for (int high = low; high < 10; ++high) {
            const FactEvidence& fact = out.facts[low][high];
            if (fact.tries == 0 || 10 * fact.rightFirstTimes < 9 * fact.tries) {
                continue;
            }
            for (const FactDay& day : fact.days) {
                if (day.timedRight > 0 && day.day > newestDay - kUsualDays) {
                    known.emplace_back(day.rightSeconds / day.timedRight, day.timedRight);
                }
            }
        }
    }
    out.usualSeconds = weightedMedian(std::move(known));
    if (out.usualSeconds <= 0) {
        return;
    }
    for (int low = 0; low < 10; ++low) {
        for (int high = low; high < 10; ++high) {
            FactEvidence& fact = out.facts[low][high];
            double seconds = 0;
            int timed = 0;
            int daysTaken = 0;
            for (auto day = fact.days.rbegin(); day != fact.days.rend() && daysTaken < kTimedDays;
                 ++day) {
                if (day->timedRight > 0) {
                    seconds += day->rightSeconds;
                    timed += day->timedRight;
                    ++daysTaken;
                }
            }
            if (timed > 0) {
                fact.timeAgainstUsual = (seconds / timed) / out.usualSeconds;
            }
            for (FactDay& day : fact.days) {
                day.slowestAgainstUsual = day.slowestRight / out.usualSeconds;
            }
        }
    }
}
