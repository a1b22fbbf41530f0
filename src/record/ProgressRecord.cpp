#include "record/ProgressRecord.hpp"

#include "platform/WriteAccess.hpp"
#include "record/CsvExport.hpp"
#include "record/ProgressFiguresQuery.hpp"
#include "record/RecordSalvage.hpp"
#include "record/RecordTime.hpp"

#include <sqlite3.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <system_error>
#include <utility>

namespace fs = std::filesystem;

namespace {

fs::path folderOf(const std::string& file) {
    fs::path folder = fs::path(file).parent_path();
    return folder.empty() ? fs::path(".") : folder;
}

} // namespace

std::string ProgressRecord::timestamp(Clock::time_point at) {
    return RecordTime::timestamp(at);
}

ProgressRecord::ProgressRecord(std::string path) : file(std::move(path)), connection(file) {
    const fs::path target(file);
    std::error_code error;
    const bool existed = fs::exists(target, error);
    if (!writableByUs(folderOf(file)) || (existed && !writableByUs(target))) {
        state = Status::FolderNotWritable;
        return;
    }
    finishOpening(openOrStartAfresh());
}

ProgressRecord::Opened ProgressRecord::openOrStartAfresh() {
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
        told = RecordNotice{};
        told.kind = outcome == Opened::Foreign ? RecordNotice::Kind::Foreign
                                               : RecordNotice::Kind::ForeignLog;
        told.asideName = fs::path(asidePath).filename().string();
        if (fresh == Opened::Ok && outcome == Opened::ForeignLog) {
            const RecordSalvage::Counts counts =
                RecordSalvage::copyAll(asidePath, false, connection.handle());
            told.kept = counts.questionsKept;
            told.total = counts.questionsTotal;
        }
        return fresh;
    }
    default:
        return outcome;
    }
}

void ProgressRecord::salvage() {
    if (!moveAside()) {
        close();
        return;
    }
    if (openFile() != Opened::Ok) {
        close();
        return;
    }
    std::error_code error;
    const bool withLog = fs::file_size(asidePath + "-wal", error) > 0 && !error;
    const RecordSalvage::Counts counts =
        RecordSalvage::copyAll(asidePath, withLog, connection.handle());
    told = RecordNotice{};
    told.kind = RecordNotice::Kind::Salvaged;
    told.kept = counts.questionsKept;
    told.total = counts.questionsTotal;
    told.asideName = fs::path(asidePath).filename().string();
    // The questions copied kept their ids; those lost are no longer this run's to carry.
    std::vector<long long> kept;
    for (const long long id : runQuestions) {
        if (RecordSalvage::holdsQuestion(connection.handle(), id)) {
            kept.push_back(id);
        }
    }
    runQuestions = kept;
}

ProgressRecord::~ProgressRecord() {
    // What the check found decides whether the log may go into the file on closing.
    waitForCheck();
    close();
}

void ProgressRecord::finishOpening(Opened outcome) {
    if (outcome == Opened::Ok) {
        state = Status::Open;
        // The full check reads the whole file, which takes longer than the program should wait
        // at start; it runs beside the program, and damage it finds is dealt with at the next
        // write (see settle).
        check.start(file);
        return;
    }
    close();
    state = outcome == Opened::Newer ? Status::NewerFormat : Status::Failed;
}

ProgressRecord::Opened ProgressRecord::openFile() {
    close();
    const Opened opened = connection.open();
    if (opened != Opened::Ok) {
        return opened;
    }
    writes = std::make_unique<RecordWrites>(connection, damageSeen);
    return writes->prepared() ? Opened::Ok : Opened::Failed;
}

void ProgressRecord::close() {
    // The prepared writes go before the connection they were prepared on.
    writes.reset();
    connection.close();
    checkpointing = false;
}

bool ProgressRecord::moveAside(const char* why) {
    close();
    return connection.moveAside(asidePath, why);
}

