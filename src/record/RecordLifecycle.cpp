#include "record/RecordLifecycle.hpp"

#include "platform/WriteAccess.hpp"
#include "record/LearnerRoster.hpp"
#include "record/RecordInspection.hpp"
#include "record/RecordSalvage.hpp"
#include "record/RecordTime.hpp"
#include "text/Translation.hpp"

#include <sqlite3.h>

#include <filesystem>
#include <map>
#include <system_error>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace {

fs::path folderOf(const std::string& file) {
    fs::path folder = fs::path(file).parent_path();
    return folder.empty() ? fs::path(".") : folder;
}

} // namespace

RecordLifecycle::RecordLifecycle(std::string path)
    : file(std::move(path)), connection(file), noticeLog(file) {
    const fs::path target(file);
    std::error_code error;
    const bool existed = fs::exists(target, error);
    if (!writableByUs(folderOf(file)) || (existed && !writableByUs(target))) {
        state = Status::FolderNotWritable;
        return;
    }
    Opened outcome = openOrStartAfresh();
    if (outcome == Opened::Ok && !repair) {
        // A salvage stopped at the last exit goes on from its marker.
        repair = RecordRepair::leftOver(file);
        if (repair) {
            asidePath = repair->aside();
        }
    }
    finishOpening(outcome);
}

RecordLifecycle::~RecordLifecycle() {
    finishWriting();
    close();
}

bool RecordLifecycle::finishWriting() {
    closing = true;
    // The check is stopped when it takes too long (it runs again next start); what it found
    // decides whether the log may go into the file on closing. A repair under way is stopped:
    // the queue waits for it, so it goes into the journal.
    check.stop(kCheckPatience);
    allTime.reset();
    if (repair) {
        repair->stop(kCheckPatience);
    }
    advance({});
    // The window's connection closes first: the writer's, closing last, copies the log into a
    // file found sound. What cannot be written in time is kept in the journal for the next
    // start.
    connection.close();
    return writes.finish(kClosingPatience);
}

void RecordLifecycle::tell(const RecordNotice& notice) {
    told = notice;
    noticeLog.append(notice, RecordNoticeLog::Clock::now());
}

RecordLifecycle::Phase RecordLifecycle::phase() const {
    if (!connection.isOpen()) {
        return Phase::NotKept;
    }
    if (repair) {
        return repair->aside().empty() ? Phase::Mending : Phase::Salvaging;
    }
    return checkpointing ? Phase::Ready : Phase::Looking;
}

RecordLifecycle::Opened RecordLifecycle::openFile() {
    close();
    const Opened opened = connection.open();
    if (opened != Opened::Ok) {
        return opened;
    }
    // The record always has a learner to write for; then the window only reads. A new one is
    // "Learner" until the child says their first name (never the computer account's name).
    LearnerRoster(connection.handle(), &damageSeen)
        .ensureOne(wording::tr("Learner"), RecordTime::timestamp(RecordTime::Clock::now()));
    return connection.reopenReadOnly() ? Opened::Ok : Opened::Failed;
}

RecordLifecycle::Opened RecordLifecycle::openOrStartAfresh() {
    const Opened outcome = openFile();
    switch (outcome) {
    case Opened::Damaged:
        // A file that is plainly damaged is moved aside at once and a fresh one started.
        salvage();
        return connection.isOpen() ? Opened::Ok : Opened::Failed;
    case Opened::Foreign:
    case Opened::ForeignLog: {
        // Another program's file, or the record with another file's log: all of it is moved
        // aside untouched; the record's own rows are read from the file alone.
        if (!moveAside("foreign")) {
            return Opened::Failed;
        }
        const Opened fresh = openFile();
        if (fresh == Opened::Ok) {
            trustFreshFile();
        }
        told = RecordNotice{};
        if (outcome == Opened::Foreign) {
            RecordNotice foreign;
            foreign.kind = RecordNotice::Kind::Foreign;
            foreign.asideName = fs::path(asidePath).filename().string();
            tell(foreign);
        } else if (fresh == Opened::Ok) {
            // The learner is told once the rows are copied, on the writer's thread.
            repair = RecordRepair::salvage(file, asidePath, false, RecordNotice::Kind::ForeignLog);
        }
        return fresh;
    }
    default:
        return outcome;
    }
}

