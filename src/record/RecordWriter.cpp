#include "record/RecordWriter.hpp"

#include "record/PendingJournal.hpp"
#include "record/RecordIdentity.hpp"
#include "record/RecordTime.hpp"
#include "record/WriteRetry.hpp"

#include <sqlite3.h>

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace {

using Steady = std::chrono::steady_clock;

/// How many queued writes go into the file in one transaction.
constexpr std::size_t kBatch = 100;

} // namespace

RecordWriter::~RecordWriter() {
    finish(std::chrono::milliseconds(0));
}

void RecordWriter::prepare(const std::string& path) {
    file = path;
    journal = PendingJournal::pathFor(path);
    reserve.open(path);
    const std::lock_guard<std::mutex> guard(lock);
    if (!journalRead) {
        // The journal's writes go before anything queued in this run.
        journalRead = true;
        const PendingJournal::Restored restored =
            PendingJournal::restore(file, queue, questions, lastQuestion);
        fromJournal = restored.writes;
        journalKept = restored.keptAs;
    }
}

bool RecordWriter::start(const std::string& path) {
    stop();
    prepare(path);
    connection = std::make_unique<RecordConnection>(path);
    // The record's own connection has recognised the file already and stays open beside this.
    if (connection->open(true) != RecordConnection::Opened::Ok) {
        connection.reset();
        return false;
    }
    // The writer waits only briefly for another program's lock and tries again later, so it
    // stays free to stop when the program closes.
    connection->setBusyTimeout(kBusyMilliseconds);
    // After a checkpoint the log is cut back to this size, so it does not keep disk space.
    connection->execute("PRAGMA journal_size_limit=1048576");
    writes = std::make_unique<RecordWrites>(*connection);
    if (!writes->prepared()) {
        writes.reset();
        connection.reset();
        return false;
    }
    checkpointsOn = false;
    damageFound.store(false);
    problem.store(Trouble::None);
    {
        const std::lock_guard<std::mutex> guard(lock);
        stopping = false;
    }
    worker = std::thread([this] { run(); });
    return true;
}

void RecordWriter::stop() {
    end(std::chrono::milliseconds(0));
    const std::lock_guard<std::mutex> guard(lock);
    stopping = false;
}

bool RecordWriter::finish(std::chrono::milliseconds patience) {
    end(patience);
    const std::lock_guard<std::mutex> guard(lock);
    if (queue.empty() || journal.empty()) {
        return queue.empty();
    }
    return reserve.keep(journal, queue, questions);
}

void RecordWriter::end(std::chrono::milliseconds patience) {
    {
        const std::lock_guard<std::mutex> guard(lock);
        stopping = true;
        deadline = Steady::now() + patience;
    }
    wake.notify_all();
    if (worker.joinable()) {
        worker.join();
    }
    // A file found sound has its log copied in when the writer's connection, the last one,
    // closes, even when nothing was written since.
    if (connection && checkpoints.load() && !checkpointsOn) {
        connection->allowCheckpoints();
    }
    writes.reset();
    connection.reset();
}

int RecordWriter::startQuestion(const WorkStarted& work, Clock::time_point at, long long learner) {
    QueuedWrite write;
    write.kind = QueuedWrite::Kind::Start;
    write.at = at;
    {
        const std::lock_guard<std::mutex> guard(lock);
        write.question = ++lastQuestion;
        questions[write.question] = QuestionRow{work, RecordTime::timestamp(at), 0, learner};
        queue.push_back(write);
    }
    wake.notify_all();
    return write.question;
}

long long RecordWriter::addStep(int number, const StepChecked& step, const std::string& mistake,
                                double seconds, Clock::time_point at) {
    QueuedWrite write;
    write.kind = QueuedWrite::Kind::Step;
    write.question = number;
    write.at = at;
    write.step = step;
    write.mistake = mistake;
    write.seconds = seconds;
    return push(std::move(write));
}

void RecordWriter::change(std::shared_ptr<RecordChange> change) {
    QueuedWrite write;
    write.kind = QueuedWrite::Kind::Change;
    write.change = std::move(change);
    push(std::move(write));
}

