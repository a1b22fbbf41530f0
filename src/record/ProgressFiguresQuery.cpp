#include "record/ProgressFiguresQuery.hpp"

#include "record/RecordTime.hpp"
#include "record/Statement.hpp"
#include "text/Levels.hpp"

#include <algorithm>

#include <string>

namespace {

// The first try at a box is the step of its question and grid cell with nothing before it.
const char* const kFirstTryCondition =
    " NOT EXISTS (SELECT 1 FROM steps p WHERE p.question_id = s.question_id"
    " AND p.grid_row IS s.grid_row AND p.grid_column IS s.grid_column"
    " AND (p.at < s.at OR (p.at = s.at AND p.id < s.id)))";

} // namespace

ProgressFiguresQuery::ProgressFiguresQuery(sqlite3* file, bool* damaged)
    : db(file), damageSeen(damaged) {}

TodayFigures ProgressFiguresQuery::today(Clock::time_point now) const {
    TodayFigures out;
    if (db == nullptr) {
        return out;
    }
    const std::time_t t = Clock::to_time_t(now);
    const std::string day = RecordTime::localDate(t, 0);
    // The UTC bounds let the index narrow the rows before the local dates are worked out.
    const std::string lower = RecordTime::utcDateBound(t, -2);
    const std::string upper = RecordTime::utcDateBound(t, 2);

    Statement finished(db,
                       "SELECT COALESCE(q.mistakes, 0) = 0 AND NOT EXISTS (SELECT 1 FROM"
                       " steps w WHERE w.question_id = q.id AND w.correct = 0)"
                       " FROM questions q"
                       " WHERE q.started_at >= :from AND q.started_at < :until"
                       " AND q.outcome = 'finished' AND date(q.started_at, 'localtime') = :day"
                       " ORDER BY COALESCE(q.finished_at, q.started_at), q.id",
                       damageSeen);
    finished.bind(":from", lower).bind(":until", upper).bind(":day", day);
    while (finished.row()) {
        out.stars.push_back(finished.integer(0) != 0);
    }
    out.finished = static_cast<int>(out.stars.size());
    for (auto star = out.stars.rbegin(); star != out.stars.rend() && *star; ++star) {
        ++out.cleanRun;
    }

    const std::string sql = std::string("SELECT COUNT(*), COALESCE(SUM(s.correct = 1), 0)"
                                        " FROM steps s WHERE s.at >= :from AND s.at < :until"
                                        " AND date(s.at, 'localtime') = :day AND") +
                            kFirstTryCondition;
    Statement tries(db, sql.c_str(), damageSeen);
    tries.bind(":from", lower).bind(":until", upper).bind(":day", day);
    if (tries.row()) {
        out.firstTries = tries.integer(0);
        out.rightFirstTime = tries.integer(1);
    }
    return out;
}

