#include "record/RecordWriter.hpp"

#include "platform/BackgroundPriority.hpp"
#include "record/PendingJournal.hpp"
#include "record/RecordTime.hpp"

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
/// The wait before the first retry, doubled at each failure up to the longest wait.
constexpr std::chrono::milliseconds kFirstRetry{20};
constexpr std::chrono::milliseconds kLongestRetry{1000};

} // namespace

RecordWriter::~RecordWriter() {
    finish(std::chrono::milliseconds(0));
}

bool RecordWriter::start(const std::string& path, Groundwork work) {
    stop();
    file = path;
    journal = PendingJournal::pathFor(path);
    reserve.open(path);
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
    failures = 0;
    groundwork = std::move(work);
    halt.store(false);
    held = false;
    {
        const std::lock_guard<std::mutex> guard(lock);
        if (!journalRead) {
            journalRead = true;
            restoreJournal();
        }
        stopping = false;
    }
    worker = std::thread([this] { run(); });
    return true;
}

// Called with the lock held: the journal's writes go before anything queued in this run, each
// of its questions under a new number of this run.
void RecordWriter::restoreJournal() {
    std::deque<QueuedWrite> loaded;
    std::map<int, QuestionRow> loadedQuestions;
    int unreadable = 0;
    std::error_code error;
    const bool read = PendingJournal::load(journal, loaded, loadedQuestions, &unreadable);
    if (!fs::exists(journal, error)) {
        return;
    }
    if (!read || unreadable > 0) {
        // What cannot be read back is never deleted: the journal is moved aside under a name of
        // its own, so it is not replayed twice, and the learner is told where it is.
        const std::string kept =
            file + ".journal-unreadable-" + RecordTime::compactUtc(RecordTime::Clock::now());
        fs::rename(journal, kept, error);
        journalKept = error ? journal : kept;
        if (error) {
            // Left where it is, it is read again next time: its writes are not replayed twice.
            return;
        }
    }
    if (!read) {
        return;
    }
    std::map<int, int> renumbered;
    for (auto& [number, row] : loadedQuestions) {
        renumbered[number] = ++lastQuestion;
        questions[lastQuestion] = row;
    }
    for (auto write = loaded.rbegin(); write != loaded.rend(); ++write) {
        write->question = renumbered[write->question];
        queue.push_front(*write);
    }
    fromJournal = loaded.size();
    if (fromJournal == 0 && journalKept.empty()) {
        fs::remove(journal, error);
    }
}

void RecordWriter::haltGroundwork() {
    halt.store(true);
    // A long statement (building the indexes again) is interrupted; the connection stays open
    // until the thread is joined.
    if (groundworkRunning.load() && connection) {
        sqlite3_interrupt(connection->handle());
    }
}

void RecordWriter::stop() {
    haltGroundwork();
    {
        const std::lock_guard<std::mutex> guard(lock);
        stopping = true;
        deadline = Steady::now();
    }
    wake.notify_all();
    if (worker.joinable()) {
        worker.join();
    }
    writes.reset();
    connection.reset();
    const std::lock_guard<std::mutex> guard(lock);
    stopping = false;
}

bool RecordWriter::finish(std::chrono::milliseconds patience) {
    haltGroundwork();
    {
        const std::lock_guard<std::mutex> guard(lock);
        stopping = true;
        deadline = Steady::now() + patience;
    }
    wake.notify_all();
    if (worker.joinable()) {
        worker.join();
    }
    writes.reset();
    connection.reset();
    const std::lock_guard<std::mutex> guard(lock);
    if (queue.empty() || journal.empty()) {
        return queue.empty();
    }
    return reserve.keep(journal, queue, questions);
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
    long long ticket = 0;
    {
        const std::lock_guard<std::mutex> guard(lock);
        queue.push_back(std::move(write));
        ticket = ++lastStep;
    }
    wake.notify_all();
    return ticket;
}

void RecordWriter::endQuestion(int number, const std::string& outcome, Clock::time_point at) {
    QueuedWrite write;
    write.kind = QueuedWrite::Kind::End;
    write.question = number;
    write.at = at;
    write.outcome = outcome;
    {
        const std::lock_guard<std::mutex> guard(lock);
        queue.push_back(std::move(write));
    }
    wake.notify_all();
}

bool RecordWriter::flush(std::chrono::milliseconds limit) const {
    std::unique_lock<std::mutex> guard(lock);
    return written.wait_for(guard, limit, [this] { return queue.empty(); });
}

std::size_t RecordWriter::queued() const {
    const std::lock_guard<std::mutex> guard(lock);
    return queue.size();
}

void RecordWriter::forgetRows() {
    const std::lock_guard<std::mutex> guard(lock);
    for (auto& entry : questions) {
        entry.second.id = 0;
    }
}

std::string RecordWriter::unreadableJournal() const {
    const std::lock_guard<std::mutex> guard(lock);
    return journalKept;
}

std::vector<long long> RecordWriter::rowIds() const {
    const std::lock_guard<std::mutex> guard(lock);
    return writtenIds;
}

