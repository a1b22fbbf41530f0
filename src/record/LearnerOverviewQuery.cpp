#include "record/LearnerOverviewQuery.hpp"

#include "record/ProgressFiguresQuery.hpp"
#include "record/RecordTime.hpp"
#include "record/Statement.hpp"
#include "tutor/Mistake.hpp"

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <tuple>

namespace {

// The time stamp a question's day is taken from: when it was finished, or when it was started
// when it was not finished.
const char* const kQuestionStamp =
    " CASE WHEN q.outcome = 'finished' AND q.finished_at IS NOT NULL THEN q.finished_at"
    " ELSE q.started_at END";

} // namespace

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
    readPeriods(lines, t);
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
    // Every question once, in the table's order, its learner's latest time stamp kept here
    // (time stamps in the file's form compare as their text does): grouping in SQL would sort
    // every question first, and working out each one's local date costs more than the reading.
    const std::string sql =
        std::string("SELECT q.learner_id,") + kQuestionStamp + " FROM questions q";
    Statement stamps(db, sql.c_str(), damageSeen);
    std::unordered_map<long long, std::string> latest;
    long long learner = 0;
    std::string* kept = nullptr;
    while (stamps.row()) {
        // Rows of one learner mostly come together: the stamp found for the row before is kept.
        if (kept == nullptr || stamps.integer64(0) != learner) {
            learner = stamps.integer64(0);
            kept = &latest[learner];
        }
        std::string stamp = stamps.text(1);
        if (*kept < stamp) {
            *kept = std::move(stamp);
        }
    }
    // The local date of each learner's latest stamp: a later time is never an earlier day.
    Statement day(db, "SELECT date(:stamp, 'localtime')", damageSeen);
    for (const auto& [id, stamp] : latest) {
        const auto line = lines.find(id);
        if (line == lines.end() || stamp.empty()) {
            continue;
        }
        day.bind(":stamp", stamp);
        if (day.row()) {
            line->second->lastPractised = day.text(0);
        }
        day.reset();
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
    // The questions of the progress view's fourteen days, of every learner at once, each
    // learner's counted as their chart counts them; the week is its last seven days.
    const Clock::time_point at = Clock::from_time_t(now);
    std::unordered_map<long long, std::vector<ProgressFiguresQuery::Tally>> byLearner;
    for (ProgressFiguresQuery::Tally& question :
         ProgressFiguresQuery::everyonesTallies(db, damageSeen, at)) {
        if (lines.count(question.learner) != 0) {
            byLearner[question.learner].push_back(std::move(question));
        }
    }
    for (const auto& [learner, questions] : byLearner) {
        LearnerActivity& line = *lines.at(learner);
        const std::vector<DayFigures> days = ProgressFiguresQuery::daysFrom(questions, at);
        static_assert(kWeekDays <= ProgressFiguresQuery::kDays, "the week is in the chart");
        for (auto day = days.end() - kWeekDays; day != days.end(); ++day) {
            line.finishedThisWeek += day->finished;
            line.firstTriesThisWeek += day->firstTries;
            line.rightFirstTimeThisWeek += day->rightFirstTime;
        }
    }
}

