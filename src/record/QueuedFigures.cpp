#include "record/QueuedFigures.hpp"

#include "record/RecordTime.hpp"
#include "tutor/Mistake.hpp"

#include <algorithm>
#include <set>
#include <vector>

namespace {

using Tally = ProgressFiguresQuery::Tally;

/// A question with writes in the queue: what the file holds of it, with the queue's writes.
struct Pending {
    Tally tally;
    /// The boxes tried so far: a queued step at one of them is no first try.
    std::set<ProgressFiguresQuery::Box> boxes;
};

} // namespace

QueuedFigures::QueuedFigures(const ProgressFiguresQuery& figures) : file(figures) {}

TodayFigures QueuedFigures::today(const std::deque<QueuedWrite>& writes,
                                  const std::map<int, QuestionRow>& questions,
                                  Clock::time_point now, long long learner) const {
    std::vector<Tally> counted = file.todayTallies(now);
    // The learner's questions with queued writes, by their number in this run, each as the
    // file holds it so far with the writes applied in the order the writer puts them in.
    std::map<int, Pending> pending;
    for (const QueuedWrite& write : writes) {
        const auto question = questions.find(write.question);
        // Another learner's question counts on their own card.
        if (question == questions.end() || question->second.learner != learner) {
            continue;
        }
        auto [entry, fresh] = pending.try_emplace(write.question);
        Pending& one = entry->second;
        Tally& tally = one.tally;
        const QuestionRow& row = question->second;
        if (fresh && (row.id == 0 || !file.question(row.id, tally, one.boxes))) {
            // Not in the file yet: the row as queued.
            tally.startedAt = row.startedAt;
            tally.stamp = row.startedAt;
            tally.first = row.work.first;
            tally.second = row.work.second;
        }
        if (write.kind == QueuedWrite::Kind::Step && !write.step.correct &&
            !countsAsMistake(mistakeFromName(write.mistake))) {
            // A digit left over from the try before is no try, as the file counts it.
        } else if (write.kind == QueuedWrite::Kind::Step) {
            if (one.boxes.emplace(write.step.gridRow, write.step.gridColumn).second) {
                ++tally.firstTries;
                tally.rightFirstTime += write.step.correct ? 1 : 0;
            }
            tally.clean = tally.clean && write.step.correct;
        } else if (write.kind == QueuedWrite::Kind::End) {
            // The outcome is written over any before it; a finish stamps the day it belongs to.
            tally.finished = write.outcome == "finished";
            tally.stamp = tally.finished ? RecordTime::timestamp(write.at) : tally.startedAt;
        }
    }
    // The file's reading of those questions gives way to theirs; the questions not written yet
    // follow every written one, in the order they were started.
    const auto byId = [](const Tally& a, const Tally& b) { return a.id < b.id; };
    std::vector<Tally> unwritten;
    for (const auto& entry : pending) {
        const Tally& tally = entry.second.tally;
        if (tally.id == 0) {
            unwritten.push_back(tally);
            continue;
        }
        const auto place = std::lower_bound(counted.begin(), counted.end(), tally, byId);
        if (place != counted.end() && place->id == tally.id) {
            *place = tally;
        } else {
            counted.insert(place, tally);
        }
    }
    counted.insert(counted.end(), unwritten.begin(), unwritten.end());
    return ProgressFiguresQuery::todayFrom(counted, now);
}