void RecordWriter::endQuestion(int number, const std::string& outcome, Clock::time_point at) {
    QueuedWrite write;
    write.kind = QueuedWrite::Kind::End;
    write.question = number;
    write.at = at;
    write.outcome = outcome;
    push(std::move(write));
}

long long RecordWriter::push(QueuedWrite write) {
    long long ticket = 0;
    {
        const std::lock_guard<std::mutex> guard(lock);
        ticket = write.kind == QueuedWrite::Kind::Step ? ++lastStep : 0;
        queue.push_back(std::move(write));
    }
    wake.notify_all();
    return ticket;
}

std::function<void()> RecordWriter::pausePoint() const {
    const std::lock_guard<std::mutex> guard(lock);
    return commitPause;
}

bool RecordWriter::flush(std::chrono::milliseconds limit) const {
    std::unique_lock<std::mutex> guard(lock);
    return written.wait_for(guard, limit, [this] { return queue.empty(); });
}

std::size_t RecordWriter::queued() const {
    const std::lock_guard<std::mutex> guard(lock);
    return queue.size();
}

std::string RecordWriter::unreadableJournal() const {
    const std::lock_guard<std::mutex> guard(lock);
    return journalKept;
}

std::vector<long long> RecordWriter::rowIds() const {
    const std::lock_guard<std::mutex> guard(lock);
    return writtenIds;
}

void RecordWriter::remapRows(const std::map<long long, long long>& copied,
                             const std::map<long long, long long>& learners) {
    const std::lock_guard<std::mutex> guard(lock);
    for (auto& entry : questions) {
        const auto found = copied.find(entry.second.id);
        entry.second.id = found != copied.end() ? found->second : 0;
        const auto learner = learners.find(entry.second.learner);
        if (learner != learners.end()) {
            entry.second.learner = learner->second;
        }
    }
    std::vector<long long> carried;
    for (const long long id : writtenIds) {
        const auto found = copied.find(id);
        if (found != copied.end()) {
            carried.push_back(found->second);
        }
    }
    writtenIds = carried;
}

void RecordWriter::limitSize(long long extraPages) {
    // SQLite serialises calls on one connection: the cap is set between two of the writer's.
    if (worker.joinable() && connection) {
        connection->limitSize(extraPages);
    }
}

RecordWriter::Snapshot RecordWriter::snapshot() const {
    Snapshot out;
    const std::lock_guard<std::mutex> guard(lock);
    out.commits = commitCount.load();
    out.queue = queue;
    out.questions = questions;
    out.committing = committing;
    out.mark = committingMark;
    return out;
}

void RecordWriter::pauseBeforeCommitForTesting(std::function<void()> pause) {
    const std::lock_guard<std::mutex> guard(lock);
    commitPause = std::move(pause);
}

void RecordWriter::run() {
    WriteRetry retry;
    retry.succeeded(Steady::now());
    std::unique_lock<std::mutex> guard(lock);
    while (true) {
        const Steady::time_point now = Steady::now();
        const bool idle = queue.empty() || damageFound.load();
        if (stopping && (idle || now >= deadline)) {
            break;
        }
        if (idle) {
            if (stopping) {
                wake.wait_until(guard, deadline);
            } else {
                wake.wait(guard);
            }
            continue;
        }
        if (now < retry.nextTry()) {
            wake.wait_until(guard,
                            stopping ? std::min(retry.nextTry(), deadline) : retry.nextTry());
            continue;
        }
        const bool changeFirst = queue.front().kind == QueuedWrite::Kind::Change;
        const std::size_t waiting = queue.size();
        guard.unlock();
        reserve.keepRoomFor(waiting);
        if (checkpoints.load() && !checkpointsOn) {
            connection->allowCheckpoints();
            checkpointsOn = true;
        }
        const RecordWrites::Result result = changeFirst ? makeChange() : writeSome();
        guard.lock();
        if (result == RecordWrites::Result::Written) {
            retry.succeeded(Steady::now());
        } else {
            retry.failed(result, Steady::now());
            damageFound.store(damageFound.load() || result == RecordWrites::Result::Damaged);
            if (result == RecordWrites::Result::Full) {
                // Once the log is copied into the file, the next write starts the log again from
                // its beginning, inside the room it already has (and cuts it back to the size
                // limit). A checkpoint that truncates at once would hold the window's reads.
                guard.unlock();
                checkpoint(true);
                guard.lock();
            }
        }
        problem.store(retry.trouble());
    }
}

