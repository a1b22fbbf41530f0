#include "record/LearnerOverviewQuery.hpp"

#include "record/ProgressFiguresQuery.hpp"
#include "record/RecordTime.hpp"
#include "record/Statement.hpp"
#include "tutor/Mistake.hpp"

#include <algorithm>
#include <set>
#include <string>
#include <tuple>

LearnerOverviewQuery::LearnerOverviewQuery(sqlite3* file, bool* damaged)
    : db(file), damageSeen(damaged) {}

std::vector<LearnerActivity> LearnerOverviewQuery::overview(const std::vector<Learner>& learners,
                                                            Clock::time_point now) const {
    std::vector<LearnerActivity> out;
    if (db == nullptr) {
        return out;
    }
    out.resize(learners.size());
    Lines lines;
    for (std::size_t i = 0; i < learners.size(); ++i) {
        out[i].id = learners[i].id;
        out[i].name = learners[i].name;
        lines.emplace(learners[i].id, &out[i]);
    }
    const std::time_t t = Clock::to_time_t(now);
    readLastPractised(lines);
    readSettings(lines);
    readWeek(lines, t);
    std::unordered_map<long long, FactGrid> grids;
    readFacts(grids, t);
    for (LearnerActivity& line : out) {
        const auto grid = grids.find(line.id);
        if (grid != grids.end()) {
            line.weakFacts = weakFacts(grid->second);
        }
    }
    return out;
}

void LearnerOverviewQuery::readLastPractised(const Lines& lines) const {
    // Every question once, in the table's order, its learner's latest day kept here: grouping
    // in SQL would sort every question first, and grouping by the learner's index would fetch
    // each row from the table one by one. Dates compare as their text does, as MAX does.
    const std::string sql = std::string("SELECT q.learner_id,") +
                            ProgressFiguresQuery::kQuestionDay + " FROM questions q";
    Statement days(db, sql.c_str(), damageSeen);
    long long learner = 0;
    LearnerActivity* line = nullptr;
    while (days.row()) {
        // Rows of one learner mostly come together: the line found for the row before is kept.
        if (line == nullptr || days.integer64(0) != learner) {
            learner = days.integer64(0);
            const auto found = lines.find(learner);
            line = found != lines.end() ? found->second : nullptr;
            if (line == nullptr) {
                continue;
            }
        }
        const std::string day = days.text(1);
        if (line->lastPractised < day) {
            line->lastPractised = day;
        }
    }
}

void LearnerOverviewQuery::readSettings(const Lines& lines) const {
    Statement settings(db, "SELECT id, settings FROM learners", damageSeen);
    while (settings.row()) {
        const auto line = lines.find(settings.integer64(0));
        if (line != lines.end()) {
            line->second->settings = settings.text(1);
        }
    }
}

void LearnerOverviewQuery::readWeek(const Lines& lines, std::time_t now) const {
    // The questions of the week as the progress view's chart counts them: found through the
    // index on their start between the same UTC bounds as the chart's fourteen days, then
    // each kept on the local day it belongs to ("+q.id", as there, keeps SQLite on that index).
    const std::string lower = RecordTime::utcDateBound(
        now, -(ProgressFiguresQuery::kDays - 1 + 2 + ProgressFiguresQuery::kLongestOpenDays));
    const std::string upper = RecordTime::utcDateBound(now, 2);
    const std::string sql =
        std::string("SELECT q.learner_id,") + ProgressFiguresQuery::kQuestionDay +
        " AS day, q.outcome = 'finished', q.first, q.second,"
        " COUNT(s.id), COALESCE(SUM(s.correct = 1), 0)"
        " FROM questions q LEFT JOIN steps s ON s.question_id = q.id AND" +
        ProgressFiguresQuery::kFirstTryCondition +
        " WHERE q.started_at >= :from AND q.started_at < :until"
        " AND day BETWEEN :first_day AND :last_day GROUP BY +q.id ORDER BY +q.id";
    Statement rows(db, sql.c_str(), damageSeen);
    rows.bind(":from", lower)
        .bind(":until", upper)
        .bind(":first_day", RecordTime::localDate(now, kWeekDays - 1))
        .bind(":last_day", RecordTime::localDate(now, 0));
    // A learner's two numbers finished on each day so far count for nothing more that day.
    std::set<std::tuple<long long, std::string, long long, long long>> finishedOnDay;
    while (rows.row()) {
        const long long learner = rows.integer64(0);
        const auto key =
            std::make_tuple(learner, rows.text(1), rows.integer64(3), rows.integer64(4));
        if (finishedOnDay.count(key) != 0) {
            continue;
        }
        const bool finished = rows.integer(2) != 0;
        if (finished) {
            finishedOnDay.insert(key);
        }
        const auto line = lines.find(learner);
        if (line == lines.end()) {
            continue;
        }
        line->second->finishedThisWeek += finished ? 1 : 0;
        line->second->firstTriesThisWeek += rows.integer(5);
        line->second->rightFirstTimeThisWeek += rows.integer(6);
    }
}

