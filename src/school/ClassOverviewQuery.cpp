/*
 * Reads one class from the school's PostgreSQL server as three flat lists (pupils, questions,
 * steps) and does the counting in memory. Steps are folded into their questions first, because
 * whether a question is clean, tried or holds mistakes is settled only after its last step. The
 * questions are then folded into day tallies and period counts for each pupil, and a last pass
 * completes each pupil's line from them. A failed read gives nullopt and leaves its reason in
 * `failure`, while an empty class gives an empty list.
 */
#include "school/ClassOverviewQuery.hpp"

#include "record/LearnerOverviewQuery.hpp"
#include "record/ProgressFiguresQuery.hpp"
#include "record/RecordTime.hpp"
#include "tutor/Mistake.hpp"

#include <algorithm>
#include <map>
#include <tuple>
#include <unordered_map>

namespace {

// The server's time of arrival in the record's own form (UTC, ISO 8601, milliseconds), so it
// compares with the record's day bounds as text, as the record's stamps do.
const char* const kArrival = "to_char(%s AT TIME ZONE 'UTC', 'YYYY-MM-DD\"T\"HH24:MI:SS.MS\"Z\"')";

// Puts `column` into the SQL text itself, not in as a parameter, so it must be a fixed column name
// and never input.
std::string arrival(const char* column) {
    std::string out = kArrival;
    out.replace(out.find("%s"), 2, column);
    return out;
}

using Box = ProgressFiguresQuery::Box;

/// One question of the class as the figures count it.
struct Question {
    // The pupil's id on the server, the key that leads from a question to its line, tallies and
    // fact grid.
    long long pupil = 0;
    // The arrival twice over: as text to compare with day bounds, and as seconds to find the
    // latest one.
    std::string stamp;
    std::time_t arrived = 0;
    bool finished = false;
    long long first = 0;
    long long second = 0;
    // Starts from the question's own mistake count on the server and can only turn false
    // afterwards, at a wrong step that is not a leftover digit.
    bool clean = true;
    /// The first try at each box: whether it was right.
    std::map<Box, bool> firsts;
    /// A step of it was checked (or it was finished).
    bool tried = false;
    /// Its counted mistakes: steps of each kind.
    std::map<std::string, int> kinds;
};

// A NULL column gives `otherwise`; text that is no number makes std::stoll throw.
long long number(const PgResult& result, int row, int column, long long otherwise) {
    return result.isNull(row, column) ? otherwise : std::stoll(result.value(row, column));
}

} // namespace

ClassOverviewQuery::ClassOverviewQuery(const PgConnection::Keywords& keywords, int timeoutSeconds)
    : connection(keywords, timeoutSeconds) {
    if (!connection.connected()) {
        failure = connection.error();
    }
}

std::optional<std::vector<SchoolClass>> ClassOverviewQuery::classes() {
    // The id settles equal names, so a class keeps its place in the list from one read to the next
    // as long as the classes stay the same; ClassOverviewRun picks a class by that place.
    const PgResult rows =
        connection.exec("SELECT id, name FROM pommavel.classes ORDER BY name, id");
    if (!rows.ok()) {
        // A statement can fail on a live connection, and then the result holds the reason; once
        // the connection is lost, the connection does.
        failure = connection.connected() ? rows.message() : connection.error();
        return std::nullopt;
    }
    std::vector<SchoolClass> out;
    for (int row = 0; row < rows.rows(); ++row) {
        out.push_back(SchoolClass{number(rows, row, 0, 0), rows.value(row, 1)});
    }
    return out;
}

