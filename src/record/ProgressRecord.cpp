#include "record/ProgressRecord.hpp"

#include "record/AdultPin.hpp"
#include "record/CoachEvidenceQuery.hpp"
#include "record/CsvExport.hpp"
#include "record/LearnerChanges.hpp"
#include "record/LearnerOverviewQuery.hpp"
#include "record/LearnerRoster.hpp"
#include "record/ProgressFiguresQuery.hpp"
#include "record/QueuedFigures.hpp"
#include "record/RecordTime.hpp"
#include "record/RecordTransaction.hpp"
#include "record/SchoolLinks.hpp"

#include <algorithm>
#include <memory>
#include <utility>

std::string ProgressRecord::timestamp(Clock::time_point at) {
    return RecordTime::timestamp(at);
}

ProgressRecord::ProgressRecord(std::string path) : life(std::move(path)) {
    if (life.available()) {
        findLearner();
    }
}

void ProgressRecord::findLearner() {
    LearnerRoster roster(life.reader(), life.damageFlag());
    if (currentLearner == 0 || !roster.present(currentLearner)) {
        currentLearner = roster.lastUsed();
    }
    life.countTotals(currentLearner);
}

void ProgressRecord::advance() {
    if (!life.advance({currentLearner, questionLearner}) || !life.available()) {
        return;
    }
    // This run's learners go on under their ids in the file now at the path.
    for (long long* learner : {&currentLearner, &questionLearner}) {
        const auto found = life.movedLearners().find(*learner);
        *learner = found != life.movedLearners().end() ? found->second : *learner;
    }
    findLearner();
}

void ProgressRecord::waitForCheck() {
    life.waitForCheck();
    if (life.available()) {
        findLearner();
    }
}

int ProgressRecord::startQuestion(const WorkStarted& work) {
    return startQuestion(work, Clock::now());
}

int ProgressRecord::startQuestion(const WorkStarted& work, Clock::time_point at) {
    current = available() ? life.writer().startQuestion(work, at, currentLearner) : 0;
    questionLearner = current != 0 ? currentLearner : 0;
    life.noteWrite();
    return current;
}

long long ProgressRecord::addStep(const StepChecked& step, const std::string& mistake,
                                  double seconds) {
    return addStep(step, mistake, seconds, Clock::now());
}

long long ProgressRecord::addStep(const StepChecked& step, const std::string& mistake,
                                  double seconds, Clock::time_point at) {
    if (!available() || current == 0) {
        return 0;
    }
    life.noteWrite();
    return life.writer().addStep(current, step, mistake, seconds, at);
}

bool ProgressRecord::endQuestion(const std::string& outcome) {
    return endQuestion(outcome, Clock::now());
}

bool ProgressRecord::endQuestion(const std::string& outcome, Clock::time_point at) {
    if (outcome != "finished" && outcome != "restarted" && outcome != "abandoned") {
        return false;
    }
    if (!available() || current == 0) {
        return false;
    }
    life.writer().endQuestion(current, outcome, at);
    life.noteWrite();
    // The question is over: later steps belong to the next one.
    current = 0;
    return true;
}

bool ProgressRecord::finishWriting() {
    // An export still being written is stopped; its files are not left half-written.
    exporting.stop();
    return life.finishWriting();
}

bool ProgressRecord::flush(std::chrono::milliseconds limit) {
    return life.writer().flush(limit);
}

void ProgressRecord::awaitWrites() const {
    // Not at all while a repair, another program's lock or a full disk holds the queue back:
    // the reader then takes what the file has now.
    if (!life.repairing() && life.writer().trouble() == RecordWriter::Trouble::None) {
        life.writer().flush(readPatience);
    }
}

void ProgressRecord::readPatienceForTesting(std::chrono::milliseconds patience) {
    readPatience = patience;
}