void LearnerOverviewQuery::readFacts(std::unordered_map<long long, FactGrid>& grids,
                                     std::time_t now) const {
    // The 30 local days are one range of UTC time stamps: the index on the steps' times finds
    // them, and each finds its question's learner by the question's id.
    Statement facts(db,
                    "SELECT (SELECT learner_id FROM questions WHERE id = question_id) AS learner,"
                    " upper_digit, lower_digit, correct = 1, COALESCE(mistake, ''), COUNT(*)"
                    " FROM steps WHERE at >= :from AND at < :until"
                    " AND phase = 'multiply' AND upper_digit BETWEEN 1 AND 9"
                    " AND lower_digit BETWEEN 1 AND 9"
                    " GROUP BY learner, upper_digit, lower_digit, correct = 1,"
                    " COALESCE(mistake, '')",
                    damageSeen);
    facts.bind(":from", RecordTime::localDayStart(now, ProgressFiguresQuery::kFactDays - 1))
        .bind(":until", RecordTime::localDayStart(now, -1));
    while (facts.row()) {
        FactFigures& fact = grids[facts.integer64(0)][facts.integer(1) - 1][facts.integer(2) - 1];
        // What a try tells of its fact, as the progress view's grid judges it.
        const FactVerdict verdict = facts.integer(3) != 0
                                        ? factVerdict(MistakeKind::None)
                                        : factVerdict(mistakeFromName(facts.text(4)));
        if (verdict != FactVerdict::Neither) {
            fact.tries += facts.integer(5);
        }
        if (verdict == FactVerdict::Blames) {
            fact.wrong += facts.integer(5);
        }
    }
}

std::vector<std::pair<int, int>> LearnerOverviewQuery::weakFacts(const FactGrid& facts) {
    // A fact and its swap are one fact: 7 x 8 and 8 x 7 add up.
    std::vector<std::tuple<int, int, int, int>> weak; // wrong, tries, lower digit, upper digit
    for (int a = 1; a <= 9; ++a) {
        for (int b = a; b <= 9; ++b) {
            const FactFigures& one = facts[a - 1][b - 1];
            const FactFigures& swapped = facts[b - 1][a - 1];
            const int wrong = one.wrong + (a != b ? swapped.wrong : 0);
            const int tries = one.tries + (a != b ? swapped.tries : 0);
            if (wrong > 0) {
                weak.emplace_back(wrong, tries, a, b);
            }
        }
    }
    std::sort(weak.begin(), weak.end(), [](const auto& x, const auto& y) {
        const long long shareX = static_cast<long long>(std::get<0>(x)) * std::get<1>(y);
        const long long shareY = static_cast<long long>(std::get<0>(y)) * std::get<1>(x);
        if (std::get<0>(x) != std::get<0>(y)) {
            return std::get<0>(x) > std::get<0>(y);
        }
        if (shareX != shareY) {
            return shareX > shareY;
        }
        return std::make_pair(std::get<2>(x), std::get<3>(x)) <
               std::make_pair(std::get<2>(y), std::get<3>(y));
    });
    std::vector<std::pair<int, int>> out;
    for (std::size_t i = 0; i < weak.size() && i < static_cast<std::size_t>(kWeakFacts); ++i) {
        out.emplace_back(std::get<2>(weak[i]), std::get<3>(weak[i]));
    }
    return out;
}