void LearnerOverviewQuery::readPeriods(const Lines& lines, std::time_t now) const {
    // Every question with its checked steps, a question's steps together (the questions are
    // walked in order and each finds its steps by the index on their box).
    const std::string sql = std::string("SELECT q.id, q.learner_id,") + kQuestionStamp +
                            ", s.correct IS 1, s.mistake, s.correct IS NOT NULL,"
                            " q.outcome = 'finished' FROM questions q"
                            " LEFT JOIN steps s ON s.question_id = q.id AND s.correct IS NOT NULL";
    Statement steps(db, sql.c_str(), damageSeen);
    // A question's day decides its periods: from the first day of each on, before tomorrow.
    const std::string weekStart = RecordTime::localDayStart(now, kWeekDays - 1);
    const std::string monthStart = RecordTime::localDayStart(now, kMonthDays - 1);
    const std::string tomorrow = RecordTime::localDayStart(now, -1);
    long long question = 0;
    long long learner = 0;
    std::string stamp;
    bool any = false;
    // A question counts once a step of it was checked, or when it was finished.
    bool tried = false;
    // The question's counted mistakes: steps of each kind.
    std::map<std::string, int> kinds;
    const auto settle = [&] {
        const auto line = lines.find(learner);
        if (!any || !tried || line == lines.end() || stamp >= tomorrow) {
            return;
        }
        const bool inPeriod[kOverviewPeriods] = {stamp >= weekStart, stamp >= monthStart, true};
        for (std::size_t p = 0; p < kOverviewPeriods; ++p) {
            if (!inPeriod[p]) {
                continue;
            }
            PeriodActivity& period = line->second->periods[p];
            ++period.questions;
            period.rightFirstTime += kinds.empty() ? 1 : 0;
            for (const auto& [kind, times] : kinds) {
                auto tally = std::find_if(period.mistakes.begin(), period.mistakes.end(),
                                          [&](const MistakeTally& t) { return t.kind == kind; });
                if (tally == period.mistakes.end()) {
                    period.mistakes.push_back(MistakeTally{kind, 0, 0});
                    tally = period.mistakes.end() - 1;
                }
                tally->steps += times;
                ++tally->questions;
            }
        }
    };
    while (steps.row()) {
        if (!any || steps.integer64(0) != question) {
            settle();
            question = steps.integer64(0);
            learner = steps.integer64(1);
            stamp = steps.text(2);
            kinds.clear();
            any = true;
            tried = steps.integer(6) != 0;
        }
        tried = tried || steps.integer(5) != 0;
        if (steps.integer(5) != 0 && steps.integer(3) == 0) {
            const std::string kind = steps.text(4);
            if (countsAsMistake(mistakeFromName(kind))) {
                ++kinds[kind];
            }
        }
    }
    settle();
    for (const auto& [id, line] : lines) {
        for (PeriodActivity& period : line->periods) {
            std::sort(period.mistakes.begin(), period.mistakes.end(),
                      [](const MistakeTally& a, const MistakeTally& b) {
                          return std::tie(b.steps, b.questions, a.kind) <
                                 std::tie(a.steps, a.questions, b.kind);
                      });
        }
    }
}

bool LearnerOverviewQuery::needsHelp(const PeriodActivity& period) {
    const bool oftenWrong = period.questions >= kHelpQuestions &&
                            period.rightFirstTime * 100 < kHelpShare * period.questions;
    const bool sameSlip =
        std::any_of(period.mistakes.begin(), period.mistakes.end(),
                    [](const MistakeTally& tally) { return tally.questions >= kHelpRepeats; });
    return oftenWrong || sameSlip;
}

void LearnerOverviewQuery::readFacts(std::unordered_map<long long, FactGrid>& grids,
                                     std::time_t now) const {
    // The 30 local days are one range of UTC time stamps: the index on the steps' times finds
    // them, and each finds its question's learner by the question's id. The steps are counted
    // here as they come, as SQLite's grouping would sort them all first.
    Statement facts(db,
                    "SELECT q.learner_id, s.upper_digit, s.lower_digit, s.correct IS 1, s.mistake"
                    " FROM steps s CROSS JOIN questions q ON q.id = s.question_id"
                    " WHERE s.at >= :from AND s.at < :until AND s.phase = 'multiply'"
                    " AND s.upper_digit BETWEEN 1 AND 9 AND s.lower_digit BETWEEN 1 AND 9",
                    damageSeen);
    facts.bind(":from", RecordTime::localDayStart(now, ProgressFiguresQuery::kFactDays - 1))
        .bind(":until", RecordTime::localDayStart(now, -1));
    long long learner = 0;
    FactGrid* grid = nullptr;
    while (facts.row()) {
        // Steps of one learner mostly come together: the grid found for the step before is kept.
        if (grid == nullptr || facts.integer64(0) != learner) {
            learner = facts.integer64(0);
            grid = &grids[learner];
        }
        FactFigures& fact = (*grid)[facts.integer(1) - 1][facts.integer(2) - 1];
        // What a try tells of its fact, as the progress view's grid judges it.
        const FactVerdict verdict = facts.integer(3) != 0
                                        ? factVerdict(MistakeKind::None)
                                        : factVerdict(mistakeFromName(facts.text(4)));
        fact.tries += verdict != FactVerdict::Neither ? 1 : 0;
        fact.wrong += verdict == FactVerdict::Blames ? 1 : 0;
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