ProgressFigures ProgressFiguresQuery::figures(Clock::time_point now) const {
    constexpr int kDays = 14;
    constexpr int kFactDays = 30;
    ProgressFigures out;
    const std::time_t t = Clock::to_time_t(now);
    for (int back = kDays - 1; back >= 0; --back) {
        DayFigures day;
        day.date = RecordTime::localDate(t, back);
        out.days.push_back(day);
    }
    if (db == nullptr) {
        return out;
    }
    const std::string today = RecordTime::localDate(t, 0);
    const std::string upper = RecordTime::utcDateBound(t, 2);
    const std::string firstDay = out.days.front().date;
    const std::string daysLower = RecordTime::utcDateBound(t, -(kDays + 1));
    const auto dayAt = [&out](const std::string& date) -> DayFigures* {
        for (DayFigures& day : out.days) {
            if (day.date == date) {
                return &day;
            }
        }
        return nullptr;
    };

    Statement finished(
        db,
        "SELECT date(started_at, 'localtime') AS day, COUNT(*)"
        " FROM questions WHERE started_at >= :from AND started_at < :until"
        " AND outcome = 'finished' AND day BETWEEN :first_day AND :last_day GROUP BY day",
        damageSeen);
    finished.bind(":from", daysLower)
        .bind(":until", upper)
        .bind(":first_day", firstDay)
        .bind(":last_day", today);
    while (finished.row()) {
        if (DayFigures* day = dayAt(finished.text(0))) {
            day->finished = finished.integer(1);
        }
    }
    const std::string triesSql =
        std::string("SELECT date(s.at, 'localtime') AS day, COUNT(*), SUM(s.correct = 1)"
                    " FROM steps s WHERE s.at >= :from AND s.at < :until AND day BETWEEN "
                    ":first_day AND :last_day"
                    " AND") +
        kFirstTryCondition + " GROUP BY day";
    Statement tries(db, triesSql.c_str(), damageSeen);
    tries.bind(":from", daysLower)
        .bind(":until", upper)
        .bind(":first_day", firstDay)
        .bind(":last_day", today);
    while (tries.row()) {
        if (DayFigures* day = dayAt(tries.text(0))) {
            day->firstTries = tries.integer(1);
            day->rightFirstTime = tries.integer(2);
        }
    }

    const std::string factsFirstDay = RecordTime::localDate(t, kFactDays - 1);
    const std::string factsLower = RecordTime::utcDateBound(t, -(kFactDays + 1));
    Statement facts(db,
                    "SELECT upper_digit, lower_digit, COUNT(*), SUM(correct = 0) FROM steps"
                    " WHERE at >= :from AND at < :until AND date(at, 'localtime') BETWEEN "
                    ":first_day AND :last_day"
                    " AND phase = 'multiply' AND upper_digit BETWEEN 1 AND 9"
                    " AND lower_digit BETWEEN 1 AND 9 GROUP BY upper_digit, lower_digit",
                    damageSeen);
    facts.bind(":from", factsLower)
        .bind(":until", upper)
        .bind(":first_day", factsFirstDay)
        .bind(":last_day", today);
    while (facts.row()) {
        FactFigures& fact = out.facts[facts.integer(0) - 1][facts.integer(1) - 1];
        fact.tries = facts.integer(2);
        fact.wrong = facts.integer(3);
    }
    Statement mistakes(
        db,
        "SELECT mistake, COUNT(*) AS n FROM steps"
        " WHERE at >= :from AND at < :until AND date(at, 'localtime') BETWEEN :first_day"
        " AND :last_day AND correct = 0 AND mistake IS NOT NULL AND mistake <> ''"
        " GROUP BY mistake ORDER BY n DESC, mistake",
        damageSeen);
    mistakes.bind(":from", factsLower)
        .bind(":until", upper)
        .bind(":first_day", factsFirstDay)
        .bind(":last_day", today);
    while (mistakes.row()) {
        out.mistakes.emplace_back(mistakes.text(0), mistakes.integer(1));
    }

    Statement total(db, "SELECT COUNT(*) FROM questions WHERE outcome = 'finished'", damageSeen);
    if (total.row()) {
        out.totalFinished = total.integer(0);
    }
    Statement seconds(db, "SELECT COALESCE(SUM(seconds), 0) FROM steps", damageSeen);
    if (seconds.row()) {
        out.secondsPractised = seconds.real(0);
    }
    Statement sources(db,
                      "SELECT source, COUNT(*) FROM questions"
                      " WHERE outcome = 'finished' AND source IS NOT NULL GROUP BY source"
                      " ORDER BY source",
                      damageSeen);
    while (sources.row()) {
        out.finishedBySource.emplace_back(sources.text(0), sources.integer(1));
    }
    // The levels easiest first, then typed questions, then anything else by name.
    std::stable_sort(
        out.finishedBySource.begin(), out.finishedBySource.end(),
        [](const auto& a, const auto& b) { return levels::rank(a.first) < levels::rank(b.first); });
    return out;
}
