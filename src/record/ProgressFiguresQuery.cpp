#include "record/ProgressFiguresQuery.hpp"

#include "record/RecordTime.hpp"
#include "record/Statement.hpp"
#include "text/Levels.hpp"
#include "tutor/Mistake.hpp"

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <unordered_map>

namespace {

// The time stamp a question's day is taken from: when it was finished, or when it was started
// when it was not finished.
const char* const kQuestionStamp =
    " CASE WHEN q.outcome = 'finished' AND q.finished_at IS NOT NULL THEN q.finished_at"
    " ELSE q.started_at END";

const char* const kQuestionDay = ProgressFiguresQuery::kQuestionDay;

// A question and one of its steps (NULLs when it has none), as a tally is read from them: the
// question's id, start, stamp, whether finished, its numbers and whether its mistakes are none;
// the step's id, its cell (each with whether it is NULL), and whether wrong and whether right.
// A digit left over from the try before is no try: its steps are left out.
const std::string kTallyColumns =
    std::string("SELECT q.id, q.started_at,") + kQuestionStamp +
    " AS stamp, q.outcome = 'finished', q.first, q.second, COALESCE(q.mistakes, 0) = 0,"
    " s.id, s.grid_row IS NULL, s.grid_row, s.grid_column IS NULL, s.grid_column,"
    " s.correct IS 0, s.correct IS 1, q.learner_id"
    " FROM questions q LEFT JOIN steps s ON s.question_id = q.id"
    " AND s.mistake IS NOT 'leftover_digit'";

} // namespace

ProgressFiguresQuery::ProgressFiguresQuery(sqlite3* file, bool* damaged, long long learner)
    : db(file), damageSeen(damaged), learnerId(learner) {}

std::string ProgressFiguresQuery::earliestStart(std::time_t now, int daysBack) {
    return RecordTime::utcDateBound(now, -(daysBack + 2 + kLongestOpenDays));
}

std::string ProgressFiguresQuery::latestStart(std::time_t now) {
    return RecordTime::utcDateBound(now, 2);
}

std::map<long long, ProgressFiguresQuery::Reading>
ProgressFiguresQuery::tallyRows(Statement& rows) {
    std::map<long long, Reading> out;
    while (rows.row()) {
        auto [entry, fresh] = out.try_emplace(rows.integer64(0));
        Reading& reading = entry->second;
        Tally& tally = reading.tally;
        if (fresh) {
            tally.id = entry->first;
            tally.startedAt = rows.text(1);
            tally.stamp = rows.text(2);
            tally.finished = rows.integer(3) != 0;
            tally.first = rows.integer64(4);
            tally.second = rows.integer64(5);
            tally.clean = rows.integer(6) != 0;
            tally.learner = rows.integer64(14);
        }
        const long long step = rows.integer64(7);
        if (step == 0) {
            continue;
        }
        // A wrong step spoils the question; the first try at a box is its step of the lowest
        // id (cells compared as IS compares them: NULL the same as NULL).
        tally.clean = tally.clean && rows.integer(12) == 0;
        const Box box(rows.integer(8) != 0 ? kNoCell : rows.integer64(9),
                      rows.integer(10) != 0 ? kNoCell : rows.integer64(11));
        const std::pair<long long, bool> attempt(step, rows.integer(13) != 0);
        auto [first, newBox] = reading.firsts.try_emplace(box, attempt);
        if (!newBox && step < first->second.first) {
            first->second = attempt;
        }
    }
    for (auto& entry : out) {
        Tally& tally = entry.second.tally;
        tally.firstTries = static_cast<int>(entry.second.firsts.size());
        tally.rightFirstTime =
            static_cast<int>(std::count_if(entry.second.firsts.begin(), entry.second.firsts.end(),
                                           [](const auto& first) { return first.second.second; }));
    }
    return out;
}

std::vector<ProgressFiguresQuery::Tally> ProgressFiguresQuery::tallies(std::time_t now,
                                                                       int daysBack) const {
    return readTallies(now, daysBack, false);
}

