#include "record/ProgressRecord.hpp"

#include "platform/AccountName.hpp"
#include "platform/WriteAccess.hpp"
#include "record/CoachEvidenceQuery.hpp"
#include "record/CsvExport.hpp"
#include "record/LearnerOverviewQuery.hpp"
#include "record/LearnerRoster.hpp"
#include "record/ProgressFiguresQuery.hpp"
#include "record/QueuedFigures.hpp"
#include "record/RecordRepair.hpp"
#include "record/RecordSalvage.hpp"
#include "record/RecordTime.hpp"
#include "text/Translation.hpp"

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
        if (fresh == Opened::Ok) {
            trustFreshFile();
        }
        told = RecordNotice{};
        if (outcome == Opened::Foreign) {
            told.kind = RecordNotice::Kind::Foreign;
            told.asideName = fs::path(asidePath).filename().string();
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

void ProgressRecord::salvage() {
    if (!moveAside()) {
        close();
        return;
    }
    if (openFile() != Opened::Ok) {
        close();
        return;
    }
    trustFreshFile();
    std::error_code error;
    const bool withLog = fs::file_size(asidePath + "-wal", error) > 0 && !error;
    // The rows are copied on the writer's thread before it writes its queue, keeping their
    // ids; the learner is told once they are in (see collectRepair).
    told = RecordNotice{};
    repair = RecordRepair::salvage(file, asidePath, withLog, RecordNotice::Kind::Salvaged);
}

void ProgressRecord::trustFreshFile() {
    // A file just started holds nothing that could be damaged: its log may go into it at once,
    // before the rows copied into it have been checked.
    connection.allowCheckpoints();
    writer.allowCheckpoints();
    checkpointing = true;
}

ProgressRecord::~ProgressRecord() {
    closing = true;
    // The check is stopped when it takes too long (it runs again next start); what it found
    // decides whether the log may go into the file on closing.
    check.stop(kCheckPatience);
    totals.reset();
    // An export still being written is stopped; its files are not left half-written.
    exporting.stop();
    settle();
    // What cannot be written in time is kept in the journal for the next start.
    writer.finish(kClosingPatience);
    close();
}

void ProgressRecord::finishOpening(Opened outcome) {
    RecordWriter::Groundwork groundwork;
    if (repair) {
        groundwork = [work = repair](RecordConnection& into, const std::atomic<bool>& stop) {
            return work->run(into, stop);
        };
    }
    if (outcome == Opened::Ok && !writer.start(file, groundwork)) {
        outcome = Opened::Failed;
    }
    if (outcome == Opened::Ok) {
        state = Status::Open;
        const std::string unreadJournal = writer.unreadableJournal();
        if (!unreadJournal.empty() && told.kind == RecordNotice::Kind::None) {
            told.kind = RecordNotice::Kind::JournalUnreadable;
            told.asideName = fs::path(unreadJournal).filename().string();
        }
        // Only reads run on the window's connection: they never wait long for the file.
        connection.setBusyTimeout(kReadBusyMilliseconds);
        findLearner();
        if (!repair) {
            startChecking();
        }
        return;
    }
    repair.reset();
    close();
    state = outcome == Opened::Newer ? Status::NewerFormat : Status::Failed;
}

void ProgressRecord::findLearner() {
    LearnerRoster roster(connection.handle(), &damageSeen);
    if (currentLearner == 0 || !roster.present(currentLearner)) {
        // Another program may have removed every learner: the record always has one.
        std::string name = AccountName::current();
        if (name.empty()) {
            name = wording::tr("Learner");
        }
        roster.ensureOne(name, timestamp(Clock::now()));
        currentLearner = roster.lastUsed();
    }
}

void ProgressRecord::startChecking() const {
    if (closing) {
        return;
    }
    // The full check reads the whole file, which takes longer than the program should wait
    // at start; it runs beside the program, and damage it finds is dealt with at the next
    // write (see settle).
    check.start(file);
    countTotals();
}

void ProgressRecord::countTotals() const {
    // The all-time totals read every step: those of a long record are counted beside the
    // program; a short one is counted at once, in a few milliseconds.
    std::error_code error;
    const auto fileBytes = fs::file_size(file, error);
    const auto logBytes = fs::file_size(file + "-wal", error);
    const std::uintmax_t bytes = (fileBytes == static_cast<std::uintmax_t>(-1) ? 0 : fileBytes) +
                                 (logBytes == static_cast<std::uintmax_t>(-1) ? 0 : logBytes);
    if (bytes > kCountAtOnceBytes ||
        !totals.countNow(connection.handle(), &damageSeen, currentLearner)) {
        totals.start(file, currentLearner);
    }
}

bool ProgressRecord::collectRepair() const {
    if (!repair) {
        return true;
    }
    const RecordRepair::State outcome = repair->state();
    if (outcome != RecordRepair::State::Done) {
        return false;
    }
    // The rows are in: what the reads met before is forgotten, and the file is checked and
    // counted afresh.
    told = repair->notice();
    repair.reset();
    damageSeen = false;
    startChecking();
    return true;
}

ProgressRecord::Opened ProgressRecord::openFile() {
    close();
    const Opened opened = connection.open();
    if (opened != Opened::Ok) {
        return opened;
    }
    return Opened::Ok;
}

void ProgressRecord::close() {
    // The writer's connection closes first: the last connection to close copies the log in.
    writer.stop();
    totals.reset();
    connection.close();
    checkpointing = false;
}

bool ProgressRecord::moveAside(const char* why) {
    close();
    return connection.moveAside(asidePath, why);
}

void ProgressRecord::recreate() {
    // This run's questions are still readable through the handle on the old file, which the
    // system keeps while it is open; the queued writes wait in memory meanwhile.
    writer.stop();
    check.stop(std::chrono::milliseconds(0));
    const std::vector<long long> runQuestions = writer.rowIds();
    sqlite3* old = connection.release();
    checkpointing = false;
    const Opened outcome = openOrStartAfresh();
    const RecordNotice afterOpening = told;
    std::map<long long, long long> copied;
    if (outcome == Opened::Ok) {
        copied = RecordSalvage::copyQuestions(old, connection.handle(), runQuestions);
    }
    sqlite3_close_v2(old);
    writer.remapRows(copied);
    finishOpening(outcome);
    told = afterOpening;
    if (told.kind == RecordNotice::Kind::None) {
        told.kind = RecordNotice::Kind::Recreated;
    }
    if (told.kind == RecordNotice::Kind::Recreated) {
        told.kept = static_cast<int>(copied.size());
        told.total = static_cast<int>(runQuestions.size());
    }
}

bool ProgressRecord::settle() {
    if (!collectRepair()) {
        if (repair->state() != RecordRepair::State::NeedsSalvage) {
            // A repair under way: the writes wait in the queue until it is done.
            return connection.isOpen();
        }
        // The indexes could not be mended because rows cannot be read: the file is moved
        // aside and what can be read copied over.
        repair.reset();
        writer.stop();
        salvage();
        finishOpening(connection.isOpen() ? Opened::Ok : Opened::Failed);
        return connection.isOpen();
    }
    const IntegrityCheck::Result found = check.result();
    if (connection.isOpen() && !checkpointing && found == IntegrityCheck::Result::Sound) {
        connection.allowCheckpoints();
        writer.allowCheckpoints();
        checkpointing = true;
    }
    // A file deleted or replaced under the program is started again with this run's rows.
    if (connection.isOpen() && !connection.stillAtPath()) {
        recreate();
        return connection.isOpen();
    }
    const bool checkedDamaged = found == IntegrityCheck::Result::Damaged;
    if (!connection.isOpen() || (!damageSeen && !checkedDamaged && !writer.damaged())) {
        return connection.isOpen();
    }
    // A check still running is stopped rather than waited for (it is started again after).
    check.stop(std::chrono::milliseconds(0));
    totals.reset();
    damageSeen = false;
    // The writer stops while the file is mended or replaced; its writes wait in memory. Damage
    // only in the indexes is mended in place on the writer's thread; when the rows cannot all
    // be read, the file is moved aside after that (see above).
    writer.stop();
    told = RecordNotice{};
    repair = RecordRepair::mend();
    finishOpening(Opened::Ok);
    return connection.isOpen();
}

void ProgressRecord::waitForRepair() {
    // A mend that finds rows it cannot read goes on as a salvage, waited for too.
    while (repair && repair->state() != RecordRepair::State::Stopped) {
        repair->wait();
        settle();
    }
}

void ProgressRecord::waitForCheck() {
    // Damage the check finds starts a repair, and the repaired file is checked again.
    for (int round = 0; round < 3; ++round) {
        waitForRepair();
        check.wait();
        settle();
    }
}

int ProgressRecord::startQuestion(const WorkStarted& work) {
    return startQuestion(work, Clock::now());
}

int ProgressRecord::startQuestion(const WorkStarted& work, Clock::time_point at) {
    current = settle() ? writer.startQuestion(work, at, currentLearner) : 0;
    questionLearner = current != 0 ? currentLearner : 0;
    return current;
}

long long ProgressRecord::addStep(const StepChecked& step, const std::string& mistake,
                                  double seconds) {
    return addStep(step, mistake, seconds, Clock::now());
}

long long ProgressRecord::addStep(const StepChecked& step, const std::string& mistake,
                                  double seconds, Clock::time_point at) {
    if (!settle() || current == 0) {
        return 0;
    }
    return writer.addStep(current, step, mistake, seconds, at);
}

bool ProgressRecord::endQuestion(const std::string& outcome) {
    return endQuestion(outcome, Clock::now());
}

bool ProgressRecord::endQuestion(const std::string& outcome, Clock::time_point at) {
    if (outcome != "finished" && outcome != "restarted" && outcome != "abandoned") {
        return false;
    }
    if (!settle() || current == 0) {
        return false;
    }
    writer.endQuestion(current, outcome, at);
    // The question is over: later steps belong to the next one.
    current = 0;
    return true;
}

bool ProgressRecord::flush(std::chrono::milliseconds limit) {
    return writer.flush(limit);
}

Saving ProgressRecord::saving() const {
    switch (writer.trouble()) {
    case RecordWriter::Trouble::Busy:
        return Saving::Waiting;
    case RecordWriter::Trouble::DiskFull:
        return Saving::DiskFull;
    case RecordWriter::Trouble::None:
        break;
    }
    return Saving::Saved;
}

void ProgressRecord::limitSizeForTesting(long long extraPages) {
    writer.limitSize(extraPages);
}

TodayFigures ProgressRecord::today() const {
    return today(Clock::now());
}

// The queued writes are added to what the file holds: the score card counts every step at once,
// while another program holds the file or the disk is full.
TodayFigures ProgressRecord::today(Clock::time_point now) const {
    TodayFigures out;
    writer.read(
        [&](const std::deque<QueuedWrite>& queue, const std::map<int, QuestionRow>& questions) {
            const ProgressFiguresQuery inFile(connection.handle(), &damageSeen, currentLearner);
            out = QueuedFigures(inFile).today(queue, questions, now, currentLearner);
        });
    out.saving = saving();
    return out;
}

ProgressFigures ProgressRecord::figures() const {
    return figures(Clock::now());
}

ProgressFigures ProgressRecord::figures(Clock::time_point now) const {
    // Writes just made are normally in the file a moment later; the view does not wait longer,
    // nor at all while a repair, another program's lock or a full disk holds the queue back: it
    // shows what the file has now.
    if (!repair && writer.trouble() == RecordWriter::Trouble::None) {
        writer.flush(kReadPatience);
    }
    ProgressFigures out =
        ProgressFiguresQuery(connection.handle(), &damageSeen, currentLearner).recent(now);
    if (!available()) {
        // No record: nothing to count.
        out.totalsReady = true;
        return out;
    }
    totals.read(connection.handle(), &damageSeen, kTotalsPatience, out);
    return out;
}

bool ProgressRecord::allTimeTotals(ProgressFigures& figures) const {
    return available() &&
           totals.read(connection.handle(), &damageSeen, std::chrono::milliseconds(0), figures);
}

bool ProgressRecord::exportCsv(const std::string& folder, std::string& questionsPath,
                               std::string& stepsPath) const {
    return exportCsv(folder, questionsPath, stepsPath, Clock::now());
}

bool ProgressRecord::exportCsv(const std::string& folder, std::string& questionsPath,
                               std::string& stepsPath, Clock::time_point now) const {
    writer.flush(kReadPatience);
    const std::string date = RecordTime::localDate(Clock::to_time_t(now), 0);
    return CsvExport::write(connection.handle(), currentLearner, folder, date, questionsPath,
                            stepsPath);
}

bool ProgressRecord::startExport(const std::string& folder) {
    return startExport(folder, Clock::now());
}

bool ProgressRecord::startExport(const std::string& folder, Clock::time_point now) {
    if (!available()) {
        return false;
    }
    writer.flush(kReadPatience);
    return exporting.start(file, folder, RecordTime::localDate(Clock::to_time_t(now), 0),
                           currentLearner);
}

bool ProgressRecord::exportResult(bool& written, std::string& questionsPath,
                                  std::string& stepsPath) {
    return exporting.take(written, questionsPath, stepsPath);
}

const RecordNotice& ProgressRecord::notice() const {
    collectRepair();
    return told;
}

CoachEvidence ProgressRecord::coachEvidence(int stepsNeeded) const {
    return coachEvidence(currentLearner, stepsNeeded);
}

CoachEvidence ProgressRecord::coachEvidence(long long learner, int stepsNeeded) const {
    return CoachEvidenceQuery(connection.handle(), &damageSeen, learner).evidence(stepsNeeded);
}

std::vector<CoachEvidence> ProgressRecord::coachEvidence(const std::vector<long long>& learners,
                                                         int stepsNeeded) const {
    return CoachEvidenceQuery::evidenceOf(connection.handle(), &damageSeen, learners, stepsNeeded);
}

ProgressFigures ProgressRecord::figures(long long learner, Clock::time_point now) const {
    if (learner == currentLearner) {
        return figures(now);
    }
    // Another learner's totals are not kept up to date beside the program: they are counted
    // now, once, when the overview opens their view.
    writer.flush(kReadPatience);
    return ProgressFiguresQuery(connection.handle(), &damageSeen, learner).figures(now);
}

std::vector<Learner> ProgressRecord::learners() const {
    if (!available()) {
        return {};
    }
    return LearnerRoster(connection.handle(), &damageSeen).list();
}

bool ProgressRecord::chooseLearner(long long id) {
    return chooseLearner(id, Clock::now());
}

bool ProgressRecord::chooseLearner(long long id, Clock::time_point at) {
    if (!settle()) {
        return false;
    }
    LearnerRoster roster(connection.handle(), &damageSeen);
    if (!roster.present(id)) {
        return false;
    }
    // The stamp only decides who comes first at the next start: a file locked by another
    // program does not stop the choice.
    connection.setBusyTimeout(kLearnerBusyMilliseconds);
    roster.stampUse(id, timestamp(at));
    connection.setBusyTimeout(kReadBusyMilliseconds);
    if (id != currentLearner) {
        currentLearner = id;
        countTotals();
    }
    return true;
}

LearnerChange ProgressRecord::addLearner(const std::string& name, long long& id) {
    if (!settle()) {
        return LearnerChange::NotKept;
    }
    connection.setBusyTimeout(kLearnerBusyMilliseconds);
    const LearnerChange outcome =
        LearnerRoster(connection.handle(), &damageSeen).add(name, timestamp(Clock::now()), id);
    connection.setBusyTimeout(kReadBusyMilliseconds);
    return outcome;
}

LearnerChange ProgressRecord::renameLearner(long long id, const std::string& name) {
    if (!settle()) {
        return LearnerChange::NotKept;
    }
    connection.setBusyTimeout(kLearnerBusyMilliseconds);
    const LearnerChange outcome = LearnerRoster(connection.handle(), &damageSeen).rename(id, name);
    connection.setBusyTimeout(kReadBusyMilliseconds);
    return outcome;
}

bool ProgressRecord::removeLearner(long long id) {
    // Every queued write goes in first, so none of the learner's is written after the removal.
    if (!settle() || !writer.flush(kRemovePatience)) {
        return false;
    }
    connection.setBusyTimeout(kLearnerBusyMilliseconds);
    LearnerRoster roster(connection.handle(), &damageSeen);
    const bool removed = roster.remove(id, timestamp(Clock::now()));
    connection.setBusyTimeout(kReadBusyMilliseconds);
    if (!removed) {
        return false;
    }
    if (questionLearner == id) {
        // The question on the worksheet was theirs and is gone with them.
        current = 0;
        questionLearner = 0;
    }
    if (id == currentLearner) {
        currentLearner = roster.lastUsed();
        countTotals();
    }
    return true;
}

int ProgressRecord::questionCount(long long id) const {
    if (!available()) {
        return 0;
    }
    writer.flush(kReadPatience);
    return LearnerRoster(connection.handle(), &damageSeen).questionCount(id);
}

std::string ProgressRecord::learnerSettings(long long id) const {
    if (!available()) {
        return std::string();
    }
    return LearnerRoster(connection.handle(), &damageSeen).settings(id);
}

bool ProgressRecord::keepLearnerSettings(long long id, const std::string& lines) {
    if (!settle()) {
        return false;
    }
    connection.setBusyTimeout(kLearnerBusyMilliseconds);
    const bool kept = LearnerRoster(connection.handle(), &damageSeen).keepSettings(id, lines);
    connection.setBusyTimeout(kReadBusyMilliseconds);
    return kept;
}

std::vector<LearnerActivity> ProgressRecord::overview() const {
    return overview(Clock::now());
}

std::vector<LearnerActivity> ProgressRecord::overview(Clock::time_point now) const {
    if (!available()) {
        return {};
    }
    writer.flush(kReadPatience);
    return LearnerOverviewQuery(connection.handle(), &damageSeen).overview(learners(), now);
}