RecordWrites::Result RecordWriter::writeSome() {
    std::vector<QueuedWrite> batch;
    std::map<int, QuestionRow> rows;
    {
        const std::lock_guard<std::mutex> guard(lock);
        // A change to the learners goes in a transaction of its own.
        const auto end = std::find_if(
            queue.begin(),
            queue.begin() + static_cast<std::ptrdiff_t>(std::min(queue.size(), kBatch)),
            [](const QueuedWrite& write) { return write.kind == QueuedWrite::Kind::Change; });
        batch.assign(queue.begin(), end);
        for (const QueuedWrite& write : batch) {
            const auto found = questions.find(write.question);
            if (found != questions.end()) {
                rows.emplace(write.question, found->second);
            }
        }
    }
    using Result = RecordWrites::Result;
    bool finishedOne = false;
    int gone = 0;
    WriteMark mark;
    Result result = writes->batch(batch, rows, finishedOne, gone, mark);
    if (result != Result::Written) {
        if (result == Result::QuestionGone) {
            const std::lock_guard<std::mutex> guard(lock);
            questions[gone].id = 0;
        }
        return result;
    }
    // The commit runs without the queue's lock; a read of the file and the queue meanwhile
    // knows from the count that a commit is under way (see snapshot()).
    std::function<void()> pause;
    {
        const std::lock_guard<std::mutex> guard(lock);
        pause = commitPause;
        committing = batch.size();
        committingMark = mark;
        commitCount.fetch_add(1);
    }
    if (pause) {
        pause();
    }
    result = writes->commit();
    {
        // The commit's end and the queue's change are one step for anyone copying the queue.
        const std::lock_guard<std::mutex> guard(lock);
        committing = 0;
        committingMark = WriteMark{};
        commitCount.fetch_add(1);
        if (result != Result::Written) {
            return result;
        }
        queue.erase(queue.begin(), queue.begin() + static_cast<std::ptrdiff_t>(batch.size()));
        for (const auto& [number, row] : rows) {
            const auto kept = questions.find(number);
            if (kept != questions.end()) {
                kept->second.id = row.id;
            }
            if (row.id != 0 &&
                std::find(writtenIds.begin(), writtenIds.end(), row.id) == writtenIds.end()) {
                writtenIds.push_back(row.id);
            }
        }
        for (const QueuedWrite& write : batch) {
            if (write.kind == QueuedWrite::Kind::End) {
                questions.erase(write.question);
            }
        }
        if (fromJournal > 0) {
            fromJournal -= std::min(fromJournal, batch.size());
            if (fromJournal == 0) {
                std::error_code error;
                fs::remove(journal, error);
            }
        }
    }
    written.notify_all();
    checkpoint(finishedOne);
    return Result::Written;
}

RecordWrites::Result RecordWriter::makeChange() {
    std::shared_ptr<RecordChange> change;
    {
        const std::lock_guard<std::mutex> guard(lock);
        change = queue.front().change;
    }
    // A change to the learners leaves the questions and steps as they are: reads of today's
    // figures need not know of it.
    const bool made = !change || change->make(connection->handle());
    if (!made) {
        const int code = sqlite3_errcode(connection->handle()) & 0xff;
        return code == SQLITE_FULL ? RecordWrites::Result::Full : RecordWrites::Result::Busy;
    }
    {
        const std::lock_guard<std::mutex> guard(lock);
        queue.pop_front();
        fromJournal -= std::min<std::size_t>(fromJournal, 1);
    }
    written.notify_all();
    checkpoint(true);
    return RecordWrites::Result::Written;
}

// The log is copied into the file after a question or a change to the learners, and when it
// grows long; never by SQLite inside a commit.
void RecordWriter::checkpoint(bool anyway) {
    std::error_code error;
    const auto logSize = fs::file_size(file + "-wal", error);
    if (checkpointsOn && (anyway || (!error && static_cast<long long>(logSize) > kLogLimit))) {
        RecordIdentity::checkpoint(connection->handle());
    }
}