std::optional<std::vector<LearnerActivity>> ClassOverviewQuery::overview(long long classId,
                                                                         Clock::time_point now) {
    const std::string id = std::to_string(classId);
    // One snapshot for the three reads, so a batch arriving meanwhile is seen whole or not at all.
    connection.exec("BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY");
    const PgResult pupils = connection.exec(
        "SELECT id, name FROM pommavel.pupils WHERE class_id = $1 ORDER BY name, id", {id});
    const PgResult questions = connection.exec(
        "SELECT q.uuid::text, q.pupil_id, " + arrival("q.received_at") +
            ", floor(extract(epoch FROM q.received_at))::bigint, q.outcome = 'finished',"
            " q.first, q.second, COALESCE(q.mistakes, 0) = 0"
            " FROM pommavel.questions q JOIN pommavel.pupils p ON p.id = q.pupil_id"
            " WHERE p.class_id = $1 ORDER BY q.received_at, q.uuid",
        {id});
    // A question's steps in the order they arrived (a batch inserts them in the order they
    // were written, each stamped as it goes in), the computer's own order where they tie.
    const PgResult steps = connection.exec(
        "SELECT s.question_uuid::text, s.grid_row, s.grid_column, s.correct, s.mistake,"
        " s.phase = 'multiply' AND s.upper_digit BETWEEN 1 AND 9 AND s.lower_digit BETWEEN 1 AND 9,"
        " s.upper_digit, s.lower_digit, " +
            arrival("s.received_at") +
            " FROM pommavel.steps s JOIN pommavel.questions q ON q.uuid = s.question_uuid"
            " JOIN pommavel.pupils p ON p.id = q.pupil_id"
            " WHERE p.class_id = $1 ORDER BY s.received_at, s.at, s.uuid",
        {id});
    // Sent before the results are looked at, so the transaction is ended on the failure path too;
    // after a failed statement PostgreSQL answers COMMIT with a rollback.
    connection.exec("COMMIT");
    for (const PgResult* read : {&pupils, &questions, &steps}) {
        if (!read->ok()) {
            failure = connection.connected() ? read->message() : connection.error();
            return std::nullopt;
        }
    }

    // Sized once and never grown: `lines` keeps pointers into this vector, which a reallocation
    // would leave dangling.
    std::vector<LearnerActivity> out(static_cast<std::size_t>(pupils.rows()));
    std::unordered_map<long long, LearnerActivity*> lines;
    for (int row = 0; row < pupils.rows(); ++row) {
        out[row].id = number(pupils, row, 0, 0);
        out[row].name = pupils.value(row, 1);
        lines.emplace(out[row].id, &out[row]);
    }

    // Also sized up front, since `byUuid` points into it. It keeps the order of arrival, which the
    // tallies' ids are taken from.
    std::vector<Question> read(static_cast<std::size_t>(questions.rows()));
    std::unordered_map<std::string, Question*> byUuid;
    for (int row = 0; row < questions.rows(); ++row) {
        Question& question = read[row];
        question.pupil = number(questions, row, 1, 0);
        question.stamp = questions.value(row, 2);
        question.arrived = static_cast<std::time_t>(number(questions, row, 3, 0));
        question.finished = questions.value(row, 4) == "t";
        question.first = number(questions, row, 5, 0);
        question.second = number(questions, row, 6, 0);
        question.clean = questions.value(row, 7) == "t";
        question.tried = question.finished;
        byUuid.emplace(questions.value(row, 0), &question);
    }

    const std::time_t t = Clock::to_time_t(now);
    // The second argument counts days back from today, so a span of N days that includes today
    // starts N - 1 days back, and -1 gives the start of tomorrow, used as an exclusive upper
    // bound.
    const std::string factsFrom = RecordTime::localDayStart(t, ProgressFiguresQuery::kFactDays - 1);
    const std::string tomorrow = RecordTime::localDayStart(t, -1);
    std::unordered_map<long long, LearnerOverviewQuery::FactGrid> grids;
    for (int row = 0; row < steps.rows(); ++row) {
        const auto found = byUuid.find(steps.value(row, 0));
        if (found == byUuid.end()) {
            continue;
        }
        Question& question = *found->second;
        // A NULL verdict means the step was not checked: it is neither right nor wrong, and does
        // not make the question tried.
        const bool checked = !steps.isNull(row, 3);
        const bool right = checked && steps.value(row, 3) == "1";
        const bool wrong = checked && !right;
        const std::string mistake = steps.value(row, 4);
        // A digit left over from the try before is no try at its box.
        if (mistake != "leftover_digit") {
            question.clean = question.clean && !wrong;
            const Box box(number(steps, row, 1, ProgressFiguresQuery::kNoCell),
                          number(steps, row, 2, ProgressFiguresQuery::kNoCell));
            // try_emplace leaves an entry that is already there, and the steps come in order of
            // arrival, so a box answered wrong and then right stays false.
            question.firsts.try_emplace(box, right);
        }
        question.tried = question.tried || checked;
        if (wrong && countsAsMistake(mistakeFromName(mistake))) {
            ++question.kinds[mistake];
        }
        // The facts of the last 30 days by when the step arrived.
        const std::string stepStamp = steps.value(row, 8);
        // Stamps have a fixed width, so comparing them as text orders them by time. The SQL
        // condition has already limited both digits to 1 to 9, which keeps the indexes below
        // within 0 to 8: the fact 7 x 8 is counted at [6][7].
        if (steps.value(row, 5) == "t" && stepStamp >= factsFrom && stepStamp < tomorrow) {
            FactFigures& fact =
                grids[question.pupil][number(steps, row, 6, 1) - 1][number(steps, row, 7, 1) - 1];
            const FactVerdict verdict =
                right ? factVerdict(MistakeKind::None) : factVerdict(mistakeFromName(mistake));
            // A verdict of Neither leaves the fact untouched, and Blames raises both counts, so
            // `wrong` never exceeds `tries`. For example, one Blames, one Neither and one step
            // done right give 2 tries and 1 wrong.
            fact.tries += verdict != FactVerdict::Neither ? 1 : 0;
            fact.wrong += verdict == FactVerdict::Blames ? 1 : 0;
        }
    }

    const std::string weekStart = RecordTime::localDayStart(t, LearnerOverviewQuery::kWeekDays - 1);
    const std::string monthStart =
        RecordTime::localDayStart(t, LearnerOverviewQuery::kMonthDays - 1);
    std::unordered_map<long long, std::vector<ProgressFiguresQuery::Tally>> tallies;
    std::unordered_map<long long, std::time_t> latest;
    for (std::size_t i = 0; i < read.size(); ++i) {
        const Question& question = read[i];
        const auto line = lines.find(question.pupil);
        if (line == lines.end()) {
            continue;
        }
        // A new entry starts at 0, so the first arrival replaces it. This stands before the check
        // for tried questions, so an untried one still moves the day practised last.
        std::time_t& last = latest[question.pupil];
        last = std::max(last, question.arrived);

        ProgressFiguresQuery::Tally tally;
        // The tally needs a whole number where the server has a uuid, so the question's place in
        // order of arrival serves, counted from 1.
        tally.id = static_cast<long long>(i) + 1;
        tally.learner = question.pupil;
        // The server's arrival is both its start and its day: a computer's clock never counts.
        tally.startedAt = question.stamp;
        tally.stamp = question.stamp;
        tally.first = question.first;
        tally.second = question.second;
        tally.finished = question.finished;
        tally.clean = question.clean;
        tally.firstTries = static_cast<int>(question.firsts.size());
        tally.rightFirstTime =
            static_cast<int>(std::count_if(question.firsts.begin(), question.firsts.end(),
                                           [](const auto& f) { return f.second; }));
        tallies[question.pupil].push_back(tally);

        // Only the period counts leave these out; the tally above has already been kept for the
        // day figures.
        if (!question.tried || question.stamp >= tomorrow) {
            continue;
        }
        // The periods overlap: a question of this week counts in all three, one from before the
        // month only in the last. The order must match that of `periods`.
        const bool inPeriod[kOverviewPeriods] = {question.stamp >= weekStart,
                                                 question.stamp >= monthStart, true};
        for (std::size_t p = 0; p < kOverviewPeriods; ++p) {
            if (!inPeriod[p]) {
                continue;
            }
            PeriodActivity& period = line->second->periods[p];
            ++period.questions;
            // Judged by counted mistakes alone, so a question may count here although `clean` is
            // false, when its wrong steps were of kinds that do not count.
            period.rightFirstTime += question.kinds.empty() ? 1 : 0;
            for (const auto& [kind, times] : question.kinds) {
                auto tallied = std::find_if(period.mistakes.begin(), period.mistakes.end(),
                                            [&](const MistakeTally& m) { return m.kind == kind; });
                if (tallied == period.mistakes.end()) {
                    period.mistakes.push_back(MistakeTally{kind, 0, 0});
                    tallied = period.mistakes.end() - 1;
                }
                // Steps add up, while a question adds one for each kind: three steps of a kind in
                // one question and one in another give 4 steps over 2 questions.
                tallied->steps += times;
                ++tallied->questions;
            }
        }
    }

    for (LearnerActivity& line : out) {
        const auto last = latest.find(line.id);
        if (last != latest.end()) {
            line.lastPractised = RecordTime::localDate(last->second, 0);
        }
        const auto own = tallies.find(line.id);
        if (own != tallies.end()) {
            const std::vector<DayFigures> days = ProgressFiguresQuery::daysFrom(own->second, now);
            // Takes the week from the tail of the list, so daysFrom must return at least kWeekDays
            // entries, or the iterator would start before the beginning.
            for (auto day = days.end() - LearnerOverviewQuery::kWeekDays; day != days.end();
                 ++day) {
                line.finishedThisWeek += day->finished;
                line.firstTriesThisWeek += day->firstTries;
                line.rightFirstTimeThisWeek += day->rightFirstTime;
            }
        }
        const auto grid = grids.find(line.id);
        if (grid != grids.end()) {
            line.weakFacts = LearnerOverviewQuery::weakFacts(grid->second);
        }
        for (PeriodActivity& period : line.periods) {
            std::sort(period.mistakes.begin(), period.mistakes.end(),
                      [](const MistakeTally& a, const MistakeTally& b) {
                          // The first two fields are swapped between the sides to sort them
                          // downwards: most steps first, then most questions, then the kind's name
                          // from A to Z. Thus 4 steps in 1 question come before 3 steps in 3.
                          return std::tie(b.steps, b.questions, a.kind) <
                                 std::tie(a.steps, a.questions, b.kind);
                      });
        }
    }
    return out;
}