void RecordWriter::remapRows(const std::map<long long, long long>& copied) {
    const std::lock_guard<std::mutex> guard(lock);
    for (auto& entry : questions) {
        const auto found = copied.find(entry.second.id);
        entry.second.id = found != copied.end() ? found->second : 0;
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
    std::unique_lock<std::mutex> guard(lock);
    if (!worker.joinable()) {
        return;
    }
    sizeRequest = extraPages;
    sizeRequested = true;
    wake.notify_all();
    written.wait(guard, [this] { return !sizeRequested; });
}

void RecordWriter::read(
    const std::function<void(const std::deque<QueuedWrite>&, const std::map<int, QuestionRow>&)>&
        reader) const {
    const std::lock_guard<std::mutex> guard(lock);
    reader(queue, questions);
}

void RecordWriter::run() {
    if (groundwork) {
        // The queue waits for the repair, so what it writes goes in after the rows the repair
        // copies, under later ids.
        groundworkRunning.store(true);
        // The repair reads and copies the whole file: it runs below the window's priority, on a
        // thread of its own, as this thread's priority could not be raised again after.
        std::thread repairing([this] {
            BackgroundPriority::lowerThisThread();
            held = !groundwork(*connection, halt);
        });
        repairing.join();
        groundworkRunning.store(false);
        groundwork = nullptr;
    }
    Steady::time_point retryAt = Steady::now();
    std::unique_lock<std::mutex> guard(lock);
    while (true) {
        if (sizeRequested) {
            connection->limitSize(sizeRequest);
            sizeRequested = false;
            written.notify_all();
        }
        const Steady::time_point now = Steady::now();
        const bool idle = queue.empty() || damageFound.load() || held;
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
        if (now < retryAt) {
            wake.wait_until(guard, stopping ? std::min(retryAt, deadline) : retryAt);
            continue;
        }
        const std::size_t waiting = queue.size();
        guard.unlock();
        reserve.keepRoomFor(waiting);
        const RecordWrites::Result result = writeSome();
        guard.lock();
        if (result == RecordWrites::Result::Written) {
            failures = 0;
            problem.store(Trouble::None);
            retryAt = Steady::now();
        } else {
            handleFailure(result);
            if (result == RecordWrites::Result::Full) {
                // Once the log is copied into the file, the next write starts the log again from
                // its beginning, inside the room it already has (and cuts it back to the size
                // limit). A checkpoint that truncates at once would hold the window's reads.
                guard.unlock();
                checkpoint("PRAGMA wal_checkpoint(PASSIVE)");
                guard.lock();
            }
            const int doublings = std::min(failures - 1, 6);
            retryAt = Steady::now() + std::min(kLongestRetry, kFirstRetry * (1 << doublings));
            if (result == RecordWrites::Result::QuestionGone) {
                retryAt = Steady::now();
            }
        }
    }
}

// Called with the lock held, after a write that did not go in.
void RecordWriter::handleFailure(RecordWrites::Result result) {
    const Steady::time_point now = Steady::now();
    if (failures++ == 0) {
        failingSince = now;
    }
    switch (result) {
    case RecordWrites::Result::Full:
        problem.store(Trouble::DiskFull);
        break;
    case RecordWrites::Result::Busy:
        if (now - failingSince >= kTellAfter) {
            problem.store(Trouble::Busy);
        }
        break;
    case RecordWrites::Result::Damaged:
        damageFound.store(true);
        break;
    default:
        break;
    }
}

RecordWrites::Result RecordWriter::writeSome() {
    std::vector<QueuedWrite> batch;
    std::map<int, QuestionRow> rows;
    {
        const std::lock_guard<std::mutex> guard(lock);
        const std::size_t count = std::min(queue.size(), kBatch);
        batch.assign(queue.begin(), queue.begin() + static_cast<std::ptrdiff_t>(count));
        for (const QueuedWrite& write : batch) {
            const auto found = questions.find(write.question);
            if (found != questions.end()) {
                rows.emplace(write.question, found->second);
            }
        }
    }
    if (checkpoints.load() && !checkpointsOn) {
        connection->allowCheckpoints();
        checkpointsOn = true;
    }

    using Result = RecordWrites::Result;
    Result result = writes->begin();
    if (result != Result::Written) {
        return result;
    }
    bool finishedOne = false;
    for (const QueuedWrite& write : batch) {
        const auto found = rows.find(write.question);
        if (found == rows.end()) {
            continue;
        }
        QuestionRow& row = found->second;
        if (write.kind == QueuedWrite::Kind::Start) {
            // A question from the journal may be in the file already.
            if (row.id == 0 || !writes->stillThere(row)) {
                row.id = 0;
                result = writes->question(row);
            }
        } else {
            // A question whose row is not in the file (yet, or any more) goes in first.
            result = row.id != 0 ? Result::Written : writes->question(row);
            if (result == Result::Written) {
                result = write.kind == QueuedWrite::Kind::Step ? writes->step(row.id, write)
                                                               : writes->end(row.id, write);
            }
        }
        if (result != Result::Written) {
            writes->rollback();
            if (result == Result::QuestionGone) {
                const std::lock_guard<std::mutex> guard(lock);
                questions[write.question].id = 0;
            }
            return result;
        }
        finishedOne =
            finishedOne || (write.kind == QueuedWrite::Kind::End && write.outcome == "finished");
    }
    {
        // The commit and the queue's change happen together for anyone reading (see read).
        const std::lock_guard<std::mutex> guard(lock);
        result = writes->commit();
        if (result != Result::Written) {
            writes->rollback();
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
    std::error_code error;
    const auto logSize = fs::file_size(file + "-wal", error);
    if (finishedOne || (!error && static_cast<long long>(logSize) > kLogLimit)) {
        checkpoint("PRAGMA wal_checkpoint(PASSIVE)");
    }
    return Result::Written;
}

void RecordWriter::checkpoint(const char* sql) {
    if (checkpointsOn) {
        connection->execute(sql);
    }
}
