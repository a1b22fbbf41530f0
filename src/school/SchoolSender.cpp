#include "school/SchoolSender.hpp"

#include "record/OutboxReader.hpp"
#include "record/ProgressRecord.hpp"
#include "school/PgConnection.hpp"
#include "school/SchoolLogin.hpp"
#include "school/SchoolService.hpp"

#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

namespace {

using TimePoint = std::chrono::system_clock::time_point;

// How long the sender rests when the outbox is empty before it looks again.
constexpr std::chrono::seconds kIdleLook{15};
// The longest real sleep between two looks at the injected clock (which may jump).
constexpr std::chrono::seconds kLongestNap{1};
// A statement takes at most this many $n parameters (PostgreSQL's limit is 65535).
constexpr std::size_t kMostParameters = 60000;

// What came of sending one batch.
enum class Sent {
    // The COMMIT was acknowledged: every row is on the server.
    Acknowledged,
    // The server refused a statement and the transaction was rolled back.
    Refused,
    // The connection broke before the COMMIT's answer came: the batch may or may not be there.
    InDoubt,
};

// One INSERT of rows of `columns` (after the fixed leading ones) into `table`, with a numbered
// parameter for every value; rows already on the server are left as they are.
std::string insertStatement(const std::string& table, const std::vector<std::string>& columns,
                            std::size_t rows) {
    std::string sql = "INSERT INTO " + table + " (";
    for (std::size_t c = 0; c < columns.size(); ++c) {
        sql += (c == 0 ? "" : ", ") + columns[c];
    }
    sql += ") VALUES ";
    std::size_t parameter = 1;
    for (std::size_t r = 0; r < rows; ++r) {
        sql += r == 0 ? "(" : ", (";
        for (std::size_t c = 0; c < columns.size(); ++c) {
            sql += (c == 0 ? "$" : ", $") + std::to_string(parameter++);
        }
        sql += ")";
    }
    return sql + " ON CONFLICT DO NOTHING";
}

// Inserts `rows` (each a full row of `columns`' values) in as few statements as the parameter
// limit allows; false when one failed.
bool insertRows(PgConnection& connection, const std::string& table,
                const std::vector<std::string>& columns,
                const std::vector<PgConnection::Values>& rows) {
    const std::size_t perStatement = std::max<std::size_t>(1, kMostParameters / columns.size());
    for (std::size_t start = 0; start < rows.size(); start += perStatement) {
        const std::size_t count = std::min(perStatement, rows.size() - start);
        PgConnection::Values values;
        values.reserve(count * columns.size());
        for (std::size_t r = start; r < start + count; ++r) {
            values.insert(values.end(), rows[r].begin(), rows[r].end());
        }
        if (!connection.exec(insertStatement(table, columns, count), values).ok()) {
            return false;
        }
    }
    return true;
}

// Sends `batch` in one transaction.
Sent sendBatch(PgConnection& connection, const std::vector<OutboxQuestion>& batch,
               const SchoolSender::BeforeCommit& beforeCommit) {
    std::vector<std::string> questionColumns = {"uuid", "pupil_id"};
    questionColumns.insert(questionColumns.end(), outboxQuestionColumns().begin(),
                           outboxQuestionColumns().end());
    std::vector<std::string> stepColumns = {"uuid", "question_uuid", "pupil_id"};
    stepColumns.insert(stepColumns.end(), outboxStepColumns().begin(), outboxStepColumns().end());

    std::vector<PgConnection::Values> questions;
    std::vector<PgConnection::Values> steps;
    for (const OutboxQuestion& question : batch) {
        const std::string pupil = std::to_string(question.pupilId);
        PgConnection::Values row = {question.uuid, pupil};
        row.insert(row.end(), question.values.begin(), question.values.end());
        questions.push_back(std::move(row));
        for (const OutboxStep& step : question.steps) {
            PgConnection::Values stepRow = {step.uuid, question.uuid, pupil};
            stepRow.insert(stepRow.end(), step.values.begin(), step.values.end());
            steps.push_back(std::move(stepRow));
        }
    }

    if (!connection.exec("BEGIN").ok()) {
        return connection.connected() ? Sent::Refused : Sent::InDoubt;
    }
    // The questions go first: each step names its question.
    const bool inserted =
        insertRows(connection, "pommavel.questions", questionColumns, questions) &&
        insertRows(connection, "pommavel.steps", stepColumns, steps);
    if (!inserted) {
        if (!connection.connected()) {
            return Sent::InDoubt;
        }
        connection.exec("ROLLBACK");
        return Sent::Refused;
    }
    if (beforeCommit) {
        beforeCommit();
    }
    // Only an acknowledged COMMIT counts; no answer leaves the batch in doubt.
    const PgResult committed = connection.exec("COMMIT");
    if (committed.ok()) {
        return Sent::Acknowledged;
    }
    return connection.connected() ? Sent::Refused : Sent::InDoubt;
}

} // namespace

SchoolSender::SchoolSender(ProgressRecord& progress, std::string dataFolder, Clock now,
                           Random random)
    : record(progress), folder(std::move(dataFolder)), clock(std::move(now)),
      backoff(std::move(random)) {}