std::vector<ProgressFiguresQuery::Tally>
ProgressFiguresQuery::talliesOfEveryone(std::time_t now, int daysBack) const {
    return readTallies(now, daysBack, true);
}

std::vector<ProgressFiguresQuery::Tally>
ProgressFiguresQuery::readTallies(std::time_t now, int daysBack, bool everyone) const {
    // The UTC bounds on the start let the index on it narrow the questions; the learner
    // (written "+q.learner_id" so no index is taken for it) sorts out what is left. Each
    // question's steps come by the index on their question, and the first tries are found
    // here: a subquery per step looking for an earlier one costs ten times the reading.
    const std::string sql = kTallyColumns +
                            " WHERE q.started_at >= :from AND q.started_at < :until"
                            " AND stamp >= :first_start AND stamp < :after_last" +
                            (everyone ? "" : " AND +q.learner_id = :learner");
    Statement rows(db, sql.c_str(), damageSeen);
    rows.bind(":from", earliestStart(now, daysBack))
        .bind(":until", latestStart(now))
        .bind(":first_start", RecordTime::localDayStart(now, daysBack))
        .bind(":after_last", RecordTime::localDayStart(now, -1));
    if (!everyone) {
        rows.bind(":learner", learnerId);
    }
    std::vector<Tally> out;
    for (const auto& entry : tallyRows(rows)) {
        out.push_back(entry.second.tally);
    }
    return out;
}

std::vector<ProgressFiguresQuery::Tally>
ProgressFiguresQuery::everyonesTallies(sqlite3* file, bool* damaged, Clock::time_point now) {
    if (file == nullptr) {
        return {};
    }
    return ProgressFiguresQuery(file, damaged).talliesOfEveryone(Clock::to_time_t(now), kDays - 1);
}

std::vector<DayFigures> ProgressFiguresQuery::daysFrom(const std::vector<Tally>& questions,
                                                       Clock::time_point now) {
    const std::time_t t = Clock::to_time_t(now);
    std::vector<DayFigures> out;
    for (int back = kDays - 1; back >= 0; --back) {
        DayFigures day;
        day.date = RecordTime::localDate(t, back);
        out.push_back(day);
    }
    for (const CountedQuestion& question : counted(questions, t, kDays - 1)) {
        for (DayFigures& day : out) {
            if (day.date == question.day) {
                day.finished += question.finished ? 1 : 0;
                day.firstTries += question.firstTries;
                day.rightFirstTime += question.rightFirstTime;
                break;
            }
        }
    }
    return out;
}

bool ProgressFiguresQuery::question(long long id, Tally& out, std::set<Box>& boxes) const {
    if (db == nullptr) {
        return false;
    }
    const std::string sql = kTallyColumns + " WHERE q.id = :id";
    Statement rows(db, sql.c_str(), damageSeen);
    rows.bind(":id", id);
    const std::map<long long, Reading> read = tallyRows(rows);
    if (read.empty()) {
        return false;
    }
    out = read.begin()->second.tally;
    for (const auto& first : read.begin()->second.firsts) {
        boxes.insert(first.first);
    }
    return true;
}