void ProgressRecord::recreate() {
    // This run's questions are still readable through the handle on the old file, which the
    // system keeps while it is open.
    const long long current = writes ? writes->currentQuestion() : 0;
    writes.reset();
    check.reset();
    sqlite3* old = connection.release();
    checkpointing = false;
    const Opened outcome = openOrStartAfresh();
    const RecordNotice afterOpening = told;
    std::map<long long, long long> copied;
    if (outcome == Opened::Ok) {
        copied = RecordSalvage::copyQuestions(old, connection.handle(), runQuestions);
    }
    sqlite3_close_v2(old);
    finishOpening(outcome);
    std::vector<long long> carried;
    for (const long long id : runQuestions) {
        const auto found = copied.find(id);
        if (found != copied.end()) {
            carried.push_back(found->second);
        }
    }
    told = afterOpening;
    if (told.kind == RecordNotice::Kind::None) {
        told.kind = RecordNotice::Kind::Recreated;
    }
    if (told.kind == RecordNotice::Kind::Recreated) {
        told.kept = static_cast<int>(carried.size());
        told.total = static_cast<int>(runQuestions.size());
    }
    runQuestions = carried;
    const auto now = copied.find(current);
    if (writes && now != copied.end()) {
        writes->continueQuestion(now->second);
    }
}

void ProgressRecord::noteQuestion() {
    const long long id = writes ? writes->currentQuestion() : 0;
    if (id != 0 && (runQuestions.empty() || runQuestions.back() != id)) {
        runQuestions.push_back(id);
    }
}

bool ProgressRecord::settle() {
    const IntegrityCheck::Result found = check.result();
    if (connection.isOpen() && !checkpointing && found == IntegrityCheck::Result::Sound) {
        connection.allowCheckpoints();
        checkpointing = true;
    }
    // A file deleted or replaced under the program is started again with this run's rows.
    if (connection.isOpen() && !connection.stillAtPath()) {
        recreate();
        return connection.isOpen();
    }
    const bool checkedDamaged = found == IntegrityCheck::Result::Damaged;
    if (!connection.isOpen() || (!damageSeen && !checkedDamaged)) {
        return connection.isOpen();
    }
    check.reset();
    damageSeen = false;
    // Damage only in the indexes is mended in place; anything else moves the file aside.
    if (RecordSchema::mendIndexes(connection)) {
        connection.allowCheckpoints();
        checkpointing = true;
        told = RecordNotice{};
        told.kind = RecordNotice::Kind::Mended;
        return true;
    }
    const long long current = writes ? writes->currentQuestion() : 0;
    salvage();
    finishOpening(connection.isOpen() ? Opened::Ok : Opened::Failed);
    // The question under way goes on when its row could be read from the old file.
    if (writes && current != 0 &&
        std::find(runQuestions.begin(), runQuestions.end(), current) != runQuestions.end()) {
        writes->continueQuestion(current);
    }
    return connection.isOpen();
}

void ProgressRecord::waitForCheck() {
    check.wait();
    settle();
}

long long ProgressRecord::startQuestion(const WorkStarted& work) {
    return startQuestion(work, Clock::now());
}

long long ProgressRecord::startQuestion(const WorkStarted& work, Clock::time_point at) {
    if (!settle()) {
        return 0;
    }
    const long long id = writes->startQuestion(work, at);
    noteQuestion();
    return id;
}

long long ProgressRecord::addStep(const StepChecked& step, const std::string& mistake,
                                  double seconds) {
    return addStep(step, mistake, seconds, Clock::now());
}

long long ProgressRecord::addStep(const StepChecked& step, const std::string& mistake,
                                  double seconds, Clock::time_point at) {
    if (!settle()) {
        return 0;
    }
    const long long id = writes->addStep(step, mistake, seconds, at);
    noteQuestion();
    return id;
}

bool ProgressRecord::endQuestion(const std::string& outcome) {
    return endQuestion(outcome, Clock::now());
}

bool ProgressRecord::endQuestion(const std::string& outcome, Clock::time_point at) {
    if (outcome != "finished" && outcome != "restarted" && outcome != "abandoned") {
        return false;
    }
    if (!settle()) {
        return false;
    }
    return writes->endQuestion(outcome, at);
}

void ProgressRecord::limitSizeForTesting(long long extraPages) {
    connection.limitSize(extraPages);
}

TodayFigures ProgressRecord::today() const {
    return today(Clock::now());
}

TodayFigures ProgressRecord::today(Clock::time_point now) const {
    return ProgressFiguresQuery(connection.handle(), &damageSeen).today(now);
}

ProgressFigures ProgressRecord::figures() const {
    return figures(Clock::now());
}

ProgressFigures ProgressRecord::figures(Clock::time_point now) const {
    return ProgressFiguresQuery(connection.handle(), &damageSeen).figures(now);
}

bool ProgressRecord::exportCsv(const std::string& folder, std::string& questionsPath,
                               std::string& stepsPath) const {
    return CsvExport::write(connection.handle(), folder, questionsPath, stepsPath);
}