SchoolSender::~SchoolSender() {
    stop();
}

std::unique_ptr<SchoolSender> SchoolSender::startIfJoined(ProgressRecord& record,
                                                          const std::string& folder) {
    if (!SchoolLogin::load(folder)) {
        return nullptr;
    }
    auto sender = std::make_unique<SchoolSender>(record, folder);
    sender->start();
    return sender;
}

bool SchoolSender::start() {
    if (thread.joinable() || !SchoolLogin::load(folder)) {
        return false;
    }
    {
        std::lock_guard<std::mutex> lock(mutex);
        stopping = false;
        woken = false;
        batches = 0;
    }
    thread = std::thread([this] { run(); });
    return true;
}

void SchoolSender::stop() {
    {
        std::lock_guard<std::mutex> lock(mutex);
        stopping = true;
    }
    changed.notify_all();
    if (thread.joinable()) {
        thread.join();
    }
}

void SchoolSender::wake() {
    {
        std::lock_guard<std::mutex> lock(mutex);
        woken = true;
    }
    changed.notify_all();
}

std::optional<std::chrono::system_clock::time_point> SchoolSender::lastReached() const {
    std::lock_guard<std::mutex> lock(mutex);
    return reached;
}

int SchoolSender::failures() const {
    std::lock_guard<std::mutex> lock(mutex);
    return failed;
}

std::chrono::milliseconds SchoolSender::lastWait() const {
    std::lock_guard<std::mutex> lock(mutex);
    return waited;
}

long long SchoolSender::batchesSent() const {
    std::lock_guard<std::mutex> lock(mutex);
    return batches;
}

void SchoolSender::setBeforeCommit(BeforeCommit hook) {
    std::lock_guard<std::mutex> lock(mutex);
    beforeCommit = std::move(hook);
}

void SchoolSender::setBatchSent(BatchSent hook) {
    std::lock_guard<std::mutex> lock(mutex);
    batchSent = std::move(hook);
}

bool SchoolSender::sleepUntil(std::chrono::system_clock::time_point until) {
    std::unique_lock<std::mutex> lock(mutex);
    for (;;) {
        if (stopping) {
            return false;
        }
        if (woken) {
            woken = false;
            return true;
        }
        const auto left = until - clock();
        if (left <= std::chrono::system_clock::duration::zero()) {
            return true;
        }
        // The injected clock may jump ahead: look at it again at least once a second.
        const auto nap = std::min<std::chrono::system_clock::duration>(left, kLongestNap);
        changed.wait_for(lock, nap, [this] { return stopping || woken; });
    }
}

void SchoolSender::run() {
    const std::optional<SchoolLogin> login = SchoolLogin::load(folder);
    if (!login) {
        return;
    }
    std::optional<OutboxReader> reader;
    std::optional<PgConnection> connection;
    // Questions acknowledged this run are not read again while their sent marks are queued.
    long long acknowledgedUpTo = 0;
    TimePoint nextLook = clock();
    while (sleepUntil(nextLook)) {
        if (!reader || !reader->ok()) {
            reader.emplace(record.path());
        }
        const auto readAt = std::chrono::steady_clock::now();
        const std::vector<OutboxQuestion> batch =
            reader->ok() ? reader->nextBatch(kBatchQuestions, acknowledgedUpTo)
                         : std::vector<OutboxQuestion>();
        if (batch.empty()) {
            // Nothing waits: the server is not kept busy with an idle connection.
            connection.reset();
            nextLook = clock() + kIdleLook;
            continue;
        }
        if (!connection || !connection->connected()) {
            connection.emplace(SchoolService::keywords(login->role, login->password),
                               SchoolService::kConnectTimeoutSeconds);
        }
        BeforeCommit hook;
        BatchSent sentHook;
        {
            std::lock_guard<std::mutex> lock(mutex);
            hook = beforeCommit;
            sentHook = batchSent;
        }
        const Sent sent =
            connection->connected() ? sendBatch(*connection, batch, hook) : Sent::InDoubt;
        if (sent == Sent::Acknowledged) {
            std::vector<long long> ids;
            ids.reserve(batch.size());
            for (const OutboxQuestion& question : batch) {
                ids.push_back(question.questionId);
                acknowledgedUpTo = std::max(acknowledgedUpTo, question.questionId);
            }
            record.markSent(ids);
            if (sentHook) {
                sentHook(batch.size(), std::chrono::steady_clock::now() - readAt);
            }
            backoff.reset();
            std::lock_guard<std::mutex> lock(mutex);
            reached = clock();
            failed = 0;
            waited = std::chrono::milliseconds(0);
            ++batches;
            nextLook = batch.size() < static_cast<std::size_t>(kBatchQuestions)
                           ? clock() + kIdleLook
                           : clock();
            continue;
        }
        // Unreachable, refused or in doubt: a fresh connection after a growing, jittered wait,
        // and the same questions again (the server keeps each row once).
        connection.reset();
        const std::chrono::milliseconds wait = backoff.next();
        std::lock_guard<std::mutex> lock(mutex);
        failed = backoff.failures();
        waited = wait;
        nextLook = clock() + wait;
    }
}