std::vector<ProgressFiguresQuery::CountedQuestion>
ProgressFiguresQuery::counted(const std::vector<Tally>& questions, std::time_t now, int daysBack) {
    std::vector<CountedQuestion> out;
    // Where each local day from `daysBack` days ago to today begins, as time stamps in the
    // file's own form (UTC), with the start of tomorrow last: a question's day is found by
    // comparing its time stamp with these, with no local date worked out per question.
    std::vector<std::string> starts;
    std::vector<std::string> dates;
    for (int back = daysBack; back >= -1; --back) {
        starts.push_back(RecordTime::localDayStart(now, back));
        if (back >= 0) {
            dates.push_back(RecordTime::localDate(now, back));
        }
    }
    const std::string from = earliestStart(now, daysBack);
    const std::string until = latestStart(now);
    // The two numbers finished on each day so far: doing them again the same day (after
    // Restart, or typed again) is kept in the record but counts for nothing more.
    std::set<std::tuple<std::size_t, long long, long long>> finishedOnDay;
    for (const Tally& question : questions) {
        if (question.startedAt < from || question.startedAt >= until ||
            question.stamp >= starts.back()) {
            continue;
        }
        // The last day starting at or before the stamp.
        const auto after = std::upper_bound(starts.begin(), starts.end() - 1, question.stamp);
        if (after == starts.begin()) {
            continue;
        }
        const auto day = static_cast<std::size_t>(after - starts.begin() - 1);
        const auto key = std::make_tuple(day, question.first, question.second);
        if (finishedOnDay.count(key) != 0) {
            continue;
        }
        CountedQuestion one;
        one.day = dates[day];
        one.finished = question.finished;
        one.clean = question.clean;
        one.firstTries = question.firstTries;
        one.rightFirstTime = question.rightFirstTime;
        if (one.finished) {
            finishedOnDay.insert(key);
        }
        out.push_back(one);
    }
    return out;
}

std::vector<ProgressFiguresQuery::Tally>
ProgressFiguresQuery::todayTallies(Clock::time_point now) const {
    if (db == nullptr) {
        return {};
    }
    return tallies(Clock::to_time_t(now), 0);
}

TodayFigures ProgressFiguresQuery::today(Clock::time_point now) const {
    return todayFrom(todayTallies(now), now);
}

TodayFigures ProgressFiguresQuery::todayFrom(const std::vector<Tally>& questions,
                                             Clock::time_point now) {
    TodayFigures out;
    for (const CountedQuestion& question : counted(questions, Clock::to_time_t(now), 0)) {
        out.firstTries += question.firstTries;
        out.rightFirstTime += question.rightFirstTime;
        if (question.finished) {
            out.stars.push_back(question.clean);
        }
    }
    out.finished = static_cast<int>(out.stars.size());
    for (auto star = out.stars.rbegin(); star != out.stars.rend() && *star; ++star) {
        ++out.cleanRun;
    }
    return out;
}

void ProgressFiguresQuery::allTimeFinished(ProgressFigures& out) const {
    const std::string sql =
        std::string("SELECT source IS NULL, source, COUNT(*) FROM (SELECT q.source,"
                    " ROW_NUMBER() OVER (PARTITION BY") +
        kQuestionDay +
        ", q.first, q.second ORDER BY q.id) AS nth"
        " FROM questions q WHERE q.outcome = 'finished' AND q.learner_id = :learner)"
        " WHERE nth = 1 GROUP BY source";
    Statement sources(db, sql.c_str(), damageSeen);
    sources.bind(":learner", learnerId);
    while (sources.row()) {
        out.totalFinished += sources.integer(2);
        if (sources.integer(0) == 0) {
            out.finishedBySource.emplace_back(sources.text(1), sources.integer(2));
        }
    }
    sortSources(out.finishedBySource);
}

void ProgressFiguresQuery::sortSources(std::vector<std::pair<std::string, int>>& sources) {
    // The levels easiest first, then typed questions, then anything else by name.
    std::sort(sources.begin(), sources.end(), [](const auto& a, const auto& b) {
        return std::make_pair(levels::rank(a.first), a.first) <
               std::make_pair(levels::rank(b.first), b.first);
    });
}

ProgressFigures ProgressFiguresQuery::figures(Clock::time_point now) const {
    ProgressFigures out = recent(now);
    out.totalsReady = true;
    if (db == nullptr) {
        return out;
    }
    allTimeFinished(out);
    out.secondsPractised = secondsPractised();
    return out;
}