Saving ProgressRecord::saving() const {
    switch (life.writer().trouble()) {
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
    life.writer().limitSize(extraPages);
}

void ProgressRecord::pauseBeforeCommitForTesting(std::function<void()> pause) {
    life.writer().pauseBeforeCommitForTesting(std::move(pause));
}

TodayFigures ProgressRecord::today() const {
    return today(Clock::now());
}

// The queued writes are added to what the file holds: the score card counts every step at once,
// while another program holds the file or the disk is full.
TodayFigures ProgressRecord::today(Clock::time_point now) const {
    constexpr int kTries = 3;
    TodayFigures out;
    todayStale = true;
    for (int attempt = 0; attempt < kTries && todayStale; ++attempt) {
        todayStale = !readToday(now, out);
    }
    // Commits one after the other throughout: the figures read last stand for the same
    // learner (the card asks again); another learner's are shown as read.
    if (todayStale && todayLearner == currentLearner) {
        out = lastToday;
    }
    lastToday = out;
    todayLearner = currentLearner;
    out.saving = saving();
    return out;
}

bool ProgressRecord::readToday(Clock::time_point now, TodayFigures& out) const {
    RecordWriter::Snapshot queued = life.writer().snapshot();
    // One moment of the file, from the first statement on.
    RecordTransaction reading(life.reader(), RecordTransaction::Kind::Read);
    const bool underWay = queued.commits % 2 != 0;
    const bool committed = underWay && queued.mark.in(life.reader());
    if (!underWay && !RecordTransaction::fixMoment(life.reader())) {
        return false;
    }
    // No commit began after the queue was copied: the commit under way then, if any, is the
    // only one that may have reached the file meanwhile, and its mark tells whether this
    // moment of the file holds it.
    if (life.writer().commits() > queued.commits + (underWay ? 1 : 0)) {
        return false;
    }
    if (committed) {
        queued.queue.erase(queued.queue.begin(),
                           queued.queue.begin() + static_cast<std::ptrdiff_t>(std::min(
                                                      queued.committing, queued.queue.size())));
    }
    const ProgressFiguresQuery inFile(life.reader(), life.damageFlag(), currentLearner);
    out = QueuedFigures(inFile).today(queued.queue, queued.questions, now, currentLearner);
    return true;
}

ProgressFigures ProgressRecord::figures() const {
    return figures(Clock::now());
}

ProgressFigures ProgressRecord::figures(Clock::time_point now) const {
    // Writes just made are normally in the file a moment later; the view waits no longer.
    awaitWrites();
    ProgressFigures out =
        ProgressFiguresQuery(life.reader(), life.damageFlag(), currentLearner).recent(now);
    if (!available()) {
        // No record: nothing to count.
        out.totalsReady = true;
        return out;
    }
    life.totals().read(life.reader(), life.damageFlag(), kTotalsPatience, out);
    return out;
}

bool ProgressRecord::allTimeTotals(ProgressFigures& figures) const {
    return available() && life.totals().read(life.reader(), life.damageFlag(),
                                             std::chrono::milliseconds(0), figures);
}

bool ProgressRecord::exportCsv(const std::string& folder, std::string& questionsPath,
                               std::string& stepsPath) const {
    return exportCsv(folder, questionsPath, stepsPath, Clock::now());
}

bool ProgressRecord::exportCsv(const std::string& folder, std::string& questionsPath,
                               std::string& stepsPath, Clock::time_point now) const {
    awaitWrites();
    const std::string date = RecordTime::localDate(Clock::to_time_t(now), 0);
    return CsvExport::write(life.reader(), currentLearner, folder, date, questionsPath, stepsPath);
}

bool ProgressRecord::startExport(const std::string& folder) {
    return startExport(folder, Clock::now());
}

bool ProgressRecord::startExport(const std::string& folder, Clock::time_point now) {
    if (!available()) {
        return false;
    }
    awaitWrites();
    return exporting.start(life.path(), folder, RecordTime::localDate(Clock::to_time_t(now), 0),
                           currentLearner);
}

bool ProgressRecord::exportResult(bool& written, std::string& questionsPath,
                                  std::string& stepsPath) {
    return exporting.take(written, questionsPath, stepsPath);
}

CoachEvidence ProgressRecord::coachEvidence(int stepsNeeded) const {
    return coachEvidence(currentLearner, stepsNeeded);
}

CoachEvidence ProgressRecord::coachEvidence(long long learner, int stepsNeeded) const {
    // The question just ended or left is normally in the file a moment later: the coach judges
    // with it.
    awaitWrites();
    return CoachEvidenceQuery(life.reader(), life.damageFlag(), learner).evidence(stepsNeeded);
}

std::vector<CoachEvidence> ProgressRecord::coachEvidence(const std::vector<long long>& learners,
                                                         int stepsNeeded) const {
    return CoachEvidenceQuery::evidenceOf(life.reader(), life.damageFlag(), learners, stepsNeeded);
}

ProgressFigures ProgressRecord::figures(long long learner, Clock::time_point now) const {
    if (learner == currentLearner) {
        return figures(now);
    }
    // Another learner's totals are not kept up to date beside the program: they are counted
    // now, once, when the overview opens their view.
    awaitWrites();
    return ProgressFiguresQuery(life.reader(), life.damageFlag(), learner).figures(now);
}

std::vector<Learner> ProgressRecord::learners() const {
    if (!available()) {
        return {};
    }
    return LearnerRoster(life.reader(), life.damageFlag()).list();
}

int ProgressRecord::change(RecordChange::Work work, int failed, long long* id) {
    if (!available()) {
        return failed;
    }
    auto request = std::make_shared<RecordChange>(std::move(work));
    life.writer().change(request);
    int outcome = failed;
    long long made = 0;
    if (!request->await(kLearnerPatience, outcome, made)) {
        return failed;
    }
    if (id != nullptr) {
        *id = made;
    }
    return outcome;
}

bool ProgressRecord::chooseLearner(long long id) {
    return chooseLearner(id, Clock::now());
}

bool ProgressRecord::chooseLearner(long long id, Clock::time_point at) {
    if (!available() || !LearnerRoster(life.reader(), life.damageFlag()).present(id)) {
        return false;
    }
    // The stamp only decides who comes first at the next start: it goes into the file when the
    // writer gets to it, and a file locked by another program does not stop the choice.
    life.writer().change(
        std::make_shared<RecordChange>(LearnerChanges::stampUse(id, timestamp(at))));
    if (id != currentLearner) {
        currentLearner = id;
        life.countTotals(currentLearner);
    }
    return true;
}

LearnerChange ProgressRecord::addLearner(const std::string& name, long long& id) {
    const std::string at = timestamp(Clock::now());
    long long added = 0;
    const auto outcome = static_cast<LearnerChange>(change(
        LearnerChanges::add(name, at),
        static_cast<int>(available() ? LearnerChange::Failed : LearnerChange::NotKept), &added));
    if (outcome == LearnerChange::Done) {
        id = added;
    }
    return outcome;
}

LearnerChange ProgressRecord::renameLearner(long long id, const std::string& name) {
    return static_cast<LearnerChange>(
        change(LearnerChanges::rename(id, name),
               static_cast<int>(available() ? LearnerChange::Failed : LearnerChange::NotKept)));
}

bool ProgressRecord::removeLearner(long long id) {
    // The removal goes into the queue after every write queued before it, so none of the
    // learner's is written after it.
    if (change(LearnerChanges::remove(id, timestamp(Clock::now())), 0) == 0) {
        return false;
    }
    if (questionLearner == id) {
        // The question on the worksheet was theirs and is gone with them.
        current = 0;
        questionLearner = 0;
    }
    if (id == currentLearner) {
        currentLearner = LearnerRoster(life.reader(), life.damageFlag()).lastUsed();
        life.countTotals(currentLearner);
    }
    return true;
}

int ProgressRecord::questionCount(long long id) const {
    if (!available()) {
        return 0;
    }
    awaitWrites();
    return LearnerRoster(life.reader(), life.damageFlag()).questionCount(id);
}

std::string ProgressRecord::learnerSettings(long long id) const {
    if (!available()) {
        return std::string();
    }
    return LearnerRoster(life.reader(), life.damageFlag()).settings(id);
}

bool ProgressRecord::keepLearnerSettings(long long id, const std::string& lines) {
    return change(LearnerChanges::keepSettings(id, lines), 0) == 1;
}

bool ProgressRecord::linkPupil(long long learner, const SchoolPupil& pupil) {
    return change(SchoolLinks::link(learner, pupil, timestamp(Clock::now())), 0) == 1;
}

std::vector<SchoolPupil> ProgressRecord::schoolPupils() const {
    return SchoolLinks::list(life.reader(), life.damageFlag());
}

std::optional<ProgressRecord::Clock::time_point> ProgressRecord::oldestUnsent() const {
    return SchoolLinks::oldestUnsent(life.reader(), life.damageFlag());
}

void ProgressRecord::markSent(const std::vector<long long>& questionIds) {
    life.writer().change(std::make_shared<RecordChange>(
        SchoolLinks::markSent(questionIds, timestamp(Clock::now()))));
}

bool ProgressRecord::adultPinSet() const {
    return available() && AdultPin(life.reader(), life.damageFlag()).isSet();
}

bool ProgressRecord::adultPinMatches(const std::string& pin) const {
    return available() && AdultPin(life.reader(), life.damageFlag()).matches(pin);
}

bool ProgressRecord::setAdultPin(const std::string& pin) {
    if (!AdultPin::wellFormed(pin)) {
        return false;
    }
    return change([pin](sqlite3* db, long long&) { return AdultPin(db, nullptr).set(pin) ? 1 : 0; },
                  0) == 1;
}

std::vector<LearnerActivity> ProgressRecord::overview() const {
    return overview(Clock::now());
}

std::vector<LearnerActivity> ProgressRecord::overview(Clock::time_point now) const {
    if (!available()) {
        return {};
    }
    awaitWrites();
    return LearnerOverviewQuery(life.reader(), life.damageFlag()).overview(learners(), now);
}