void RecordLifecycle::salvage() {
    // A file with no database header at all (e.g. plain text) holds nothing to salvage.
    const bool database = RecordInspection::hasDatabaseHeader(file);
    if (!moveAside(database ? "damaged" : "foreign") || openFile() != Opened::Ok) {
        close();
        return;
    }
    trustFreshFile();
    if (!database) {
        RecordNotice notRecord;
        notRecord.kind = RecordNotice::Kind::NotRecord;
        notRecord.asideName = fs::path(asidePath).filename().string();
        tell(notRecord);
        return;
    }
    std::error_code error;
    const bool withLog = fs::file_size(asidePath + "-wal", error) > 0 && !error;
    // The rows are copied on the writer's thread before it writes its queue, keeping their
    // ids; the learner is told once they are in (see collectRepair).
    told = RecordNotice{};
    repair = RecordRepair::salvage(file, asidePath, withLog, RecordNotice::Kind::Salvaged);
}

void RecordLifecycle::trustFreshFile() {
    // A file just started holds nothing that could be damaged: its log may go into it at once,
    // before the rows copied into it have been checked.
    writes.allowCheckpoints();
    checkpointing = true;
}

void RecordLifecycle::finishOpening(Opened outcome) {
    if (outcome == Opened::Ok && repair) {
        // The writer holds its queue until the repair is done, so what it writes goes in after
        // the rows the repair copies, under later ids.
        writes.prepare(file);
        repair->start(file, writes.pausePoint());
    } else if (outcome == Opened::Ok && !writes.start(file)) {
        outcome = Opened::Failed;
    }
    if (outcome == Opened::Ok) {
        state = Status::Open;
        const std::string unreadJournal = writes.unreadableJournal();
        if (!unreadJournal.empty() && told.kind == RecordNotice::Kind::None) {
            RecordNotice unread;
            unread.kind = RecordNotice::Kind::JournalUnreadable;
            unread.asideName = fs::path(unreadJournal).filename().string();
            tell(unread);
        }
        // Only reads run on the window's connection: they never wait long for the file.
        connection.setBusyTimeout(kReadBusyMilliseconds);
        if (!repair) {
            startChecking();
        }
        return;
    }
    repair.reset();
    close();
    state = outcome == Opened::Newer ? Status::NewerFormat : Status::Failed;
}

void RecordLifecycle::startChecking() {
    if (closing) {
        return;
    }
    // The full check reads the whole file, which takes longer than the program should wait
    // at start; it runs beside the program, and damage it finds is dealt with by advance().
    check.start(file);
    if (countedLearner != 0) {
        countTotals(countedLearner);
    }
}

void RecordLifecycle::countTotals(long long learner) {
    countedLearner = learner;
    if (!connection.isOpen()) {
        return;
    }
    // The all-time totals read every step: those of a long record are counted beside the
    // program; a short one is counted at once, in a few milliseconds.
    std::error_code error;
    const auto fileBytes = fs::file_size(file, error);
    const auto logBytes = fs::file_size(file + "-wal", error);
    const std::uintmax_t bytes = (fileBytes == static_cast<std::uintmax_t>(-1) ? 0 : fileBytes) +
                                 (logBytes == static_cast<std::uintmax_t>(-1) ? 0 : logBytes);
    if (bytes > kCountAtOnceBytes || !allTime.countNow(connection.handle(), &damageSeen, learner)) {
        allTime.start(file, learner);
    }
}

bool RecordLifecycle::collectRepair() {
    if (!repair) {
        return true;
    }
    if (repair->state() != RecordRepair::State::Done) {
        return false;
    }
    // The rows are in: the writer starts on its queue, what the reads met before is
    // forgotten, and the file is checked and counted afresh.
    tell(repair->notice());
    repair.reset();
    damageSeen = false;
    if (!writes.start(file)) {
        close();
        state = Status::Failed;
        return true;
    }
    startChecking();
    return true;
}

void RecordLifecycle::close() {
    // The window's connection closes first: the writer's, closing last, copies the log in
    // when the file was found sound.
    connection.close();
    writes.stop();
    allTime.reset();
    checkpointing = false;
}