ProgressFigures ProgressFiguresQuery::recent(Clock::time_point now) const {
    ProgressFigures out;
    out.totalsReady = false;
    const std::time_t t = Clock::to_time_t(now);
    if (db == nullptr) {
        out.days = daysFrom({}, now);
        return out;
    }
    out.days = daysFrom(tallies(t, kDays - 1), now);

    // The 30 local days are one range of UTC time stamps, from the first day's start to the
    // start of tomorrow: the index on the steps' times finds them, with no date worked out per
    // row; each then finds its question's learner by the question's id.
    const std::string factsFrom = RecordTime::localDayStart(t, kFactDays - 1);
    const std::string factsUntil = RecordTime::localDayStart(t, -1);
    // Every step of those days is read once, for the grid and the mistakes both; the counting
    // is done here, as SQLite's grouping would sort every step first.
    Statement steps(db,
                    "SELECT s.phase = 'multiply' AND s.upper_digit BETWEEN 1 AND 9"
                    " AND s.lower_digit BETWEEN 1 AND 9, s.upper_digit, s.lower_digit,"
                    " s.correct IS 1, s.correct IS 0, s.mistake"
                    " FROM steps s CROSS JOIN questions q ON q.id = s.question_id"
                    " WHERE s.at >= :from AND s.at < :until AND +q.learner_id = :learner",
                    damageSeen);
    steps.bind(":from", factsFrom).bind(":until", factsUntil).bind(":learner", learnerId);
    std::map<std::string, int> mistakeCounts;
    while (steps.row()) {
        const bool right = steps.integer(3) != 0;
        // The mistake's name matters only for a step not right.
        const std::string mistake = right ? std::string() : steps.text(5);
        if (steps.integer(0) != 0) {
            // A try tells of its fact what its kind of mistake says: a right step and a slip
            // that got the product right (a carry, the order of the digits) have the fact
            // right, a times-table slip has it wrong, and a kind that used another fact or
            // none says nothing of it.
            FactFigures& fact = out.facts[steps.integer(1) - 1][steps.integer(2) - 1];
            const FactVerdict verdict =
                right ? factVerdict(MistakeKind::None) : factVerdict(mistakeFromName(mistake));
            fact.tries += verdict != FactVerdict::Neither ? 1 : 0;
            fact.wrong += verdict == FactVerdict::Blames ? 1 : 0;
        }
        if (steps.integer(4) != 0 && !mistake.empty() &&
            countsAsMistake(mistakeFromName(mistake))) {
            ++mistakeCounts[mistake];
        }
    }
    // The kinds of mistake most often made first, then by name.
    out.mistakes.assign(mistakeCounts.begin(), mistakeCounts.end());
    std::sort(out.mistakes.begin(), out.mistakes.end(), [](const auto& a, const auto& b) {
        return a.second != b.second ? a.second > b.second : a.first < b.first;
    });
    return out;
}

double ProgressFiguresQuery::secondsPractised() const {
    // Each question from its start to its last row, in the order the rows were written,
    // leaving out the gaps in which nobody worked and any time a clock set back took away. The
    // rows come in the order of their ids, which needs no sorting; the times are read to the
    // millisecond as they were written, so a gap of just five minutes stays one. The learner's
    // index is not used ("+q.learner_id"): the steps stay in the order of their ids.
    Statement rows(db,
                   "SELECT s.question_id, round(julianday(s.at) * 86400000.0),"
                   " round(julianday(q.started_at) * 86400000.0)"
                   " FROM steps s JOIN questions q ON q.id = s.question_id"
                   " WHERE +q.learner_id = :learner ORDER BY s.id",
                   damageSeen);
    rows.bind(":learner", learnerId);
    const double longest = kLongestGapSeconds * 1000.0;
    std::unordered_map<long long, double> lastRow;
    double millis = 0;
    while (rows.row()) {
        const double at = rows.real(1);
        // A question's first row follows its start.
        const auto last = lastRow.emplace(rows.integer64(0), rows.real(2)).first;
        const double gap = at - last->second;
        if (gap > 0 && gap <= longest) {
            millis += gap;
        }
        last->second = at;
    }
    return millis / 1000.0;
}
