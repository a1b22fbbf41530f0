#include "record/QueuedFigures.hpp"

#include "record/RecordTime.hpp"
#include "record/Statement.hpp"

#include <set>
#include <utility>

namespace {

/// What is known of a question with writes in the queue: the boxes tried and whether any step
/// was wrong, from the file and the queue's earlier writes.
struct SoFar {
    std::set<std::pair<int, int>> boxes;
    bool wrong = false;
    std::string day;
};

std::string localDay(std::chrono::system_clock::time_point at) {
    return RecordTime::localDate(std::chrono::system_clock::to_time_t(at), 0);
}

} // namespace

QueuedFigures::QueuedFigures(sqlite3* file) : db(file) {}

TodayFigures QueuedFigures::add(TodayFigures out, const std::deque<QueuedWrite>& writes,
                                const std::map<int, QuestionRow>& questions, Clock::time_point now,
                                long long learner) const {
    const std::string today = localDay(now);
    std::map<int, SoFar> seen;
    for (const QueuedWrite& write : writes) {
        const auto question = questions.find(write.question);
        // Another learner's question counts on their own card.
        if (question == questions.end() || question->second.learner != learner) {
            continue;
        }
        auto [entry, fresh] = seen.try_emplace(write.question);
        SoFar& soFar = entry->second;
        if (fresh) {
            // The question's day is that of its start, or of its first queued write when its row
            // is in the file but cannot be read.
            soFar.day = localDay(write.at);
            const long long id = question->second.id;
            if (id != 0 && db != nullptr) {
                Statement steps(db, "SELECT grid_row, grid_column, correct, date(q.started_at,"
                                    " 'localtime') FROM questions q LEFT JOIN steps s"
                                    " ON s.question_id = q.id WHERE q.id = :id");
                steps.bind(":id", id);
                while (steps.row()) {
                    soFar.day = steps.text(3);
                    if (!steps.text(2).empty()) {
                        soFar.boxes.emplace(steps.integer(0), steps.integer(1));
                        soFar.wrong = soFar.wrong || steps.integer(2) == 0;
                    }
                }
            }
        }
        if (write.kind == QueuedWrite::Kind::Step) {
            const bool first =
                soFar.boxes.emplace(write.step.gridRow, write.step.gridColumn).second;
            if (first && localDay(write.at) == today) {
                ++out.firstTries;
                out.rightFirstTime += write.step.correct ? 1 : 0;
            }
            soFar.wrong = soFar.wrong || !write.step.correct;
        } else if (write.kind == QueuedWrite::Kind::End && write.outcome == "finished" &&
                   soFar.day == today) {
            // Queued questions finished after every one in the file.
            out.stars.push_back(!soFar.wrong);
        }
    }
    out.finished = static_cast<int>(out.stars.size());
    out.cleanRun = 0;
    for (auto star = out.stars.rbegin(); star != out.stars.rend() && *star; ++star) {
        ++out.cleanRun;
    }
    return out;
}
