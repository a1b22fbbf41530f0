#include "record/LearnerOverviewQuery.hpp"

#include "record/ProgressFiguresQuery.hpp"
#include "record/Statement.hpp"

#include <algorithm>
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
    for (const Learner& learner : learners) {
        out.push_back(activity(learner, now));
    }
    return out;
}

LearnerActivity LearnerOverviewQuery::activity(const Learner& learner,
                                               Clock::time_point now) const {
    LearnerActivity out;
    out.id = learner.id;
    out.name = learner.name;

    const std::string lastSql = std::string("SELECT MAX(") + ProgressFiguresQuery::kQuestionDay +
                                ") FROM questions q WHERE q.learner_id = :learner";
    Statement last(db, lastSql.c_str(), damageSeen);
    if (last.bind(":learner", learner.id).row()) {
        out.lastPractised = last.text(0);
    }
    Statement settings(db, "SELECT settings FROM learners WHERE id = :learner", damageSeen);
    if (settings.bind(":learner", learner.id).row()) {
        out.settings = settings.text(0);
    }

    // The progress view's figures count the days and the facts as everywhere else.
    const ProgressFigures figures = ProgressFiguresQuery(db, damageSeen, learner.id).recent(now);
    const std::size_t weekFrom =
        figures.days.size() > kWeekDays ? figures.days.size() - kWeekDays : 0;
    for (std::size_t d = weekFrom; d < figures.days.size(); ++d) {
        out.finishedThisWeek += figures.days[d].finished;
        out.firstTriesThisWeek += figures.days[d].firstTries;
        out.rightFirstTimeThisWeek += figures.days[d].rightFirstTime;
    }

    // A fact and its swap are one fact: 7 x 8 and 8 x 7 add up.
    std::vector<std::tuple<int, int, int, int>> weak; // wrong, tries, lower digit, upper digit
    for (int a = 1; a <= 9; ++a) {
        for (int b = a; b <= 9; ++b) {
            const FactFigures& one = figures.facts[a - 1][b - 1];
            const FactFigures& swapped = figures.facts[b - 1][a - 1];
            const int wrong = one.wrong + (a != b ? swapped.wrong : 0);
            const int tries = one.tries + (a != b ? swapped.tries : 0);
            if (wrong > 0) {
                weak.emplace_back(wrong, tries, a, b);
            }
        }
    }
    // Most wrong first; of two as often wrong, the one wrong in a larger share of its tries.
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
    for (std::size_t i = 0; i < weak.size() && i < static_cast<std::size_t>(kWeakFacts); ++i) {
        out.weakFacts.emplace_back(std::get<2>(weak[i]), std::get<3>(weak[i]));
    }
    return out;
}
