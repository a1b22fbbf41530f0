#include "record/ProgressRecord.hpp"

#include "platform/WriteAccess.hpp"
#include "record/CoachEvidenceQuery.hpp"
#include "record/CsvExport.hpp"
#include "record/ProgressFiguresQuery.hpp"
#include "record/RecordTime.hpp"

#include <filesystem>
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
    Opened outcome = openFile();
    // A file that is plainly damaged is moved aside at once and a fresh one started.
    if (outcome == Opened::Damaged) {
        outcome = moveAside() ? openFile() : Opened::Failed;
    }
    finishOpening(outcome);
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

bool ProgressRecord::moveAside() {
    close();
    return connection.moveAside(asidePath);
}

bool ProgressRecord::settle() {
    const IntegrityCheck::Result found = check.result();
    if (connection.isOpen() && !checkpointing && found == IntegrityCheck::Result::Sound) {
        connection.allowCheckpoints();
        checkpointing = true;
    }
    const bool checkedDamaged = found == IntegrityCheck::Result::Damaged;
    if (!connection.isOpen() || (!damageSeen && !checkedDamaged)) {
        return connection.isOpen();
    }
    check.reset();
    damageSeen = false;
    close();
    finishOpening(moveAside() ? openFile() : Opened::Failed);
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
    return writes->startQuestion(work, at);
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
    return writes->addStep(step, mistake, seconds, at);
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

CoachEvidence ProgressRecord::coachEvidence(int stepsNeeded) const {
    return CoachEvidenceQuery(connection.handle(), &damageSeen).evidence(stepsNeeded);
}
