#include "record/ProgressFiguresQuery.hpp"

#include "record/RecordTime.hpp"
#include "record/Statement.hpp"
#include "text/Levels.hpp"
#include "tutor/Mistake.hpp"

#include <algorithm>
#include <set>
#include <string>
#include <tuple>
#include <unordered_map>

namespace {

const char* const kFirstTryCondition = ProgressFiguresQuery::kFirstTryCondition;

// The time stamp a question's day is taken from: when it was finished, or when it was started
// when it was not finished.
const char* const kQuestionStamp =
    " CASE WHEN q.outcome = 'finished' AND q.finished_at IS NOT NULL THEN q.finished_at"
    " ELSE q.started_at END";

const char* const kQuestionDay = ProgressFiguresQuery::kQuestionDay;

} // namespace

ProgressFiguresQuery::ProgressFiguresQuery(sqlite3* file, bool* damaged, long long learner)
    : db(file), damageSeen(damaged), learnerId(learner) {}

std::vector<ProgressFiguresQuery::CountedQuestion>
ProgressFiguresQuery::countedQuestions(std::time_t now, int daysBack) const {
    std::vector<CountedQuestion> out;
    // Where each local day from `daysBack` days ago to today begins, as time stamps in the
    // file's own form (UTC), with the start of tomorrow last: a question's day is found by
    // comparing its time stamp with these, with no local date worked out per row.
    std::vector<std::string> starts;
    std::vector<std::string> dates;
    for (int back = daysBack; back >= -1; --back) {
        starts.push_back(RecordTime::localDayStart(now, back));
        if (back >= 0) {
            dates.push_back(RecordTime::localDate(now, back));
        }
    }
    // The UTC bounds on the start let the index on it narrow the rows; the learner (written
    // "+q.learner_id" so no index is taken for it) sorts out what is left. Grouped and ordered
    // by "+q.id", as by the plain id SQLite would read every question in the order of their
    // ids rather than the few the index finds, then sort them.
    const std::string lower = RecordTime::utcDateBound(now, -(daysBack + 2 + kLongestOpenDays));
    const std::string upper = RecordTime::utcDateBound(now, 2);
    const std::string sql = std::string("SELECT") + kQuestionStamp +
                            " AS stamp, q.outcome = 'finished', q.first, q.second,"
                            " COALESCE(q.mistakes, 0) = 0 AND NOT EXISTS (SELECT 1 FROM steps w"
                            " WHERE w.question_id = q.id AND w.correct = 0),"
                            " COUNT(s.id), COALESCE(SUM(s.correct = 1), 0)"
                            " FROM questions q LEFT JOIN steps s ON s.question_id = q.id AND" +
                            kFirstTryCondition +
                            " WHERE q.started_at >= :from AND q.started_at < :until"
                            " AND +q.learner_id = :learner"
                            " AND stamp >= :first_start AND stamp < :after_last"
                            " GROUP BY +q.id ORDER BY +q.id";
    Statement rows(db, sql.c_str(), damageSeen);
    rows.bind(":from", lower)
        .bind(":until", upper)
        .bind(":first_start", starts.front())
        .bind(":after_last", starts.back())
        .bind(":learner", learnerId);
    // The two numbers finished on each day so far: doing them again the same day (after
    // Restart, or typed again) is kept in the record but counts for nothing more.
    std::set<std::tuple<std::size_t, long long, long long>> finishedOnDay;
    while (rows.row()) {
        const std::string stamp = rows.text(0);
        // The last day starting at or before the stamp.
        const auto after = std::upper_bound(starts.begin(), starts.end() - 1, stamp);
        if (after == starts.begin()) {
            continue;
        }
        const auto day = static_cast<std::size_t>(after - starts.begin() - 1);
        const auto key = std::make_tuple(day, rows.integer64(2), rows.integer64(3));
        if (finishedOnDay.count(key) != 0) {
            continue;
        }
        CountedQuestion question;
        question.day = dates[day];
        question.finished = rows.integer(1) != 0;
        question.clean = rows.integer(4) != 0;
        question.firstTries = rows.integer(5);
        question.rightFirstTime = rows.integer(6);
        if (question.finished) {
            finishedOnDay.insert(key);
        }
        out.push_back(question);
    }
    return out;
}

TodayFigures ProgressFiguresQuery::today(Clock::time_point now) const {
    TodayFigures out;
    if (db == nullptr) {
        return out;
    }
    const std::time_t t = Clock::to_time_t(now);
    for (const CountedQuestion& question : countedQuestions(t, 0)) {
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
    for (int back = kDays - 1; back >= 0; --back) {
        DayFigures day;
        day.date = RecordTime::localDate(t, back);
        out.days.push_back(day);
    }
    if (db == nullptr) {
        return out;
    }
    for (const CountedQuestion& question : countedQuestions(t, kDays - 1)) {
        for (DayFigures& day : out.days) {
            if (day.date == question.day) {
                day.finished += question.finished ? 1 : 0;
                day.firstTries += question.firstTries;
                day.rightFirstTime += question.rightFirstTime;
                break;
            }
        }
    }

    // The 30 local days are one range of UTC time stamps, from the first day's start to the
    // start of tomorrow: the index on the steps' times finds them, with no date worked out per
    // row; each then finds its question's learner by the question's id.
    const std::string factsFrom = RecordTime::localDayStart(t, kFactDays - 1);
    const std::string factsUntil = RecordTime::localDayStart(t, -1);
    // A try tells of its fact what its kind of mistake says: a right step and a slip that got
    // the product right (a carry, the order of the digits) have the fact right, a times-table
    // slip has it wrong, and a kind that used another fact or none says nothing of it.
    Statement facts(db,
                    "SELECT upper_digit, lower_digit, correct = 1, COALESCE(mistake, ''),"
                    " COUNT(*) FROM steps"
                    " WHERE at >= :from AND at < :until"
                    " AND phase = 'multiply' AND upper_digit BETWEEN 1 AND 9"
                    " AND lower_digit BETWEEN 1 AND 9"
                    " AND (SELECT learner_id FROM questions WHERE id = question_id) = :learner"
                    " GROUP BY upper_digit, lower_digit, correct = 1, COALESCE(mistake, '')",
                    damageSeen);
    facts.bind(":from", factsFrom).bind(":until", factsUntil).bind(":learner", learnerId);
    while (facts.row()) {
        FactFigures& fact = out.facts[facts.integer(0) - 1][facts.integer(1) - 1];
        const FactVerdict verdict = facts.integer(2) != 0
                                        ? factVerdict(MistakeKind::None)
                                        : factVerdict(mistakeFromName(facts.text(3)));
        if (verdict != FactVerdict::Neither) {
            fact.tries += facts.integer(4);
        }
        if (verdict == FactVerdict::Blames) {
            fact.wrong += facts.integer(4);
        }
    }
    Statement mistakes(db,
                       "SELECT mistake, COUNT(*) AS n FROM steps"
                       " WHERE at >= :from AND at < :until"
                       " AND correct = 0 AND mistake IS NOT NULL AND mistake <> ''"
                       " AND (SELECT learner_id FROM questions WHERE id = question_id) = :learner"
                       " GROUP BY mistake ORDER BY n DESC, mistake",
                       damageSeen);
    mistakes.bind(":from", factsFrom).bind(":until", factsUntil).bind(":learner", learnerId);
    while (mistakes.row()) {
        out.mistakes.emplace_back(mistakes.text(0), mistakes.integer(1));
    }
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
