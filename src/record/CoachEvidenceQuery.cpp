#include "record/CoachEvidenceQuery.hpp"

#include "record/Statement.hpp"
#include "text/Levels.hpp"
#include "tutor/Mistake.hpp"

#include <algorithm>
#include <set>
#include <tuple>
#include <unordered_map>
#include <utility>
#include <vector>

namespace {

// The local day of a time stamp, counted from 1 January 1970 (julianday of that date).
const char* const kLocalDay = "CAST(julianday(date(%s, 'localtime')) - 2440587.5 AS INTEGER)";

std::string localDay(const char* column) {
    std::string out(kLocalDay);
    out.replace(out.find("%s"), 2, column);
    return out;
}

bool isDigit(int value) {
    return value >= 0 && value <= 9;
}

} // namespace

CoachEvidenceQuery::CoachEvidenceQuery(sqlite3* file, bool* damaged, long long learner)
    : db(file), damageSeen(damaged), learnerId(learner) {}

CoachEvidence CoachEvidenceQuery::evidence(int stepsNeeded) const {
    CoachEvidence out;
    if (db == nullptr) {
        return out;
    }
    // Counting stops at the threshold, so a long record costs no more than a short one.
    Statement count(db,
                    "SELECT COUNT(*) FROM (SELECT 1 FROM steps WHERE question_id IN"
                    " (SELECT id FROM questions WHERE learner_id = :learner) LIMIT :needed)",
                    damageSeen);
    count.bind(":learner", learnerId).bind(":needed", stepsNeeded);
    if (count.row()) {
        out.steps = count.integer(0);
    }

    const std::string questionSql =
        "SELECT id, first, second, source, outcome, " + localDay("started_at") +
        ", autozeroes, highlight, inputhint FROM (SELECT * FROM questions"
        " WHERE learner_id = :learner ORDER BY id DESC LIMIT :window) ORDER BY id";
    Statement questions(db, questionSql.c_str(), damageSeen);
    questions.bind(":learner", learnerId).bind(":window", kQuestionWindow);
    std::unordered_map<long long, std::size_t> placeOf;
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
        const auto numbers = std::minmax(q.first, q.second);
        q.repeat = !seenOnDay.emplace(q.day, numbers.first, numbers.second).second;
        placeOf[questions.integer64(0)] = out.questions.size();
        out.questions.push_back(q);
    }
    if (out.questions.empty()) {
        return out;
    }
    const long long oldest = std::min_element(placeOf.begin(), placeOf.end())->first;

    // Read by the index on the question; the tries are then put in the order they were
    // written, by row id (sorting in SQL would walk the whole table in row order).
    const std::string stepSql = "SELECT id, question_id, phase, upper_digit, lower_digit,"
                                " correct, mistake, seconds, grid_row, grid_column, " +
                                localDay("at") + " FROM steps WHERE question_id >= :oldest";
    Statement steps(db, stepSql.c_str(), damageSeen);
    steps.bind(":oldest", oldest);
    struct Row {
        long long id;
        long long question;
        std::string phase;
        int upper;
        int lower;
        bool right;
        std::string mistake;
        double seconds;
        int gridRow;
        int gridColumn;
        int day;
    };
    std::vector<Row> rows;
    while (steps.row()) {
        rows.push_back(Row{steps.integer64(0), steps.integer64(1), steps.text(2), steps.integer(3),
                           steps.integer(4), steps.integer(5) == 1, steps.text(6), steps.real(7),
                           steps.integer(8), steps.integer(9), steps.integer(10)});
    }
    std::sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) { return a.id < b.id; });

    std::set<std::tuple<long long, int, int>> boxesTried;
    double factSeconds[10][10] = {};
    int factTimed[10][10] = {};
    double allSeconds = 0;
    int allTimed = 0;
    const int newest = static_cast<int>(out.questions.size()) - 1;
    for (const Row& step : rows) {
        const auto found = placeOf.find(step.question);
        if (found == placeOf.end()) {
            continue;
        }
        QuestionEvidence& question = out.questions[found->second];
        const bool right = step.right;
        const std::string& mistake = step.mistake;
        if (!right) {
            ++question.wrongSteps;
            question.mistakes.push_back(mistake);
        }
        if (step.phase != "multiply") {
            continue;
        }
        const int upper = step.upper;
        const int lower = step.lower;
        if (!isDigit(upper) || !isDigit(lower)) {
            continue;
        }
        const FactVerdict verdict =
            right ? FactVerdict::FactRight : factVerdict(mistakeFromName(mistake));
        if (verdict == FactVerdict::Neither) {
            continue;
        }
        const bool factRight = verdict == FactVerdict::FactRight;
        FactEvidence& fact = out.facts[std::min(upper, lower)][std::max(upper, lower)];
        const int day = step.day;
        const int ago = newest - static_cast<int>(found->second);
        ++fact.tries;
        fact.lastRight = factRight;
        fact.lastDay = day;
        fact.lastQuestionsAgo = ago;
        const bool firstTry =
            boxesTried.emplace(step.question, step.gridRow, step.gridColumn).second;
        if (!firstTry) {
            continue;
        }
        fact.history.push_back(FactTry{factRight, day, ago});
        if (factRight) {
            ++fact.rightFirstTimes;
            const double seconds = step.seconds;
            if (seconds > 0) {
                factSeconds[std::min(upper, lower)][std::max(upper, lower)] += seconds;
                ++factTimed[std::min(upper, lower)][std::max(upper, lower)];
                allSeconds += seconds;
                ++allTimed;
            }
        }
    }
    for (int low = 0; low < 10; ++low) {
        for (int high = low; high < 10; ++high) {
            if (factTimed[low][high] > 0 && allSeconds > 0) {
                out.facts[low][high].timeAgainstUsual =
                    (factSeconds[low][high] / factTimed[low][high]) / (allSeconds / allTimed);
            }
        }
    }
    return out;
}