bool RecordLifecycle::moveAside(const char* why) {
    close();
    return connection.moveAside(asidePath, why);
}

void RecordLifecycle::recreate(std::vector<long long> runLearners) {
    // This run's questions are still readable through the handle on the old file, which the
    // system keeps while it is open; the queued writes wait in memory meanwhile.
    writes.stop();
    check.stop(std::chrono::milliseconds(0));
    const std::vector<long long> runQuestions = writes.rowIds();
    for (const auto& row : writes.snapshot().questions) {
        runLearners.push_back(row.second.learner);
    }
    sqlite3* old = connection.release();
    checkpointing = false;
    std::error_code error;
    const bool deleted = !fs::exists(file, error);
    const Opened outcome = openOrStartAfresh();
    const RecordNotice afterOpening = told;
    RecordSalvage::Carried carried;
    if (outcome == Opened::Ok) {
        // This run's rows are copied on a connection of this program's writer, before its
        // thread starts again; the learners of a file put in its place keep their names.
        RecordConnection into(file);
        if (into.open(true) == Opened::Ok) {
            carried = RecordSalvage::copyQuestions(old, into.handle(), runQuestions, runLearners,
                                                   deleted);
        }
    }
    sqlite3_close_v2(old);
    writes.remapRows(carried.questions, carried.learners);
    moved = carried.learners;
    finishOpening(outcome);
    told = afterOpening;
    // A notice of the file found at the path was told on opening it.
    if (told.kind == RecordNotice::Kind::None) {
        RecordNotice recreated;
        recreated.kind = RecordNotice::Kind::Recreated;
        recreated.kept = static_cast<int>(carried.questions.size());
        recreated.total = static_cast<int>(runQuestions.size());
        tell(recreated);
    }
}

bool RecordLifecycle::advance(const std::vector<long long>& runLearners) {
    if (!collectRepair()) {
        if (repair->state() == RecordRepair::State::Stopped) {
            // Stopped at exit: its marker stays for the next start, the queue goes into the
            // journal. Stopped otherwise (the file could not be opened): the record is not
            // kept this run, as the copied rows must come before any new one.
            repair.reset();
            if (!closing) {
                close();
                state = Status::Failed;
            }
            return false;
        }
        if (repair->state() != RecordRepair::State::NeedsSalvage) {
            // A repair under way: the writes wait in the queue until it is done.
            return false;
        }
        // The indexes could not be mended because rows cannot be read: the file is moved
        // aside and what can be read copied over.
        repair.reset();
        writes.stop();
        salvage();
        finishOpening(connection.isOpen() ? Opened::Ok : Opened::Failed);
        return true;
    }
    const IntegrityCheck::Result found = check.result();
    if (connection.isOpen() && !checkpointing && found == IntegrityCheck::Result::Sound) {
        writes.allowCheckpoints();
        checkpointing = true;
    }
    // A file deleted or replaced under the program is started again with this run's rows.
    if (connection.isOpen() && lookForFile) {
        lookForFile = false;
        if (!connection.stillAtPath()) {
            recreate(runLearners);
            return true;
        }
    }
    const bool checkedDamaged = found == IntegrityCheck::Result::Damaged;
    if (!connection.isOpen() || (!damageSeen && !checkedDamaged && !writes.damaged())) {
        return false;
    }
    // A check still running is stopped rather than waited for (it is started again after).
    check.stop(std::chrono::milliseconds(0));
    allTime.reset();
    damageSeen = false;
    // The writer stops while the file is mended or replaced; its writes wait in memory. Damage
    // only in the indexes is mended in place on the writer's thread; when the rows cannot all
    // be read, the file is moved aside after that (see above).
    writes.stop();
    told = RecordNotice{};
    repair = RecordRepair::mend();
    finishOpening(Opened::Ok);
    return false;
}

void RecordLifecycle::waitForCheck() {
    // Damage the check finds starts a repair, and the repaired file is checked again.
    for (int round = 0; round < 3; ++round) {
        // A mend that finds rows it cannot read goes on as a salvage, waited for too.
        while (repair) {
            repair->wait();
            advance({});
        }
        check.wait();
        advance({});
    }
}
