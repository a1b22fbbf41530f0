/*
 * Carries out a repair of the record, either mending its indexes in place or copying rows from a
 * file moved aside. A repair is made by salvage(), mend() or leftOver(), then start() runs it on a
 * job with its own connection, or run() does the work on a connection given to it. Each way
 * through ends in settle(), which publishes the outcome and wakes wait(). For a salvage the marker
 * file spans runs: it is written before the copying and removed once the copying has finished.
 */
#include "record/RecordRepair.hpp"

#include "platform/FileReplacement.hpp"
#include "record/RecordConnection.hpp"
#include "record/RecordSalvage.hpp"
#include "record/RecordSchema.hpp"

#include <filesystem>
#include <fstream>
#include <system_error>

namespace fs = std::filesystem;

namespace {

const char* const kMarkerHeading = "pommavel salvage pending 1";

} // namespace

std::string RecordRepair::markerFor(const std::string& recordPath) {
    return recordPath + ".salvage-pending";
}

// When the marker cannot be written the repair is returned all the same; it can then be done in
// this run but not taken up by a later one.
std::shared_ptr<RecordRepair> RecordRepair::salvage(const std::string& recordPath,
                                                    const std::string& asidePath, bool withLog,
                                                    RecordNotice::Kind kind) {
    std::shared_ptr<RecordRepair> repair(new RecordRepair());
    repair->recordPath = recordPath;
    repair->asidePath = asidePath;
    repair->withLog = withLog;
    repair->kind = kind;
    // The marker names the file moved aside (it lies beside the record) and how to read it.
    FileReplacement marker{fs::path(markerFor(recordPath))};
    if (marker.ready()) {
        // Holds the bare file name, for example "progress.db.damaged-20261215T102615Z", then a
        // line such as "1 damaged". Any kind but ForeignLog is written as "damaged" and read back
        // as Salvaged.
        marker.stream() << kMarkerHeading << '\n'
                        << fs::path(asidePath).filename().string() << '\n'
                        << (withLog ? 1 : 0) << ' '
                        << (kind == RecordNotice::Kind::ForeignLog ? "foreign-log" : "damaged")
                        << '\n';
        marker.commit();
    }
    return repair;
}

std::shared_ptr<RecordRepair> RecordRepair::mend() {
    std::shared_ptr<RecordRepair> repair(new RecordRepair());
    repair->mending = true;
    return repair;
}

// A marker that does not parse gives null and is left where it is.
std::shared_ptr<RecordRepair> RecordRepair::leftOver(const std::string& recordPath) {
    std::ifstream in(markerFor(recordPath));
    std::string heading;
    std::string name;
    int log = 0;
    std::string why;
    if (!in || !std::getline(in, heading) || heading != kMarkerHeading || !std::getline(in, name) ||
        !(in >> log >> why) || name.empty()) {
        return nullptr;
    }
    fs::path folder = fs::path(recordPath).parent_path();
    const fs::path aside = folder.empty() ? fs::path(name) : folder / name;
    std::error_code error;
    if (!fs::exists(aside, error)) {
        // The file moved aside is gone (the learner removed it): nothing is left to copy.
        fs::remove(markerFor(recordPath), error);
        return nullptr;
    }
    std::shared_ptr<RecordRepair> repair(new RecordRepair());
    repair->recordPath = recordPath;
    repair->asidePath = aside.string();
    repair->withLog = log != 0;
    repair->kind =
        why == "foreign-log" ? RecordNotice::Kind::ForeignLog : RecordNotice::Kind::Salvaged;
    return repair;
}

void RecordRepair::start(const std::string& path, std::function<void()> pause) {
    job.start([this, path, pause](RecordJob::Control& control) {
        if (pause) {
            pause();
        }
        RecordConnection into(path);
        // `pause` may have taken a while, so a stop is looked for before opening. Settling here
        // too lets wait() return when the work never began.
        if (control.stopping() || into.open(true) != RecordConnection::Opened::Ok) {
            settle(State::Stopped);
            return;
        }
        into.setBusyTimeout(RecordConnection::kBusyMilliseconds);
        // Gives the job the connection whose statement a stop interrupts. It is withdrawn below
        // before `into` goes out of scope, so no stop reaches a closed connection.
        control.watch(into.handle());
        run(into, control.flag());
        control.watch(nullptr);
    });
}

void RecordRepair::stop(std::chrono::milliseconds patience) {
    job.stop(patience);
}

bool RecordRepair::run(RecordConnection& into, const std::atomic<bool>& stop) {
    RecordNotice notice;
    if (mending) {
        if (RecordSchema::mendIndexes(into, &stop)) {
            notice.kind = RecordNotice::Kind::Mended;
            {
                // The notice is stored before Done is published, so whoever sees Done finds it
                // complete. The block ends the guard before settle(), which locks the same mutex
                // and would otherwise deadlock.
                const std::lock_guard<std::mutex> guard(lock);
                told = notice;
            }
            settle(State::Done);
            return true;
        }
        // A mend fails both when interrupted and when the indexes cannot be mended; the stop flag
        // tells the two apart, so closing the program does not lead to a salvage.
        settle(stop.load() ? State::Stopped : State::NeedsSalvage);
        return false;
    }
    const RecordSalvage::Counts counts =
        RecordSalvage::copyAll(asidePath, withLog, into.handle(), &stop);
    if (!counts.finished) {
        // The marker stays: the next start copies again, from the beginning.
        settle(State::Stopped);
        return false;
    }
    std::error_code error;
    // Removed only now that the copying has finished; earlier, an interruption would leave nothing
    // to resume from.
    fs::remove(markerFor(recordPath), error);
    notice.kind = kind;
    notice.kept = counts.questionsKept;
    notice.total = counts.questionsTotal;
    notice.asideName = fs::path(asidePath).filename().string();
    {
        const std::lock_guard<std::mutex> guard(lock);
        told = notice;
    }
    settle(State::Done);
    return true;
}

// Returns at once when already settled. A repair that was neither started nor run stays Running,
// and this would block.
void RecordRepair::wait() const {
    std::unique_lock<std::mutex> guard(lock);
    over.wait(guard, [this] { return outcome.load() != State::Running; });
}

RecordNotice RecordRepair::notice() const {
    const std::lock_guard<std::mutex> guard(lock);
    return told;
}

void RecordRepair::settle(State state) {
    {
        // Although the outcome is atomic, it is stored under the lock: otherwise a waiter could
        // test it, miss the notification and then sleep on.
        const std::lock_guard<std::mutex> guard(lock);
        outcome.store(state);
    }
    over.notify_all();
}
